#include "core/progress/UserData.h"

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

// Why a saved entry cannot stand in for the globals entry of that name, or "" when it can. Kinds are
// compared at the top and, for lists, element by element against the globals' own elements.
std::string KindProblem(const DicEntry& saved, const DicEntry& current) {
  if (saved.type() != current.type()) {
    return std::string("is ") + ToString(saved.type()) + " in the saved text but " + ToString(current.type()) +
           " in the globals";
  }
  if (saved.type() == EntryType::LIST && !current.l().empty()) {
    const EntryType want = current.l().front().type();
    for (const DicEntry& element : saved.l()) {
      if (element.type() != want) {
        return std::string("holds ") + ToString(element.type()) + " elements in the saved text but " + ToString(want) +
               " elements in the globals";
      }
    }
  }
  return {};
}

}  // namespace

void UserData::Save() {
  Data::CopyFromDataToGlobals();
  const std::string text = TextLoader::SaveText(Data::GetGlobals());
  eng::Log::Info("[UserData] Saved string:\n" + text);
  eng::PreferenceStore& preferences = GamePreferences();
  preferences.SetString(kSaveKey, text);
  // Flushed here so that a crash right after a purchase or a completed mission loses nothing.
  preferences.Flush();
}

void UserData::Reset() {
  GamePreferences().DeleteKey(kSaveKey);
  Save();
}

void UserData::Load() {
  const std::string text = GamePreferences().GetString(kSaveKey, "");
  if (text.empty()) {
    eng::Log::Info("[UserData] Loading: failed.");
    Reset();
    return;
  }
  eng::Log::Info("[UserData] Loaded: \n" + text);

  Dictionary loaded;
  try {
    TextLoader::LoadText(text, loaded);
  } catch (const DataError& e) {
    eng::Log::Warning("[UserData] Loading: the saved text is damaged (" + DescribeDataError(kSaveKey, e) +
                      "); it is replaced by the current state");
    Reset();
    return;
  }

  const DicEntry* version = loaded.Find("VersionNumber");
  if (!version) {
    eng::Log::Warning("[UserData] Loading: Property VersionNumber not found in loaded text");
    Reset();
    return;
  }
  if (version->type() != EntryType::STRING || version->s() != Data::versionNumber) {
    const std::string saved =
        version->type() == EntryType::STRING ? version->s() : std::string("a ") + ToString(version->type());
    eng::Log::Warning("[UserData] Loading: Version number did not match. Should be " + Data::versionNumber +
                      " but is " + saved);
    Reset();
    return;
  }

  Dictionary& globals = Data::GetGlobals();
  // The entries replaced so far, to put back when the save turns out unusable.
  std::vector<std::pair<std::string, DicEntry>> replaced;
  auto putBack = [&] {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) globals.Set(it->first, it->second);
  };
  const std::vector<std::string> names = Data::saveList;
  for (const std::string& name : names) {
    const DicEntry* entry = loaded.Find(name);
    if (!entry) {
      // The entries copied before this one stay; the typed fields overwrite them at the save below.
      eng::Log::Warning("[UserData] Loading: Property " + name + " not found in loaded text");
      Reset();
      return;
    }
    if (const DicEntry* current = globals.Find(name)) {
      const std::string problem = KindProblem(*entry, *current);
      if (!problem.empty()) {
        eng::Log::Warning("[UserData] Loading: Property " + name + " " + problem +
                          "; the save is replaced by the current state");
        putBack();
        Reset();
        return;
      }
      replaced.emplace_back(name, *current);
    }
    globals.Set(name, *entry);
  }

  try {
    Data::CopyFromGlobalsToData();
  } catch (const DataError& e) {
    eng::Log::Warning(std::string("[UserData] Loading: the saved values cannot be used (") + e.what() +
                      "); the save is replaced by the current state");
    putBack();
    Data::CopyFromGlobalsToData();
    Reset();
  }
}

}  // namespace tolvar
