/*
 * Turns the globals and shared texts into dictionaries and mirrors the globals in typed fields.
 * Initialize parses both texts, hands the dictionary to GameData, checks the save list and then
 * copies; a data fault on the way leaves as a DataFileError naming its text. The copy in either
 * direction finishes with GameData's half, so settings and progress move together. Both copies
 * also use the player's preferences, so an engine must be running before Initialize is called.
 */
#include "core/startup/Data.h"

#include "core/data/NamedEntries.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/DataFileError.h"
#include "core/startup/GamePreferences.h"

namespace tolvar {

namespace {

std::string CutAfterLastSlash(const std::string& address) {
  const std::size_t slash = address.rfind('/');
  // The slash itself is kept: "games/play/index.html" gives "games/play/", and a plain
  // "index.html" gives an empty string.
  return slash == std::string::npos ? std::string() : address.substr(0, slash + 1);
}

// Every name of "SaveList" must be a globals entry, "VersionNumber" among them. Otherwise each save
// lacks the name, and every later start would find the save incomplete and throw the progress away.
void CheckSaveList(const Dictionary& globals) {
  const DicEntry* list = globals.Find("SaveList");
  if (!list || list->type() != EntryType::LIST) return;  // the copy below reports these
  bool namesVersion = false;
  for (std::size_t i = 0; i < list->l().size(); ++i) {
    const DicEntry& name = list->l()[i];
    if (name.type() != EntryType::STRING) {
      throw DataEntryError("SaveList", "element " + std::to_string(i + 1) + " is " + ToString(name.type()) +
                                           ", not the name of an entry");
    }
    if (!globals.Contains(name.s())) {
      throw DataEntryError("SaveList", "names \"" + name.s() + "\", which is not an entry of the globals");
    }
    if (name.s() == "VersionNumber") namesVersion = true;
  }
  if (!namesVersion) {
    throw DataEntryError("SaveList", "does not name \"VersionNumber\", which loading a save compares");
  }
}

// The line (from 1) of the top-level entry `key` in a data text, 0 when not found. Lines inside blocks
// are skipped; a block's own first line counts as its entry.
int LineOfEntry(std::string_view text, std::string_view key) {
  // With the lines "Cash 5", "Waves_Begin", "Music 1", "Waves_End", "Music 2", the key "Music"
  // gives 5: the third line lies inside the block and is passed over.
  int line = 0;
  std::string_view block;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    while (!content.empty() && (content.front() == ' ' || content.front() == '\t')) content.remove_prefix(1);
    if (!block.empty()) {
      if (content.starts_with(block) && content.substr(block.size()).starts_with("_End")) block = {};
      continue;
    }
    if (content.starts_with(key)) {
      // What follows the key must be a blank or "_Begin", or "Music" would match the line of
      // "MusicVolume".
      const std::string_view rest = content.substr(key.size());
      if (rest.starts_with("_Begin") || (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))) return line;
    }
    const std::size_t begin = content.find("_Begin");
    // A "_Begin" behind "//" opens nothing; on a line without "//" find gives npos, which is
    // larger than any position.
    if (begin != std::string_view::npos && content.find("//") > begin) block = content.substr(0, content.find('_'));
  }
  return 0;
}

}  // namespace

void Data::Initialize(std::string_view globalsText, std::string_view sharedText, std::string_view globalsName,
                      std::string_view sharedName) {
  Globals.Clear();
  Shared.Clear();
  try {
    TextLoader::LoadText(globalsText, Globals);
  } catch (const DataError& e) {
    throw DataFileError(std::string(globalsName), e);
  }
  try {
    TextLoader::LoadText(sharedText, Shared);
  } catch (const DataError& e) {
    throw DataFileError(std::string(sharedName), e);
  }
  // Missing or mistyped globals entries are faults of the globals text, found while copying.
  try {
    // Set before the copy, which overwrites basePath only when the entry exists, so the fallback
    // from launchAddress survives.
    const DicEntry* base = Globals.Find("BasePath");
    basePath = base ? base->s() : CutAfterLastSlash(launchAddress);
    // Has to precede the copy, whose last step reads through the pointer set here.
    GameData::Init();
    CheckSaveList(Globals);
    CopyFromGlobalsToData();
  } catch (const DataEntryError& e) {
    // An entry fault found after parsing may carry no line, so the text is searched for the key; a
    // key absent from it gives 0, meaning no line.
    throw DataFileError(std::string(globalsName),
                        DataError(e.what(), e.Line() > 0 ? e.Line() : LineOfEntry(globalsText, e.Key())));
  } catch (const DataError& e) {
    throw DataFileError(std::string(globalsName), e);
  }
}

void Data::CopyFromGlobalsToData() {
  NamedEntries g(Globals);
  try {
    scene = g["Scene"].s();
    versionNumber = g["VersionNumber"].s();
    loadUserData = g["LoadUserData"].b();
    std::vector<std::string> names;
    for (const DicEntry& name : g["SaveList"].l()) names.push_back(name.s());
    saveList = std::move(names);
    sfx = g["SFX"].b();
    music = g["Music"].b();
    sfxVolume = g["SFXVolume"].f();
    musicVolume = g["MusicVolume"].f();
    // Kept as 1 or 0 in the preferences; autofire is on when nothing is stored.
    autofire = GamePreferences().GetInt("AUTO", 1) != 0;
    quality = g["Quality"].s();
    fullScreenWidth = g["FullScreenWidth"].i();
    fullScreenHeight = g["FullScreenHeight"].i();
    targetFrameRate = g["TargetFrameRate"].i();
    if (Globals.Find("BasePath")) basePath = g["BasePath"].s();
    clickLinks = g["ClickLinks"].b();
    branding = g["Branding"].s();
    platform = g["Platform"].s();
    preloader = g["Preloader"].b();
    splash = g["Splash"].b();
    debug = g["Debug"].b();
    cheats = g["Cheats"].b();
    // Derived, with no entry of its own: it is true only when both are off, so music alone keeps
    // it false.
    muteAllSound = !sfx && !music;
    // A fault in here leaves the settings above already changed; UserData::Load puts the named
    // entry back and runs the whole copy again.
    GameData::CopyFromGlobalsToGameData();
  } catch (const DataError& e) {
    g.Rethrow(e);
  }
}

void Data::CopyFromDataToGlobals() {
  Globals["Scene"].SetS(scene);
  Globals["VersionNumber"].SetS(versionNumber);
  Globals["LoadUserData"].SetB(loadUserData);
  // Refilled from empty, so that names do not double with each save.
  List& names = Globals["SaveList"].l();
  names.clear();
  for (const std::string& name : saveList) names.emplace_back(name);
  Globals["SFX"].SetB(sfx);
  Globals["Music"].SetB(music);
  Globals["SFXVolume"].SetF(sfxVolume);
  Globals["MusicVolume"].SetF(musicVolume);
  Globals["Quality"].SetS(quality);
  Globals["FullScreenWidth"].SetI(fullScreenWidth);
  Globals["FullScreenHeight"].SetI(fullScreenHeight);
  Globals["TargetFrameRate"].SetI(targetFrameRate);
  Globals["ClickLinks"].SetB(clickLinks);
  Globals["Branding"].SetS(branding);
  Globals["Platform"].SetS(platform);
  Globals["Preloader"].SetB(preloader);
  Globals["Splash"].SetB(splash);
  Globals["Debug"].SetB(debug);
  Globals["Cheats"].SetB(cheats);
  eng::PreferenceStore& preferences = GamePreferences();
  preferences.SetInt("AUTO", autofire ? 1 : 0);
  GameData::CopyFromGameDataToGlobals();
}

void Data::ResetState() {
  // Emptied, not replaced, so GameData's pointer to Globals stays valid; GameData's fields need
  // their own reset.
  Globals.Clear();
  Shared.Clear();
  scene = "Menu";
  versionNumber.clear();
  loadUserData = false;
  saveList.clear();
  sfx = true;
  music = true;
  sfxVolume = 1.0f;
  musicVolume = 1.0f;
  autofire = true;
  quality = "Simple";
  fullScreenWidth = 800;
  fullScreenHeight = 450;
  targetFrameRate = -1;
  basePath.clear();
  clickLinks = true;
  branding = "None";
  platform = "PC";
  preloader = false;
  splash = false;
  debug = false;
  cheats = false;
  controllerUseDetected = false;
  muteAllSound = false;
  pause = false;
  pausingAllowed = true;
  retried = false;
  launchAddress.clear();
}

}  // namespace tolvar
