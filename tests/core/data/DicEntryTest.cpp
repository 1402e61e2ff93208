// The value model: kind checks, shared nested values, setters, and the ordered dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/DataError.h"
#include "core/data/DicEntry.h"

namespace tolvar {
namespace {

// Checks the value model through its error messages: ErrorOf runs an action and returns the text
// of the DataError it raises, or "" if it raises none, so success and failure are compared the
// same way. Another exception type is not caught and fails the test. The entry tests cover reading
// by kind and what copies share; the dictionary tests cover order, lookup, removal and how long a
// reference to an entry stays good.
std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const DataError& error) {
    return error.what();
  }
  return "";
}

TEST(DicEntryTest, EachPropertyReadsOnlyItsOwnKind) {
  const std::vector<DicEntry> entries = {DicEntry(true),         DicEntry(7),     DicEntry(7.0f), DicEntry("x"),
                                         DicEntry(Dictionary{}), DicEntry(List{})};
  const std::vector<std::string> messages = {"Got uninitialized boolean",    "Got uninitialized int",
                                             "Got uninitialized float",      "Got uninitialized string",
                                             "Got uninitialized dictionary", "Got uninitialized list"};
  // Tries each of the six getters on each of the six entries. Entries, messages and the getter
  // list must stay in the same kind order, because the inner loop expects success just where the
  // two indices meet: for DicEntry(7), kind 1, read 1 gives "" and read 2 gives "Got uninitialized
  // float".
  for (std::size_t kind = 0; kind < entries.size(); ++kind) {
    const DicEntry& e = entries[kind];
    const std::vector<std::string> got = {ErrorOf([&] { e.b(); }), ErrorOf([&] { e.i(); }), ErrorOf([&] { e.f(); }),
                                          ErrorOf([&] { e.s(); }), ErrorOf([&] { e.d(); }), ErrorOf([&] { e.l(); })};
    for (std::size_t read = 0; read < got.size(); ++read) {
      EXPECT_EQ(got[read], read == kind ? "" : messages[read]) << ToString(e.type()) << " read " << read;
    }
    // Kinds 4 and 5 are the dictionary and the list, placed last so that this comparison holds.
    EXPECT_EQ(e.IsComplexProp(), kind >= 4);
  }
  EXPECT_EQ(DicEntry(7).i(), 7);
  EXPECT_EQ(DicEntry(7.0f).f(), 7.0f);
  EXPECT_EQ(DicEntry("text").type(), EntryType::STRING);
}

TEST(DicEntryTest, CopiesShareDictionariesAndLists) {
  DicEntry dict(Dictionary{});
  DicEntry copy = dict;
  // The copy holds the same Dictionary object, so an insert through it shows in the source. Code
  // that needs an independent nested value can't get one by copying the entry.
  copy.d().Set("added", DicEntry(1));
  EXPECT_EQ(dict.d().At("added").i(), 1);

  DicEntry list(List{});
  DicEntry listCopy(list);
  listCopy.l().push_back(DicEntry(2));
  EXPECT_EQ(list.l().size(), 1u);

  // Scalars are values: changing a copy leaves the source.
  DicEntry number(5);
  DicEntry numberCopy = number;
  numberCopy.SetI(6);
  EXPECT_EQ(number.i(), 5);

  // An entry inside a shared dictionary is changed for every holder.
  Dictionary globals;
  globals.Set("Medals", DicEntry(Dictionary{}));
  globals.At("Medals").d().Set("Medal1", DicEntry(0));
  // DictPtr gives shared ownership of the nested dictionary, so progress and globals keep editing
  // the same Medal1.
  std::shared_ptr<Dictionary> progress = globals.At("Medals").DictPtr();
  progress->At("Medal1").SetI(3);
  EXPECT_EQ(globals.At("Medals").d().At("Medal1").i(), 3);
}

TEST(DicEntryTest, SettersKeepTheKind) {
  DicEntry entry(5);
  // A setter of another kind is silently ignored: it raises nothing, and the entry stays INT with
  // the value 5.
  entry.SetF(2.5f);
  EXPECT_EQ(entry.type(), EntryType::INT);
  EXPECT_EQ(entry.i(), 5);
  EXPECT_EQ(ErrorOf([&] { entry.f(); }), "Got uninitialized float");
  entry.SetI(9);
  EXPECT_EQ(entry.i(), 9);

  DicEntry dict(Dictionary{});
  // A null dictionary is accepted here and reported at the next read, with the same message as a
  // read of the wrong kind.
  dict.SetD(nullptr);
  EXPECT_EQ(ErrorOf([&] { dict.d(); }), "Got uninitialized dictionary");
}

TEST(DicEntryTest, AnEntryWithoutKindCannotBeCopiedOrRead) {
  DicEntry unset;
  EXPECT_EQ(ErrorOf([&] { DicEntry copy(unset); }), "Copy constructor: unknown type");
  EXPECT_EQ(ErrorOf([&] {
              // Assignment runs into the same check as copy construction, hence the same message.
              DicEntry target(1);
              target = unset;
            }),
            "Copy constructor: unknown type");
  EXPECT_EQ(ErrorOf([&] { unset.i(); }), "Got uninitialized int");
  // Asking for complexity is allowed without a kind and gives false instead of raising.
  EXPECT_FALSE(unset.IsComplexProp());
}

TEST(DictionaryTest, KeepsFirstOrderAndReplacesInPlace) {
  Dictionary dictionary;
  for (const char* key : {"z", "a", "m"}) dictionary.Set(key, DicEntry(key));
  // Replacing "a" changes its value from a string to an INT but leaves it second, between "z" and
  // "m".
  dictionary.Set("a", DicEntry(1));
  std::vector<std::string> keys;
  for (const auto& [key, value] : dictionary) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(dictionary.At("a").i(), 1);
  EXPECT_EQ(ErrorOf([&] { dictionary.At("b"); }), "No entry \"b\" in the dictionary");
  EXPECT_EQ(dictionary.Find("b"), nullptr);

  // The pair is taken by value, yet the assignment reaches the stored entry, so the iterator has
  // to yield a reference to the value.
  for (auto [key, value] : dictionary) value = DicEntry(key + "!");
  EXPECT_EQ(dictionary["z"].s(), "z!");
}

TEST(DictionaryTest, LargeDictionariesFindReplaceAndRemove) {
  Dictionary dictionary;
  const int count = 2000;
  for (int n = 0; n < count; ++n) dictionary.Set("key" + std::to_string(n), DicEntry(n));
  // Every third key is set again with its negated number: key3 becomes -3 while key4 stays 4. The
  // size must remain 2000, as a replacement adds no entry.
  for (int n = 0; n < count; n += 3) dictionary.Set("key" + std::to_string(n), DicEntry(-n));
  ASSERT_EQ(dictionary.Size(), static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    ASSERT_EQ(dictionary.KeyAt(static_cast<std::size_t>(n)), "key" + std::to_string(n));
    ASSERT_EQ(dictionary.At("key" + std::to_string(n)).i(), n % 3 == 0 ? -n : n);
  }
  // Remove returns true if the key was there. Taking out the even numbers leaves 1000 keys in
  // their old order, so key1 moves to the front.
  for (int n = 0; n < count; n += 2) ASSERT_TRUE(dictionary.Remove("key" + std::to_string(n)));
  EXPECT_FALSE(dictionary.Remove("key0"));
  ASSERT_EQ(dictionary.Size(), static_cast<std::size_t>(count / 2));
  for (int n = 0; n < count; ++n) ASSERT_EQ(dictionary.Contains("key" + std::to_string(n)), n % 2 == 1) << n;
  EXPECT_EQ(dictionary.KeyAt(0), "key1");
  // A removed key that is set again counts as new and goes to the end, not back to its old first
  // place.
  dictionary.Set("key0", DicEntry(0));
  EXPECT_EQ(dictionary.KeyAt(dictionary.Size() - 1), "key0");
}

TEST(DictionaryTest, HeldEntriesStayTheSameEntryWhateverIsAddedOrRemoved) {
  Dictionary dictionary;
  dictionary.Set("Medal1", DicEntry(0));
  DicEntry& held = dictionary.At("Medal1");
  DicEntry& alsoHeld = dictionary.Set("Medal2", DicEntry(0));
  // Enough inserts to outgrow any storage the first entries were placed in, and to build the index.
  for (int n = 0; n < 500; ++n) dictionary.Set("Other" + std::to_string(n), DicEntry(n));
  dictionary.Remove("Other3");
  held.SetI(3);
  alsoHeld.SetI(2);
  // Comparing addresses proves that it is the same object, where an equal value could also come
  // from a copy.
  EXPECT_EQ(&dictionary.At("Medal1"), &held);
  EXPECT_EQ(dictionary.At("Medal1").i(), 3);
  EXPECT_EQ(dictionary.At("Medal2").i(), 2);
  // Replacing the value keeps the entry: the holder sees the new value.
  dictionary.Set("Medal1", DicEntry(7));
  EXPECT_EQ(held.i(), 7);
  // A copy of the dictionary has entries of its own.
  Dictionary copy = dictionary;
  copy.At("Medal1").SetI(9);
  EXPECT_EQ(held.i(), 7);
  // Lookup in the copy has to work for keys placed after the removed Other3.
  EXPECT_EQ(copy.At("Other499").i(), 499);
  EXPECT_FALSE(copy.Contains("Other3"));
}

}  // namespace
}  // namespace tolvar
