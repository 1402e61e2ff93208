/*
 * Holds the texts of one language in static state shared by all callers. SetLanguage stores the
 * name, forces a reload and then lets the registered objects look their texts up again, which
 * leads back into Get. The table is a vector in file order plus an index from key to position, so
 * both must change together. A failed load leaves the table empty and the loaded flag off, so the
 * next Load tries again.
 */
#include "core/localization/XLocalization.h"

#include "core/localization/XLocalize.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

constexpr std::string_view kSeparator = " = ";

// Gives at least one part: a text without the separator comes back whole. The parts are views, so
// the text they were cut from must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string WithLineBreaks(std::string text) {
  std::size_t at = 0;
  while ((at = text.find("\\n", at)) != std::string::npos) {
    text.replace(at, 2, "\n");
    // Two characters became one, so this steps just past the new line break: a break put in at
    // position 1 lets the search go on at 2.
    ++at;
  }
  return text;
}

}  // namespace

XLocalization::OrderedTable& XLocalization::Table() {
  static OrderedTable table;
  return table;
}

void XLocalization::SetLanguage(std::string language) {
  currentLanguage = std::move(language);
  // Load does nothing while the flag is set, so it must drop first; setting the same language
  // again therefore rereads its file.
  localizationLoaded = false;
  Load();
  // Copy first: refreshing looks texts up, which may register objects.
  const std::vector<eng::Handle<eng::GameObject>> objects = localizeObjects;
  for (const auto& handle : objects) {
    eng::GameObject* object = handle.get();
    if (!object) continue;
    // An object registered through Get alone, without an XLocalize component, is passed over here
    // and keeps its text.
    if (XLocalize* localize = object->GetComponent<XLocalize>()) localize->LoadKey();
  }
  std::erase_if(localizeObjects, [](const eng::Handle<eng::GameObject>& h) { return !h; });
}

void XLocalization::Load() {
  if (!localizationLoaded) LoadLocalization();
}

void XLocalization::LoadLocalization() {
  if (localizationLoaded) return;
  Table().Clear();
  const std::string path = filePath + currentLanguage;
  eng::Engine* engine = eng::Engine::Current();
  std::optional<std::string> text = engine ? engine->resources().LoadText(path) : std::nullopt;
  if (!text) {
    eng::Log::Warning("[Localization] Localization not found: " + path);
    return;
  }
  ParseInto(*text);
  localizationLoaded = true;
}

void XLocalization::ParseInto(std::string_view fileText) {
  OrderedTable& table = Table();
  table.Clear();
  for (std::string_view line : SplitAt(fileText, "\n")) {
    const std::vector<std::string_view> parts = SplitAt(line, kSeparator);
    if (parts.size() < 2) continue;
    const std::string key(parts[0]);
    std::string text(parts[1]);
    // A text may itself hold " = "; repeats of the key or of the text so far are dropped.
    for (std::size_t i = 2; i < parts.size(); ++i) {
      // Thus "k = a = b" gives "a = b", while "k = a = k = a" gives just "a". The comparison is
      // with the whole text so far, so "k = a = b = a" keeps its last part.
      if (parts[i] == key || parts[i] == text) continue;
      text += kSeparator;
      text += parts[i];
    }
    if (table.index.count(key)) {
      eng::Log::Warning("[Localization] Identical keys (" + key + ") found while loading localization");
      continue;
    }
    // The size before the append is the position the new entry will get, so the index must be
    // filled before the vector grows.
    table.index.emplace(key, table.entries.size());
    table.entries.emplace_back(key, WithLineBreaks(std::move(text)));
  }
}

std::string XLocalization::Get(std::string_view key) {
  if (!localizationLoaded) {
    eng::Log::Warning("[Localization] Localization hasn't been loaded yet.");
    return std::string(key);
  }
  const OrderedTable& table = Table();
  auto it = table.index.find(std::string(key));
  if (it == table.index.end()) {
    eng::Log::Warning("[Localization] Could not find the key " + std::string(key));
    return std::string(key);
  }
  return table.entries[it->second].second;
}

std::string XLocalization::Get(eng::GameObject& currentObject, std::string_view key) {
  bool known = false;
  for (const auto& handle : localizeObjects) {
    if (handle.get() == &currentObject) {
      known = true;
      break;
    }
  }
  if (!known) {
    // Dead entries go when a new object comes, so the list does not grow with every scene reload.
    std::erase_if(localizeObjects, [](const eng::Handle<eng::GameObject>& h) { return !h; });
    localizeObjects.emplace_back(&currentObject);
  }
  // The object is registered even when the key is unknown or no table is loaded, so a later change
  // of language can still fill in its text.
  return Get(key);
}

void XLocalization::Set(std::string_view key, std::string value) {
  // Loading clears the table, so it has to happen before the change, not after it. A later change
  // of language discards the new text.
  Load();
  OrderedTable& table = Table();
  auto it = table.index.find(std::string(key));
  if (it != table.index.end()) {
    table.entries[it->second].second = std::move(value);
    return;
  }
  table.index.emplace(std::string(key), table.entries.size());
  table.entries.emplace_back(std::string(key), std::move(value));
}

// Repeats the starting values given in the header; the two must be kept in step.
void XLocalization::ResetState() {
  filePath = "Localization/";
  localizationLoaded = false;
  currentLanguage = "Example";
  localizeObjects.clear();
  Table().Clear();
}

}  // namespace tolvar
