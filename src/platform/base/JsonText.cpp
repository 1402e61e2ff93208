/*
 * Parses JSON through a event-driven builder that forwards each value to nlohmann's tree builder
 * while counting open brackets. Parsing stops at the first fault or the first bracket too deep,
 * and ParseJsonText turns what the builder recorded into an error with line and column. A depth
 * stop carries no position, so the text is scanned again to find the bracket.
 */
#include "platform/base/JsonText.h"

#include <algorithm>

namespace eng {
namespace {

using nlohmann::json;

// Line and column (from 1) of a byte offset.
std::pair<std::size_t, std::size_t> PlaceOf(std::string_view text, std::size_t byte) {
  // Clamped, because a fault at the end of the text may lie past its last byte.
  byte = std::min(byte, text.size());
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + byte, '\n'));
  const std::size_t lineStart = text.rfind('\n', byte == 0 ? 0 : byte - 1);
  const std::size_t column = lineStart == std::string_view::npos || byte == 0 ? byte + 1 : byte - lineStart;
  return {line, column};
}

// Where the first bracket past `maxDepth` levels opens, skipping strings and comments; the text's size
// when there is none.
std::size_t TooDeepAt(std::string_view text, int maxDepth, bool comments) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Skips the escaped character, so an escaped quote does not end the string.
        if (text[i] == '\\') ++i;
      }
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      // An unclosed comment runs to the end; the minimum turns "not found" into the text's size.
      i = std::min(text.find('\n', i), text.size());
    } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      // Stops on the closing slash, and the loop's own increment steps past it.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[1]]]" returns 2, the offset of the third bracket. The count must
      // agree with Builder::Deeper, or the reported place would be wrong.
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The parser's own tree builder, with the depth counted and the place of a fault kept.
class Builder {
 public:
  // The tree is built directly in root, which therefore has to outlive the builder.
  Builder(json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
  bool string(json::string_t& value) { return dom_.string(value); }
  bool binary(json::binary_t& value) { return dom_.binary(value); }
  // The depth is checked first, so a refused object never reaches the tree; returning false ends
  // the parse.
  bool start_object(std::size_t size) { return Deeper() && dom_.start_object(size); }
  bool key(json::string_t& value) { return dom_.key(value); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return Deeper() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
    failed_ = true;
    position_ = position;
    token_ = token;
    // nlohmann gives id 406 to a number that does not fit its type; it is told apart because its
    // place and wording differ.
    overflow_ = error.id == 406;
    message_ = error.what();
    return false;
  }

  bool failed() const { return failed_; }
  bool tooDeep() const { return tooDeep_; }
  bool overflow() const { return overflow_; }
  std::size_t position() const { return position_; }
  const std::string& token() const { return token_; }
  const std::string& message() const { return message_; }

 private:
  bool Deeper() {
    if (++depth_ <= maxDepth_) return true;
    // Kept apart from failed_, since stopping this way does not go through parse_error.
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool failed_ = false;
  bool tooDeep_ = false;
  bool overflow_ = false;
  std::size_t position_ = 0;
  std::string token_;
  std::string message_;
};

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1, column 2: "
// head, which the error states in its own way.
std::string Problem(std::string message) {
  // Both cuts apply only when their head is found, so a message of another shape passes through
  // with its text intact. A syntax fault ends up starting at "syntax error".
  if (!message.empty() && message.front() == '[') {
    const std::size_t end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  const std::string head = "parse error";
  if (message.starts_with(head)) {
    const std::size_t colon = message.find(": ");
    if (colon != std::string::npos) message.erase(0, colon + 2);
  }
  return message;
}

}  // namespace

JsonTextError::JsonTextError(std::size_t line, std::size_t column, std::size_t byte, const std::string& problem,
                             bool numberOverflow)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem),
      line_(line),
      column_(column),
      byte_(byte),
      numberOverflow_(numberOverflow),
      problem_(problem) {}

json ParseJsonText(std::string_view text, const JsonTextOptions& options) {
  json root;
  Builder builder(root, options.maxDepth);
  // The true asks for strict parsing: anything but whitespace, or comments where allowed, after
  // the first value is a fault.
  const bool ok = json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, options.allowComments);
  if (ok && !builder.failed() && !builder.tooDeep()) return root;
  // Handled before the general case, because position, token and message are still unset here.
  if (builder.tooDeep()) {
    const std::size_t at = TooDeepAt(text, options.maxDepth, options.allowComments);
    const auto [line, column] = PlaceOf(text, at);
    throw JsonTextError(line, column, at,
                        "objects and lists nest deeper than " + std::to_string(options.maxDepth) + " levels");
  }
  // The position is one past the last character read; the fault is at that character, or for a number
  // too large at the number's first character.
  std::size_t at = builder.position() > 0 ? builder.position() - 1 : 0;
  // For "[1e999]" the position is 6 and the token has 5 characters, so the place moves from 5 to
  // 1, where the number starts. The size test keeps the unsigned subtraction from wrapping.
  if (builder.overflow() && at + 1 >= builder.token().size()) at = at + 1 - builder.token().size();
  const auto [line, column] = PlaceOf(text, at);
  if (builder.overflow()) {
    throw JsonTextError(line, column, at, "the number " + builder.token() + " is too large", true);
  }
  // The library's own place is stripped, since the error states line and column itself.
  throw JsonTextError(line, column, at, Problem(builder.message()));
}

}  // namespace eng
