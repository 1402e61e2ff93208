// Seams: calls into parts that install themselves, and what an unset one does.
#include "core/utilities/Seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/base/Log.h"

namespace tolvar {
namespace {

// Checks what calling a seam does with and without an entry. An unset seam returns a null or zero
// result and logs one message with its name and caller, an installed one passes the call through,
// and removing the entry allows one more message. The list from SeamBase::All() is searched by
// address, so a copy counts as a seam of its own.
bool Listed(const SeamBase& seam) {
  const auto& all = SeamBase::All();
  return std::find(all.begin(), all.end(), &seam) != all.end();
}

// A named function gives the log check a caller name to look for.
void CallFromHere(const Seam<void(int)>& seam) { seam(3); }

TEST(Seam, AnUnsetSeamDoesNothingAndNamesItselfAndItsCallerOnce) {
  eng::LogCapture log;
  Seam<void(int)> step{"Test.step"};
  Seam<std::shared_ptr<int>()> factory{"Test.factory"};
  Seam<float()> dpi{"Test.dpi"};

  CallFromHere(step);
  CallFromHere(step);
  EXPECT_EQ(factory(), nullptr);
  EXPECT_EQ(dpi(), 0.0f);

  ASSERT_EQ(log.Count("Test.step"), 1) << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains("CallFromHere")) << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains("tests/core/utilities/SeamTest.cpp:")) << ::testing::PrintToString(log.Messages());
  EXPECT_EQ(log.Count("Test.factory"), 1);
  EXPECT_EQ(log.Count("Test.dpi"), 1);
  EXPECT_FALSE(step.installed());
}

TEST(Seam, AnInstalledSeamCallsItsEntrySilentlyAndReportsAgainOnceRemoved) {
  eng::LogCapture log;
  Seam<int(int, const std::string&)> seam{"Test.seam"};
  seam = [](int n, const std::string& s) { return n + static_cast<int>(s.size()); };
  EXPECT_TRUE(seam.installed());
  EXPECT_EQ(seam(2, "abc"), 5);
  EXPECT_TRUE(log.Messages().empty());

  seam = nullptr;
  // This call brings the first report; installing and removing an entry again allows the second.
  EXPECT_EQ(seam(2, "abc"), 0);
  seam = [](int n, const std::string&) { return n; };
  seam = nullptr;
  EXPECT_EQ(seam(2, "abc"), 0);
  EXPECT_EQ(log.Count("Test.seam"), 2);  // once for each time it was left unset
}

TEST(Seam, EverySeamIsListedWhileItLivesCopiesIncluded) {
  auto seam = std::make_unique<Seam<void()>>("Test.listed");
  // Kept to search the list after the seam is gone; it is only compared, never dereferenced.
  const SeamBase* address = seam.get();
  EXPECT_TRUE(Listed(*seam));
  {
    const Seam<void()> copy = *seam;
    EXPECT_TRUE(Listed(copy));
    EXPECT_EQ(copy.name(), "Test.listed");
  }
  EXPECT_TRUE(Listed(*seam));
  seam.reset();
  const auto& all = SeamBase::All();
  EXPECT_EQ(std::find(all.begin(), all.end(), address), all.end());
}

}  // namespace
}  // namespace tolvar
