// Reading data texts: scalar typing, values, blocks, line endings and every load error.
#include <gtest/gtest.h>

#include <string>

#include "core/data/DataError.h"
#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"

namespace tolvar {
namespace {

// Loads data texts and compares the result with exact JSON, or the DataError with its message and
// line. LoadAsJson reads into a fresh Dictionary and dumps it, so one string shows the kind, value
// and order of what was read; a load error passes through to the caller. Most checks are tables of
// cases run through two parameterized tests, one for texts that load and one for texts that must
// fail. The remaining tests cover what a table row can't show, such as loading twice into one
// dictionary or the entries left after a fault.
std::string LoadAsJson(std::string_view text) {
  Dictionary dictionary;
  TextLoader::LoadText(text, dictionary);
  return DumpAsJson(dictionary);
}

// A text that must load and its whole expected dump. As text is a plain C string, a zero byte
// inside it would end the case early.
struct ReadCase {
  const char* text;
  const char* json;
};

// Shared by the four suites below, so a new text that should load needs just a row in the one that
// fits.
class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesEntries) {
  EXPECT_EQ(LoadAsJson(GetParam().text), GetParam().json) << "text: " << GetParam().text;
}

// Digits with an optional sign give an INT while they fit 32 bits; 2147483648 is one too many and
// becomes a FLOAT. -2147483649 has no exact float and rounds to -2147483648.0. A trailing minus
// also negates but gives a FLOAT, so 5- is -5.0, while signs at both ends make a string. Exponents
// are not read as numbers, and a boolean is accepted in lower case or with a capital first letter,
// so TRUE stays text.
INSTANTIATE_TEST_SUITE_P(
    ScalarTyping, ReadTest,
    testing::Values(
        ReadCase{"V 12\n", R"({"V":{"INT":12}})"}, ReadCase{"V -3\n", R"({"V":{"INT":-3}})"},
        ReadCase{"V +5\n", R"({"V":{"INT":5}})"}, ReadCase{"V 007\n", R"({"V":{"INT":7}})"},
        ReadCase{"V 2147483647\n", R"({"V":{"INT":2147483647}})"},
        ReadCase{"V -2147483648\n", R"({"V":{"INT":-2147483648}})"},
        ReadCase{"V 2147483648\n", R"({"V":{"FLOAT":2147483648.0}})"},
        ReadCase{"V -2147483649\n", R"({"V":{"FLOAT":-2147483648.0}})"},
        ReadCase{"V 12.0\n", R"({"V":{"FLOAT":12.0}})"}, ReadCase{"V 0.5\n", R"({"V":{"FLOAT":0.5}})"},
        ReadCase{"V .5\n", R"({"V":{"FLOAT":0.5}})"}, ReadCase{"V 2.\n", R"({"V":{"FLOAT":2.0}})"},
        ReadCase{"V 5-\n", R"({"V":{"FLOAT":-5.0}})"}, ReadCase{"V +.25\n", R"({"V":{"FLOAT":0.25}})"},
        ReadCase{"V -0.0\n", R"({"V":{"FLOAT":-0.0}})"},
        // Past the float range a number is no float; below it, it is zero.
        ReadCase{"V 1000000000000000000000000000000000000000.0\n",
                 R"({"V":{"STRING":"1000000000000000000000000000000000000000.0"}})"},
        ReadCase{"V 0.000000000000000000000000000000000000000000000000001\n", R"({"V":{"FLOAT":0.0}})"},
        ReadCase{"V 1e3\n", R"({"V":{"STRING":"1e3"}})"}, ReadCase{"V 1.5E+07\n", R"({"V":{"STRING":"1.5E+07"}})"},
        ReadCase{"V -5-\n", R"({"V":{"STRING":"-5-"}})"}, ReadCase{"V 1.2.3\n", R"({"V":{"STRING":"1.2.3"}})"},
        ReadCase{"V .\n", R"({"V":{"STRING":"."}})"}, ReadCase{"V -\n", R"({"V":{"STRING":"-"}})"},
        ReadCase{"V - 5\n", R"({"V":{"STRING":"- 5"}})"}, ReadCase{"V 1.0.0\n", R"({"V":{"STRING":"1.0.0"}})"},
        ReadCase{"V true\n", R"({"V":{"BOOL":true}})"}, ReadCase{"V True\n", R"({"V":{"BOOL":true}})"},
        ReadCase{"V false\n", R"({"V":{"BOOL":false}})"}, ReadCase{"V False\n", R"({"V":{"BOOL":false}})"},
        ReadCase{"V TRUE\n", R"({"V":{"STRING":"TRUE"}})"}, ReadCase{"V Big Car\n", R"({"V":{"STRING":"Big Car"}})"},
        ReadCase{"V a/b\n", R"({"V":{"STRING":"a/b"}})"}, ReadCase{"V a//b\n", R"({"V":{"STRING":"a"}})"},
        ReadCase{"V Käse ✓\n", R"({"V":{"STRING":"Käse ✓"}})"}));

// A top-level value ends at a comma, which is why ", red" is lost without an error. Keys may
// contain dots and #, and a leading byte order mark is skipped. The lone é is two bytes in UTF-8
// but still counts as one character.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadTest,
    testing::Values(ReadCase{"", "{}"}, ReadCase{"\n\r\n  \t\n// only a comment\n   // indented comment\r\n", "{}"},
                    ReadCase{"Money 1500\n", R"({"Money":{"INT":1500}})"},
                    ReadCase{"Volume 0.8 // music\n", R"({"Volume":{"FLOAT":0.8}})"},
                    ReadCase{"Name Big Car, red\n", R"({"Name":{"STRING":"Big Car"}})"},
                    ReadCase{"\t  Key\t \t7   \t\n", R"({"Key":{"INT":7}})"},
                    ReadCase{"Odd.Key#1 x\n", R"({"Odd.Key#1":{"STRING":"x"}})"},
                    // A key given twice keeps the later value in its first place.
                    ReadCase{"A 1\nB 2\nA 3\n", R"({"A":{"INT":3},"B":{"INT":2}})"},
                    // A final lone character, or white space on a last line without line break, is ignored.
                    ReadCase{"A 1\nX", R"({"A":{"INT":1}})"}, ReadCase{"A 1\n   X", R"({"A":{"INT":1}})"},
                    ReadCase{"A 1\n \t ", R"({"A":{"INT":1}})"}, ReadCase{"A 1\né", R"({"A":{"INT":1}})"},
                    ReadCase{"\xEF\xBB\xBFMoney 5\n", R"({"Money":{"INT":5}})"}));

// White space around elements, keys and colons is dropped, but kept inside a value, as in "x y". A
// key repeated in an inline dictionary follows the same rule as a top-level one: #a:1,#b:2,#a:3
// gives a=3, then b=2.
INSTANTIATE_TEST_SUITE_P(
    ListsAndDictionaries, ReadTest,
    testing::Values(ReadCase{"Flags [true, 3, 2.5, abc]\n",
                             R"({"Flags":{"LIST":[{"BOOL":true},{"INT":3},{"FLOAT":2.5},{"STRING":"abc"}]}})"},
                    ReadCase{"L [ 1 ,2\t, x y ] // tail\n", R"({"L":{"LIST":[{"INT":1},{"INT":2},{"STRING":"x y"}]}})"},
                    ReadCase{"L []\n", R"({"L":{"LIST":[]}})"}, ReadCase{"L [   ]\n", R"({"L":{"LIST":[]}})"},
                    ReadCase{"Pos [#x: 1.0, #y: [1,2]]\n",
                             R"({"Pos":{"DICT":{"x":{"FLOAT":1.0},"y":{"LIST":[{"INT":1},{"INT":2}]}}}})"},
                    ReadCase{"D [#a:[#b:[#c:x]], #d : 2 ]\n",
                             R"({"D":{"DICT":{"a":{"DICT":{"b":{"DICT":{"c":{"STRING":"x"}}}}},"d":{"INT":2}}}})"},
                    ReadCase{"D [#a:1,#b:2,#a:3]\n", R"({"D":{"DICT":{"a":{"INT":3},"b":{"INT":2}}}})"}));

// The part before "_Begin" names a DICT entry that takes the following lines up to the matching
// "_End"; After then lands at the top level again.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ReadTest,
    testing::Values(
        ReadCase{
            "Weapons_Begin\n  Gun [#Damage: 10]\n  Rate 0.5\nWeapons_End\nAfter 1\n",
            R"({"Weapons":{"DICT":{"Gun":{"DICT":{"Damage":{"INT":10}}},"Rate":{"FLOAT":0.5}}},"After":{"INT":1}})"},
        ReadCase{"S_Begin // comment\nS_End\n", R"({"S":{"DICT":{}}})"},
        // Blocks do not nest: inside a block "_Begin" is an ordinary value.
        ReadCase{"S_Begin\nInner_Begin x\nS_End\n", R"({"S":{"DICT":{"Inner_Begin":{"STRING":"x"}}}})"},
        // A block name used again replaces the entry by a fresh dictionary, in its first place.
        ReadCase{"S_Begin\nA 1\nS_End\nB 2\nS_Begin\nC 3\nS_End\n", R"({"S":{"DICT":{"C":{"INT":3}}},"B":{"INT":2}})"},
        // "_Begin" anywhere in a top-level line before a comment makes it a block start...
        ReadCase{"Start_Begin of the set\nStart_End\n", R"({"Start":{"DICT":{}}})"},
        // ...but not after a comment.
        ReadCase{"Note x // Start_Begin\n", R"({"Note":{"STRING":"x"}})"}));

TEST(TextLoaderReadTest, CrLfAndLfTextsGiveTheSameEntries) {
  const std::string lf = "A 1\nS_Begin\n  L [1, 2]\n  D [#k: v]\nS_End\n// c\n\nB x y\n";
  std::string crlf;
  // Turns each \n into \r\n. The text has a block, a list, an inline dictionary, a comment and an
  // empty line, so each of these meets both line endings.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(LoadAsJson(crlf), LoadAsJson(lf));
}

TEST(TextLoaderReadTest, KeepsOtherEntriesAndReplacesInPlace) {
  Dictionary dictionary;
  TextLoader::LoadText("A 1\nB 2\nC 3\n", dictionary);
  // The second load merges into the first: B changes kind but stays second, and D is appended.
  TextLoader::LoadText("B x\nD 4\n", dictionary);
  EXPECT_EQ(DumpAsJson(dictionary), R"({"A":{"INT":1},"B":{"STRING":"x"},"C":{"INT":3},"D":{"INT":4}})");
}

TEST(TextLoaderReadTest, EntriesReadBeforeAFaultStay) {
  Dictionary dictionary;
  EXPECT_THROW(TextLoader::LoadText("A 1\nL [1, 2\nB 3\n", dictionary), DataError);
  // L is already in the dictionary, with both its elements, when the missing ] is noticed, and B
  // is never reached. A caller that catches the error therefore holds a partly filled dictionary.
  EXPECT_EQ(DumpAsJson(dictionary), R"({"A":{"INT":1},"L":{"LIST":[{"INT":1},{"INT":2}]}})");
}

TEST(TextLoaderReadTest, ConstructingTheLoaderRaises) {
  try {
    // LoadText is called on the class itself, so no caller needs an instance.
    TextLoader loader;
    FAIL() << "constructed";
  } catch (const DataError& error) {
    EXPECT_STREQ(error.what(), "There's no need to create an instance of this class. Use TextLoader.loadText instead.");
  }
}

// A text that must fail, the complete message and the line reported, counted from 1. For a block
// that is never closed, this is the line of its "_Begin", not the end of the text.
struct ErrorCase {
  const char* text;
  const char* message;
  int line;
};

class ReadErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReadErrorTest, RaisesWithMessageAndLine) {
  Dictionary dictionary;
  try {
    // If the load succeeds, FAIL records the text and returns, so a case can't pass by raising
    // nothing.
    TextLoader::LoadText(GetParam().text, dictionary);
    FAIL() << "no error for: " << GetParam().text;
  } catch (const DataError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message) << "text: " << GetParam().text;
    EXPECT_EQ(error.Line(), GetParam().line) << "text: " << GetParam().text;
  }
}

constexpr const char* kPastEnd =
    "Unexpected end of the text (every line, the last one included, must end with a line break)";

// The excerpt after "in the following" runs from ten text units before the mismatch to ten after
// it, clipped to the text. In "Name My_Beginner" the reader wants an underscore at index 4 but
// finds a space, so the excerpt stops before index 14, after "My_Beginn". In the 😀 row the
// mismatch is at unit 17, so the excerpt would start at 7, the second half of the fourth 😀; it
// starts at 8 instead and shows two of the six.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReadErrorTest,
    testing::Values(
        ErrorCase{"A 1\n\rB 2\n", "No Line Feed (/n) after a Carriage Return (/r)", 2},
        ErrorCase{"A 1\rB 2\r", "No Line Feed (/n) after a Carriage Return (/r)", 1},
        ErrorCase{"A 1\r", "No Line Feed (/n) after a Carriage Return (/r)", 1},
        ErrorCase{"A 1\r\nB 2\r\nC [#x: 1.0\r\n", "Did not read ] in the following C [#x: 1.0\r\n", 3},
        ErrorCase{"P [#x 1]\n", "Did not read : in the following P [#x 1]\n", 1},
        ErrorCase{"P [#x:1, y:2]\n", "Did not read # in the following P [#x:1, y:2]\n", 1},
        ErrorCase{"L [1, 2\n", "Did not read ] in the following L [1, 2\n", 1},
        ErrorCase{"My_Set_Begin\n", "Did not read _Begin in the following My_Set_Begin\n", 1},
        ErrorCase{"Name My_Beginner\n", "Did not read _Begin in the following Name My_Beginn", 1},
        ErrorCase{"_Begin\n", "Failed to read identifier at character ", 1},
        ErrorCase{"S_Begin\n  ,x 1\n", "Failed to read identifier at character ", 2},
        ErrorCase{"P [#: 1]\n", "Failed to read identifier at character ", 1}, ErrorCase{"A 1", kPastEnd, 1},
        ErrorCase{"A 1\nKey", kPastEnd, 2}, ErrorCase{"A 1\nKey\t", kPastEnd, 2}, ErrorCase{"L [1, 2", kPastEnd, 1},
        ErrorCase{"L [", kPastEnd, 1}, ErrorCase{"S_Begin\nA 1\n  ", kPastEnd, 3}, ErrorCase{"S_Begin\nX", kPastEnd, 2},
        ErrorCase{"A 1\nKey \n", "Missing value for Key", 2}, ErrorCase{"Key // nothing\n", "Missing value for Key", 1},
        ErrorCase{"P [#x: ]\n", "Missing value for x", 1}, ErrorCase{"L [1,,2]\n", "Empty element in the list L", 1},
        ErrorCase{"L [1, 2,]\n", "Empty element in the list L", 1},
        ErrorCase{"L [[1], 2]\n", "A list cannot hold a list or dictionary (the list L)", 1},
        ErrorCase{"L [1, [#a:1]]\n", "A list cannot hold a list or dictionary (the list L)", 1},
        // A key alone on its line is reported there, not joined to the next line's key.
        ErrorCase{"Cheats\nScene Menu\n", "Missing value for Cheats", 1},
        ErrorCase{"A 1\r\nCheats\r\nScene Menu\r\n", "Missing value for Cheats", 2},
        ErrorCase{"P [#a\n:1]\n", "Did not read : in the following P [#a\n:1]\n", 1},
        // Blocks do not nest: a second "_Begin" inside a block is a key without a value.
        ErrorCase{"S_Begin\nT_Begin\nS_End\n", "Missing value for T_Begin", 2},
        // A block without its end line would take in the rest of the text.
        ErrorCase{"A 1\nBlk_Begin\n  X 1\nY 2\n", "The block Blk is never closed (no line Blk_End)", 2},
        ErrorCase{"Blk_Begin\nBlk_Begin\n", "Missing value for Blk_Begin", 2},
        ErrorCase{"S_Begin\nA 1\n", "The block S is never closed (no line S_End)", 1},
        // The message's context counts text units, not bytes: "ä" and "✓" are one each, "😀" two.
        ErrorCase{"Käse✓😀 [#x 1]\n", "Did not read : in the following se✓😀 [#x 1]\n", 1},
        // A character that would be cut in half is left out.
        ErrorCase{"😀😀😀😀😀😀 [#x 1]\n", "Did not read : in the following 😀😀 [#x 1]\n", 1},
        ErrorCase{"ééééééééééééé [#x:1\n", "Did not read ] in the following éééé [#x:1\n", 1}));

}  // namespace
}  // namespace tolvar
