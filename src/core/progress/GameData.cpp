/*
 * Moves progress and gameplay switches between the Globals dictionary and static fields, so game
 * code reads plain values instead of looking up names. Init has to run first: both copies and
 * Start reach the dictionary through its pointer and throw std::logic_error while it is null.
 * Data's own copy functions end by calling the two here, which is how a load or a save reaches
 * these fields. Start also needs Data::platform filled, and ends by loading the scene "Loading".
 */
#include "core/progress/GameData.h"

#include <stdexcept>

#include "core/data/NamedEntries.h"
#include "core/localization/Languages.h"
#include "core/startup/Data.h"
#include "core/startup/GamePreferences.h"
#include "core/startup/Scripts.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

Dictionary& TheGlobals() {
  if (!GameData::Globals) throw std::logic_error("GameData was used before GameData::Init");
  return *GameData::Globals;
}

}  // namespace

void GameData::Init() {
  Globals = &Data::GetGlobals();
  defaultLayer = eng::Layers::NameToLayer("Default");
  interfaceLayer = eng::Layers::NameToLayer("Interface");
  skyboxLayer = eng::Layers::NameToLayer("Skybox");
  playerLayer = eng::Layers::NameToLayer("Player");
  destructiblesLayer = eng::Layers::NameToLayer("Destructibles");
}

void GameData::CopyFromGlobalsToGameData() {
  NamedEntries g(TheGlobals());
  try {
    cash = g["Cash"].i();
    invertMouse = g["InvertMouse"].b();
    mouseSensitivity = g["MouseSensitivity"].f();
    // This one comes from the preference store, not from Globals; with no stored "SENS" it becomes
    // 0.5, not the 1.0 the field starts with.
    mobileSensitivity = GamePreferences().GetFloat("SENS", 0.5f);
    mission = g["Mission"].i();
    missionProgress = g["MissionProgress"].s();
    missionEnds = g["MissionEnds"].b();
    unlockedMissions = g["UnlockedMissions"].i();
    loopMissionsAt = g["LoopMissionsAt"].i();
    skipMissionSelect = g["SkipMissionSelect"].b();
    // Replaced, not appended: this runs at start-up and again after a save is restored.
    std::vector<std::string> items;
    // An element that is not a string throws before the old list is touched, though the fields
    // assigned above already hold their new values.
    for (const DicEntry& item : g["BoughtShopItems"].l()) items.push_back(item.s());
    boughtShopItems = std::move(items);
    godMode = g["GodMode"].b();
    cheatText = g["CheatText"].s();
    highscore = g["Highscore"].i();
    buildAI = g["BuildAI"].b();
    AIController = g["AIController"].b();
    createDestructibles = g["CreateDestructibles"].b();
    createVehicles = g["CreateVehicles"].b();
    skipGetReady = g["SkipGetReady"].b();
  } catch (const DataError& e) {
    g.Rethrow(e);
  }
}

// "MedalProgression" needs no line here, because medalProgression shares its dictionary with
// Globals and changes are already there.
void GameData::CopyFromGameDataToGlobals() {
  Dictionary& g = TheGlobals();
  g["Cash"].SetI(cash);
  g["InvertMouse"].SetB(invertMouse);
  g["MouseSensitivity"].SetF(mouseSensitivity);
  eng::PreferenceStore& preferences = GamePreferences();
  preferences.SetFloat("SENS", mobileSensitivity);
  g["Mission"].SetI(mission);
  g["MissionProgress"].SetS(missionProgress);
  g["MissionEnds"].SetB(missionEnds);
  g["UnlockedMissions"].SetI(unlockedMissions);
  g["LoopMissionsAt"].SetI(loopMissionsAt);
  g["SkipMissionSelect"].SetB(skipMissionSelect);
  g["GodMode"].SetB(godMode);
  g["CheatText"].SetS(cheatText);
  g["Highscore"].SetI(highscore);
  g["BuildAI"].SetB(buildAI);
  g["AIController"].SetB(AIController);
  g["CreateDestructibles"].SetB(createDestructibles);
  g["CreateVehicles"].SetB(createVehicles);
  g["SkipGetReady"].SetB(skipGetReady);
  // The list is edited in place and must be emptied first: with two bought items, a second save
  // would otherwise leave four entries.
  List& items = g["BoughtShopItems"].l();
  items.clear();
  for (const std::string& item : boughtShopItems) items.emplace_back(item);
}

void GameData::Start() {
  // The desktop build never runs on a phone; the data's platform name decides.
  mobile = Data::platform == "iOS" || Data::platform == "Android";
  medalProgression = TheGlobals()["MedalProgression"].DictPtr();
  ServiceFactories& services = Scripts::Factories();
  Scripts::medalsManager = services.medalsManager();
  services.setVisuals();
  Languages::Init();
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) throw std::logic_error("GameData::Start needs a running engine to load the scene \"Loading\"");
  // Loaded last, so the scene finds the mobile flag, medals manager and language already set.
  engine->scenes().LoadScene("Loading");
}

// After this the two copies and Start throw until Init runs again; stored preferences are not
// touched.
void GameData::ResetState() {
  Globals = nullptr;
  medalProgression.reset();
  cash = 0;
  currentObjectUnderMouse.reset();
  defaultLayer = interfaceLayer = skyboxLayer = playerLayer = destructiblesLayer = 0;
  buildAI = true;
  createDestructibles = true;
  createVehicles = true;
  soundDebug = false;
  skipGetReady = false;
  AIController = true;
  invertMouse = false;
  mouseSensitivity = 1.0f;
  mobileSensitivity = 1.0f;
  mission = 1;
  missionProgress.clear();
  missionEnds = true;
  unlockedMissions = 1;
  loopMissionsAt = 1;
  skipMissionSelect = false;
  fromOpenWorldMissionSelect = false;
  skipMenuPanelSequence = false;
  skipToEndGame = false;
  boughtShopItems.clear();
  highscore = 0;
  godMode = false;
  cheatText.clear();
  mobile = false;
}

}  // namespace tolvar
