/*
 * Runs the in-game HUD: credits pick-ups to score, cash and mission state, plays the opening
 * sequence, and refreshes the widgets from the hero and the mission on each frame. Install
 * connects static functions to hooks; these reach the live component through Scripts::gamePanel,
 * which OnCreate sets and OnDestroy clears, so crediting also works with no HUD. Start launches
 * the sequence, which starts the mission, and Update does nothing until the sequence is over and a
 * mission is in progress. Kill streaks feed back into PickUp when their timer runs out.
 */
#include "ui/GamePanel.h"

#include <array>

#include "combat/explosions/Explosive.h"
#include "combat/hero/Gadget.h"
#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/weapons/Weapon.h"
#include "core/audio/AudioManager.h"
#include "core/flow/FlowHooks.h"
#include "core/localization/XLocalization.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/tweens/XTweener.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "economy/ShopItemManager.h"
#include "missions/MissionManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiImage.h"
#include "ui/AtlasManager.h"
#include "ui/hud/HudRules.h"

namespace tolvar {

namespace {

// Kinds credited as cash through the multiplier. ShowPickUp uses the same table to put a dollar
// amount into the note.
constexpr std::array<std::string_view, 8> kCashKinds = {"CashSmall", "CashMedium", "CashBig", "CashBriefcase",
                                                        "Silver",    "Gold",       "Ruby",    "Diamond"};
// Kinds whose data value goes to the score; PickUp tests "Weapon" and names containing "Kill"
// separately.
constexpr std::array<std::string_view, 11> kScoredKinds = {"GadgetBonus", "Gadget",    "TimeFreeze", "CashForKills",
                                                           "Magnet",      "RapidFire", "Pigeon",     "AK47",
                                                           "DesertEagle", "Remington", "Rpg"};
// Fraction of the health bar. The warning starts below it and ends above it, so a value of exactly
// 0.34 changes nothing.
constexpr float kLowHealth = 0.34f;
constexpr float kKillStreakSeconds = 3;
constexpr const char* kTemplate = "Prefabs/2D/PickUp_Prefab";

template <size_t N>
bool In(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// Null when no audio manager is registered, so callers test the result before they play a sound.
AudioManager* Audio() { return Scripts::audioManager.get(); }

// The mission being played: the level's own (the open world's 25 among them), else the chosen one.
int CurrentMission() { return MissionManager::missionData ? MissionManager::missionData->mission : GameData::mission; }

void SetActive(eng::GameObject* element, bool state) {
  if (element) element->SetActive(state);
}

bool Showing(const eng::GameObject* element) { return element && element->activeSelf(); }

// A localized text, or empty when the table has no entry for the key.
std::string LocalizedOrEmpty(const std::string& key) {
  // A lookup that hands back its own key is taken as a missing entry.
  std::string text = XLocalization::Get(key);
  return text == key ? std::string() : text;
}

void SetShadow(eng::GameObject* object, eng::Color colour) {
  if (!object) return;
  if (auto* shadow = object->GetComponent<eng::Shadow>()) shadow->SetEffectColor(colour);
}

}  // namespace

// ---------------------------------------------------------------- crediting

void GamePanel::Initialize() {
  // Clears what one mission adds up. Cash lives in GameData and is left as it is.
  score = 0;
  hiddenPackage = false;
  // Read again here and in OnCreate, so a purchase takes effect at the next of these two calls and
  // not in the middle of play.
  cashMultiplier = ShopItemManager::IsBought("ShopItem7") ? 2 : 1;
}

void GamePanel::AddCash(int amount) {
  // With the shop item bought, an amount of 50 is credited as 100. Callers pass the plain amount,
  // since the multiplier is applied here.
  GameData::cash += amount * cashMultiplier;
  if (GamePanel* hud = Scripts::gamePanel.get()) Restart(hud->cash.get());
}

// The value argument counts only for "Score"; the other kinds take their amount from the data that
// is read by name.
void GamePanel::PickUp(const std::string& pickUpName, int value) {
  PickUpData data;
  // A name the data lacks is logged by the reader and credits nothing.
  if (!PickUpManager::ReadData(pickUpName, data)) return;
  const std::string_view name = pickUpName;
  int scored = 0;
  if (name == "Score") {
    scored = value;
  } else if (In(kCashKinds, name)) {
    // Leaves scored at 0, so cash adds neither to the score nor to the mission.
    AddCash(data.value);
  } else if (name == "Explosive") {
    scored = data.value;
    addExplosiveAmmo();
  } else if (name == "HiddenPackage") {
    hiddenPackage = true;
    foundHiddenPackage();
    MissionManager::progressMedal(5, 1);
  } else if (name == "ColdOne") {
    MissionManager::progressMedal(3, 1);
  } else if (In(kScoredKinds, name) || name == "Weapon" || name.find("Kill") != std::string_view::npos) {
    scored = data.value;
  }
  // "CashForKills" is a gadget and a kill name: its value counts twice.
  if (name == "CashForKills") scored += data.value;
  // A "CashForKills" value of 100 arrives here as 200. Both the HUD's own total and the mission
  // hook get the whole sum once, and kinds that score nothing skip both.
  if (scored != 0) {
    score += scored;
    addMissionScore(scored);
  }
  // In the data an empty sound name and the word "None" both mean silence.
  if (!data.sound.empty() && data.sound != "None" && Audio()) Audio()->PlaySFX(data.sound, 1.0f);
  // The amount is passed without the cash multiplier, because ShowPickUp applies it to the text
  // itself; passing a multiplied value would count it twice.
  if (GamePanel* hud = Scripts::gamePanel.get()) hud->ShowPickUp(pickUpName, name == "Score" ? value : data.value);
}

void GamePanel::AddExplosiveLoad() {
  Tolvar* hero = Scripts::tolvar.get();
  Explosive* explosive = hero ? hero->explosive.get() : nullptr;
  if (!explosive) return;
  // One load: the ammunition the kind starts with.
  const DicEntry* section = Data::Shared.Find("Explosives");
  // Each level is checked to be a dictionary before it is searched. A missing section, kind or
  // ammunition entry therefore ends as a null pointer and is reported in one place below.
  const DicEntry* entry =
      section && section->type() == EntryType::DICT ? section->d().Find(explosive->explosiveData.type) : nullptr;
  const DicEntry* ammo = entry && entry->type() == EntryType::DICT ? entry->d().Find("ammo") : nullptr;
  if (!ammo || ammo->type() != EntryType::INT) {
    eng::Log::Error("[GamePanel] Shared \"Explosives\" -> " + explosive->explosiveData.type +
                    " has no whole \"ammo\"; the explosive pick-up adds none");
    return;
  }
  // Adds to what is left: a kind that starts with 5 and has 2 remaining goes to 7.
  explosive->explosiveData.ammo += ammo->i();
}

bool GamePanel::AutoFire() {
  eng::Engine* engine = eng::Engine::Current();
  // Automatic fire is on by default: a preference that was never stored reads as 1, and without an
  // engine the answer is also true.
  return !engine || engine->preferences().GetInt("AUTO", 1) == 1;
}

void GamePanel::SetAutoFire(bool on) {
  if (eng::Engine* engine = eng::Engine::Current()) engine->preferences().SetInt("AUTO", on ? 1 : 0);
}

void GamePanel::Install() {
  // The hooks that need the component look it up when they are called, not here. They do nothing
  // while there is no HUD and find the new one after it has been rebuilt, so Install may run
  // before any HUD exists.
  PickUpManager::gamePanelPickUp = [](const std::string& name, int value) { PickUp(name, value); };
  addExplosiveAmmo = [] { AddExplosiveLoad(); };
  MissionManager::initializeGamePanel = [] { Initialize(); };
  TolvarHooks::Get().updateMissionGetter = [](bool shown) {
    if (GamePanel* hud = Scripts::gamePanel.get()) hud->UpdateMissionGetter(shown);
  };
  TolvarHooks::Get().updateDynamitePlaceButton = [](bool enabled) {
    if (GamePanel* hud = Scripts::gamePanel.get()) hud->UpdateDynamitePlaceButton(enabled);
  };
  MissionManager::addKillStreakKill = [] {
    if (GamePanel* hud = Scripts::gamePanel.get()) hud->AddKillStreakKill();
  };
  // What the HUD credits outside a running mission counts for none.
  addMissionScore = [](int score) {
    if (MissionManager::missionInProgress && MissionManager::missionData) MissionManager::missionData->score += score;
  };
  foundHiddenPackage = [] {
    if (MissionManager::missionInProgress && MissionManager::missionData) {
      MissionManager::missionData->hiddenPackage = true;
    }
  };
  RegisterGamePanelType(eng::TypeRegistry::Get());
}

void GamePanel::RegisterGamePanelType(eng::TypeRegistry& registry) {
  registry.RegisterComponent<GamePanel>("GamePanel", [](eng::ClassBuilder<GamePanel>& b) {
    // The cast picks the overload without arguments; the bare name would be ambiguous between it
    // and ActivateHit(int).
    b.Method("ActivateHit", static_cast<void (GamePanel::*)()>(&GamePanel::ActivateHit));
  });
}

namespace {
// The HUD's template names the component, and whoever loads the template (the interface hub, a test
// of it) may not have installed the HUD: the class is known from the start of the program.
const bool kGamePanelRegistered = (GamePanel::RegisterGamePanelType(eng::TypeRegistry::Get()), true);
}  // namespace

// ---------------------------------------------------------------- the component

eng::Handle<eng::GameObject> GamePanel::Child(std::string_view path) const {
  // The path starts at the HUD's own transform. An element the template lacks gives an empty
  // handle, which is why the code below tests what get() returns.
  eng::Transform* found = transform().Find(path);
  return found ? eng::Handle<eng::GameObject>(&found->gameObject()) : eng::Handle<eng::GameObject>();
}

// An empty child name means the element itself. A missing element, child or text component gives
// null in each case, so one test is enough for the caller.
eng::Text* GamePanel::TextOf(eng::GameObject* element, std::string_view child) const {
  if (!element) return nullptr;
  eng::Transform* found = child.empty() ? &element->transform() : element->transform().Find(child);
  return found ? found->gameObject().GetComponent<eng::Text>() : nullptr;
}

// Follows the same rules as TextOf, for pictures.
eng::UiImage* GamePanel::ImageOf(eng::GameObject* element, std::string_view child) const {
  if (!element) return nullptr;
  eng::Transform* found = child.empty() ? &element->transform() : element->transform().Find(child);
  return found ? found->gameObject().GetComponent<eng::UiImage>() : nullptr;
}

void GamePanel::Restart(eng::GameObject* element) {
  if (!element) return;
  for (XTweener* tween : element->GetComponents<XTweener>()) {
    // Switched off first so that enabling is a real change even for a tween that is already on.
    tween->SetEnabled(false);
    tween->SetEnabled(true);
  }
}

void GamePanel::OnCreate() {
  // These are addresses of the manager's static atlases, not copies, so a later
  // AtlasManager::Initialize or Clear takes effect here without new pointers.
  iconsAtlas_ = &AtlasManager::tolvar2IconsAtlas;
  targetsAtlas_ = &AtlasManager::tolvar2TargetsAtlas;
  interfaceAtlas_ = &AtlasManager::tolvar2InterfaceAtlas;
  crosshairsAtlas_ = &AtlasManager::tolvar2CrosshairsAtlas;

  weapon = Child("Weapon");
  crosshair = Child("Crosshair");
  explosive = Child("Explosive");
  gadgets = Child("Gadgets");
  getReady = Child("GetReady");
  go = Child("Go");
  mission = Child("Mission");
  progress = Child("Progress");
  scoreElement = Child("Score");
  killStreak = Child("KillStreak");
  target = Child("Target");
  player = Child("Player");
  health = Child("Health");
  bulletTime = Child("BulletTime");
  hit = Child("Hit");
  cash = Child("Cash");
  message = Child("Message");
  pickUps = Child("PickUps");
  vehicle = Child("Vehicle");
  time = Child("Time");
  controls = Child("Controls");
  missionGetter = Child("MissionGetter");
  missionEnter = Child("MissionEnter");
  mobileButtons = Child("MobileButtons");
  const auto button = [this](std::string_view name) {
    std::string path = "MobileButtons/" + std::string(name);
    return Child(path);
  };
  joystickLeft = button("JoystickLeft");
  jumpButton = button("JumpButton");
  crouchButton = button("CrouchButton");
  primaryFireButton = button("PrimaryFireButton");
  secondaryFireButton = button("SecondaryFireButton");
  driftButton = button("DriftButton");
  pauseButton = button("PauseButton");
  tolvarTimeButton = button("TolvarTimeButton");
  cycleWeaponButton = button("CycleWeaponButton");
  runnerMoveLeftButton = button("RunnerMoveLeftButton");
  runnerMoveRightButton = button("RunnerMoveRightButton");
  // This button hangs directly under the HUD and not under "MobileButtons", so it does not go
  // through the helper above.
  dynamitePlaceButton = Child("DynamitePlaceButton");

  cashMultiplier = ShopItemManager::IsBought("ShopItem7") ? 2 : 1;
  if (eng::GameObject* g = gadgets.get()) {
    for (eng::Transform* child : g->transform().children()) {
      // Gadget icons start without size and inactive; UpdateGadgets brings back those whose child
      // name equals the type of a gadget the hero carries.
      child->SetLocalScale({0, 0, 0});
      child->gameObject().SetActive(false);
    }
  }
  healthWarning = bulletTimeWarning = false;
  inVehicleRange = inVehicle = false;
  inVehicleName.clear();
  // The flash is hidden by disabling the image component, not the object. The "Hit" object can
  // then be activated with the rest of the HUD without showing its picture.
  if (eng::UiImage* flash = ImageOf(hit.get(), "")) flash->SetEnabled(false);
  const auto label = [this](eng::GameObject* element, std::string_view child, const std::string& key) {
    if (eng::Text* text = TextOf(element, child)) text->SetText(XLocalization::Get(key));
  };
  // The buttons name the key that does the same on a keyboard; on touch builds they are pressed.
  const std::string touch = GameData::mobile ? "Touch" : "";
  // On a touch build the key becomes "VehicleEnterTouchText", elsewhere "VehicleEnterText"; both
  // forms need an entry in the table.
  label(vehicle.get(), "VehicleEnter/Label", "VehicleEnter" + touch + "Text");
  label(vehicle.get(), "VehicleExit/Label", "VehicleExit" + touch + "Text");
  label(missionEnter.get(), "Label", "MissionEnter" + touch + "Text");
  label(dynamitePlaceButton.get(), "Label", "DynamitePlaceButton" + touch + "Text");
  label(missionGetter.get(), "", "MissionGetterText");
  label(go.get(), "", "GoText");
  label(controls.get(), "Text", "ControlsText");
  // On foot on a touch build the weapon and explosive pictures are the fire buttons; elsewhere they
  // take no pointer, so a click on them fires as anywhere else.
  for (eng::GameObject* element : {weapon.get(), explosive.get()}) {
    eng::Transform* back = element ? element->transform().Find("Back") : nullptr;
    if (!back) continue;
    if (auto* button = back->gameObject().GetComponent<eng::TouchButton>()) button->SetEnabled(GameData::mobile);
    if (auto* image = back->gameObject().GetComponent<eng::UiImage>()) image->SetRaycastTarget(GameData::mobile);
  }
  SetActive(dynamitePlaceButton.get(), false);
  SetActive(missionGetter.get(), false);
  SetActive(missionEnter.get(), false);
  // Published only after the handles above are filled, since the installed hooks use the HUD as
  // soon as they find it here.
  Scripts::gamePanel = this;
  SetActive(runnerMoveLeftButton.get(), false);
  SetActive(runnerMoveRightButton.get(), false);
  // Only the children are switched off, not the HUD object itself, so that Start and its routine
  // can still run and turn them on step by step.
  for (eng::Transform* child : transform().children()) child->gameObject().SetActive(false);
}

void GamePanel::OnDisable() {
  // Hiding the HUD stopped its routines: the flash is no longer running.
  hitRoutine_ = 0;
  hitLooping = false;
  // The routine may have been cut off while its picture was showing, and nothing else would hide
  // it then.
  if (eng::UiImage* image = ImageOf(hit.get(), "")) image->SetEnabled(false);
}

void GamePanel::OnEnable() {
  // Shown again with health still low (after a pause): the endless flash goes on.
  if (healthWarning) ActivateHit(-1);
  // Shown again in the middle of the opening sequence (which stopped when the HUD was hidden): the
  // HUD comes back whole, and the mission starts if the sequence had not got that far.
  if (!gamePanelSequenceInProgress || !sequenceStarted_) return;
  // sequenceStarted_ is set in Start, so the first enabling, which comes earlier, does not get
  // here and leaves the opening to play.
  FinishSequence();
}

void GamePanel::Start() {
  sequenceStarted_ = true;
  sequence_ = StartRoutine(GamePanelSequence());
}

void GamePanel::OnDestroy() {
  // Another HUD may have registered itself in the meantime; its entry must stay.
  if (Scripts::gamePanel.get() == this) Scripts::gamePanel = nullptr;
  // UpdateHealth normally ends this sound, but it will not run again for this HUD, so the loop is
  // stopped here.
  if (AudioManager* audio = Audio(); audio && lowHealthLoop_) lowHealthLoop_->Stop();
}

// Ends an interrupted opening at once. missionStarted_ tells how far the routine got: hidden
// during "Go", the mission is already running and is not started again; hidden during "GetReady",
// it is started here.
void GamePanel::FinishSequence() {
  if (eng::GameObject* g = go.get()) g->SetActive(false);
  SetActive(getReady.get(), false);
  SetActive(mission.get(), false);
  SetActive(progress.get(), false);
  GamePanelObjectsSetActive(true);
  if (!missionStarted_) {
    // Set before the call, so nothing that StartMission sets off can start the mission a second
    // time from here.
    missionStarted_ = true;
    MissionManager::StartMission();
  }
  gamePanelSequenceInProgress = false;
}

// Coroutine with two ways through. With skipGetReady it shows the HUD and starts the mission right
// away. Otherwise a numbered mission starts 5 seconds in (1 + 2.5 + 0.5 + 1), together with "Go",
// and the HUD follows 2 seconds later. The open world skips the 2.5 seconds of the mission card.
eng::Routine GamePanel::GamePanelSequence() {
  // The sequence opens the mission the level has set up; it waits for one.
  if (MissionManager::status != MissionManager::Status::Setup) {
    co_await eng::WaitUntil([] { return MissionManager::status == MissionManager::Status::Setup; });
  }
  gamePanelSequenceInProgress = true;
  FlowHooks::Get().setCursor(false);
  Data::pausingAllowed = false;
  Tolvar* hero = Scripts::tolvar.get();
  // Taken over now so that the first UpdateWeapon sees no change of weapon and does not replay the
  // animations for it.
  currentWeapon = hero && hero->weapon ? hero->weapon->type : std::string();
  AudioManager* audio = Audio();
  if (audio) {
    audio->StopAllMusic();
    audio->PlaySFX("Misc/AmbientTraffic", 0.4f, -1);
  }
  if (GameData::skipGetReady) {
    if (audio) audio->PlayMusic("GameMusic", 1.0f, -1);
  } else {
    if (eng::Text* text = TextOf(getReady.get(), "")) text->SetText(XLocalization::Get("GetReadyText"));
    if (audio) audio->PlaySFX("Interface/GetReadyJingle");
    co_await eng::WaitSeconds(1);
    const int n = CurrentMission();
    // The open world has no header, description or goals to present, so it passes straight on to
    // "GetReady".
    if (n != MissionManager::kOpenWorldMission) {
      if (eng::GameObject* m = mission.get()) {
        m->SetActive(true);
        const std::string number = std::to_string(n);
        if (eng::Text* header = TextOf(m, "Header")) {
          header->SetText(XLocalization::Get("MissionText") + " " + number + ": " +
                          XLocalization::Get("Mission" + number + "HeaderText"));
        }
        if (eng::Text* description = TextOf(m, "Description")) {
          description->SetText(XLocalization::Get("Mission" + number + "DescriptionText"));
        }
      }
      SetActive(progress.get(), true);
      CheckProgress();
      co_await eng::WaitSeconds(2.5);
      SetActive(mission.get(), false);
      SetActive(progress.get(), false);
    }
    co_await eng::WaitSeconds(0.5);
    if (audio) audio->PlaySFX("Interface/Unlocked");
    SetActive(getReady.get(), true);
    co_await eng::WaitSeconds(1);
    if (audio) audio->PlaySFX("Interface/Warning");
    SetActive(getReady.get(), false);
    SetActive(go.get(), true);
    if (audio) audio->PlayMusic("GameMusic", 1.0f, -1);
    // Must be set before the next wait: if the HUD is hidden during those 2 seconds,
    // FinishSequence reads it to decide whether the mission still has to be started.
    missionStarted_ = true;
    MissionManager::StartMission();
    co_await eng::WaitSeconds(2);
    SetActive(go.get(), false);
    const MissionData* data = MissionManager::missionData.get();
    if (data && data->isHorsePlayer) {
      SetActive(runnerMoveLeftButton.get(), true);
      SetActive(runnerMoveRightButton.get(), true);
    }
    SetActive(jumpButton.get(), data && data->canJump);
  }
  GamePanelObjectsSetActive(true);
  // Still false here when the opening was skipped, since only the longer way has started the
  // mission by now.
  if (!missionStarted_) {
    missionStarted_ = true;
    MissionManager::StartMission();
  }
  // Releases Update, which leaves the widgets alone while this flag is set.
  gamePanelSequenceInProgress = false;
}

void GamePanel::CheckProgress() {
  eng::GameObject* list = progress.get();
  if (!list) return;
  // Two records are combined: the stored one, found by number, says which goals were met, and the
  // running one supplies the targets to print for goals still open. Without a completed stored
  // record, no goal counts as met.
  const MissionData* record = MissionManager::GetMissionByID(CurrentMission());
  const MissionData* running = MissionManager::missionData.get();
  const bool completed = record && record->completed;
  const bool package = completed && record->hiddenPackage;
  // Reaching a target exactly is enough: a time of 90 against a target of 90 is met. The score
  // below follows the same rule with the sides turned round, since more is better there.
  const bool timeMet = completed && record->totalTime <= record->targetTime;
  const bool scoreMet = completed && record->targetScore <= record->totalScore;
  const int targetTime = running ? running->targetTime : 0;
  const int targetScore = running ? running->targetScore : 0;
  struct Line {
    const char* name;
    bool met;
    std::string text;
  };
  const Line lines[] = {
      {"HiddenPackage", package,
       package ? XLocalization::Get("FindPackageSuccesText") : XLocalization::Get("FindPackageText")},
      {"TargetTime", timeMet,
       timeMet ? XLocalization::Get("BeatTimeSuccesText")
               : XLocalization::Get("BeatTimeText") + " " + GenericFunctionsScript::ConvertTimeToStringMSS(targetTime)},
      {"TargetScore", scoreMet,
       scoreMet ? XLocalization::Get("BeatScoreSuccesText")
                : XLocalization::Get("BeatScoreText") + " " + std::to_string(targetScore)},
  };
  for (const Line& line : lines) {
    eng::Transform* row = list->transform().Find(line.name);
    if (!row) continue;
    if (eng::Text* text = TextOf(&row->gameObject(), "Text")) {
      text->SetText(line.text);
      text->SetColor(line.met ? hud::colours::kWhite : hud::colours::kGrey);
    }
    // "Icon" marks a met goal and "Circle" an open one, so the two get opposite states.
    if (eng::Transform* icon = row->Find("Icon")) icon->gameObject().SetActive(line.met);
    if (eng::Transform* circle = row->Find("Circle")) circle->gameObject().SetActive(!line.met);
  }
}

// Used by the opening and by bullet time. The explosive, kill streak and vehicle elements are not
// in the list, because their visibility depends on more than this one state; callers that need
// them hidden do so themselves.
void GamePanel::GamePanelObjectsSetActive(bool state) {
  for (eng::GameObject* element :
       {weapon.get(), crosshair.get(), gadgets.get(), controls.get(), pickUps.get(), scoreElement.get(), cash.get(),
        message.get(), target.get(), time.get(), player.get(), bulletTime.get(), health.get(), hit.get()}) {
    SetActive(element, state);
  }
  if (GameData::mobile) {
    // On a touch build the button group, crouch and pause are switched on for either state, so the
    // game can still be paused while the rest is hidden. Of these buttons only the joystick
    // follows the argument.
    SetActive(mobileButtons.get(), true);
    SetActive(joystickLeft.get(), state);
    const MissionData* data = MissionManager::missionData.get();
    SetActive(jumpButton.get(), data && data->canJump);
    SetActive(crouchButton.get(), true);
    SetActive(pauseButton.get(), true);
    SetActive(controls.get(), false);
  }
  // Comes last to overrule the list above: the open world shows no target counter.
  if (CurrentMission() == MissionManager::kOpenWorldMission) SetActive(target.get(), false);
}

void GamePanel::Update() {
  if (gamePanelSequenceInProgress || !MissionManager::missionInProgress) return;
  // The order of the calls matters. UpdateExplosive can only hide its panel, and UpdateVehicle,
  // later, decides whether it is shown. UpdateBulletTime is last, so the view it sets up on a
  // change is not altered again in the same frame.
  UpdateWeapon();
  UpdateCrosshair();
  UpdateExplosive();
  UpdateGadgets();
  UpdateTarget();
  UpdateKillStreak();
  UpdateScore();
  UpdateCash();
  UpdatePlayer();
  UpdateHealth();
  UpdateMessage();
  UpdateTime();
  UpdateVehicle();
  UpdateBulletTime();
}

void GamePanel::UpdateWeapon() {
  Tolvar* hero = Scripts::tolvar.get();
  Weapon* held = hero ? hero->weapon : nullptr;
  if (!held) return;
  // The animations are replayed only when the type changes; the icon and the ammunition below are
  // brought up to date in each call.
  if (held->type != currentWeapon) {
    currentWeapon = held->type;
    Restart(weapon.get());
    Restart(crosshair.get());
  }
  if (eng::UiImage* icon = ImageOf(weapon.get(), "WeaponIcon");
      icon && (!icon->sprite() || icon->sprite()->name != currentWeapon)) {
    icon->SetSprite(iconsAtlas_->Get(currentWeapon));
  }
  // The infinity sign and the number exclude each other, and both follow unlimitedAmmo.
  SetActive(ImageOf(weapon.get(), "InfinityIcon") ? &ImageOf(weapon.get(), "InfinityIcon")->gameObject() : nullptr,
            held->unlimitedAmmo);
  if (eng::Text* ammo = TextOf(weapon.get(), "WeaponAmmo")) {
    ammo->gameObject().SetActive(!held->unlimitedAmmo);
    ammo->SetText(std::to_string(held->ammo));
  }
  if (GameData::mobile) {
    // Cycling needs a second weapon and free hands: with one weapon, or in a vehicle, the button
    // goes away.
    SetActive(cycleWeaponButton.get(), hero->amountOfWeapons >= 2 && !hero->vehicleData.isInVehicle);
  }
}

// Does two jobs: it picks the crosshair's picture for what is under the pointer and, when
// automatic fire is allowed, also fires the weapon at it.
void GamePanel::UpdateCrosshair() {
  Tolvar* hero = Scripts::tolvar.get();
  eng::GameObject* element = crosshair.get();
  if (!hero || !element) return;
  const std::string style = hud::CrosshairStyle(hero->weapon ? hero->weapon->type : std::string(),
                                                hero->vehicleData.isInVehicle, hero->vehicleData.name);
  // An empty style means that no crosshair applies. Returning here also skips automatic fire and
  // leaves its cooldown standing still.
  if (style.empty()) {
    element->SetActive(false);
    return;
  }
  // The crosshair is part of the gameplay view: it shows whenever a style applies.
  element->SetActive(true);
  bool on = false;
  // Keeps falling below zero while nothing is aimed at, so the first shot at a new target comes at
  // once. After a shot it is set to the weapon's rof: a value of 0.2 allows one automatic shot
  // about every 0.2 seconds.
  autoShootCooldown -= engine().time().deltaTime();
  eng::GameObject* aimed = GameData::currentObjectUnderMouse.get();
  if (aimed) {
    const std::string& layer = eng::Layers::LayerToName(aimed->layer());
    eng::Transform* parent = aimed->transform().parent();
    // An object counts as a target through its own layer or through the tag of its direct parent;
    // a tag on the object itself or further up is not looked at.
    on = layer == "Units" || layer == "Enemies" || layer == "Destructibles" ||
         (parent && parent->gameObject().tag() == "Autofire");
  }
  if (on && autoShootCooldown <= 0 && AutoFire() && autofireEnabled() && hero->weapon &&
      !hero->vehicleData.isInVehicle) {
    hero->weapon->Update(true, &hero->aimHit());
    autoShootCooldown = hero->weapon->rof;
  }
  const std::string sprite = style + (on ? "On" : "Off");
  eng::UiImage* image = ImageOf(element, "");
  if (!image) return;
  // The name is the style plus "On" or "Off". Comparing it with the last one saves a linear search
  // of the atlas on each frame, and a missing picture is warned about only when the name changes.
  if (sprite != shownCrosshair_) {
    shownCrosshair_ = sprite;
    image->SetSprite(crosshairsAtlas_->Get(sprite));
  }
  image->SetColor(on ? hud::colours::kYellow : hud::colours::kWhite);
}

void GamePanel::UpdateExplosive() {
  Tolvar* hero = Scripts::tolvar.get();
  Explosive* carried = hero ? hero->explosive.get() : nullptr;
  eng::GameObject* element = explosive.get();
  if (!element) return;
  // carried is null whenever the hero is, so the second half of the test and the code below can
  // use hero without another check.
  if (!carried || hero->currentExplosive == "None") {
    element->SetActive(false);
    return;
  }
  const ExplosiveData& data = carried->explosiveData;
  if (eng::UiImage* icon = ImageOf(element, "ExplosiveIcon");
      icon && (!icon->sprite() || icon->sprite()->name != hero->currentExplosive)) {
    icon->SetSprite(iconsAtlas_->Get(hero->currentExplosive));
  }
  eng::UiImage* infinity = ImageOf(element, "InfinityIcon");
  eng::Text* ammo = TextOf(element, "ExplosiveAmmo");
  // Unlimited ammunition is tested first, so the stored count does not matter for it here.
  // Otherwise 1 or more shows the number, and 0 hides the whole panel.
  if (data.unlimitedAmmo) {
    if (infinity) infinity->gameObject().SetActive(true);
    if (ammo) ammo->gameObject().SetActive(false);
  } else if (data.ammo >= 1) {
    if (infinity) infinity->gameObject().SetActive(false);
    if (ammo) {
      ammo->gameObject().SetActive(true);
      ammo->SetText(std::to_string(data.ammo));
    }
  } else {
    element->SetActive(false);
  }
}

void GamePanel::UpdateGadgets() {
  Tolvar* hero = Scripts::tolvar.get();
  eng::GameObject* element = gadgets.get();
  if (!hero || !element) return;
  for (const auto& gadget : hero->gadgets) {
    if (!gadget) continue;
    eng::Transform* icon = element->transform().Find(gadget->type);
    // An icon that is already active is left alone, so its scale is set only at the moment it
    // appears. Icons are not hidden here when a gadget goes away.
    if (icon && !icon->gameObject().activeSelf()) {
      icon->SetLocalScale({1, 1, 1});
      icon->gameObject().SetActive(true);
    }
  }
}

void GamePanel::UpdateTarget() {
  const MissionData* data = MissionManager::missionData.get();
  if (!data) return;
  if (data->targetsLeft != targetsLeft) {
    // A negative old count stands for nothing shown yet; the value then appears without replaying
    // the animation.
    if (targetsLeft >= 0) Restart(target.get());
    targetsLeft = data->targetsLeft;
    if (eng::Text* text = TextOf(target.get(), "TargetValue")) text->SetText("x " + std::to_string(targetsLeft));
    if (eng::UiImage* icon = ImageOf(target.get(), "TargetIcon")) {
      // Find instead of Get: a target without a picture keeps the icon it has and logs nothing.
      if (auto sprite = targetsAtlas_->Find(hud::TargetIconName(data->target))) icon->SetSprite(sprite);
    }
  }
}

// Each kill outside bullet time opens the 3-second window again, so kills at 0, 2 and 4 seconds
// make one streak of "x3" that ends at about 7. During bullet time only the count grows, and the
// panel and timer stay untouched.
void GamePanel::AddKillStreakKill() {
  ++killStreakAmount;
  Tolvar* hero = Scripts::tolvar.get();
  if (hero && hero->isInBulletTime) return;
  eng::GameObject* element = killStreak.get();
  if (!element) return;
  element->SetActive(true);
  if (eng::Text* text = TextOf(element, "Text")) text->SetText("x" + std::to_string(killStreakAmount));
  Restart(element);
  killStreakTimer = kKillStreakSeconds;
}

void GamePanel::UpdateKillStreak() {
  if (killStreakTimer > 0) {
    killStreakTimer -= engine().time().deltaTime();
    return;
  }
  // With the timer run out, a visible panel is the sign of a streak that still has to be paid.
  // Bullet time hides the panel, so the count is held until UpdateBulletTime shows it again.
  if (!Showing(killStreak.get())) return;
  const std::vector<std::string> awards = hud::KillStreakAwards(killStreakAmount);
  // The awards are worked out first, then the count and the panel are cleared before anything is
  // credited, so the same streak is not paid twice.
  killStreakAmount = 0;
  killStreak->SetActive(false);
  // Awards are pick-up names, so each one needs an entry in the pick-up data and gets its score,
  // sound and note from there.
  for (const std::string& award : awards) PickUp(award);
}

void GamePanel::UpdateScore() {
  // Shows the mission's score and not this class's own total, which also grows from credits made
  // outside a running mission.
  const MissionData* data = MissionManager::missionData.get();
  if (eng::Text* text = TextOf(scoreElement.get(), "ScoreValue"); text && data) {
    text->SetText(GenericFunctionsScript::AddSeparatorInInt(data->score, ","));
  }
}

void GamePanel::UpdateCash() {
  if (eng::Text* text = TextOf(cash.get(), "CashValue")) text->SetText(hud::CashText(GameData::cash));
}

void GamePanel::UpdatePlayer() {
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return;
  const std::string name = hud::PortraitName(hero->vehicleData.isInVehicle, hero->vehicleData.name);
  if (name == shownPortrait_) return;  // an unknown vehicle warns once, not every frame
  // Stored before the search, so a name without a picture is not looked up again until the
  // portrait changes.
  shownPortrait_ = name;
  if (eng::UiImage* icon = ImageOf(player.get(), "Icon")) {
    // A vehicle the atlas has no picture of shows as a car.
    auto sprite = targetsAtlas_->Find(name);
    if (!sprite && hero->vehicleData.isInVehicle) sprite = targetsAtlas_->Get("Car");
    if (sprite) icon->SetSprite(sprite);
  }
}

void GamePanel::UpdateHealth() {
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return;
  // The multiplier turns health into a fraction of the bar: 50 with a multiplier of 0.01 gives
  // 0.5.
  const float h = hero->characterData.health * hero->characterData.healthBarMultiplier;
  eng::GameObject* element = health.get();
  eng::UiImage* fill = ImageOf(element, "BarFrame/BarFill");
  if (fill) {
    eng::Vector3 scale = fill->transform().localScale();
    // The bar is drawn by its horizontal scale, so the value is held between 0 and 1 to stay in
    // its frame. The tests below use the unclamped value.
    scale.x = std::max(0.0f, std::min(1.0f, h));
    fill->transform().SetLocalScale(scale);
  }
  XTweener* tween = fill ? fill->gameObject().GetComponent<XTweener>() : nullptr;
  // A hit that takes health flashes the screen's edge once; low health keeps it flashing.
  const bool hurt = shownHealth_ >= 0 && h < shownHealth_;
  // Updated after the comparison above. A negative old value means no reading yet, so the first
  // frame is not taken for a hit.
  shownHealth_ = h;
  // A drop from 0.8 to 0.5 flashes once here. A drop from 0.5 to 0.3 passes this line and starts
  // the endless flash below instead, so the two do not compete.
  if (hurt && !healthWarning && h >= kLowHealth) ActivateHit(1);
  if (h < kLowHealth && !healthWarning) {
    healthWarning = true;
    ActivateHit(-1);
    if (AudioManager* audio = Audio()) lowHealthLoop_ = audio->PlaySFX("Interface/LowHealth", 1.0f, -1);
    if (tween) {
      // The style is set before the tween is switched off and on, so the replay already runs with
      // it.
      tween->SetPlayStyle(XTweener::Style::PingPong);
      tween->SetEnabled(false);
      tween->SetEnabled(true);
    }
  } else if (h > kLowHealth && healthWarning) {
    healthWarning = false;
    ActivateHit(0);
    // The loop is stopped through its own player: a stop by name would miss a clip loaded without a bundle.
    if (eng::AudioSource* loop = lowHealthLoop_.get()) loop->Stop();
    lowHealthLoop_ = nullptr;
    if (tween) {
      tween->Stop();
      tween->SetPlayStyle(XTweener::Style::Once);
      tween->Sample(1);
    }
  }
}

void GamePanel::UpdateMessage() {
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return;
  const std::string key = hero->vehicleData.isInVehicle ? hero->vehicleData.name : std::string();
  // The text is built only when the vehicle changes. On foot the key is empty, so leaving a
  // vehicle comes through here once and clears the message.
  if (key == shownMessageFor_) return;
  shownMessageFor_ = key;
  std::string text;
  if (!key.empty() && hud::HasVehicleHelp(key)) {
    // A missing header or description leaves its line empty instead of showing the raw key.
    text = LocalizedOrEmpty(key + "HeaderText") + "\n" + LocalizedOrEmpty(key + "DescriptionText");
  }
  if (eng::Text* t = TextOf(message.get(), "")) t->SetText(text);
}

void GamePanel::UpdateTime() {
  const MissionData* data = MissionManager::missionData.get();
  if (eng::Text* text = TextOf(time.get(), "Value"); text && data) {
    // The mission keeps time in milliseconds and the formatter is given seconds: 95500 is passed
    // on as 95.5.
    text->SetText(GenericFunctionsScript::ConvertTimeToStringMSS(static_cast<float>(data->time) / 1000.0f));
  }
}

void GamePanel::UpdateVehicle() {
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return;
  inVehicleRange = hero->vehicleData.canEnterVehicle;
  inVehicle = hero->vehicleData.isInVehicle;
  inVehicleName = inVehicle ? hero->vehicleData.name : std::string();
  eng::GameObject* element = vehicle.get();
  if (element) {
    // The panel holds both prompts and shows for either state. Inside a vehicle only the exit
    // prompt is on, even if another one is within reach.
    element->SetActive(inVehicle || inVehicleRange);
    if (eng::Transform* exit = element->transform().Find("VehicleExit")) exit->gameObject().SetActive(inVehicle);
    if (eng::Transform* enter = element->transform().Find("VehicleEnter")) {
      enter->gameObject().SetActive(!inVehicle && inVehicleRange);
    }
  }
  const bool onFoot = !inVehicle;
  // In bullet time these four belong to the reduced view that UpdateBulletTime has set up; writing
  // them here would undo it on the next frame.
  if (!hero->isInBulletTime) {
    SetActive(bulletTime.get(), onFoot);
    SetActive(health.get(), onFoot);
    SetActive(weapon.get(), onFoot);
    SetActive(gadgets.get(), onFoot);
  }
  // A vehicle hides the explosive at once, in bullet time as well. It comes back only on foot,
  // outside bullet time and with an ammunition count other than 0.
  if (!onFoot)
    SetActive(explosive.get(), false);
  else if (hero->explosive && hero->currentExplosive != "None" && hero->explosive->explosiveData.ammo != 0 &&
           !hero->isInBulletTime)
    SetActive(explosive.get(), true);
  if (GameData::mobile) UpdateTouchButtons(onFoot);
}

void GamePanel::UpdateTouchButtons(bool onFoot) {
  const MissionData* data = MissionManager::missionData.get();
  const hud::TouchButtonSet set = hud::TouchButtonsFor(!onFoot, inVehicleName, data && data->canJump);
  // A state without a value means that the rules have no say about that button, which then keeps
  // the state it has.
  const auto apply = [](eng::GameObject* button, std::optional<bool> state) {
    if (button && state) button->SetActive(*state);
  };
  apply(primaryFireButton.get(), set.primaryFire);
  apply(secondaryFireButton.get(), set.secondaryFire);
  apply(driftButton.get(), set.drift);
  apply(crouchButton.get(), set.crouch);
  apply(jumpButton.get(), set.jump);
  apply(tolvarTimeButton.get(), set.tolvarTime);
}

void GamePanel::UpdateBulletTime() {
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return;
  eng::UiImage* fill = ImageOf(bulletTime.get(), "BarFrame/BarFill");
  if (fill) {
    eng::Vector3 scale = fill->transform().localScale();
    scale.x = std::max(0.0f, std::min(1.0f, hero->characterData.bulletTimeAsPercentage));
    fill->transform().SetLocalScale(scale);
  }
  XTweener* tween = fill ? fill->gameObject().GetComponent<XTweener>() : nullptr;
  // bulletTimeWarning remembers which view is set up, so entering and leaving are each handled
  // once, on the frame where the hero's state changes.
  if (hero->isInBulletTime && !bulletTimeWarning) {
    bulletTimeWarning = true;
    if (AudioManager* audio = Audio()) audio->SetAllMusicVolume(0.1f);
    if (tween) {
      tween->SetPlayStyle(XTweener::Style::PingPong);
      tween->SetEnabled(false);
      tween->SetEnabled(true);
    }
    // Hides the whole list first and then puts the portrait and the meter back; in the other order
    // they would be hidden too.
    GamePanelObjectsSetActive(false);
    SetActive(explosive.get(), false);  // it goes with the weapon: the reduced view keeps the meter
    SetActive(player.get(), true);
    SetActive(bulletTime.get(), true);
    SetActive(gadgets.get(), false);
    SetActive(killStreak.get(), false);
  } else if (!hero->isInBulletTime && bulletTimeWarning) {
    bulletTimeWarning = false;
    if (AudioManager* audio = Audio()) audio->SetAllMusicVolume(Data::musicVolume);
    if (tween) {
      tween->Stop();
      tween->SetPlayStyle(XTweener::Style::Once);
      tween->Sample(1);
    }
    // Also turns on parts that a vehicle hides, such as the weapon and the health bar; if the hero
    // is in one, UpdateVehicle hides them again on the next frame.
    GamePanelObjectsSetActive(true);
    SetActive(gadgets.get(), true);
    // Kills counted during bullet time show with the next streak.
    if (killStreakAmount > 0) SetActive(killStreak.get(), true);
  }
}

// An amount of -1 starts the endless flash, 0 stops whichever is running, and 1 or more flashes
// once, with a strength of up to 3.
void GamePanel::ActivateHit(int amount) {
  hitAmount = amount;
  // An endless flash keeps running through single hits; only 0 stops it.
  const bool endlessRunning = hitLooping && hitRoutine_ != 0;
  // A new flash first stops a single one still running, so two routines do not drive the same
  // picture.
  if (!endlessRunning || amount == 0) {
    if (hitRoutine_ != 0) StopRoutine(hitRoutine_);
    hitRoutine_ = 0;
    hitLooping = false;
    if (eng::UiImage* image = ImageOf(hit.get(), "")) image->SetEnabled(false);
  }
  // Outside the test for the endless flash on purpose of order: a hit at low health is still
  // heard, although the picture is already flashing and gets no second routine.
  if (amount >= 1 && Audio()) Audio()->PlaySFX("Interface/Hit");
  // While the HUD is hidden no routine is started; OnEnable starts the endless flash again if the
  // health warning still holds.
  if (amount != 0 && !endlessRunning && isActiveAndEnabled()) hitRoutine_ = StartRoutine(HitSequence(amount));
}

eng::Routine GamePanel::HitSequence(int amount) {
  const bool looping = amount == -1;
  hitLooping = looping;
  // Endless is a large number here: a looping cycle takes 1 second (three pictures and a pause of
  // 0.25 each), so 9999 of them last more than two and a half hours.
  const int cycles = looping ? 9999 : 1;
  const int strength = looping ? 3 : std::max(1, std::min(3, amount));
  eng::UiImage* image = ImageOf(hit.get(), "");
  for (int cycle = 0; cycle < cycles && image; ++cycle) {
    image->SetEnabled(true);
    // The strength sets the first picture, and the last is "Hit3" in each case: 1 shows only
    // "Hit3", 2 shows "Hit2" and "Hit3", 3 starts from "Hit1".
    for (int k = 4 - strength; k <= 3; ++k) {
      if (auto sprite = interfaceAtlas_->Get("Hit" + std::to_string(k))) image->SetSprite(sprite);
      co_await eng::WaitSeconds(0.25);
    }
    image->SetEnabled(false);
    co_await eng::WaitSeconds(0.25);
  }
  hitLooping = false;
  // Cleared at the natural end too, so that ActivateHit does not try to stop a routine that has
  // finished.
  hitRoutine_ = 0;
}

void GamePanel::ShowPickUp(const std::string& pickUpName, int value) {
  const std::string_view name = pickUpName;
  // A single kill is credited by PickUp but gets no note, and it leaves the note on screen in
  // place.
  if (name == "OneKill") return;
  eng::Engine& eng = engine();
  // One note at a time: earlier ones are found by the tag that each new note is given below.
  for (eng::GameObject* old : eng.FindObjectsWithTag("PickUpDynamic")) eng.Destroy(*old);

  const hud::NotificationStyle style = hud::NotificationStyleOf(name);
  std::string header = XLocalization::Get("PickUp" + pickUpName + "HeaderText");
  std::string description = XLocalization::Get("PickUp" + pickUpName + "DescriptionText");
  if (name == "Score") {
    header.clear();
    description = "+" + std::to_string(value);
    Restart(scoreElement.get());
  } else if (name == "GadgetBonus") {
    description += " +" + std::to_string(value);
    Restart(scoreElement.get());
  } else if (In(kCashKinds, name)) {
    // Repeats the multiplication of AddCash, so the note names the sum that was really credited:
    // 250 shows as 500 when the multiplier is 2.
    description += " $ " + std::to_string(value * cashMultiplier);
  } else if (name == "AK47" || name == "DesertEagle" || name == "Remington" || name == "Rpg" || name == "Weapon") {
    Restart(weapon.get());
  } else if (name == "Explosive") {
    Restart(explosive.get());
  } else if (name == "HealthSmall" || name == "HealthBig") {
    Restart(health.get());
  }
  if (name.find("Kill") != std::string_view::npos) {
    description += " +" + std::to_string(value);
    Restart(scoreElement.get());
  }

  eng::GameObject* parent = pickUps.get();
  // Tested only now, so the widget animations above are replayed even when no note can appear. The
  // hierarchy test covers a hidden HUD as well as a hidden list.
  if (!parent || !parent->activeInHierarchy()) return;
  eng::GameObject* prototype = eng.resources().LoadTemplate(kTemplate);
  if (!prototype) return;
  eng::GameObject& note = eng.Instantiate(*prototype, &parent->transform());
  note.SetTag("PickUpDynamic");
  note.transform().SetLocalPosition({0, 64, 0});
  note.transform().SetLocalScale({1, 1, 1});
  eng::Transform* iconChild = note.transform().Find("Icon");
  if (!style.icon.empty()) {
    if (iconChild) {
      if (auto* image = iconChild->gameObject().GetComponent<eng::UiImage>()) {
        image->SetSprite(interfaceAtlas_->Get(style.icon));
        // Follows SetSprite because the size is taken from the picture just set.
        image->SetNativeSize();
      }
      iconChild->gameObject().SetActive(true);
    }
    // A note with an icon sits higher, at 128 instead of 64, and begins almost without size before
    // its tweens are restarted at the end.
    note.transform().SetLocalPosition({0, 128, 0});
    note.transform().SetLocalScale({0.001f, 0.001f, 0.001f});
  } else if (iconChild) {
    iconChild->gameObject().SetActive(false);
  }
  const auto fill = [&](std::string_view child, const std::string& text, eng::Color colour, eng::Color shadow) {
    eng::Transform* part = note.transform().Find(child);
    if (!part) return;
    // Localized text may say "None" to leave a part out; that hides it just as an empty text does.
    const bool shown = !text.empty() && text != "None";
    part->gameObject().SetActive(shown);
    if (auto* t = part->gameObject().GetComponent<eng::Text>()) {
      t->SetText(text);
      t->SetColor(colour);
    }
    SetShadow(&part->gameObject(), shadow);
  };
  fill("Header", header, style.header, style.headerShadow);
  fill("Description", description, hud::colours::kWhite, style.descriptionShadow);
  // Without a header the description takes its line, so that no gap opens under the icon.
  eng::Transform* headerPart = note.transform().Find("Header");
  eng::Transform* descriptionPart = note.transform().Find("Description");
  // fill has switched the header off if it had no text, as for "Score", whose header is cleared
  // above.
  if (headerPart && descriptionPart && !headerPart->gameObject().activeSelf()) {
    auto* from = headerPart->gameObject().GetComponent<eng::RectTransform>();
    auto* to = descriptionPart->gameObject().GetComponent<eng::RectTransform>();
    if (from && to) to->SetAnchoredPosition(from->anchoredPosition());
  }
  // Activated only when it is filled and placed, so no half-finished note shows; the tweens are
  // restarted after that, on an active object.
  note.SetActive(true);
  Restart(&note);
}

void GamePanel::UpdateMissionGetter(bool available) {
  SetActive(missionGetter.get(), available);
  SetActive(missionEnter.get(), available);
}

void GamePanel::UpdateDynamitePlaceButton(bool available) { SetActive(dynamitePlaceButton.get(), available); }

void GamePanel::UpdateJoystickSet(int set) {
  // Only 3 and 0 have an effect; other values leave the joystick as it is.
  if (set == 3) SetActive(joystickLeft.get(), false);
  if (set == 0) SetActive(joystickLeft.get(), true);
}

}  // namespace tolvar
