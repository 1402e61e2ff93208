/*
 * Turns lines of text into dictionary entries and back. Reader moves one position through the
 * text: Run calls ParseLine for each line, which stores into the target or, between a _Begin and
 * an _End line, into the open block's dictionary, and ParseValue branches into inline
 * dictionaries, lists and scalars. Writer goes the other way from SaveMainProp through SaveProp,
 * checking keys and strings against the reader's rules and using the same TypeScalar for it.
 * Syntax errors are thrown as DataError, and entries stored before the error stay in the target.
 */
#include "core/data/TextLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/data/DataError.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPastEnd =
    "Unexpected end of the text (every line, the last one included, must end with a line break)";
constexpr std::string_view kEmptyDictionary = "Attempted to write an empty dictionary, this is currently not possible.";

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// White space that number parsing allows around a number (tab, LF, VT, FF, CR, space).
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Optional leading sign, decimal digits, within the 32-bit range.
bool ParseInt(std::string_view text, std::int32_t& out) {
  std::size_t start = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    start = 1;
  }
  // A sign with no digit after it is no number, so "-" ends up as a STRING.
  if (start >= text.size() || !IsDigit(text[start])) return false;
  // The magnitude is read unsigned because that of -2147483648 does not fit a signed 32-bit
  // integer. Without the sign, 2147483648 is refused here and TypeScalar goes on to make it a
  // FLOAT.
  std::uint32_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data() + start, end, magnitude);
  if (ec != std::errc{} || ptr != end) return false;
  if (negative) {
    if (magnitude > 2147483648u) return false;
    out = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  } else {
    if (magnitude > 2147483647u) return false;
    out = static_cast<std::int32_t>(magnitude);
  }
  return true;
}

// One sign, leading or trailing; digits with at most one "."; no exponent.
bool ParseFloat(std::string_view text, float& out) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  bool negative = false;
  bool hasSign = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    hasSign = true;
    ++begin;
  }
  // The begin < end test keeps a lone "-" from being counted as both signs. "5-" gives -5 as a
  // FLOAT, since ParseInt takes no trailing sign, while "-5-" is refused and stays a STRING.
  if (begin < end && (text[end - 1] == '+' || text[end - 1] == '-')) {
    if (hasSign) return false;
    negative = text[end - 1] == '-';
    --end;
  }
  int digits = 0;
  int points = 0;
  bool wholePartNonZero = false;
  // Checking each character first keeps out forms that from_chars may accept or stop at, such as
  // "inf" or "1e5"; those become STRINGs.
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      // from_chars reports overflow and underflow with the same code, so this flag tells them
      // apart: a 1 followed by 40 zeros sets it, "0." followed by 50 zeros and a 1 does not.
      if (points == 0 && c != '0') wholePartNonZero = true;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  float value = 0.0f;
  const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Too large for a float: not a float at all. Too small: it is zero.
    if (wholePartNonZero) return false;
    value = 0.0f;
  } else if (ec != std::errc{} || ptr != text.data() + end) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

// The typing of a scalar's text, first match wins: INT, FLOAT, BOOL, otherwise the STRING itself.
DicEntry TypeScalar(std::string_view text) {
  // Only the number tests use the trimmed copy. A form feed before 12 still gives INT 12, but
  // before "true" it gives a STRING, because the BOOL tests and the STRING itself use the full
  // text.
  std::string_view number = text;
  while (!number.empty() && IsNumberWhite(number.front())) number.remove_prefix(1);
  while (!number.empty() && IsNumberWhite(number.back())) number.remove_suffix(1);
  if (!number.empty()) {
    const char c = number.front();
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      std::int32_t i = 0;
      if (ParseInt(number, i)) return DicEntry(i);
      float f = 0.0f;
      if (ParseFloat(number, f)) return DicEntry(f);
    }
  }
  if (text == "true" || text == "True") return DicEntry(true);
  if (text == "false" || text == "False") return DicEntry(false);
  return DicEntry(text);
}

// ---------------------------------------------------------------------------------------------------
// Reading. One Reader per call, so that loads never share state.

class Reader {
 public:
  // Holds a view of the text and a reference to the target, so both must outlive the reader. Keys
  // and blockName_ are views into the same text.
  Reader(std::string_view text, Dictionary& target) : text_(text), target_(target) {}

  void Run() {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
    while (pos_ < text_.size()) {
      lineStart_ = pos_;
      // Each call moves the position forward or throws, which is what ends this loop.
      ParseLine();
    }
    if (block_) {
      // Without its end line the block would silently take in every line after it.
      lineStart_ = blockStart_;
      Fail("The block " + std::string(blockName_) + " is never closed (no line " + std::string(blockName_) + "_End)");
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    const auto lineBreaks = std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(lineStart_), '\n');
    throw DataError(message, static_cast<int>(lineBreaks) + 1);
  }

  char CharAt(std::size_t at) const {
    if (at >= text_.size()) Fail(std::string(kPastEnd));
    return text_[at];
  }

  bool StartsWithAt(std::size_t at, std::string_view literal) const {
    // substr throws when it starts beyond the end, so the position is tested first. This matters
    // for the _End test, which looks past the block's name near the end of the text.
    return at <= text_.size() && text_.substr(at).starts_with(literal);
  }

  void SkipWhiteSpace() {
    while (pos_ < text_.size() && IsSpaceOrTab(text_[pos_])) ++pos_;
  }

  // Whether the rest of the text is a single text unit (one character of the basic plane).
  bool AtLastCharacter() const {
    if (pos_ >= text_.size()) return false;
    const std::size_t remaining = text_.size() - pos_;
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    std::size_t length = 1;
    // The lead byte gives the length in UTF-8: 0xC3 starts a two-byte character, so exactly two
    // bytes must remain. A byte that is no valid lead counts as one.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      return false;  // two text units
    return remaining == length;
  }

  // Whether the line, up to its end or a "//", holds the literal.
  bool LineContains(std::string_view literal) const {
    // Stopping at "//" keeps a "_Begin" inside a comment from opening a block.
    for (std::size_t at = pos_; at < text_.size(); ++at) {
      const char c = text_[at];
      if (c == '\n' || c == '\r') return false;
      if (c == '/' && at + 1 < text_.size() && text_[at + 1] == '/') return false;
      if (c == literal.front() && text_.substr(at).starts_with(literal)) return true;
    }
    return false;
  }

  void TestForNewLine() const {
    if (text_[pos_] == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')) {
      Fail("No Line Feed (/n) after a Carriage Return (/r)");
    }
  }

  // Leaves the position just after the line feed, where Run takes the next line to start. A text
  // that ends first is an error, even when its last line is otherwise complete.
  void SkipUntilNewLine() {
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    if (pos_ >= text_.size()) Fail(std::string(kPastEnd));
    if (text_[pos_] == '\r') {
      ++pos_;
      // A lone CR would otherwise swallow the first character of the next line.
      if (pos_ >= text_.size() || text_[pos_] != '\n') Fail("No Line Feed (/n) after a Carriage Return (/r)");
    }
    ++pos_;
  }

  // Ten text units either side of the position, for messages.
  std::string Context(std::size_t at) const {
    // Characters with a four-byte UTF-8 form count as two units, the others as one.
    auto unitsOf = [](unsigned char lead) { return lead >= 0xF0 ? 2 : 1; };
    std::size_t begin = std::min(at, text_.size());
    for (int units = 0; begin > 0;) {
      // Steps back over continuation bytes to the lead byte, at most four bytes in all, so that
      // the excerpt does not begin in the middle of a character.
      std::size_t start = begin - 1;
      while (start > 0 && begin - start < 4 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
      if ((static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) start = begin - 1;  // not UTF-8
      units += unitsOf(static_cast<unsigned char>(text_[start]));
      if (units > 10) break;
      begin = start;
    }
    std::size_t end = std::min(at, text_.size());
    for (int units = 0; end < text_.size();) {
      const auto lead = static_cast<unsigned char>(text_[end]);
      std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // A character cut off by the end of the text is shortened to the bytes that are there.
      length = std::min(length, text_.size() - end);
      units += unitsOf(lead);
      if (units > 10) break;
      end += length;
    }
    return std::string(text_.substr(begin, end - begin));
  }

  void ReadString(std::string_view literal) {
    // The position advances with each matching character, so the message shows the text around the
    // first one that differs.
    for (const char c : literal) {
      if (pos_ >= text_.size() || text_[pos_] != c) {
        Fail("Did not read " + std::string(literal) + " in the following " + Context(pos_));
      }
      ++pos_;
    }
  }

  // Up to a space, a tab, a ",", a line break or the stop character. A key alone on its line thus
  // ends at the line break and is reported as having no value, instead of taking in the next line.
  std::string_view GetIdentifier(char stop) {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A "[" does not end a key, so a list needs a space or tab before it: in "a[1]" the whole
      // text is the key and the value is missing. Passing '\0' means there is no extra stop
      // character.
      if (c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r' || (stop != '\0' && c == stop)) break;
      ++pos_;
    }
    if (pos_ == start) Fail("Failed to read identifier at character ");
    return text_.substr(start, pos_ - start);
  }

  // Up to a line break, ",", "]", "//" or the end, without trailing spaces and tabs.
  DicEntry GetBaseValue(std::string_view owner, bool inList) {
    const std::size_t start = pos_;
    const std::size_t size = text_.size();
    // Spaces inside the value are kept, so "name two words" stores "two words". The "]" ends a
    // value outside lists as well.
    while (pos_ < size) {
      const char c = text_[pos_];
      if (c == '\n' || c == '\r' || c == ',' || c == ']') break;
      if (c == '/' && pos_ + 1 < size && text_[pos_ + 1] == '/') break;
      ++pos_;
    }
    std::size_t end = pos_;
    while (end > start && IsSpaceOrTab(text_[end - 1])) --end;
    if (end == start) {
      if (pos_ >= size) Fail(std::string(kPastEnd));
      Fail(inList ? "Empty element in the list " + std::string(owner) : "Missing value for " + std::string(owner));
    }
    return TypeScalar(text_.substr(start, end - start));
  }

  void ParseValue(Dictionary& dictionary, std::string_view key) {
    if (CharAt(pos_) == '[') {
      // The "#" must follow the "[" directly. With a space between them, "[ #a:1]" is a list
      // holding the STRING "#a:1".
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '#') {
        ++pos_;
        // Each level costs stack; a hostile text must not be able to exhaust it.
        if (++depth_ > TextLoader::kMaxNesting) {
          Fail("Inline dictionaries nest deeper than " + std::to_string(TextLoader::kMaxNesting) + " levels");
        }
        auto inner = std::make_shared<Dictionary>();
        // The entry goes in before it is filled. It shares the dictionary with inner, so what is
        // parsed next appears in it, and a key given twice keeps its first place but takes the
        // last value.
        dictionary.Set(key, DicEntry(inner));
        ParseInlineDictionary(*inner);
        // Goes back down so that only nesting counts, not the number of dictionaries side by side.
        // After an error the count no longer matters, as the reader is given up.
        --depth_;
      } else {
        ++pos_;
        auto list = std::make_shared<List>();
        dictionary.Set(key, DicEntry(list));
        ParseList(*list, key);
      }
      return;
    }
    dictionary.Set(key, GetBaseValue(key, false));
  }

  // Entered with the position on the first "#". Only spaces and tabs are skipped between the
  // parts, so the whole dictionary has to stand on one line, and it must hold at least one entry.
  void ParseInlineDictionary(Dictionary& dictionary) {
    char next = '\0';
    do {
      SkipWhiteSpace();
      ReadString("#");
      const std::string_view key = GetIdentifier(':');
      SkipWhiteSpace();
      ReadString(":");
      SkipWhiteSpace();
      ParseValue(dictionary, key);
      SkipWhiteSpace();
      next = CharAt(pos_++);
    } while (next == ',');
    // The loop has already stepped past the character that was not a comma. Going back lets
    // ReadString test it: for "[#a:1,#b:2]" this is the closing bracket, and for anything else the
    // message points at the right place.
    --pos_;
    SkipWhiteSpace();
    ReadString("]");
  }

  void ParseList(List& list, std::string_view key) {
    SkipWhiteSpace();
    // "[]" is an empty list. After a comma an element is required, so "[1,]" fails with an empty
    // element.
    if (CharAt(pos_) == ']') {
      ++pos_;
      return;
    }
    char next = '\0';
    do {
      SkipWhiteSpace();
      if (CharAt(pos_) == '[') {
        Fail("A list cannot hold a list or dictionary (the list " + std::string(key) + ")");
      }
      list.push_back(GetBaseValue(key, true));
      SkipWhiteSpace();
      next = CharAt(pos_++);
    } while (next == ',');
    --pos_;
    SkipWhiteSpace();
    ReadString("]");
  }

  void ParseLine() {
    SkipWhiteSpace();
    if (pos_ >= text_.size()) {
      // Trailing white space on a last line without line break is ignored; inside a block the line
      // still needs its key and value.
      if (!block_) return;
      Fail(std::string(kPastEnd));
    }
    const char c = text_[pos_];
    if (c == '\n' || c == '\r') {
      TestForNewLine();
      SkipUntilNewLine();
      return;
    }
    if (StartsWithAt(pos_, "//")) {
      SkipUntilNewLine();
      return;
    }
    if (!block_) {
      // Outside a block, a "_Begin" anywhere before a comment makes the line a block start, even
      // inside a value, where ReadString then fails. This is why SaveMainProp refuses such lines.
      if (LineContains("_Begin")) {
        // The name ends at its first underscore, so a block name cannot hold one: "My_Block_Begin"
        // stops at "My" and fails on what follows.
        const std::string_view name = GetIdentifier('_');
        ReadString("_Begin");
        blockName_ = name;
        blockStart_ = lineStart_;
        block_ = std::make_shared<Dictionary>();
        // The dictionary enters the target at once and is filled through block_ as lines arrive. A
        // second block of the same name replaces the first and does not add to it.
        target_.Set(name, DicEntry(block_));
        SkipUntilNewLine();
        return;
      }
      SkipWhiteSpace();
      // A single character at the very end, with no line break, is dropped without an error. Two
      // characters go on as a key and fail because the text ends before a value.
      if (AtLastCharacter()) {
        pos_ = text_.size();
        return;
      }
      const std::string_view key = GetIdentifier('\0');
      SkipWhiteSpace();
      ParseValue(target_, key);
    } else {
      // Tested before the key is read, and only against the line's start, so any line in block Foo
      // that starts with "Foo_End" closes it. Blocks do not nest: "_Begin" has no special meaning
      // here.
      if (StartsWithAt(pos_, blockName_) && StartsWithAt(pos_ + blockName_.size(), "_End")) {
        pos_ += blockName_.size() + 4;
        blockName_ = {};
        block_.reset();
        SkipUntilNewLine();
        return;
      }
      const std::string_view key = GetIdentifier('\0');
      SkipWhiteSpace();
      ParseValue(*block_, key);
    }
    // Whatever follows the value is skipped, not only a comment: "a 1, 2" stores INT 1.
    SkipUntilNewLine();
  }

  std::string_view text_;
  Dictionary& target_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  std::string_view blockName_;
  std::size_t blockStart_ = 0;         // where the open block's first line starts
  std::shared_ptr<Dictionary> block_;  // the open block's dictionary, null when none is open
  int depth_ = 0;                      // inline dictionaries open at the position
};

// ---------------------------------------------------------------------------------------------------
// Writing.

// The written form of a float: its value rounded to 7 significant digits, trailing zeros dropped, "."
// as decimal point, ".0" added to whole numbers. Always in fixed form: for magnitudes from 1e-4 up to 1e7
// this is what "%.7G" gives; beyond them the exponent form would read back as a string.
void AppendFloat(std::string& out, float value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
  std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));  // [-]d.dddddde[+-]dd
  if (scientific.front() == '-') {
    out += '-';
    scientific.remove_prefix(1);
  }
  // For 1234.5 the text is "1.234500e+03": the digits are 1234500, cut to 12345, and the exponent
  // 3 puts four of them before the point.
  char digits[7];
  digits[0] = scientific[0];
  std::copy_n(scientific.data() + 2, 6, digits + 1);
  // One digit is kept even when all are zero, so that 0 is written as "0.0".
  std::size_t count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  // One digit, the point, six digits and the "e" take nine characters, so the exponent's sign is
  // at offset 9. from_chars accepts a minus there but not a plus.
  std::string_view exponentText = scientific.substr(9);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (exponent >= 0) {
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    // Places beyond the kept digits are filled with zeros: 1e10 has one digit and gets ten zeros
    // after it.
    for (std::size_t k = 0; k < wholeDigits; ++k) out += k < count ? digits[k] : '0';
    if (count > wholeDigits) {
      out += '.';
      out.append(digits + wholeDigits, count - wholeDigits);
    } else {
      out += ".0";
    }
  } else {
    out += "0.";
    // For 0.05 the exponent is -2, which puts one zero between the point and the 5.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
  }
}

class Writer {
 public:
  // Writes only the names given, in their order. A missing one is logged and skipped, while a
  // value that cannot be written throws and the text built so far is lost. The result is moved
  // out, so a Writer serves one call.
  std::string Run(const Dictionary& dictionary, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const DicEntry* entry = dictionary.Find(name);
      if (!entry) {
        eng::Log::Error("TextLoader::saveText, property " + name +
                        " was not found in given dictionary! Saving of this property is skipped.");
        continue;
      }
      SaveMainProp(name, *entry);
    }
    return std::move(out_);
  }

 private:
  struct PathPart {
    std::string_view key;
    std::size_t index;
    bool isIndex;
  };

  // Builds the place named in error messages: the keys stats and hp followed by index 2 give
  // "stats.hp[2]".
  std::string Where() const {
    std::string where;
    for (const PathPart& part : path_) {
      if (part.isIndex) {
        where += '[' + std::to_string(part.index) + ']';
      } else {
        if (!where.empty()) where += '.';
        where += part.key;
      }
    }
    return where;
  }

  [[noreturn]] void Refuse(const std::string& reason) const {
    throw DataError("TextLoader::saveText, property " + Where() + " cannot be written: " + reason);
  }

  // Mirrors GetIdentifier. A ":" ends a key only inside an inline dictionary, so a top-level key
  // may hold one. A key read from a block may hold one too, but is refused here, because blocks
  // are written inline.
  void CheckKey(std::string_view key, bool topLevel) const {
    if (key.empty()) Refuse("an empty key cannot be read back");
    for (const char c : key) {
      if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || (!topLevel && c == ':')) {
        Refuse("the key \"" + std::string(key) + "\" holds a character that ends a key");
      }
    }
    if (topLevel && key.starts_with("//")) Refuse("a key starting with \"//\" reads back as a comment");
    if (topLevel && key.starts_with(kByteOrderMark)) {
      Refuse("a key starting with a byte-order mark loses it when its line comes first");
    }
  }

  void CheckString(std::string_view text) const {
    const std::string quoted = "the STRING \"" + std::string(text) + "\"";
    // Must come before the tests below, which look at the first and last characters.
    if (text.empty()) Refuse("an empty STRING reads back as a missing value");
    if (IsSpaceOrTab(text.front()) || IsSpaceOrTab(text.back())) {
      Refuse(quoted + " starts or ends with white space, which the reader drops");
    }
    if (text.find_first_of("\r\n") != std::string_view::npos) Refuse(quoted + " holds a line break");
    if (text.find(',') != std::string_view::npos) Refuse(quoted + " holds \",\", which ends a value");
    if (text.find(']') != std::string_view::npos) Refuse(quoted + " holds \"]\", which ends a value");
    if (text.find("//") != std::string_view::npos) Refuse(quoted + " holds \"//\", which starts a comment");
    if (text.front() == '[') Refuse(quoted + " starts with \"[\" and would read back as a list");
    // Runs the reader's own typing on the text, so a STRING such as "12" or "true" is refused
    // because it would come back as INT or BOOL.
    const EntryType readBack = TypeScalar(text).type();
    if (readBack != EntryType::STRING) {
      Refuse(quoted + " would read back as " + std::string(ToString(readBack)));
    }
  }

  void SaveMainProp(const std::string& name, const DicEntry& entry) {
    path_.assign(1, PathPart{name, 0, false});
    depth_ = 0;
    CheckKey(name, true);
    // The whole line is searched once it is written, because "_Begin" may come from the key, a
    // nested key or a STRING at any depth.
    const std::size_t lineStart = out_.size();
    out_ += name;
    out_ += ' ';
    SaveProp(entry);
    if (std::string_view(out_).substr(lineStart).find("_Begin") != std::string_view::npos) {
      Refuse("the line would hold \"_Begin\" and read back as the start of a block");
    }
    // The last line gets its break too, since the reader demands one.
    out_ += "\r\n";
  }

  // A dictionary read from a block is written in the inline form, so the block's lines come back
  // as a single one.
  void SaveProp(const DicEntry& entry) {
    switch (entry.type()) {
      case EntryType::DICT: SaveDict(entry.d()); break;
      case EntryType::LIST: SaveList(entry.l()); break;
      default: SaveBaseProp(entry); break;
    }
  }

  void SaveDict(const Dictionary& dictionary) {
    // "[]" would read back as an empty list, so an empty dictionary has no written form.
    if (dictionary.Empty()) throw DataError(std::string(kEmptyDictionary) + " (property " + Where() + ")");
    // What the reader would refuse is not written either.
    if (++depth_ > TextLoader::kMaxNesting) {
      Refuse("dictionaries nest deeper than " + std::to_string(TextLoader::kMaxNesting) + " levels");
    }
    out_ += '[';
    bool first = true;
    for (const auto& [key, value] : dictionary) {
      if (!first) out_ += ',';
      first = false;
      // Pushed before the key is checked so that a refusal names this entry, and popped once its
      // value is written.
      path_.push_back(PathPart{key, 0, false});
      CheckKey(key, false);
      out_ += '#';
      out_ += key;
      out_ += ':';
      SaveProp(value);
      path_.pop_back();
    }
    out_ += ']';
    --depth_;
  }

  void SaveList(const List& list) {
    out_ += '[';
    for (std::size_t index = 0; index < list.size(); ++index) {
      if (index > 0) out_ += ',';
      path_.push_back(PathPart{{}, index, true});
      if (list[index].IsComplexProp()) Refuse("a list can only hold BOOL, INT, FLOAT and STRING values");
      // Only the first element matters, because the reader looks just at the character after the
      // "[".
      if (index == 0 && list[index].type() == EntryType::STRING && list[index].s().starts_with('#')) {
        Refuse("a list starting with \"#\" would read back as a dictionary");
      }
      SaveBaseProp(list[index]);
      path_.pop_back();
    }
    out_ += ']';
  }

  void SaveBaseProp(const DicEntry& entry) {
    switch (entry.type()) {
      case EntryType::BOOL: out_ += entry.b() ? "true" : "false"; break;
      case EntryType::INT: {
        // The longest INT, -2147483648, takes 11 characters.
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, entry.i());
        out_.append(buffer, result.ptr);
        break;
      }
      case EntryType::FLOAT: {
        const float value = entry.f();
        if (!std::isfinite(value)) {
          Refuse(std::string("the FLOAT ") +
                 (std::isnan(value) ? "NaN"
                  : value > 0       ? "+infinity"
                                    : "-infinity") +
                 " has no written form");
        }
        AppendFloat(out_, value);
        break;
      }
      case EntryType::STRING:
        CheckString(entry.s());
        out_ += entry.s();
        break;
      default: Refuse("the entry has no kind"); break;
    }
  }

  std::string out_;
  std::vector<PathPart> path_;
  int depth_ = 0;
};

}  // namespace

TextLoader::TextLoader() {
  throw DataError("There's no need to create an instance of this class. Use TextLoader.loadText instead.");
}

// The target is not cleared first: names in the text replace entries of the same name, and the
// others stay.
void TextLoader::LoadText(std::string_view textFileData, Dictionary& varDic) { Reader(textFileData, varDic).Run(); }

std::string TextLoader::SaveText(const Dictionary& varDic) {
  // The dictionary itself says what to save, through a list of names under "SaveList". That list
  // is written only if it also names itself.
  const DicEntry* saveList = varDic.Find("SaveList");
  if (!saveList) throw DataError("TextLoader::saveText, no save list was given or found");
  std::vector<std::string> names;
  names.reserve(saveList->l().size());
  for (const DicEntry& name : saveList->l()) names.push_back(name.s());
  return SaveText(varDic, names);
}

std::string TextLoader::SaveText(const Dictionary& varDic, const std::vector<std::string>& saveList) {
  return Writer().Run(varDic, saveList);
}

}  // namespace tolvar
