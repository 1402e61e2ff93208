#pragma once
// The interface texts of the current language: a table of key -> text read from the language file
// "Localization/<language>". Each line of the file is a key, " = " and the text; a backslash followed
// by n in a text is a line break; a key seen twice keeps its first text. Lookups of unknown keys (or
// before the table is loaded) answer the key itself, so a missing text shows up on screen as its key.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class XLocalization {
 public:
  XLocalization() = delete;

  inline static std::string filePath = "Localization/";
  inline static bool localizationLoaded = false;
  inline static std::string currentLanguage = "Example";
  // Objects whose texts are refreshed when the language changes.
  inline static std::vector<eng::Handle<eng::GameObject>> localizeObjects;

  static const std::string& language() { return currentLanguage; }
  // Switches the language: loads its table, then refreshes every live registered object.
  static void SetLanguage(std::string language);

  // Loads the table when it is not loaded.
  static void Load();
  static std::string Get(std::string_view key);
  // As Get(key), after registering the object for refreshes (once).
  static std::string Get(eng::GameObject& currentObject, std::string_view key);
  // Changes the text of a key in place, or adds the key at the end.
  static void Set(std::string_view key, std::string value);

  // The table in file order (keys first seen first).
  static const std::vector<std::pair<std::string, std::string>>& Entries() { return Table().entries; }
  // Parses a language file's text into the table (replacing it); used by LoadLocalization.
  static void ParseInto(std::string_view fileText);

  // Back to the state before any language was set.
  static void ResetState();

 private:
  struct OrderedTable {
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, std::size_t> index;
    void Clear() {
      entries.clear();
      index.clear();
    }
  };
  static OrderedTable& Table();
  static void LoadLocalization();
};

}  // namespace tolvar
