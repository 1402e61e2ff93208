#pragma once
// The in-level HUD. What an announcement credits is class-wide, so that a pick-up counts even in a
// level without a HUD: cash and valuables go to the player's cash (doubled once the shop's cash doubler
// is bought), score to the level's score, an explosive to the carried explosive's ammunition, the
// hidden package counts as found; the entry's sound plays.
//
// The component (registered as "GamePanel", made from the template "Prefabs/2D/GamePanel_Prefab")
// runs the opening sequence that starts the mission, refreshes every element each frame while the
// mission runs, shows kill streaks, a floating notification per announcement and the damage flash,
// and on touch builds the on-screen controls that fit the hero's state.
#include <string>
#include <string_view>

#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "ui/Atlas.h"

namespace eng {
class AudioSource;
class Engine;
class GameObject;
class Text;
class TypeRegistry;
class UiImage;
}  // namespace eng

namespace tolvar {

class XTweener;
struct MissionData;

class GamePanel : public eng::Component {
 public:
  // ---- the crediting, class-wide ----
  inline static int score = 0;  // the level's score so far
  inline static bool hiddenPackage = false;
  inline static int cashMultiplier = 1;

  // The carried explosive takes one more load of ammunition (AddExplosiveLoad in the game).
  inline static Seam<void()> addExplosiveAmmo{"Explosive.AddAmmo"};
  // The running mission's score and hidden package: what the HUD credits counts for the mission.
  inline static Seam<void(int score)> addMissionScore{"GamePanel.addMissionScore"};
  inline static Seam<void()> foundHiddenPackage{"GamePanel.foundHiddenPackage"};
  // Whether the running mission lets the crosshair shoot by itself.
  inline static Seam<bool()> autofireEnabled{"AutofireController.AutofireEnabled"};

  // At level start: no score, no package, the cash doubler read from the shop.
  static void Initialize();
  // Credits the announcement of that name (a shared "PickUps" entry) with `value` as the kinds want,
  // and shows it on the HUD when there is one.
  static void PickUp(const std::string& pickUpName, int value = 0);
  // Cash times the doubler; the cash medal follows the new total.
  static void AddCash(int amount);
  // The hero's explosive gets the ammunition its kind starts with (the shared "Explosives" entry's
  // "ammo") once more; nothing when he carries none.
  static void AddExplosiveLoad();
  // Installs PickUp into the pick-ups' seam, AddExplosiveLoad into addExplosiveAmmo, the mission's
  // seams of the HUD, and registers the component.
  static void Install();
  static void RegisterGamePanelType(eng::TypeRegistry& registry);

  // The player's auto-fire setting, kept in the preferences as "AUTO" (on when nothing is stored).
  static bool AutoFire();
  static void SetAutoFire(bool on);

  // ---- the component ----
  // Counts a kill for the streak shown on screen.
  void AddKillStreakKill();
  // Damage flash: -1 flashes until stopped with 0; n >= 1 flashes once, n strong, with the hit sound.
  void ActivateHit(int amount);
  void ActivateHit() { ActivateHit(3); }
  // Shows or hides the gameplay elements together (the opening sequence and bullet time use it).
  void GamePanelObjectsSetActive(bool state);
  void UpdateMissionGetter(bool available);
  void UpdateDynamitePlaceButton(bool available);
  // 3 hides the left stick, 0 shows it; other sets change nothing.
  void UpdateJoystickSet(int set);

  bool gamePanelSequenceInProgress = false;
  int killStreakAmount = 0;
  float killStreakTimer = 0;
  int targetsLeft = -1;
  bool healthWarning = false;
  bool bulletTimeWarning = false;
  bool inVehicleRange = false;
  bool inVehicle = false;
  std::string inVehicleName;
  std::string currentWeapon;
  float autoShootCooldown = 0;
  int hitAmount = 0;
  bool hitLooping = false;

  // Elements, found by name among the HUD's children when it is created.
  eng::Handle<eng::GameObject> weapon, crosshair, explosive, gadgets, getReady, go, mission, progress, scoreElement,
      killStreak, target, player, health, bulletTime, hit, cash, message, pickUps, vehicle, time, controls,
      mobileButtons;
  eng::Handle<eng::GameObject> missionGetter, missionEnter, joystickLeft, jumpButton, crouchButton, primaryFireButton,
      secondaryFireButton, driftButton, pauseButton, tolvarTimeButton, cycleWeaponButton, runnerMoveLeftButton,
      runnerMoveRightButton, dynamitePlaceButton;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class GamePanelTestAccess;
  eng::Routine GamePanelSequence();
  eng::Routine HitSequence(int amount);
  void FinishSequence();
  void CheckProgress();
  void ShowPickUp(const std::string& pickUpName, int value);

  void UpdateWeapon();
  void UpdateCrosshair();
  void UpdateExplosive();
  void UpdateGadgets();
  void UpdateTarget();
  void UpdateKillStreak();
  void UpdateScore();
  void UpdateCash();
  void UpdatePlayer();
  void UpdateHealth();
  void UpdateMessage();
  void UpdateTime();
  void UpdateVehicle();
  void UpdateBulletTime();
  void UpdateTouchButtons(bool onFoot);

  static void Restart(eng::GameObject* element);  // the element's tweens from their start

  eng::Handle<eng::GameObject> Child(std::string_view path) const;
  eng::Text* TextOf(eng::GameObject* element, std::string_view child) const;
  eng::UiImage* ImageOf(eng::GameObject* element, std::string_view child) const;

  Atlas* iconsAtlas_ = nullptr;
  Atlas* targetsAtlas_ = nullptr;
  Atlas* interfaceAtlas_ = nullptr;
  Atlas* crosshairsAtlas_ = nullptr;
  eng::RoutineId sequence_ = 0;
  eng::RoutineId hitRoutine_ = 0;
  bool sequenceStarted_ = false;
  bool missionStarted_ = false;
  float shownHealth_ = -1;  // the bar's fill last frame; none yet
  std::string shownCrosshair_;
  std::string shownPortrait_;
  std::string shownMessageFor_ = "-";
  eng::Handle<eng::AudioSource> lowHealthLoop_;
};

}  // namespace tolvar
