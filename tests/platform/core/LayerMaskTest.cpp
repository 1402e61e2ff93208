// Masks built from layer names: from the loaded table, and from a table fixed at build time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/Layers.h"

namespace {

using eng::Layers;

constexpr Layers::NameTable kTable = {"Default", "Water", "", "Sky", "", "", "", "", "", "", "", "", "", "", "", "",
                                      "",        "",      "", "",    "", "", "", "", "", "", "", "", "", "", "", "Top"};

// Evaluated by the compiler: a mask from names is a constant.
static_assert(Layers::MaskOf(kTable, {"Default", "Sky"}) == 0b1001u);

TEST(LayerMask, AFixedTableGivesTheBitsOfItsNamedLayers) {
  EXPECT_EQ(Layers::MaskOf(kTable, {}), 0u);
  EXPECT_EQ(Layers::MaskOf(kTable, {"Water"}), 0b10u);
  EXPECT_EQ(Layers::MaskOf(kTable, {"Top", "Default"}), 0x80000001u);
  EXPECT_EQ(Layers::MaskOf(kTable, {"Sky", "Sky"}), 0b1000u);
}

TEST(LayerMask, ANameTheFixedTableLacksIsAnError) {
  // An empty name would match every unused layer; it names none.
  for (const char* name : {"Lava", "", "default"}) {
    EXPECT_THROW(Layers::MaskOf(kTable, {"Default", name}), std::invalid_argument) << "'" << name << "'";
  }
}

}  // namespace
