#include "core/progress/UserData.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"
#include "core/startup/Data.h"
#include "core/startup/GamePreferences.h"
#include "platform/base/Log.h"

namespace tolvar {

namespace {

constexpr const char* kSaveKey = "Save";
// Beside the preference file: the saved text as it was before parts of it had to be discarded.
constexpr const char* kDiscardedName = "save.discarded";

// Why a saved entry cannot stand in for the globals entry of that name, or "" when it can. Kinds are
// compared all the way down: lists element by element against the globals' own elements, dictionaries
// key by key for the keys both hold. `path` names the entry ("MedalProgression.Medal1").
std::string KindProblem(const DicEntry& saved, const DicEntry& current, const std::string& path) {
  if (saved.type() != current.type()) {
    return path + " is " + ToString(saved.type()) + " in the saved text but " + ToString(current.type()) +
           " in the globals";
  }
  if (saved.type() == EntryType::LIST && !current.l().empty()) {
    const EntryType want = current.l().front().type();
    for (const DicEntry& element : saved.l()) {
      if (element.type() != want) {
        return path + " holds " + ToString(element.type()) + " elements in the saved text but " + ToString(want) +
               " elements in the globals";
      }
    }
  }
  if (saved.type() == EntryType::DICT) {
    const Dictionary& have = current.d();
    for (const auto& [key, value] : saved.d()) {
      if (const DicEntry* own = have.Find(key)) {
        std::string problem = KindProblem(value, *own, path + "." + key);
        if (!problem.empty()) return problem;
      }
    }
  }
  return {};
}

// The saved text read line by line, for a text that does not load as a whole: each saved entry is one
// line, so the lines that read well are kept. The faults go to `faults`.
Dictionary LoadLineByLine(std::string_view text, std::vector<std::string>& faults) {
  Dictionary loaded;
  int number = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    std::string line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos + 1));
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    if (line.back() != '\n') line += '\n';  // a last line cut short
    Dictionary one;
    try {
      TextLoader::LoadText(line, one);
    } catch (const DataError& e) {
      faults.push_back("line " + std::to_string(number) + ": " + e.what());
      continue;
    }
    for (const auto& [key, value] : one) loaded.Set(key, value);
  }
  return loaded;
}

// Puts the saved entry into the globals. A saved dictionary is written into the globals' own one, key by
// key, so that entries held from it (medal progress) stay the entries of the game's data, and keys the
// save does not know keep their globals value.
void Apply(Dictionary& globals, const std::string& name, const DicEntry& saved) {
  DicEntry* current = globals.Find(name);
  if (current && current->type() == EntryType::DICT && saved.type() == EntryType::DICT) {
    Dictionary& own = current->d();
    for (const auto& [key, value] : saved.d()) own.Set(key, value);
    return;
  }
  globals.Set(name, saved);
}

}  // namespace

void UserData::Save() {
  Data::CopyFromDataToGlobals();
  std::string text;
  try {
    text = TextLoader::SaveText(Data::GetGlobals());
  } catch (const DataError& e) {
    // The message names the entry; the save stops here and the previous one stays.
    eng::Log::Error(std::string("[UserData] Saving stopped, the previous save is kept: ") + e.what());
    throw;
  }
  eng::Log::Info("[UserData] Saved string:\n" + text);
  eng::PreferenceStore& preferences = GamePreferences();
  preferences.SetString(kSaveKey, text);
  // The one write of this save, with "AUTO", "SENS" and the text together: a crash right after a
  // purchase or a completed mission loses nothing, and no file without the save is ever written.
  preferences.Flush();
}

void UserData::Reset() {
  // The new text replaces the old one in the same write, so that the file never lacks a save; when the
  // current state cannot be written, the previous save stays.
  Save();
}

void UserData::Load() {
  eng::PreferenceStore& preferences = GamePreferences();
  const std::string text = preferences.GetString(kSaveKey, "");
  if (text.empty()) {
    eng::Log::Info("[UserData] Loading: failed.");
    Reset();
    return;
  }
  eng::Log::Info("[UserData] Loaded: \n" + text);

  // The whole saved text goes beside the preferences before anything of it is discarded.
  auto keepAside = [&] {
    if (auto aside = preferences.KeepAside(kDiscardedName, text)) {
      eng::Log::Warning("[UserData] Loading: the saved text as it was is kept in " + aside->string());
    }
  };

  bool discarded = false;
  Dictionary loaded;
  try {
    TextLoader::LoadText(text, loaded);
  } catch (const DataError& e) {
    discarded = true;
    std::vector<std::string> faults;
    loaded = LoadLineByLine(text, faults);
    std::string where;
    for (const std::string& fault : faults) where += (where.empty() ? "" : "; ") + fault;
    eng::Log::Warning("[UserData] Loading: the saved text is damaged (" + DescribeDataError(kSaveKey, e) +
                      "); the lines that read well are kept, these are discarded: " + where);
  }

  const DicEntry* version = loaded.Find("VersionNumber");
  if (!version) {
    eng::Log::Warning("[UserData] Loading: Property VersionNumber not found in loaded text");
    keepAside();
    Reset();
    return;
  }
  if (version->type() != EntryType::STRING || version->s() != Data::versionNumber) {
    const std::string saved =
        version->type() == EntryType::STRING ? version->s() : std::string("a ") + ToString(version->type());
    eng::Log::Warning("[UserData] Loading: Version number did not match. Should be " + Data::versionNumber +
                      " but is " + saved);
    keepAside();
    Reset();
    return;
  }

  // Each saved entry stands on its own: one that is missing or unusable keeps its globals value, and
  // the others are restored.
  Dictionary& globals = Data::GetGlobals();
  std::vector<std::pair<std::string, DicEntry>> previous;  // the globals entries before the save was applied
  for (const std::string& name : Data::saveList) {
    const DicEntry* entry = loaded.Find(name);
    if (!entry) {
      eng::Log::Warning("[UserData] Loading: Property " + name + " not found in loaded text; it keeps its value");
      discarded = true;
      continue;
    }
    const DicEntry* current = globals.Find(name);
    if (current) {
      const std::string problem = KindProblem(*entry, *current, name);
      if (!problem.empty()) {
        eng::Log::Warning("[UserData] Loading: Property " + problem + "; the entry keeps its value");
        discarded = true;
        continue;
      }
      DicEntry before = *current;
      if (before.type() == EntryType::DICT) before = DicEntry(Dictionary(current->d()));  // applied in place
      previous.emplace_back(name, std::move(before));
    }
    Apply(globals, name, *entry);
  }

  // An entry of the right kind can still hold values the typed fields cannot take (list elements of
  // another kind than the copy reads); such an entry goes back to its globals value, alone.
  for (std::set<std::string> reverted;;) {
    try {
      Data::CopyFromGlobalsToData();
      break;
    } catch (const DataEntryError& e) {
      auto it = std::find_if(previous.begin(), previous.end(), [&](const auto& p) { return p.first == e.Key(); });
      if (it == previous.end() || !reverted.insert(e.Key()).second) throw;
      eng::Log::Warning("[UserData] Loading: Property " + e.Key() + " cannot be used (" + e.what() +
                        "); the entry keeps its value");
      if (it->second.type() == EntryType::DICT) {
        globals.At(it->first).d() = it->second.d();
      } else {
        globals.Set(it->first, it->second);
      }
      discarded = true;
    }
  }

  if (discarded) {
    keepAside();
    // The stored save becomes what was restored, so the next start loads it cleanly.
    Save();
  }
}

}  // namespace tolvar
