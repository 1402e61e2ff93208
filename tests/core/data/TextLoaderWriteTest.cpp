// Writing entries back: the written form of every kind, that it reads back as the same kind, and the
// entries the writer refuses because the reader would take them apart.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/data/DataError.h"
#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

// Passes an explicit save list, so the dictionary needs no SaveList entry. The result is the whole
// line: for the INT 5 it is "V 5\r\n", with the key and line end still around the value.
std::string WriteOne(const DicEntry& value) {
  Dictionary dictionary;
  dictionary.Set("V", value);
  return TextLoader::SaveText(dictionary, {"V"});
}

// Takes a text holding an entry named V, such as one from WriteOne. The entry is returned by value
// because the dictionary it was read into ends with this call.
DicEntry ReadOne(const std::string& text) {
  Dictionary dictionary;
  TextLoader::LoadText(text, dictionary);
  return dictionary.At("V");
}

// Sets the entries in the order given, and the expected texts depend on that order: z listed
// before a is also written before a. The items of an initializer list are const, so each entry is
// copied, which rules out entries without a kind here.
Dictionary MakeDictionary(std::initializer_list<std::pair<const char*, DicEntry>> items) {
  Dictionary dictionary;
  for (const auto& [key, value] : items) dictionary.Set(key, value);
  return dictionary;
}

// The text is the written value alone; the test adds the key before it and the line end after it.
struct WriteCase {
  DicEntry value;
  std::string text;
  bool readsBackEqual = true;  // false where 7 significant digits round the float
};

class WriteTest : public testing::TestWithParam<WriteCase> {};

// Checks the exact text first and stops there if it is wrong, since the later checks read that
// same text. The kind must survive in every case, the value only where readsBackEqual says so.
TEST_P(WriteTest, WritesAndReadsBack) {
  const WriteCase& c = GetParam();
  const std::string written = WriteOne(c.value);
  ASSERT_EQ(written, "V " + c.text + "\r\n");
  const DicEntry reread = ReadOne(written);
  EXPECT_EQ(reread.type(), c.value.type()) << c.text;
  if (c.readsBackEqual) {
    EXPECT_TRUE(reread == c.value) << c.text << " read back as " << WriteOne(reread);
  }
  // Writing the reread value must give the same line again, also for rounded floats: 12345678 is
  // written as 12345680.0, reads back as 12345680 and is then written unchanged, so repeated
  // saving does not drift.
  EXPECT_EQ(WriteOne(reread), written);
}

// Several strings come close to another kind but must stay STRING: "1.0.0" has a second point,
// "1e3" an exponent, and "TRUE" is all capitals, while "True" is among the refusals because it
// reads back as BOOL.
INSTANTIATE_TEST_SUITE_P(Scalars, WriteTest,
                         testing::Values(WriteCase{DicEntry(true), "true"}, WriteCase{DicEntry(false), "false"},
                                         WriteCase{DicEntry(0), "0"}, WriteCase{DicEntry(-42), "-42"},
                                         WriteCase{DicEntry(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
                                         WriteCase{DicEntry("abc"), "abc"}, WriteCase{DicEntry("Big Car"), "Big Car"},
                                         WriteCase{DicEntry("a/b"), "a/b"}, WriteCase{DicEntry("v1.1"), "v1.1"},
                                         WriteCase{DicEntry("1.0.0"), "1.0.0"}, WriteCase{DicEntry("TRUE"), "TRUE"},
                                         WriteCase{DicEntry("1e3"), "1e3"}, WriteCase{DicEntry("Käse ✓"), "Käse ✓"}));

// A whole float keeps ".0", since a bare 3 would read back as INT. An exponent is no way out for
// very large or small values either, because text like 1e3 reads back as STRING. At most seven
// significant digits are kept, so 1/3 becomes 0.3333333, which is a different float.
INSTANTIATE_TEST_SUITE_P(
    Floats, WriteTest,
    testing::Values(
        WriteCase{DicEntry(3.0f), "3.0"}, WriteCase{DicEntry(0.25f), "0.25"}, WriteCase{DicEntry(-1.5f), "-1.5"},
        WriteCase{DicEntry(0.0f), "0.0"}, WriteCase{DicEntry(-0.0f), "-0.0"}, WriteCase{DicEntry(0.1f), "0.1"},
        WriteCase{DicEntry(0.8f), "0.8"}, WriteCase{DicEntry(1.0f / 3.0f), "0.3333333", false},
        WriteCase{DicEntry(123456.789f), "123456.8", false}, WriteCase{DicEntry(9999999.0f), "9999999.0"},
        WriteCase{DicEntry(0.0001f), "0.0001"},
        // Beyond one ten-thousandth and ten million the fixed form is kept, so that they read back as FLOAT.
        WriteCase{DicEntry(1e7f), "10000000.0"}, WriteCase{DicEntry(12345678.0f), "12345680.0", false},
        WriteCase{DicEntry(-2.5e9f), "-2500000000.0"}, WriteCase{DicEntry(0.00009999f), "0.00009999"},
        WriteCase{DicEntry(1e-10f), "0.0000000001"},
        WriteCase{DicEntry(std::numeric_limits<float>::max()), "340282300000000000000000000000000000000.0", false},
        WriteCase{DicEntry(std::numeric_limits<float>::denorm_min()),
                  "0.000000000000000000000000000000000000000000001401298"}));

// Nesting is written without any spaces, and a "#" before each key tells a dictionary from a list.
// A list may sit inside a dictionary and may be empty; a list inside a list and an empty
// dictionary are refused further down.
INSTANTIATE_TEST_SUITE_P(
    ListsAndDictionaries, WriteTest,
    testing::Values(
        WriteCase{DicEntry(List{}), "[]"},
        WriteCase{DicEntry(List{DicEntry(true), DicEntry(3), DicEntry(2.5f), DicEntry("abc")}), "[true,3,2.5,abc]"},
        WriteCase{DicEntry(MakeDictionary({{"x", DicEntry(1.0f)}, {"y", DicEntry(List{DicEntry(1), DicEntry(2)})}})),
                  "[#x:1.0,#y:[1,2]]"},
        WriteCase{DicEntry(MakeDictionary({{"z", DicEntry(MakeDictionary({{"in", DicEntry("a b")}}))},
                                           {"a", DicEntry(List{})}})),
                  "[#z:[#in:a b],#a:[]]"}));

TEST(TextLoaderWriteTest, FloatsMatchSevenDigitGeneralFormAndReadBackAsFloat) {
  // snprintf and strtof take their decimal point from the locale. Under one that uses a comma, the
  // expected texts and values below would be wrong.
  std::setlocale(LC_NUMERIC, "C");
  // The fixed seed gives the same sequence on every run, so a failing value can be reproduced.
  std::mt19937 random(1234);
  for (int n = 0; n < 20000; ++n) {
    // Random bits rather than random numbers spread the values over all exponents, signs and
    // denormals. Patterns that turn out as NaN or infinity are skipped, because the writer refuses
    // them.
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string written = WriteOne(DicEntry(value));
    // Strips the two characters of "V " and the two of the line end: "V 0.25\r\n" has 8
    // characters, so 4 are taken from position 2, giving "0.25".
    const std::string text = written.substr(2, written.size() - 4);
    char general[64];
    // This form has seven significant digits without trailing zeros, and changes to an exponent
    // below 0.0001 and from ten million on. The text can only be compared where no exponent
    // appears; 3 comes out as "3" and needs ".0" added.
    std::snprintf(general, sizeof general, "%.7G", static_cast<double>(value));
    if (std::strchr(general, 'E') == nullptr) {
      std::string expected = general;
      if (expected.find('.') == std::string::npos) expected += ".0";
      ASSERT_EQ(text, expected);
    }
    char rounded[64];
    // One digit before the point and six after it are the same seven digits at any magnitude.
    // Parsing them gives the float the reader must return, so values whose text was not compared
    // above are still checked.
    std::snprintf(rounded, sizeof rounded, "%.6E", static_cast<double>(value));
    const DicEntry reread = ReadOne(written);
    ASSERT_EQ(reread.type(), EntryType::FLOAT) << text;
    ASSERT_EQ(reread.f(), std::strtof(rounded, nullptr)) << text;
  }
}

// A block is read as a dictionary, so nothing is left to tell the writer it once spanned several
// lines. Its entries keep their order, and the spaces after colons and commas are dropped.
TEST(TextLoaderWriteTest, ABlockIsWrittenAsOneLine) {
  Dictionary dictionary;
  TextLoader::LoadText("Weapons_Begin\n  Gun [#Damage: 10, #Rof: 0.5]\n  Tags [a, b]\nWeapons_End\n", dictionary);
  EXPECT_EQ(TextLoader::SaveText(dictionary, {"Weapons"}), "Weapons [#Gun:[#Damage:10,#Rof:0.5],#Tags:[a,b]]\r\n");
}

// Without an explicit list, the SaveList entry in the dictionary decides both what is written and
// in which order, so B is left out. An explicit list takes its place, and SaveList itself is
// written only when named there.
TEST(TextLoaderWriteTest, FollowsTheSaveListInItsOrder) {
  Dictionary dictionary;
  TextLoader::LoadText("A 1\nB 2\nC 3\nSaveList [C, A]\n", dictionary);
  EXPECT_EQ(TextLoader::SaveText(dictionary), "C 3\r\nA 1\r\n");
  EXPECT_EQ(TextLoader::SaveText(dictionary, {"B", "SaveList"}), "B 2\r\nSaveList [C,A]\r\n");
}

// The dictionary is not empty, so the error comes from the absent list and not from having nothing
// to save.
TEST(TextLoaderWriteTest, WithoutASaveListRaises) {
  Dictionary dictionary;
  dictionary.Set("A", DicEntry(1));
  try {
    TextLoader::SaveText(dictionary);
    FAIL() << "no error";
  } catch (const DataError& error) {
    // what() returns a C string; the STREQ form compares the characters, where EXPECT_EQ would
    // compare pointers.
    EXPECT_STREQ(error.what(), "TextLoader::saveText, no save list was given or found");
  }
}

// A name without an entry costs only its own line: those before and after it are still written.
// This differs from an entry that is present but cannot be written, which raises and stops the
// save.
TEST(TextLoaderWriteTest, AMissingNameIsLoggedAndSkipped) {
  eng::LogCapture log;
  Dictionary dictionary;
  dictionary.Set("A", DicEntry(1));
  dictionary.Set("B", DicEntry(2));
  EXPECT_EQ(TextLoader::SaveText(dictionary, {"A", "Gone", "B"}), "A 1\r\nB 2\r\n");
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, eng::LogLevel::Error);
  EXPECT_EQ(
      entries[0].message,
      "TextLoader::saveText, property Gone was not found in given dictionary! Saving of this property is skipped.");
}

// The message is compared in full, including the path to the entry at fault.
struct RefusalCase {
  std::string key;
  DicEntry value;
  std::string message;
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RaisesInsteadOfWritingWhatCannotBeRead) {
  Dictionary dictionary;
  dictionary.Set(GetParam().key, GetParam().value);
  try {
    // Reaching the next line means nothing was raised, so the text that was written goes into the
    // failure message.
    const std::string written = TextLoader::SaveText(dictionary, {GetParam().key});
    FAIL() << "wrote: " << written;
  } catch (const DataError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// The path of the refused entry follows this text: the key, then "[1]" for a list item or ".b" for
// a dictionary member, as in L[1] or D.b.c. The refusal of an empty dictionary is worded
// differently and has its path at the end.
const std::string kCannot = "TextLoader::saveText, property ";

// Each value or key here would be lost, cut short or read as another kind. A "_Begin" is looked
// for in the whole line, so the key Set_Begin inside D is reported as D and not as D.Set_Begin.
// The string "\v7" is refused as an INT, not for its leading white space.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"D", DicEntry(Dictionary{}),
                    "Attempted to write an empty dictionary, this is currently not possible. (property D)"},
        RefusalCase{"D", DicEntry(MakeDictionary({{"in", DicEntry(Dictionary{})}})),
                    "Attempted to write an empty dictionary, this is currently not possible. (property D.in)"},
        RefusalCase{"V", DicEntry(""), kCannot + "V cannot be written: an empty STRING reads back as a missing value"},
        RefusalCase{
            "V", DicEntry(" a"),
            kCannot + "V cannot be written: the STRING \" a\" starts or ends with white space, which the reader drops"},
        RefusalCase{
            "V", DicEntry("a\t"),
            kCannot +
                "V cannot be written: the STRING \"a\t\" starts or ends with white space, which the reader drops"},
        RefusalCase{"V", DicEntry("a\nb"), kCannot + "V cannot be written: the STRING \"a\nb\" holds a line break"},
        RefusalCase{"V", DicEntry("a\rb"), kCannot + "V cannot be written: the STRING \"a\rb\" holds a line break"},
        RefusalCase{"V", DicEntry("Big Car, red"),
                    kCannot + "V cannot be written: the STRING \"Big Car, red\" holds \",\", which ends a value"},
        RefusalCase{"V", DicEntry("a]"),
                    kCannot + "V cannot be written: the STRING \"a]\" holds \"]\", which ends a value"},
        RefusalCase{"V", DicEntry("http://x"),
                    kCannot + "V cannot be written: the STRING \"http://x\" holds \"//\", which starts a comment"},
        RefusalCase{"V", DicEntry("[x"),
                    kCannot + "V cannot be written: the STRING \"[x\" starts with \"[\" and would read back as a list"},
        RefusalCase{"V", DicEntry("5"), kCannot + "V cannot be written: the STRING \"5\" would read back as INT"},
        RefusalCase{"V", DicEntry("1.1"), kCannot + "V cannot be written: the STRING \"1.1\" would read back as FLOAT"},
        RefusalCase{"V", DicEntry("5-"), kCannot + "V cannot be written: the STRING \"5-\" would read back as FLOAT"},
        RefusalCase{"V", DicEntry("\v7"), kCannot + "V cannot be written: the STRING \"\v7\" would read back as INT"},
        RefusalCase{"V", DicEntry("True"),
                    kCannot + "V cannot be written: the STRING \"True\" would read back as BOOL"},
        RefusalCase{
            "V", DicEntry("x_Begin"),
            kCannot + "V cannot be written: the line would hold \"_Begin\" and read back as the start of a block"},
        RefusalCase{"L", DicEntry(List{DicEntry(1), DicEntry("a,b")}),
                    kCannot + "L[1] cannot be written: the STRING \"a,b\" holds \",\", which ends a value"},
        RefusalCase{"L", DicEntry(List{DicEntry("#x"), DicEntry(1)}),
                    kCannot + "L[0] cannot be written: a list starting with \"#\" would read back as a dictionary"},
        RefusalCase{"L", DicEntry(List{DicEntry(List{DicEntry(1)})}),
                    kCannot + "L[0] cannot be written: a list can only hold BOOL, INT, FLOAT and STRING values"},
        RefusalCase{
            "D", DicEntry(MakeDictionary({{"a", DicEntry(1)}, {"b", DicEntry(MakeDictionary({{"c", DicEntry("")}}))}})),
            kCannot + "D.b.c cannot be written: an empty STRING reads back as a missing value"},
        RefusalCase{"D", DicEntry(MakeDictionary({{"a:b", DicEntry(1)}})),
                    kCannot + "D.a:b cannot be written: the key \"a:b\" holds a character that ends a key"},
        RefusalCase{"D", DicEntry(MakeDictionary({{"", DicEntry(1)}})),
                    kCannot + "D. cannot be written: an empty key cannot be read back"},
        RefusalCase{
            "D", DicEntry(MakeDictionary({{"Set_Begin", DicEntry(1)}})),
            kCannot + "D cannot be written: the line would hold \"_Begin\" and read back as the start of a block"},
        RefusalCase{"a b", DicEntry(1),
                    kCannot + "a b cannot be written: the key \"a b\" holds a character that ends a key"},
        RefusalCase{"", DicEntry(1), kCannot + " cannot be written: an empty key cannot be read back"},
        RefusalCase{"//x", DicEntry(1),
                    kCannot + "//x cannot be written: a key starting with \"//\" reads back as a comment"},
        // The reader skips a byte-order mark at the start of a text, so the key would lose it when
        // written first.
        RefusalCase{"\xEF\xBB\xBFx", DicEntry(1),
                    kCannot + "\xEF\xBB\xBFx cannot be written: a key starting with a byte-order mark loses it "
                              "when its line comes first"},
        RefusalCase{"V", DicEntry(std::numeric_limits<float>::quiet_NaN()),
                    kCannot + "V cannot be written: the FLOAT NaN has no written form"},
        RefusalCase{"V", DicEntry(-std::numeric_limits<float>::infinity()),
                    kCannot + "V cannot be written: the FLOAT -infinity has no written form"}));

// This stands outside the table above because the table's test copies its value into the
// dictionary, and copying an entry without kind would raise before the writer was reached.
TEST(TextLoaderWriteTest, RefusesAnEntryWithoutKind) {
  Dictionary dictionary;
  dictionary.Set("V", DicEntry());  // moved in: copying an entry without kind raises
  try {
    TextLoader::SaveText(dictionary, {"V"});
    FAIL() << "no error";
  } catch (const DataError& error) {
    EXPECT_EQ(std::string(error.what()), kCannot + "V cannot be written: the entry has no kind");
  }
}

}  // namespace
}  // namespace tolvar
