// The fingerprint is the published 64-bit FNV-1a: the navigation cache's keys written by earlier runs
// stay valid, and the hex text is the value's sixteen digits.
#include <gtest/gtest.h>

#include "platform/base/Fingerprint.h"

TEST(Fingerprint, MatchesTheStandardValuesAndWritesSixteenHexDigits) {
  struct Case {
    const char* text;
    uint64_t value;
    const char* hex;
  } cases[] = {
      {"", 0xcbf29ce484222325ull, "cbf29ce484222325"},
      {"a", 0xaf63dc4c8601ec8cull, "af63dc4c8601ec8c"},
      {"foobar", 0x85944171f73967e8ull, "85944171f73967e8"},
  };
  for (const Case& c : cases) {
    eng::Fingerprint print;
    print.Text(c.text);
    EXPECT_EQ(print.value(), c.value) << c.text;
    EXPECT_EQ(print.Hex(), c.hex) << c.text;
  }
  eng::Fingerprint split;
  split.Text("foo");
  split.Text("bar");
  EXPECT_EQ(split.value(), 0x85944171f73967e8ull) << "bytes given in pieces fingerprint as one run";
}
