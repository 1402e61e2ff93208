// Random texts and random entries: the reader either loads or raises DataError (never reads out of
// range or fails otherwise), and whatever the writer accepts reads back as the same entries.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/data/DataError.h"
#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"

namespace tolvar {
namespace {

TEST(TextLoaderRobustnessTest, RandomTextsLoadOrRaiseDataError) {
  const std::string pieces[] = {" ", "\t", "\n", "\r\n",   "\r",   ",", "[",         "]",       "#",
                                ":", "/",  "//", "_Begin", "_End", "S", "S_Begin\n", "S_End\n", "a",
                                "7", "-",  ".",  "2.5",    "true", "é", "😀"};
  std::mt19937 random(2024);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  int loaded = 0;
  for (int n = 0; n < 50000; ++n) {
    std::string text;
    for (int k = length(random); k > 0; --k) text += pieces[pick(random)];
    Dictionary dictionary;
    try {
      TextLoader::LoadText(text, dictionary);
      ++loaded;
    } catch (const DataError& error) {
      ASSERT_GE(error.Line(), 1) << text;
    }
  }
  EXPECT_GT(loaded, 0);
}

class RandomEntries {
 public:
  explicit RandomEntries(unsigned seed) : random_(seed) {}

  DicEntry Any(int depth) {
    switch (Below(depth > 0 ? 6 : 4)) {
      case 0: return DicEntry(Below(2) == 0);
      case 1: return DicEntry(static_cast<std::int32_t>(random_()));
      case 2: return DicEntry(static_cast<float>(static_cast<int>(Below(4001)) - 2000) / 8.0f);
      case 3: return DicEntry(Text());
      case 4: {
        List list;
        for (int k = Below(4); k > 0; --k) list.push_back(depth > 1 && Below(8) == 0 ? Any(depth - 1) : Any(0));
        return DicEntry(std::move(list));
      }
      default: {
        Dictionary dictionary;
        for (int k = 1 + Below(3); k > 0; --k) dictionary.Set(Text(), Any(depth - 1));
        return DicEntry(std::move(dictionary));
      }
    }
  }

  // Mostly harmless pieces, with now and then one the reader would take apart.
  std::string Text() {
    static const std::string safe[] = {"a", "b c", "Z", "7", "-", ".", "1", "e", "true", "/", ":", "#", "é", "x"};
    static const std::string risky[] = {"_Begin", ",", "]", "[", "//", " ", "\t", "\n", "\r"};
    std::string text;
    for (int k = 1 + Below(3); k > 0; --k) {
      text += Below(12) == 0 ? risky[static_cast<std::size_t>(Below(std::size(risky)))]
                             : safe[static_cast<std::size_t>(Below(std::size(safe)))];
    }
    return text;
  }

 private:
  int Below(std::size_t bound) { return static_cast<int>(random_() % bound); }
  std::mt19937 random_;
};

TEST(TextLoaderRobustnessTest, WhatTheWriterAcceptsReadsBackTheSame) {
  RandomEntries make(77);
  int written = 0;
  for (int n = 0; n < 20000; ++n) {
    Dictionary dictionary;
    for (int k = 0; k < 3; ++k) dictionary.Set(make.Text(), make.Any(3));
    std::string text;
    try {
      text = ResaveText(dictionary);
    } catch (const DataError&) {
      continue;
    }
    ++written;
    Dictionary reread;
    ASSERT_NO_THROW(TextLoader::LoadText(text, reread)) << text;
    ASSERT_TRUE(reread == dictionary) << text << "\nread back as\n" << ResaveText(reread);
  }
  EXPECT_GT(written, 2500);
}

}  // namespace
}  // namespace tolvar

namespace tolvar {
namespace {

// "P [#a:[#a:...1]...]" with `depth` inline dictionaries.
std::string Nested(int depth) {
  std::string text = "P ";
  for (int i = 0; i < depth; ++i) text += "[#a:";
  text += '1';
  text.append(static_cast<std::size_t>(depth), ']');
  return text + "\n";
}

TEST(TextLoaderRobustnessTest, InlineDictionariesNestOnlySoDeep) {
  // At the limit the text loads, dumps and writes back as it was.
  Dictionary deepest;
  ASSERT_NO_THROW(TextLoader::LoadText("A 1\n" + Nested(TextLoader::kMaxNesting), deepest));
  EXPECT_NE(DumpAsJson(deepest).find(R"({"INT":1})"), std::string::npos);
  const std::string line = Nested(TextLoader::kMaxNesting);
  EXPECT_EQ(ResaveText(deepest), "A 1\r\n" + line.substr(0, line.size() - 1) + "\r\n");

  // One past it, or a hostile depth that would overflow the stack, is a DataError on its line; what was
  // read before stays.
  for (int depth : {TextLoader::kMaxNesting + 1, 100000}) {
    Dictionary dictionary;
    try {
      TextLoader::LoadText("A 1\n" + Nested(depth), dictionary);
      FAIL() << depth << " levels loaded";
    } catch (const DataError& error) {
      EXPECT_STREQ(error.what(), "Inline dictionaries nest deeper than 256 levels");
      EXPECT_EQ(error.Line(), 2);
    }
    EXPECT_EQ(dictionary.At("A").i(), 1);
  }

  // The writer refuses what the reader would refuse.
  DicEntry tooDeep(1);
  for (int i = 0; i <= TextLoader::kMaxNesting; ++i) {
    Dictionary level;
    level.Set("a", tooDeep);
    tooDeep = DicEntry(std::move(level));
  }
  Dictionary holder;
  holder.Set("P", tooDeep);
  try {
    ResaveText(holder);
    FAIL() << "wrote a text the reader refuses";
  } catch (const DataError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot be written: dictionaries nest deeper than 256 levels"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace tolvar
