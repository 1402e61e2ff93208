#include "core/startup/Data.h"

#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/DataFileError.h"
#include "core/startup/GamePreferences.h"

namespace tolvar {

namespace {

std::string CutAfterLastSlash(const std::string& address) {
  const std::size_t slash = address.rfind('/');
  return slash == std::string::npos ? std::string() : address.substr(0, slash + 1);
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
    const DicEntry* base = Globals.Find("BasePath");
    basePath = base ? base->s() : CutAfterLastSlash(launchAddress);
    GameData::Init();
    CopyFromGlobalsToData();
  } catch (const DataError& e) {
    throw DataFileError(std::string(globalsName), e);
  }
}

void Data::CopyFromGlobalsToData() {
  scene = Globals["Scene"].s();
  versionNumber = Globals["VersionNumber"].s();
  loadUserData = Globals["LoadUserData"].b();
  std::vector<std::string> names;
  for (const DicEntry& name : Globals["SaveList"].l()) names.push_back(name.s());
  saveList = std::move(names);
  sfx = Globals["SFX"].b();
  music = Globals["Music"].b();
  sfxVolume = Globals["SFXVolume"].f();
  musicVolume = Globals["MusicVolume"].f();
  autofire = GamePreferences().GetInt("AUTO", 1) != 0;
  quality = Globals["Quality"].s();
  fullScreenWidth = Globals["FullScreenWidth"].i();
  fullScreenHeight = Globals["FullScreenHeight"].i();
  targetFrameRate = Globals["TargetFrameRate"].i();
  if (const DicEntry* base = Globals.Find("BasePath")) basePath = base->s();
  clickLinks = Globals["ClickLinks"].b();
  branding = Globals["Branding"].s();
  platform = Globals["Platform"].s();
  preloader = Globals["Preloader"].b();
  splash = Globals["Splash"].b();
  debug = Globals["Debug"].b();
  cheats = Globals["Cheats"].b();
  muteAllSound = !sfx && !music;
  GameData::CopyFromGlobalsToGameData();
}

void Data::CopyFromDataToGlobals() {
  Globals["Scene"].SetS(scene);
  Globals["VersionNumber"].SetS(versionNumber);
  Globals["LoadUserData"].SetB(loadUserData);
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
  preferences.Flush();
  GameData::CopyFromGameDataToGlobals();
}

void Data::ResetState() {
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
