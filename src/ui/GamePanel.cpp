#include "ui/GamePanel.h"

#include <array>

#include "combat/explosions/Explosive.h"
#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUpManager.h"
#include "core/audio/AudioManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "economy/ShopItemManager.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"

namespace tolvar {

namespace {

constexpr std::array<std::string_view, 8> kCashKinds = {"CashSmall", "CashMedium", "CashBig", "CashBriefcase",
                                                        "Silver",    "Gold",       "Ruby",    "Diamond"};
constexpr std::array<std::string_view, 11> kScoredKinds = {"GadgetBonus", "Gadget",    "TimeFreeze", "CashForKills",
                                                           "Magnet",      "RapidFire", "Pigeon",     "AK47",
                                                           "DesertEagle", "Remington", "Rpg"};

template <size_t N>
bool In(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

void GamePanel::Initialize() {
  score = 0;
  hiddenPackage = false;
  cashMultiplier = ShopItemManager::IsBought("ShopItem7") ? 2 : 1;
}

void GamePanel::AddCash(int amount) { GameData::cash += amount * cashMultiplier; }

void GamePanel::PickUp(const std::string& pickUpName, int value) {
  PickUpData data;
  // A name the data lacks is logged by the reader and credits nothing.
  if (!PickUpManager::ReadData(pickUpName, data)) return;
  const std::string_view name = pickUpName;
  int scored = 0;
  if (name == "Score") {
    scored = value;
  } else if (In(kCashKinds, name)) {
    AddCash(data.value);
  } else if (name == "Explosive") {
    scored = data.value;
    addExplosiveAmmo();
  } else if (name == "HiddenPackage") {
    hiddenPackage = true;
    foundHiddenPackage();
  } else if (In(kScoredKinds, name) || name == "Weapon" || name.find("Kill") != std::string_view::npos) {
    scored = data.value;
  }
  if (scored != 0) {
    score += scored;
    addMissionScore(scored);
  }
  if (!data.sound.empty() && data.sound != "None" && Scripts::audioManager) {
    Scripts::audioManager->PlaySFX(data.sound, 1.0f);
  }
}

void GamePanel::AddExplosiveLoad() {
  Tolvar* hero = Scripts::tolvar.get();
  Explosive* explosive = hero ? hero->explosive.get() : nullptr;
  if (!explosive) return;
  // One load: the ammunition the kind starts with.
  const DicEntry* section = Data::Shared.Find("Explosives");
  const DicEntry* entry =
      section && section->type() == EntryType::DICT ? section->d().Find(explosive->explosiveData.type) : nullptr;
  const DicEntry* ammo = entry && entry->type() == EntryType::DICT ? entry->d().Find("ammo") : nullptr;
  if (!ammo || ammo->type() != EntryType::INT) {
    eng::Log::Error("[GamePanel] Shared \"Explosives\" -> " + explosive->explosiveData.type +
                    " has no whole \"ammo\"; the explosive pick-up adds none");
    return;
  }
  explosive->explosiveData.ammo += ammo->i();
}

void GamePanel::Install() {
  PickUpManager::gamePanelPickUp = [](const std::string& name, int value) { PickUp(name, value); };
  addExplosiveAmmo = [] { AddExplosiveLoad(); };
  MissionManager::initializeGamePanel = [] { Initialize(); };
  // What the HUD credits outside a running mission counts for none.
  addMissionScore = [](int score) {
    if (MissionManager::missionInProgress && MissionManager::missionData) MissionManager::missionData->score += score;
  };
  foundHiddenPackage = [] {
    if (MissionManager::missionInProgress && MissionManager::missionData) {
      MissionManager::missionData->hiddenPackage = true;
    }
  };
}

}  // namespace tolvar
