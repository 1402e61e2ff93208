/*
 * Converts key names to key codes and back through SDL's scan-code names. The enum shares SDL's
 * numbering, so a plain cast moves between the two, and the assertions stop the build if the
 * sampled values drift apart. Lookup by name folds the text and searches a map built on first use;
 * lookup by code asks SDL directly and keeps its spelling.
 */
#include "platform/input/KeyCode.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cctype>
#include <string>
#include <unordered_map>

namespace eng {

// Checking both ends of a run also pins what lies between: A is 4 and the letters count up by one,
// so Z must be 29.
static_assert(static_cast<int>(KeyCode::A) == SDL_SCANCODE_A);
static_assert(static_cast<int>(KeyCode::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(KeyCode::Alpha1) == SDL_SCANCODE_1);
static_assert(static_cast<int>(KeyCode::Alpha0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(KeyCode::Quote) == SDL_SCANCODE_APOSTROPHE);
static_assert(static_cast<int>(KeyCode::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(KeyCode::UpArrow) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(KeyCode::KeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(KeyCode::Keypad0) == SDL_SCANCODE_KP_0);
static_assert(static_cast<int>(KeyCode::KeypadPeriod) == SDL_SCANCODE_KP_PERIOD);
static_assert(static_cast<int>(KeyCode::LeftControl) == SDL_SCANCODE_LCTRL);
static_assert(static_cast<int>(KeyCode::RightCommand) == SDL_SCANCODE_RGUI);
static_assert(kKeyCodeCount == SDL_NUM_SCANCODES);

namespace {

std::string Folded(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;
    // std::tolower is undefined for negative values other than EOF, and a signed char is negative
    // for bytes above 127, hence the cast.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// Built from SDL's own scan-code name table, which needs no initialised SDL (headless runs, tests).
const std::unordered_map<std::string, KeyCode>& NameTable() {
  static const std::unordered_map<std::string, KeyCode> table = [] {
    std::unordered_map<std::string, KeyCode> t;
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
      // SDL gives an empty string for codes without a name. If two codes fold to one name, emplace
      // keeps the lower code.
      if (name && *name) t.emplace(Folded(name), static_cast<KeyCode>(code));
    }
    // Names players and older bindings use for the same keys.
    const std::pair<const char*, KeyCode> aliases[] = {
        {"enter", KeyCode::Return},
        {"esc", KeyCode::Escape},
        {"leftarrow", KeyCode::LeftArrow},
        {"rightarrow", KeyCode::RightArrow},
        {"uparrow", KeyCode::UpArrow},
        {"downarrow", KeyCode::DownArrow},
        {"leftcontrol", KeyCode::LeftControl},
        {"rightcontrol", KeyCode::RightControl},
        {"spacebar", KeyCode::Space},
    };
    // Added after SDL's names, so an alias cannot replace a name SDL already uses.
    for (auto& [alias, key] : aliases) t.emplace(alias, key);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<KeyCode> FindKey(std::string_view name) {
  std::string folded = Folded(name);
  // A name made of spaces alone also ends here.
  if (folded.empty()) return std::nullopt;
  auto& table = NameTable();
  auto it = table.find(folded);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

std::string KeyName(KeyCode key) {
  int code = static_cast<int>(key);
  if (code <= 0 || code >= SDL_NUM_SCANCODES) return {};
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  return name ? name : "";
}

}  // namespace eng
