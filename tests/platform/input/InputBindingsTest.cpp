#include <gtest/gtest.h>

#include "platform/input/InputBindings.h"

using namespace eng;

TEST(InputBindings, DefaultFileLoads) {
  InputBindings b = InputBindings::LoadFile(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Input.json");
  EXPECT_FALSE(b.axes.empty());
}
