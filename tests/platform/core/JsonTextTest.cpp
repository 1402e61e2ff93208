// Outside JSON text: every fault, an overflowing number and deep nesting included, is a JsonTextError
// that says where reading stopped.
#include "platform/base/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

TEST(JsonText, FaultsAreToldWithTheirLineAndColumn) {
  const struct {
    std::string text;
    bool comments;
    std::size_t line, column;
    std::string problem;
    bool overflow;
  } cases[] = {
      {"{\"a\": 1,\n \"b\": 1e400}", false, 2, 7, "the number 1e400 is too large", true},
      {"[1, -2e308]", false, 1, 5, "the number -2e308 is too large", true},
      {"{\"a\": [1,\n  2,,3]}", false, 2, 5, "syntax error while parsing value - unexpected ','", false},
      {"// note\n{}", false, 1, 1, "syntax error while parsing value - invalid literal", false},
      {"[[[[", false, 1, 4, "objects and lists nest deeper than 3 levels", false},
      {"[\"[[[[\", {\"a\": [\n // [[[[\n [1]]}]", true, 3, 2, "objects and lists nest deeper than 3 levels", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonTextOptions options;
    options.allowComments = c.comments;
    options.maxDepth = 3;
    try {
      ParseJsonText(c.text, options);
      ADD_FAILURE() << "parsed";
    } catch (const JsonTextError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Column(), c.column);
      EXPECT_EQ(e.NumberOverflow(), c.overflow);
      // rfind from position 0 tests for a prefix, so the parser's own wording may go on after it.
      EXPECT_EQ(e.Problem().rfind(c.problem, 0), 0u) << e.Problem();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << e.what();
    }
  }
  // Within the limits the text parses as nlohmann's own parser reads it.
  const std::string good = "{\"a\": [1, 2.5, \"x\", {\"b\": null}], \"c\": 18446744073709551615}";
  // The value of c is the largest unsigned 64-bit integer, which must come through as a number and
  // not be taken for an overflow.
  EXPECT_EQ(ParseJsonText(good), nlohmann::json::parse(good));
  JsonTextOptions comments;
  comments.allowComments = true;
  EXPECT_EQ(ParseJsonText("/* c */ [1] // d\n", comments), nlohmann::json::parse("[1]"));
}
