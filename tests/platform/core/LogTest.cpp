// The engine log's once-only warnings: each text is said the first time only, for the whole run.
#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace eng {
namespace {

TEST(LogTest, AWarningSaidOnceIsSaidTheFirstTimeOnlyAndEachTextForItself) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    Log::WarningOnce("[LogTest] the kind \"A\" is missing");
    Log::WarningOnce("[LogTest] the kind \"B\" is missing");
  }
  EXPECT_EQ(log.Count("[LogTest] the kind \"A\" is missing"), 1);
  EXPECT_EQ(log.Count("[LogTest] the kind \"B\" is missing"), 1);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
  // A plain warning of the same text is still said every time.
  Log::Warning("[LogTest] the kind \"A\" is missing");
  EXPECT_EQ(log.Count("[LogTest] the kind \"A\" is missing"), 2);
}

}  // namespace
}  // namespace eng
