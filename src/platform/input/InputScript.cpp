/*
 * Reads a script of timed input into a list of events. Parse cuts the text into lines, LineParser
 * splits each into words and checks them, and ParseLine turns them into one InputScriptEvent.
 * Lines without words are skipped but still counted, so errors name the right line. The first
 * error throws InputScriptError, so no partly read script is returned. LoadInputScript passes the
 * finished script to the input system.
 */
#include "platform/input/InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/AtomicFile.h"
#include "platform/input/InputSystem.h"

namespace eng {

namespace {

// `start` is the offset in the line, which Span needs to recover the text between words. `text`
// points into the line and owns nothing.
struct Token {
  std::string_view text;
  size_t start;
};

std::vector<Token> Split(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back({line.substr(start, i - start), start});
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class LineParser {
 public:
  // Keeps a reference to `source` and views into `line`, so it must not outlive either of them.
  LineParser(const std::string& source, int number, std::string_view line)
      : source_(source), number_(number), line_(line), tokens_(Split(line)) {}

  [[noreturn]] void Fail(const std::string& message) const {
    throw InputScriptError(source_ + ":" + std::to_string(number_) + ": " + message);
  }
  size_t size() const { return tokens_.size(); }
  // The index is not checked, so Need or NeedAtLeast has to come before any Word, Span or Number
  // call.
  std::string_view Word(size_t i) const { return tokens_[i].text; }
  // Tokens first..last joined as written (names with spaces).
  std::string Span(size_t first, size_t last) const {
    // Cuts from the start of the first word to the end of the last, so the blanks between stay as
    // written: in "0.5 press Big  Jump", Span(2, 3) keeps both blanks.
    size_t end = tokens_[last].start + tokens_[last].text.size();
    return std::string(line_.substr(tokens_[first].start, end - tokens_[first].start));
  }
  void Need(size_t count, const char* usage) const {
    if (tokens_.size() != count) Fail(std::string("expected \"") + usage + "\"");
  }
  void NeedAtLeast(size_t count, const char* usage) const {
    if (tokens_.size() < count) Fail(std::string("expected \"") + usage + "\"");
  }
  double Number(size_t i, const char* what) const {
    std::string_view t = tokens_[i].text;
    double v = 0;
    const char* first = t.data();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (!t.empty() && t.front() == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range)
      Fail(std::string(what) + " \"" + std::string(t) + "\" is outside the range of a number");
    // The number must use up the whole word; "1.5s" stops at the "s" and is refused.
    if (ec != std::errc() || ptr != t.data() + t.size())
      Fail(std::string(what) + " \"" + std::string(t) + "\" is not a number");
    // "nan" and "inf" parse, but a NaN time would never come due and stall the playback.
    if (!std::isfinite(v)) Fail(std::string(what) + " \"" + std::string(t) + "\" is not a finite number");
    return v;
  }
  // A finite number that a float holds.
  float FloatNumber(size_t i, const char* what) const {
    const double v = Number(i, what);
    if (std::fabs(v) > std::numeric_limits<float>::max())
      Fail(std::string(what) + " \"" + std::string(tokens_[i].text) + "\" is outside the range of a float");
    return static_cast<float>(v);
  }

 private:
  const std::string& source_;
  int number_;
  std::string_view line_;
  std::vector<Token> tokens_;
};

int MouseButtonCode(const LineParser& p, size_t i) {
  std::string b = Lower(p.Word(i));
  if (b == "left") return 0;
  if (b == "right") return 1;
  if (b == "middle") return 2;
  if (b.size() == 1 && b[0] >= '0' && b[0] <= '4') return b[0] - '0';
  // Fail never returns, so the function needs no return value here.
  p.Fail("unknown mouse button \"" + std::string(p.Word(i)) + "\" (left, right, middle or 0..4)");
}

InputScriptEvent ParseLine(const LineParser& p) {
  using Kind = InputScriptEvent::Kind;
  InputScriptEvent e;
  p.NeedAtLeast(2, "<seconds> <command> ...");
  e.time = p.Number(0, "time");
  if (e.time < 0) p.Fail("time cannot be negative");
  const std::string command = Lower(p.Word(1));
  if (command == "press" || command == "release") {
    p.NeedAtLeast(3, "<seconds> press|release <button name>");
    e.kind = command == "press" ? Kind::Press : Kind::Release;
    e.name = p.Span(2, p.size() - 1);
  } else if (command == "axis") {
    p.NeedAtLeast(4, "<seconds> axis <axis name> <value>");
    e.kind = Kind::Axis;
    // The last word is the value and everything before it is the name. "1.00 axis Look Up 0.5" has
    // five words, so words 2 and 3 give "Look Up" and word 4 gives 0.5.
    e.name = p.Span(2, p.size() - 2);
    e.x = p.FloatNumber(p.size() - 1, "axis value");
  } else if (command == "key") {
    p.NeedAtLeast(4, "<seconds> key down|up <key name>");
    const std::string dir = Lower(p.Word(2));
    if (dir != "down" && dir != "up")
      p.Fail("expected \"key down\" or \"key up\", found \"key " + std::string(p.Word(2)) + "\"");
    e.kind = dir == "down" ? Kind::KeyDown : Kind::KeyUp;
    // Key names may hold spaces, so all remaining words form the name: "key up Left Shift" looks
    // up "Left Shift".
    const std::string name = p.Span(3, p.size() - 1);
    auto key = FindKey(name);
    if (!key) p.Fail("unknown key name \"" + name + "\"");
    e.code = static_cast<int>(*key);
  } else if (command == "mouse") {
    p.NeedAtLeast(3, "<seconds> mouse down|up|move|wheel ...");
    const std::string what = Lower(p.Word(2));
    if (what == "down" || what == "up") {
      p.Need(4, "<seconds> mouse down|up <button>");
      e.kind = what == "down" ? Kind::MouseDown : Kind::MouseUp;
      e.code = MouseButtonCode(p, 3);
    } else if (what == "move") {
      p.Need(5, "<seconds> mouse move <dx> <dy>");
      e.kind = Kind::MouseMove;
      e.x = p.FloatNumber(3, "dx");
      e.y = p.FloatNumber(4, "dy");
    } else if (what == "wheel") {
      p.Need(4, "<seconds> mouse wheel <notches>");
      e.kind = Kind::MouseWheel;
      e.x = p.FloatNumber(3, "wheel notches");
    } else {
      p.Fail("unknown mouse command \"" + std::string(p.Word(2)) + "\" (down, up, move, wheel)");
    }
  } else if (command == "pointer") {
    p.Need(4, "<seconds> pointer <x> <y>");
    e.kind = Kind::Pointer;
    e.x = p.FloatNumber(2, "x");
    e.y = p.FloatNumber(3, "y");
  } else if (command == "pad") {
    p.NeedAtLeast(4, "<seconds> pad down|up|axis ...");
    const std::string what = Lower(p.Word(2));
    if (what == "down" || what == "up") {
      // Pad controls are single words, so the count must match exactly and an extra word is an
      // error rather than part of the name.
      p.Need(4, "<seconds> pad down|up <button>");
      e.kind = what == "down" ? Kind::PadDown : Kind::PadUp;
      auto b = FindPadButton(p.Word(3));
      if (!b) p.Fail("unknown pad button \"" + std::string(p.Word(3)) + "\"");
      e.code = static_cast<int>(*b);
    } else if (what == "axis") {
      p.Need(5, "<seconds> pad axis <axis> <value>");
      e.kind = Kind::PadAxis;
      auto a = FindPadAxis(p.Word(3));
      if (!a) p.Fail("unknown pad axis \"" + std::string(p.Word(3)) + "\"");
      e.code = static_cast<int>(*a);
      e.x = p.FloatNumber(4, "pad axis value");
    } else {
      p.Fail("unknown pad command \"" + std::string(p.Word(2)) + "\" (down, up, axis)");
    }
  } else if (command == "quit") {
    p.Need(2, "<seconds> quit");
    e.kind = Kind::Quit;
  } else if (command == "sync") {
    p.Need(3, "<seconds> sync <signal name>");
    e.kind = Kind::Sync;
    e.name = std::string(p.Word(2));
  } else {
    p.Fail("unknown command \"" + std::string(p.Word(1)) +
           "\" (press, release, axis, key, mouse, pointer, pad, quit, sync)");
  }
  return e;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
  InputScript script;
  script.source_ = source;
  int number = 0;
  size_t pos = 0;
  double previous = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a line break, in which case it runs to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // The comment is cut before the words are split, so no name can contain "#". A carriage return
    // behind a comment goes with it; the next line removes one from a line without a comment.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineParser p(source, number, line);
    if (p.size() == 0) continue;
    InputScriptEvent e = ParseLine(p);
    e.line = number;
    // Equal times are allowed and keep their file order. The check also runs across a sync line:
    // after "5 sync X" the next line needs a time of at least 5, although playback counts on from
    // the signal.
    if (e.time < previous) p.Fail("time " + std::string(p.Word(0)) + " is earlier than the line before");
    previous = e.time;
    script.events_.push_back(std::move(e));
    if (end == text.size()) break;
  }
  return script;
}

// A read that throws and one that yields nothing both become InputScriptError, and the path serves
// as the source name in later messages.
InputScript InputScript::LoadFile(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = ReadFile(path);
  } catch (const std::exception& e) {
    throw InputScriptError(e.what());
  }
  if (!text) throw InputScriptError(path.string() + ": cannot open the input script");
  return Parse(*text, path.string());
}

void LoadInputScript(InputSystem& input, const std::filesystem::path& path) {
  // The script is read in full before PlayScript is called, so a file with an error leaves the
  // input system untouched.
  input.PlayScript(InputScript::LoadFile(path));
}

}  // namespace eng
