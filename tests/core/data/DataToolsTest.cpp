// The data tools: JSON view of a data text, writing it back, and load errors with their place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"

namespace tolvar {
namespace {

// Fills a Dictionary from a short text or by hand, then compares the exact strings that
// DumpAsJson, ResaveText and DescribeDataError give for it. The dump wraps each value in an object
// named for its kind, so Alpha 2.5 becomes "Alpha":{"FLOAT":2.5}. Comparing raw strings rather
// than parsed JSON makes entry order and spacing part of the contract.
TEST(DataToolsTest, DumpsEveryKindInOrder) {
  Dictionary dictionary;
  TextLoader::LoadText("Zed [#b: true, #a: [1, x]]\nAlpha 2.5\nS_Begin\n  Name Big Car\n  Neg -3\nS_End\nEmpty []\n",
                       dictionary);
  EXPECT_EQ(
      DumpAsJson(dictionary),
      R"({"Zed":{"DICT":{"b":{"BOOL":true},"a":{"LIST":[{"INT":1},{"STRING":"x"}]}}},)"
      R"("Alpha":{"FLOAT":2.5},"S":{"DICT":{"Name":{"STRING":"Big Car"},"Neg":{"INT":-3}}},"Empty":{"LIST":[]}})");
}

TEST(DataToolsTest, DumpedFloatsReadBackEqual) {
  // The fixed seed gives the same bit patterns on every run, so a failure can be repeated.
  std::mt19937 random(99);
  Dictionary dictionary;
  std::vector<float> values = {
      0.1f, 3.0f, 1e7f, 1e-10f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), -0.0f};
  for (int n = 0; n < 5000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Random bits also form NaN and infinities. NaN compares unequal even to itself, so these
    // patterns are left out.
    if (std::isfinite(value)) values.push_back(value);
  }
  for (std::size_t n = 0; n < values.size(); ++n) dictionary.Set("f" + std::to_string(n), DicEntry(values[n]));
  const auto json = nlohmann::ordered_json::parse(DumpAsJson(dictionary));
  for (std::size_t n = 0; n < values.size(); ++n) {
    const float back = static_cast<float>(json["f" + std::to_string(n)]["FLOAT"].get<double>());
    ASSERT_EQ(back, values[n]);
    // ASSERT_EQ takes -0.0f and 0.0f as equal, so a lost sign shows up here alone.
    ASSERT_EQ(std::signbit(back), std::signbit(values[n]));
  }
  EXPECT_EQ(json["f0"]["FLOAT"].dump(), "0.1");
  // If the dump wrote a plain 3, the parser would make it an integer and this would give "3".
  EXPECT_EQ(json["f1"]["FLOAT"].dump(), "3.0");
}

TEST(DataToolsTest, DumpsWhatJsonCannotHoldSafely) {
  Dictionary dictionary;
  dictionary.Set("nan", DicEntry(std::numeric_limits<float>::quiet_NaN()));
  // The literal is split because \xFFb would be read as one hex escape. A lone 0xFF is not valid
  // UTF-8 and is dumped as U+FFFD, the bytes EF BF BD.
  dictionary.Set("bytes", DicEntry("a\xFF"
                                   "b"));
  EXPECT_EQ(DumpAsJson(dictionary),
            "{\"nan\":{\"FLOAT\":null},\"bytes\":{\"STRING\":\"a\xEF\xBF\xBD"
            "b\"}}");
}

TEST(DataToolsTest, ResavesEveryEntryInOrderByteForByte) {
  Dictionary dictionary;
  TextLoader::LoadText(
      "// settings\nMoney 1500\nVolume 0.8 // music\nName Big Car, red\nFlags [true, 3, 2.5, abc]\n"
      "Pos [#x: 1.0, #y: [1,2]]\nWeapons_Begin\n  Gun [#Damage: 10]\nWeapons_End\nMoney 7\n",
      dictionary);
  const std::string resaved = ResaveText(dictionary);
  // The later Money 7 takes the first line's place, the comments and ", red" are gone, and the
  // block comes back as an inline dictionary.
  EXPECT_EQ(resaved,
            "Money 7\r\nVolume 0.8\r\nName Big Car\r\nFlags [true,3,2.5,abc]\r\nPos [#x:1.0,#y:[1,2]]\r\n"
            "Weapons [#Gun:[#Damage:10]]\r\n");
  Dictionary again;
  TextLoader::LoadText(resaved, again);
  EXPECT_EQ(ResaveText(again), resaved);
  EXPECT_TRUE(again == dictionary);
}

TEST(DataToolsTest, DescribesALoadErrorWithFileAndLine) {
  Dictionary dictionary;
  try {
    TextLoader::LoadText("A 1\r\nB 2\r\nC [#x: 1.0\r\n", dictionary);
    FAIL() << "no error";
  } catch (const DataError& error) {
    EXPECT_EQ(DescribeDataError("Globals.txt", error),
              "Globals.txt, line 3: Did not read ] in the following C [#x: 1.0\r\n");
  }
  // An error built without a line is described without the line part.
  EXPECT_EQ(DescribeDataError("Save", DataError("Got uninitialized int")), "Save: Got uninitialized int");
}

}  // namespace
}  // namespace tolvar
