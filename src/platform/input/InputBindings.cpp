/*
 * Turns JSON text into axis and button bindings, and converts input names to and from their codes.
 * LoadFile reads the text and hands it to Parse, which walks both lists and builds one binding per
 * entry through ParseAxis or ParseButton. A Place travels down with each step and grows with the
 * path, so an error can name the exact spot. The first error throws InputBindingsError, so a
 * caller gets a complete set of bindings or none.
 */
#include "platform/input/InputBindings.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"
#include "platform/input/KeyCode.h"

namespace eng {

// The pad enums are cast straight to and from SDL's enums below, so their numbering must agree.
// The counts catch a control added or removed, and DpadLeft catches a shift among the buttons
// before it.
static_assert(static_cast<int>(PadAxis::Count) == SDL_CONTROLLER_AXIS_MAX);
static_assert(static_cast<int>(PadButton::Count) == SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(PadButton::DpadLeft) == SDL_CONTROLLER_BUTTON_DPAD_LEFT);

namespace {

using nlohmann::json;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // tolower is undefined for negative values, and a plain char may be signed, hence the casts to
    // unsigned char.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Builds messages of the form "<file>: axes[2] "Horizontal": positive[1]: ...".
class Place {
 public:
  // Keeps a reference to `source`, so that string must outlive the Place and every Child made from
  // it. The path is held by value, so extending it in a Child leaves the parent's path as it was.
  Place(const std::string& source, std::string where) : source_(source), where_(std::move(where)) {}
  Place Child(const std::string& what) const { return Place(source_, where_ + what); }
  [[noreturn]] void Fail(const std::string& message) const {
    throw InputBindingsError(source_ + ": " + where_ + ": " + message);
  }

 private:
  const std::string& source_;
  std::string where_;
};

// A missing field gives the fallback, but a field that is present with another type is an error,
// and that includes an explicit null.
float Number(const json& entry, const char* key, float fallback, const Place& at) {
  auto it = entry.find(key);
  if (it == entry.end()) return fallback;
  if (!it->is_number()) at.Child(std::string(".") + key).Fail("expected a number, found " + it->dump());
  const double value = it->get<double>();
  // The check comes before the cast because converting a double beyond float's range is undefined.
  // For example 1e39 is a valid double but exceeds the float maximum of about 3.4e38, so it is
  // refused.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    at.Child(std::string(".") + key).Fail(it->dump() + " is outside the range of a float");
  return static_cast<float>(value);
}

bool Flag(const json& entry, const char* key, bool fallback, const Place& at) {
  auto it = entry.find(key);
  if (it == entry.end()) return fallback;
  if (!it->is_boolean()) at.Child(std::string(".") + key).Fail("expected true or false, found " + it->dump());
  return it->get<bool>();
}

std::string Name(const json& entry, const Place& at) {
  auto it = entry.find("name");
  // The order of the tests matters: the iterator is read only once it is known to point at a
  // string.
  if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
    at.Fail("every entry needs a \"name\" text");
  return it->get<std::string>();
}

// A missing field and an empty list both give no inputs. Otherwise the sources keep the order of
// the list, repeats included, and one bad name rejects the whole file.
std::vector<InputSource> Sources(const json& entry, const char* key, const Place& at) {
  std::vector<InputSource> out;
  auto it = entry.find(key);
  if (it == entry.end()) return out;
  Place here = at.Child(std::string(".") + key);
  if (!it->is_array()) here.Fail("expected a list of input names, found " + it->dump());
  for (size_t i = 0; i < it->size(); ++i) {
    const json& item = (*it)[i];
    Place itemAt = here.Child("[" + std::to_string(i) + "]");
    if (!item.is_string()) itemAt.Fail("expected an input name, found " + item.dump());
    auto source = ParseInputSource(item.get<std::string>());
    if (!source) {
      const std::string text = item.get<std::string>();
      // ParseInputSource returns just an empty result on failure, so the prefix is looked at again
      // here to choose the fitting message.
      if (StartsWithNoCase(text, "pad ")) itemAt.Fail("unknown pad button \"" + text + "\"");
      if (StartsWithNoCase(text, "mouse ")) itemAt.Fail("unknown mouse button \"" + text + "\"");
      itemAt.Fail("unknown key name \"" + text + "\"");
    }
    out.push_back(*source);
  }
  return out;
}

// Refuses misspelt fields, which would otherwise go unnoticed while the default was used in their
// place.
void CheckFields(const json& entry, const std::set<std::string>& allowed, const Place& at) {
  for (auto& [key, value] : entry.items()) {
    if (!allowed.count(key)) at.Fail("unknown field \"" + key + "\"");
  }
}

AxisBinding ParseAxis(const json& entry, const Place& at) {
  if (!entry.is_object()) at.Fail("expected an object, found " + entry.dump());
  AxisBinding axis;
  axis.name = Name(entry, at);
  // From here on errors carry the name as well as the index, as in axes[2] "Horizontal".
  Place here = at.Child(" \"" + axis.name + "\"");
  CheckFields(entry,
              {"name", "negative", "positive", "gravity", "sensitivity", "snap", "mouse", "pad", "deadZone", "invert"},
              here);
  // Presence decides the kind, not content: "negative": [] alone already makes the axis digital.
  const bool digital = entry.contains("negative") || entry.contains("positive");
  const bool mouse = entry.contains("mouse");
  const bool pad = entry.contains("pad");
  // The three bools add up as 0 or 1 each. An entry with "mouse" and "pad" gives 2 and one with
  // none of them gives 0, and both are refused. "negative" and "positive" together count once.
  if (digital + mouse + pad != 1)
    here.Fail("give exactly one of \"negative\"/\"positive\" inputs, a \"mouse\" axis or a \"pad\" axis");
  axis.invert = Flag(entry, "invert", false, here);
  if (digital) {
    axis.kind = AxisBinding::Kind::Digital;
    axis.negative = Sources(entry, "negative", here);
    axis.positive = Sources(entry, "positive", here);
    axis.gravity = Number(entry, "gravity", 3.0f, here);
    axis.sensitivity = Number(entry, "sensitivity", 3.0f, here);
    axis.snap = Flag(entry, "snap", true, here);
    if (axis.gravity < 0 || axis.sensitivity < 0) here.Fail("gravity and sensitivity cannot be negative");
    if (entry.contains("deadZone")) here.Fail("\"deadZone\" applies to pad axes only");
  } else if (mouse) {
    axis.kind = AxisBinding::Kind::Mouse;
    // Reading a missing key through a const json is undefined, so this relies on the contains()
    // test that led into this branch.
    const json& m = entry["mouse"];
    // A value that is not a string becomes empty text here, matches none of the names and ends in
    // the error below.
    const std::string which = m.is_string() ? m.get<std::string>() : "";
    if (which == "x")
      axis.mouseAxis = MouseAxis::X;
    else if (which == "y")
      axis.mouseAxis = MouseAxis::Y;
    else if (which == "wheel")
      axis.mouseAxis = MouseAxis::Wheel;
    else
      here.Child(".mouse").Fail("expected \"x\", \"y\" or \"wheel\", found " + m.dump());
    // The default differs by kind: 0.1 for mouse axes and 1.0 for pad axes, in place of the 3.0
    // the struct starts with.
    axis.sensitivity = Number(entry, "sensitivity", 0.1f, here);
    // CheckFields uses one list of names for all three kinds, so fields that belong to another
    // kind have to be turned away here.
    for (const char* k : {"gravity", "snap", "deadZone"})
      if (entry.contains(k)) here.Fail(std::string("\"") + k + "\" does not apply to mouse axes");
  } else {
    axis.kind = AxisBinding::Kind::Pad;
    const json& p = entry["pad"];
    auto which = p.is_string() ? FindPadAxis(p.get<std::string>()) : std::nullopt;
    if (!which)
      here.Child(".pad").Fail("unknown pad axis " + p.dump() +
                              " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
    axis.padAxis = *which;
    axis.sensitivity = Number(entry, "sensitivity", 1.0f, here);
    axis.deadZone = Number(entry, "deadZone", 0.19f, here);
    // A dead zone of 1 would cover the full travel and leave nothing outside it to rescale.
    if (axis.deadZone < 0 || axis.deadZone >= 1) here.Child(".deadZone").Fail("must lie in 0..1 (1 excluded)");
    for (const char* k : {"gravity", "snap"})
      if (entry.contains(k)) here.Fail(std::string("\"") + k + "\" does not apply to pad axes");
  }
  return axis;
}

ButtonBinding ParseButton(const json& entry, const Place& at) {
  if (!entry.is_object()) at.Fail("expected an object, found " + entry.dump());
  ButtonBinding button;
  button.name = Name(entry, at);
  Place here = at.Child(" \"" + button.name + "\"");
  CheckFields(entry, {"name", "inputs"}, here);
  // A button without "inputs" is accepted and simply has no sources.
  button.inputs = Sources(entry, "inputs", here);
  return button;
}

}  // namespace

// The prefix settles the kind, and a name that starts with one never falls back to the key names.
// "Mouse Left" gives MouseButton with code 0; "Pad a" looks up "a" among the pad buttons. The
// prefixes include the blank, so a bare "Pad" is looked up as a key.
std::optional<InputSource> ParseInputSource(std::string_view raw) {
  const std::string text = Trimmed(raw);
  if (StartsWithNoCase(text, "pad ")) {
    auto b = FindPadButton(Trimmed(std::string_view(text).substr(4)));
    if (!b) return std::nullopt;
    return InputSource{InputSourceKind::PadButton, static_cast<int>(*b)};
  }
  if (StartsWithNoCase(text, "mouse ")) {
    std::string which = Trimmed(std::string_view(text).substr(6));
    for (auto& c : which) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int code = -1;
    if (which == "left")
      code = 0;
    else if (which == "right")
      code = 1;
    else if (which == "middle")
      code = 2;
    else if (which.size() == 1 && which[0] >= '0' && which[0] <= '4')
      code = which[0] - '0';
    if (code < 0) return std::nullopt;
    return InputSource{InputSourceKind::MouseButton, code};
  }
  auto key = FindKey(text);
  if (!key) return std::nullopt;
  return InputSource{InputSourceKind::Key, static_cast<int>(*key)};
}

// Mouse buttons come out by number, so "Mouse Left" turns into "Mouse 0", which ParseInputSource
// reads back as the same source.
std::string ToString(const InputSource& source) {
  switch (source.kind) {
    case InputSourceKind::Key: return KeyName(static_cast<KeyCode>(source.code));
    case InputSourceKind::MouseButton: return "Mouse " + std::to_string(source.code);
    case InputSourceKind::PadButton: {
      const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(source.code));
      return std::string("Pad ") + (n ? n : "?");
    }
  }
  return {};
}

std::optional<PadAxis> FindPadAxis(std::string_view name) {
  // SDL expects a terminated C string, which a string_view does not promise, hence the copy.
  SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
  if (a == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
  return static_cast<PadAxis>(a);
}

std::optional<PadButton> FindPadButton(std::string_view name) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return static_cast<PadButton>(b);
}

std::string PadAxisName(PadAxis axis) {
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  // SDL returns null for a value it has no name for, and a std::string must not be built from
  // null.
  return name ? name : "";
}

std::string PadButtonName(PadButton button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "";
}

// Syntax errors from the JSON reader are rethrown as InputBindingsError with the source in front,
// so callers have one type to catch.
InputBindings InputBindings::Parse(std::string_view jsonText, const std::string& source) {
  json root;
  try {
    JsonTextOptions options;
    options.allowComments = true;
    root = ParseJsonText(jsonText, options);
  } catch (const JsonTextError& e) {
    throw InputBindingsError(source + ": " + e.what());  // "line L, column C: ..."
  }
  Place top(source, "top level");
  if (!root.is_object()) top.Fail("expected an object with \"axes\" and \"buttons\"");
  CheckFields(root, {"axes", "buttons"}, top);

  InputBindings out;
  // Runs `parse` over one of the two lists. A missing list is fine and leaves its bindings empty;
  // each entry gets a Place such as axes[2], counted from 0.
  auto list = [&](const char* key, auto parse) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_array()) Place(source, key).Fail("expected a list of entries");
    for (size_t i = 0; i < it->size(); ++i)
      parse((*it)[i], Place(source, std::string(key) + "[" + std::to_string(i) + "]"));
  };
  // Entries are appended in file order and those sharing a name are not merged, so each stays a
  // binding of its own.
  list("axes", [&](const json& e, const Place& at) { out.axes.push_back(ParseAxis(e, at)); });
  list("buttons", [&](const json& e, const Place& at) { out.buttons.push_back(ParseButton(e, at)); });
  return out;
}

// Reading can fail by an exception or by an empty result, and both become InputBindingsError. An
// empty file is neither, and goes on to Parse.
InputBindings InputBindings::LoadFile(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = ReadFile(path);
  } catch (const std::exception& e) {
    throw InputBindingsError(e.what());
  }
  if (!text) throw InputBindingsError(path.string() + ": cannot open the input bindings file");
  return Parse(*text, path.string());
}

}  // namespace eng
