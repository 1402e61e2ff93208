// The shipped game's registration wires every part that exists into the seams that call it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "actors/Enemy.h"
#include "actors/spawners/SpawnerManager.h"
#include "app/GameTypes.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/input/PlayerInputHooks.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/audio/AudioManager.h"
#include "core/flow/FlowHooks.h"
#include "core/startup/Scripts.h"
#include "core/utilities/ObjectExtensions.h"
#include "core/utilities/Seam.h"
#include "missions/MissionManager.h"
#include "missions/triggers/TriggerVolumes.h"
#include "platform/scene/TypeRegistry.h"
#include "ui/GamePanel.h"
#include "ui/InterfaceScript.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace tolvar {
namespace {

// Every seam of the game and what installs it. An empty installer means the part that would install
// it is not built yet; when it is, its row names the installer and the game must install it.
const std::map<std::string, std::string>& Installers() {
  // Built on the first call and kept for the rest of the process. The keys must match what a
  // seam's name() returns letter for letter, case included: the table holds both
  // "MissionManager.ProcessTarget" and "DestructibleManager.processTarget". A map keeps one row
  // for a key, so a second row with the same name would be dropped without a word, its installer
  // with it.
  static const std::map<std::string, std::string> installers = {
      {"FlowHooks.setupMission", "InstallMissionManager"},     //
      {"FlowHooks.initializeCameras", "RegisterCameraTypes"},  //
      {"FlowHooks.menuLoaded", ""},                            // analytics
      {"FlowHooks.inputStep", "InstallFlowServices"},          //
      {"FlowHooks.cheatStep", ""},                             // the cheat manager
      {"FlowHooks.setCursor", ""},                             // the cursor manager
      {"FlowHooks.interfacePause", "InstallInterfaceHub"},
      {"FlowHooks.interfaceUnPause", "InstallInterfaceHub"},
      {"FlowHooks.setSelectedMission", ""},                               // mission select
      {"FlowHooks.setCutScene", "RegisterCharacterTypes"},                //
      {"FlowHooks.loadMission", ""},                                      // mission select
      {"FlowHooks.openUrl", "RegisterGameTypes"},                         // the platform's browser
      {"ServiceFactories.audioManager", "InstallAudioServices"},          //
      {"ServiceFactories.inputManager", "InstallFlowServices"},           //
      {"ServiceFactories.cheatManager", ""},                              // the cheat manager
      {"ServiceFactories.medalsManager", ""},                             // medals
      {"ServiceFactories.loadMissionProgress", "InstallMissionManager"},  //
      {"ServiceFactories.setVisuals", ""},                                // the settings
      {"ServiceFactories.gameStarted", ""},                               // analytics
      {"ServiceFactories.missionInProgress", "InstallMissionManager"},    //
      {"ServiceFactories.pauseLevel", "InstallFlowServices"},             //
      {"PlayerInputHooks.isBought", "RegisterPlayerInputTypes"},          //
      {"PlayerInputHooks.screenDpi", "TouchDevice::InstallHooks"},        //
      {"PlayerInputHooks.leftStick", "TouchDevice::InstallHooks"},        //
      {"PlayerInputHooks.rightStick", "TouchDevice::InstallHooks"},       //
      {"PlayerInputHooks.actionButton1", "TouchDevice::InstallHooks"},    //
      {"ProjectileManager.addImpact", "RegisterProjectileTypes"},         //
      {"DestructibleManager.addPickUps", "RegisterPickUpTypes"},          //
      {"DestructibleManager.addSpawners", "RegisterSpawnerTypes"},        //
      {"SpawnerManager.addCharacter", "RegisterSpawnerTypes"},            //
      {"MissionManager.ProcessTarget", "InstallMissionManager"},          //
      {"DestructibleManager.processTarget", "InstallMissionManager"},     //
      {"ProjectileManager.addExplosion", "RegisterExplosionTypes"},       //
      {"ProjectileManager.addAreaDamage", "RegisterExplosionTypes"},      //
      {"ObjectExtensions.activeCamera", "RegisterCameraTypes"},           //
      {"AudioManager.refreshOpenSettingsPanel", ""},                      // the settings panel
      {"CharacterManager.AutoAimEnemy", "RegisterActorTypes"},            //
      {"Enemy.addSpawners", "RegisterActorTypes"},                        //
      {"Enemy.processTarget", "InstallMissionManager"},                   //
      {"VehicleManager.GetClosestVehicle", "RegisterVehicleTypes"},       //
      {"Vehicle.type", "RegisterVehicleTypes"},                           //
      {"Vehicle.EnterVehicle", "RegisterVehicleTypes"},                   //
      {"SpawnerManager.addVehicle", "RegisterVehicleTypes"},              //
      {"Vehicle.processTarget", "InstallMissionManager"},                 //
      {"Map.CreateMapIcon", ""},                                          // the map
      {"GadgetManager.GadgetOwned", "RegisterPickUpTypes"},               //
      {"GamePanel.PickUp", "GamePanel::Install"},                         //
      {"Explosive.AddAmmo", "GamePanel::Install"},                        //
      {"MissionManager.FailMission", "InstallMissionManager"},            //
      {"InterfaceScript.Fade", "InstallInterfaceHub"},
      {"MissionGetter.SetMissionData", "RegisterTriggerTypes"},
      {"InterfaceScript.Trigger", ""},                                // the cinematic shots
      {"Boss.Activate", ""},                                          // the boss
      {"GamePanel.UpdateMissionGetter", "GamePanel::Install"},        //
      {"GamePanel.UpdateDynamitePlaceButton", "GamePanel::Install"},  //
      {"GamePanel.addMissionScore", "GamePanel::Install"},            //
      {"GamePanel.foundHiddenPackage", "GamePanel::Install"},         //
      {"GamePanel.Initialize", "GamePanel::Install"},                 //
      {"MissionManager.TreasureCollected", "InstallMissionManager"},  //
      {"AnalyticsMain.MissionStarted", ""},                           // analytics
      {"AnalyticsMain.MissionEnded", ""},                             // analytics
      {"ShopItemManager.InitializeShopItems", ""},                    // the shop items
      {"Advertising.ShowInterstitial", ""},                           // advertising
      {"CashShop.ResetBonusReward", ""},                              // the cash shop
      {"MedalsManager.ProgressMedal", ""},                            // medals
      {"GamePanel.AddKillStreakKill", "GamePanel::Install"},          //
      {"AutofireController.AutofireEnabled", ""},                     // the auto-fire controller
      {"InterfaceScript.Results", "InstallInterfaceHub"},
      {"InterfaceScript.GameOver", "InstallInterfaceHub"},
      {"FlowHooks.pauseKeyTaken", "InstallInterfaceHub"},
      {"InterfaceScript.OnButton", "InstallInterfaceHub"},
      {"SettingsPanel.OnButton", ""},           // the settings panel
      {"MissionSelectPanel.OnButton", ""},      // mission select
      {"ShopPanel.OnButton", ""},               // the shop
      {"CashShop.OnButton", ""},                // the cash shop
      {"CashShopInGame.OnButton", ""},          // the in-game cash shop
      {"MenuPanel.SkipMenuPanelSequence", ""},  // the menu
      {"Notifications.Schedule", ""},           // local notifications
  };
  // Handed out by reference, so every call gives the same map. The test relies on this when it
  // compares an iterator from one call with the end() of another; returning a copy would make that
  // comparison invalid.
  return installers;
}

// Compares the table with the live list of seams in both directions after the game's own
// registration has run: first each listed seam must have a row that agrees with its state, then
// each row must have a listed seam. Renaming a seam without touching the table therefore fails
// twice, once for the new name that has no row and once for the old name that no seam carries.
TEST(GameSeams, TheGamesRegistrationInstallsEverySeamWhosePartIsBuilt) {
  // Make sure every holder of seams exists before they are listed.
  FlowHooks::Get();
  // The results of these calls, and of the installed() reads below them, are thrown away: they run
  // before the registration and check nothing. If a seam with a row does not get into the list,
  // the last loop reports its row; a seam with no row that stays out of the list goes unnoticed,
  // so a new holder belongs here too.
  PlayerInputHooks::Get();
  TolvarHooks::Get();
  Scripts::Factories();
  (void)ProjectileManager::addImpact.installed();
  (void)ObjectExtensions::activeCamera.installed();
  (void)AudioManager::refreshOpenSettingsPanel.installed();
  (void)PickUpManager::gamePanelPickUp.installed();
  (void)GamePanel::addExplosiveAmmo.installed();
  (void)Enemy::addSpawners.installed();
  (void)Enemy::processTarget.installed();
  (void)SpawnerManager::addVehicle.installed();
  (void)Vehicle::processTarget.installed();
  (void)VehicleManager::createMapIcon.installed();
  (void)MissionManager::results.installed();
  (void)PickUpManager::treasureCollected.installed();
  (void)TriggerInterface::trigger.installed();
  (void)BossActivationTrigger::activateBoss.installed();
  (void)InterfaceScript::settingsPanelButton.installed();

  // The whole registration runs once, before the first check, so the order in which its parts
  // install their seams does not matter here. Static seams such as ProjectileManager::addImpact
  // belong to the process and not to this test, so one that an earlier test in the same process
  // left installed would count as installed here as well.
  RegisterGameTypes(eng::TypeRegistry::Get());

  // Filled by the first loop and read by the second, so the two must stay in this order.
  std::set<std::string> seen;
  for (const SeamBase* seam : SeamBase::All()) {
    // Recorded before the row is looked up, so the set holds the name of each listed seam, whether
    // or not the table knows it.
    seen.insert(seam->name());
    const auto row = Installers().find(seam->name());
    if (row == Installers().end()) {
      // This failure does not end the test, so one run names all the seams without a row. The
      // continue is needed because there is no row to read below.
      ADD_FAILURE() << seam->name() << " is missing from the table of seams";
      continue;
    }
    // Only whether the installer is empty decides which check applies. Its text goes into the
    // failure message, and nothing here proves that the named function did the installing, so a
    // wrong name would still pass.
    if (!row->second.empty()) {
      EXPECT_TRUE(seam->installed()) << seam->name() << " is left unset; " << row->second << " should install it";
    } else {
      // An empty row is a claim too: once something installs "FlowHooks.menuLoaded", for example,
      // this fails until its row names the installer, which keeps the table from falling behind
      // the game.
      EXPECT_FALSE(seam->installed()) << seam->name()
                                      << " is installed now: name what installs it in the table of seams";
    }
  }
  // The other direction catches rows whose seam was removed, was renamed or did not get into the
  // list. It covers rows with an empty installer as well, so a seam must exist even while nothing
  // installs it.
  for (const auto& [name, installer] : Installers()) {
    EXPECT_TRUE(seen.count(name)) << name << " is in the table but no longer a seam of the game";
  }
}

}  // namespace
}  // namespace tolvar
