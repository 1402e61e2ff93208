/*
 * Runs the hero from set-up to death. InitializeSpecific builds weapons, explosive and power and
 * then sets initialized_, without which the frame methods return at once. An unpaused Update
 * carries input to the motor, the animation, the weapon, bullet time, the explosive and the power,
 * then renews the aim and looks for a vehicle; LateUpdate bends the spine. The aim in hitData_ is
 * written after weapon and explosive have run, so they use the one from the frame before.
 * Missions, HUD buttons and vehicles are reached through TolvarHooks.
 */
#include "combat/hero/Tolvar.h"

#include <algorithm>
#include <charconv>

#include "combat/cameras/CameraManager.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "combat/explosions/Dynamite.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/input/CharacterUserInput.h"
#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

constexpr const char* kNone = "None";
// The kinds ParseWeapon can recognise: a new kind needs an entry here and a case in WeaponName.
// Slot order comes from availableWeapons, not from this array.
constexpr WeaponManager::WEAPONS kAllWeapons[] = {WeaponManager::WEAPONS::DesertEagle, WeaponManager::WEAPONS::Magnum,
                                                  WeaponManager::WEAPONS::Remington, WeaponManager::WEAPONS::AK47,
                                                  WeaponManager::WEAPONS::Rpg};

const char* WeaponName(WeaponManager::WEAPONS kind) {
  switch (kind) {
    case WeaponManager::WEAPONS::DesertEagle: return "DesertEagle";
    case WeaponManager::WEAPONS::Magnum: return "Magnum";
    case WeaponManager::WEAPONS::Remington: return "Remington";
    case WeaponManager::WEAPONS::AK47: return "AK47";
    case WeaponManager::WEAPONS::Rpg: return "Rpg";
  }
  return kNone;
}

bool ParseWeapon(std::string_view name, WeaponManager::WEAPONS& kind) {
  for (WeaponManager::WEAPONS k : kAllWeapons) {
    if (name == WeaponName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

// Empty slots hold a plain Weapon instead of null, and the type "None" is what marks them as not
// owned.
bool Owned(const std::unique_ptr<Weapon>& slot) { return slot && slot->type != kNone; }

}  // namespace

const char* Tolvar::StateName(State s) {
  switch (s) {
    case State::OnFoot: return "onFoot";
    case State::InVehicle: return "inVehicle";
    case State::Dead: return "dead";
  }
  return "onFoot";
}

void Tolvar::InitializeSpecific() {
  eng::GameObject& go = gameObject();
  vehicleData = CharacterVehicleData{};
  cameraObject = CameraManager::activeCamera;
  cameraScript = CameraManager::activeCameraScript;

  if (const int layer = eng::Layers::NameToLayer("Tolvar"); layer >= 0) go.SetLayerRecursively(layer);

  CharacterUserInput* input = go.GetComponent<CharacterUserInput>();
  if (!input) input = &go.AddComponent<CharacterUserInput>();
  controller = input;
  input->Initialize();
  // Enabled every frame from allowInput.
  input->SetEnabled(false);

  availableWeapons = WeaponManager::availableWeapons;
  weapons.clear();
  // One slot for each available weapon, so that an index from SlotOf fits both lists.
  for (size_t i = 0; i < availableWeapons.size(); ++i) weapons.push_back(std::make_unique<Weapon>());
  weapon = nullptr;
  WeaponManager::WEAPONS start{};
  if (!ParseWeapon(characterData.weapon, start)) {
    eng::Log::Error("[Tolvar] The starting weapon \"" + characterData.weapon + "\" is no weapon kind");
  } else if (const int slot = SlotOf(start); slot < 0) {
    eng::Log::Error("[Tolvar] The starting weapon \"" + characterData.weapon + "\" has no slot");
  } else {
    currentWeapon = start;
    weapons[slot] = MakeWeapon(characterData.weapon);
    weapon = weapons[slot].get();
  }
  CountWeapons();

  currentExplosive = characterData.explosive.empty() ? kNone : characterData.explosive;
  // Differs from any named explosive, so UpdateExplosive builds it in the call below. The power
  // starts with both names equal and is built because `power` is still empty.
  previousExplosive = kNone;
  explosive.reset();
  gadgets.clear();
  currentPower = characterData.power.empty() ? kNone : characterData.power;
  previousPower = currentPower;
  warnedPower_ = false;
  UpdateExplosiveAndPower();

  spine = GenericFunctionsScript::FindChild(&go, "mixamorig:Spine1");
  if (eng::GameObject* bone = spine.get()) {
    // The world rotation is kept for Kill, the local one as the pose LateUpdate starts from.
    spineSourceRotation = bone->transform().rotation();
    spineRest_ = bone->transform().localRotation();
  }
  spineTurned_ = false;

  // Relocate repeats this quarter turn after restoring the spawn rotation; the two must stay
  // alike.
  transform().Rotate(eng::Vector3::Up(), -90, eng::Space::World);

  if (eng::GameObject* smoke = Loader::LoadTemplate("Effects/JumpSmoke_Prefab")) {
    smoke->transform().SetParent(&transform(), false);
    smoke->transform().SetLocalPosition({});
    jumpSmoke = smoke;
  }
  if (eng::GameObject* smoke = Loader::LoadTemplate("Effects/LandSmoke_Prefab")) {
    // The jump smoke hangs on the hero and follows him. The landing smoke does not: Update moves
    // it to his feet when he lands, and it stays there as he walks on.
    if (eng::GameObject* effects = engine().Find("Effects")) smoke->transform().SetParent(&effects->transform());
    landSmoke = smoke;
  }

  Scripts::tolvar = this;
  initialized_ = true;
  // Starts the walked distance here, or the first frame would count the way from wherever the
  // position stood before.
  lastPosition_ = transform().position();
  state = State::OnFoot;
}

// Gives a plain Weapon when the kind has no class, so callers can store and use the result without
// a null check.
std::unique_ptr<Weapon> Tolvar::MakeWeapon(const std::string& kind) {
  std::unique_ptr<Weapon> made = Weapon::Create(kind);
  if (!made) {
    eng::Log::Error("[Tolvar] No weapon class \"" + kind + "\"");
    return std::make_unique<Weapon>();
  }
  made->Initialize(characterData, gameObject(), animator.get());
  return made;
}

// Gives -1 for a kind this level's list does not offer; callers must check before indexing.
int Tolvar::SlotOf(WeaponManager::WEAPONS kind) const {
  const auto found = std::find(availableWeapons.begin(), availableWeapons.end(), WeaponName(kind));
  return found == availableWeapons.end() ? -1 : static_cast<int>(found - availableWeapons.begin());
}

void Tolvar::AddWeapon(std::string_view kind) {
  WeaponManager::WEAPONS parsed{};
  const int slot = ParseWeapon(kind, parsed) ? SlotOf(parsed) : -1;
  if (slot < 0) {
    eng::Log::Warning("[Tolvar] AddWeapon: \"" + std::string(kind) + "\" has no weapon slot");
    return;
  }
  // A weapon already built in its slot is only reset: the one in hand stays in hand and no switch
  // sound plays.
  if (weapons[slot]->initialized) {
    weapons[slot]->ResetWeapon(false);
    return;
  }
  if (weapon) weapon->SetWeaponActive(false);
  weapons[slot] = MakeWeapon(std::string(kind));
  // `weapon` merely borrows the slot's object, so it must be set again once that object is
  // replaced; currentWeapon has to follow, as Update passes it to RemoveWeapon.
  weapon = weapons[slot].get();
  currentWeapon = parsed;
  CountWeapons();
  PlaySound(kSwitchWeaponSound);
}

void Tolvar::RemoveWeapon(WeaponManager::WEAPONS kind) {
  // A kind without a slot gives -1 and falls under the check below, as does a weapon that is not
  // the one in hand.
  const int slot = SlotOf(kind);
  // The pistol has no weapon below it: it stays in hand, empty, rather than leave the hero unarmed.
  if (slot <= 0 || weapons[slot].get() != weapon) return;
  weapon->Destroy();
  weapons[slot] = std::make_unique<Weapon>();
  // Walks down to the nearest owned weapon and stops at slot 0 whether that is owned or not. With
  // slots 1 and 2 empty, losing slot 3 tries 2, then 1, and ends at 0.
  int below = slot - 1;
  while (below > 0 && !Owned(weapons[below])) --below;
  weapon = weapons[below].get();
  ParseWeapon(availableWeapons[below], currentWeapon);
  weapon->SetWeaponActive(true);
  CountWeapons();
  PlaySound(kSwitchWeaponSound);
}

// Expects a valid slot. Given the slot already in hand, it puts the weapon away and draws it
// again, which PreviousWeapon makes use of.
void Tolvar::SwitchTo(int slot) {
  if (weapon) weapon->SetWeaponActive(false);
  weapon = weapons[slot].get();
  weapon->SetWeaponActive(true);
  ParseWeapon(availableWeapons[slot], currentWeapon);
  PlaySound(kSwitchWeaponSound, 1.0f);
}

void Tolvar::NextWeapon() {
  const int count = static_cast<int>(weapons.size());
  const int i = currentSlot();
  if (i < 0) return;
  int target = i;
  // Phones go round past the last slot, other platforms stop there. With slots 0 and 3 of 5 owned
  // and 3 in hand, a phone tries 4, then 0, and takes 0; elsewhere only 4 is tried and nothing
  // changes.
  if (GameData::mobile) {
    for (int step = 1; step < count; ++step) {
      const int j = (i + step) % count;
      if (Owned(weapons[j])) {
        target = j;
        break;
      }
    }
  } else {
    if (i == count - 1) return;
    for (int j = i + 1; j < count; ++j) {
      if (Owned(weapons[j])) {
        target = j;
        break;
      }
    }
  }
  if (target == i) return;
  SwitchTo(target);
}

void Tolvar::PreviousWeapon() {
  const int i = currentSlot();
  // The lowest slot is the end on phones too: going round is left to NextWeapon.
  if (i <= 0) return;
  int target = i;
  for (int j = i - 1; j >= 0; --j) {
    if (Owned(weapons[j])) {
      target = j;
      break;
    }
  }
  // Even with nothing below, the weapon in hand is drawn again.
  SwitchTo(target);
}

void Tolvar::CountWeapons() {
  amountOfWeapons = static_cast<int>(std::count_if(weapons.begin(), weapons.end(), Owned));
}

void Tolvar::AddGadget(std::string_view kind) {
  // A gadget is known by its type, which Gadget::Create sets to the kind. Collecting it again
  // resets and reactivates the one in the list, so the list holds one of a kind.
  for (auto& gadget : gadgets) {
    if (gadget->type == kind) {
      gadget->ResetGadget();
      gadget->SetGadgetActive(true);
      return;
    }
  }
  std::unique_ptr<Gadget> made = Gadget::Create(kind);
  if (!made) {
    eng::Log::WarningOnce("[Tolvar] AddGadget: no gadget of the kind \"" + std::string(kind) + "\" is built yet");
    return;
  }
  // The gadget receives the hero's own data and weapon list by reference. It is not activated
  // here: gadgetActive starts false unless the gadget's class sets it.
  made->Initialize(characterData, weapons);
  gadgets.push_back(std::move(made));
}

void Tolvar::EnterBulletTime() {
  isInBulletTime = true;
  PlaySound("Interface/GadgetBulletTime");
  ApplyCameraPreset("TolvarBulletTime");
  eng::Time& time = engine().time();
  // Time scale and physics step belong to the engine and outlast the hero, so they are changed as
  // a pair and any way out of play has to pass through ExitBulletTime.
  time.SetTimeScale(kTimeScaleBulletTime);
  time.SetFixedDeltaTime(kPhysicsStepBulletTime);
}

void Tolvar::ExitBulletTime() {
  isInBulletTime = false;
  ApplyCameraPreset("Tolvar");
  eng::Time& time = engine().time();
  time.SetTimeScale(1.0f);
  time.SetFixedDeltaTime(kPhysicsStepNormal);
}

DamageResult Tolvar::Damage(const ProjectileData& shot, const HitData& hit) {
  (void)hit;
  // Once dead the figure takes no more: the body is not hurt again and never dies twice.
  if (characterData.playerDead) return HitOutcome(false, shot.damage);
  // God mode spares the health but not the rest: the hit animation and sound still play.
  if (!characterData.godMode) {
    characterData.health -= shot.damage;
    damageTaken += shot.damage;
  }
  if (characterData.maxHealth != 0) characterData.healthAsPercentage = characterData.health / characterData.maxHealth;
  // Drawn once for both animation and sound, so that "Hit3" goes with "TolvarHit3".
  const int n = eng::Random::Range(1, 5);
  if (characterData.health <= 0) {
    // Owning the "Pigeon" turns a fatal hit into a Respawn, and the shooter gets the same outcome
    // as for a hit that was survived.
    if (TolvarHooks::Get().gadgetOwned("Pigeon")) {
      Respawn();
      return HitOutcome(false, shot.damage);
    }
    Kill();
    return HitOutcome(true, shot.damage);
  }
  if (eng::Animator* a = animator.get()) a->Play("Hit" + std::to_string(n), 0);
  PlaySound("Characters/Tolvar/TolvarHit" + std::to_string(n));
  return HitOutcome(false, shot.damage);
}

void Tolvar::Respawn() {
  characterData.health = characterData.maxHealth;
  characterData.healthAsPercentage = 1;
  const eng::Vector3 at = transform().position();
  eng::Vector3 to = at + eng::Vector3(0, 100, 0);
  if (auto* world = engine().GetSystem<eng::PhysicsWorld>()) {
    // Looks for a ceiling from 2 above the hero and puts him 2 below what it finds. From height 0
    // under a roof at 12 he goes to 10; under open sky he goes to 100.
    eng::RayQuery up{at + eng::Vector3(0, 2, 0), eng::Vector3::Up(), 100, static_cast<uint32_t>(layerMask)};
    if (auto found = world->Raycast(up)) to = found->point - eng::Vector3(0, 2, 0);
  }
  transform().SetPosition(to);
  // Moves along with him so that the lift is not counted as distance walked. Relocate does the
  // same.
  lastPosition_ = to;
  TolvarHooks::Get().fade("FadeWhiteFlash");
  PlaySound("Interface/GadgetHolyPigeon");
}

void Tolvar::Kill() {
  // A second call must not add another rigid body and collider or fail the mission twice.
  if (characterData.playerDead) return;
  if (isInBulletTime) ExitBulletTime();
  characterData.playerDead = true;
  state = State::Dead;
  // The weapons are shut down but stay in their slots, so `weapon` still points at a live object
  // after death.
  for (auto& slot : weapons) {
    if (slot->initialized) slot->Destroy();
  }
  const std::string n = std::to_string(eng::Random::Range(1, 5));
  if (eng::Animator* a = animator.get()) {
    // The death animation plays on layer 0; layer 1 at full weight could cover it.
    if (a->layerCount() > 1) a->SetLayerWeight(1, 0);
    a->SetBool("Death" + n, true);
    a->Play("TolvarDeath" + n, 0);
    a->applyRootMotion = false;
  }
  PlaySound("Characters/Tolvar/TolvarDeath" + n);

  eng::GameObject& go = gameObject();
  LeaveWalkingParts();
  if (eng::GameObject* bone = spine.get()) bone->transform().SetRotation(spineSourceRotation);
  // Physics carries the figure from here on. With its rotation frozen it drops without toppling,
  // and the fall is left to the animation.
  auto& body = go.AddComponent<eng::Rigidbody>();
  body.SetInterpolation(eng::RigidbodyInterpolation::Interpolate);
  body.SetConstraints(eng::kFreezeRotation);
  go.AddComponent<eng::BoxCollider>().SetCenter({0, 0.5f, 0});

  TolvarHooks::Get().failMission();
}

void Tolvar::Relocate() {
  transform().SetPositionAndRotation(spawnData.position, spawnData.rotation);
  transform().Rotate(eng::Vector3::Up(), -90, eng::Space::World);
  // A fall from the city must not carry its speed to the spawn point.
  if (CharacterMotor* motor = characterMotor.get()) motor->movement.velocity = {};
  lastPosition_ = transform().position();
  TolvarHooks::Get().fade("FadeWhiteFlash");
}

void Tolvar::ChangeSkin(const std::string& skinName) {
  std::shared_ptr<eng::Texture> texture = Loader::LoadTexture("Tolvar/Tolvar" + skinName + "_Texture");
  // An unknown skin leaves the present texture on.
  if (!texture) return;
  if (auto* renderer = gameObject().GetComponentInChildren<eng::Renderer>(true)) renderer->material().texture = texture;
}

// "Step" comes back unchanged and "Step_5" becomes "Step" plus a number drawn with Range(1, 5).
// "Step_x", "Step_5a" and "Step_1" give an empty string, which PlaySFX reports. The first "_"
// splits the name, so "Big_Step_3" is refused as well.
std::string Tolvar::SoundVariant(std::string_view name) {
  const size_t split = name.find('_');
  if (split == std::string_view::npos) return std::string(name);
  const std::string_view countText = name.substr(split + 1);
  int count = 0;
  const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // The second test demands that the number fill the whole rest of the name, since from_chars
  // alone would accept "5a" as 5.
  if (error != std::errc() || end != countText.data() + countText.size() || count < 2) return {};
  return std::string(name.substr(0, split)) + std::to_string(eng::Random::Range(1, count));
}

void Tolvar::PlaySFX(const std::string& soundEffect) {
  const std::string name = SoundVariant(soundEffect);
  if (name.empty()) {
    eng::Log::WarningOnce("[Tolvar] PlaySFX: \"" + soundEffect + "\" needs a whole count of 2 or more after the \"_\"");
    return;
  }
  PlaySound("Characters/Tolvar/" + name);
}

void Tolvar::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject& volume = other.gameObject();
  TolvarHooks& hooks = TolvarHooks::Get();
  if (volume.CompareTag(CharacterMissionData::missionGetterTag)) {
    // The mission's data is handed over before its getter is switched on.
    hooks.setMissionData(volume);
    hooks.updateMissionGetter(true);
    missionGetter_ = &volume;
  } else if (volume.CompareTag("Dynamite")) {
    hooks.updateDynamitePlaceButton(true);
    currentDynamite = &volume;
  }
}

void Tolvar::OnTriggerExit(eng::Collider& other) {
  eng::GameObject& volume = other.gameObject();
  if (volume.CompareTag(CharacterMissionData::missionGetterTag)) {
    LeaveMissionGetter();
  } else if (volume.CompareTag("Dynamite")) {
    LeaveDynamite();
  }
}

void Tolvar::LeaveMissionGetter() {
  // The remembered volume doubles as a flag: leaving, being hidden and being destroyed can follow
  // one another, and the hook is told once. LeaveDynamite works alike.
  if (!missionGetter_) return;
  missionGetter_ = {};
  TolvarHooks::Get().updateMissionGetter(false);
}

void Tolvar::LeaveDynamite() {
  if (!currentDynamite) return;
  currentDynamite = {};
  TolvarHooks::Get().updateDynamitePlaceButton(false);
}

void Tolvar::OnDisable() {
  // Hidden by a vehicle or gone: the hero is no longer in any volume, and no volume will say so.
  LeaveMissionGetter();
  LeaveDynamite();
}

void Tolvar::OnEnable() {
  if (!initialized_) return;
  // Shown again by the vehicle it left. However the vehicle let it go (even while input was off, as
  // when a burning vehicle throws it out at a mission's end), the hero is on foot now.
  vehicleData.isInVehicle = false;
  if (!characterData.playerDead) state = State::OnFoot;
  // LateUpdate does not run while the hero is hidden, so without this the whole ride would count
  // as walked.
  lastPosition_ = transform().position();
  if (!allowInput) return;
  if (eng::Animator* a = animator.get(); a && weapon) a->SetBool(weapon->type, true);
}

void Tolvar::Update() {
  if (!initialized_) return;
  CharacterMotor* motor = characterMotor.get();
  CharacterInputController* input = controller.get();
  const bool paused = Data::pause;
  // Set anew on each frame, so a pause needs no event at its end. With allowInput off, only the
  // input component is disabled and the frame goes on.
  if (motor) motor->SetEnabled(!paused);
  if (input) input->SetEnabled(!paused && allowInput);
  if (paused || !motor || !input) return;

  motor->inputJump = input->jump;
  const bool grounded = motor->IsGrounded();
  eng::Animator* a = animator.get();
  if (a) a->applyRootMotion = !grounded;
  if (grounded && input->jump) {
    PlaySound("Characters/Tolvar/TolvarJump");
    if (eng::GameObject* smoke = jumpSmoke.get()) ObjectExtensions::PlayInChildren(*smoke);
  }
  if (a) {
    UpdateMovementAnimation();
    // "Jump" still holds the state of the frame before, so finding it true on the ground marks the
    // moment of landing. Setting it further down must stay after this check.
    if (a->GetBool("Jump") && grounded) {
      PlaySound("Characters/Tolvar/TolvarLand");
      if (eng::GameObject* smoke = landSmoke.get()) {
        smoke->transform().SetPosition(transform().position());
        ObjectExtensions::PlayInChildren(*smoke);
      }
    }
    a->SetBool("Jump", !grounded);
    a->SetBool("Fire3", input->dive);
  }

  if (input->previousPrimary) PreviousWeapon();
  if (input->nextPrimary) NextWeapon();

  UpdateAutoAim();

  if (weapon) {
    const bool fired = weapon->Update(input->primaryFire, &hitData_);
    // The frame that fires the last round keeps the weapon; the next one that does not fire drops
    // it. The `initialized` check keeps an empty slot's plain Weapon out of this.
    if (!fired && weapon->initialized && weapon->ammo == 0) RemoveWeapon(currentWeapon);
  }

  // Real time, so that slow motion does not slow the meter's own drain and refill.
  UpdateBulletTime(engine().time().unscaledDeltaTime());
  UpdateExplosiveAndPower();
  UpdateAim();

  if (transform().position().y <= kRelocateHeight) Relocate();

  UpdateVehicleData();
  // One key does two things: a vehicle within reach wins over a charge to be placed.
  // UpdateVehicleData has just run, so the answer belongs to this frame.
  if (input->use && vehicleData.canEnterVehicle) {
    input->Reset();
    // The vehicle hides the hero, whose frame then stops: bullet time would never end.
    if (isInBulletTime) ExitBulletTime();
    eng::GameObject* vehicle = vehicleData.vehicle.get();
    // The hero counts as inside only if the hook agrees. When it refuses, his state and vehicle
    // data stay as they were on foot.
    vehicleData.isInVehicle = vehicle && TolvarHooks::Get().enterVehicle(*vehicle, gameObject());
    if (vehicleData.isInVehicle) {
      PlaySound("Interface/VehicleExit");
      vehicleData.canEnterVehicle = false;
      state = State::InVehicle;
    }
  } else if (input->use && currentDynamite) {
    // The use key stands for the HUD's place button, through the interface's button table.
    TolvarHooks::Get().pressButton(Dynamite::kPlaceButton);
  }
}

void Tolvar::UpdateAutoAim() {
  CharacterInputController* input = controller.get();
  // Turns the hero only while he aims or fires and is on foot.
  if (!characterData.autoAim || !input || !(input->isAiming || input->primaryFire) || vehicleData.isInVehicle) return;
  eng::GameObject* camera = cameraObject.get();
  if (!camera) camera = CameraManager::activeCamera.get();
  if (!camera) return;
  eng::GameObject* enemy = TolvarHooks::Get().autoAimEnemy(*camera, 50, 2);
  if (!enemy) return;
  const eng::Transform& view = camera->transform();
  const eng::Vector3 toEnemy = enemy->transform().position() - view.position();
  // Angle has no sign, so the camera's right side supplies it: an enemy level with the camera and
  // 10 degrees to its left gives -10. Only the hero is turned here, about the vertical axis.
  float angle = eng::Vector3::Angle(toEnemy, view.forward());
  if (eng::Vector3::Dot(toEnemy, view.right()) < 0) angle = -angle;
  transform().Rotate(eng::Vector3::Up(), angle, eng::Space::World);
}

void Tolvar::UpdateBulletTime(float unscaledDelta) {
  CharacterInputController* input = controller.get();
  const bool held = input && input->bulletTime;
  float& meter = characterData.bulletTimeAsPercentage;
  // Starting takes more than 0.1 of the meter, while stopping waits until it is below 0.01. The
  // gap keeps a held button from switching bullet time on and off around an empty meter.
  if (meter > 0.1f && held && !isInBulletTime && !vehicleData.isInVehicle) EnterBulletTime();
  if (isInBulletTime && (!held || meter < 0.01f)) ExitBulletTime();
  if (!isInBulletTime) {
    meter = std::min(1.0f, meter + kMeterRefillPerSecond * unscaledDelta);
  } else {
    meter = std::max(0.0f, meter - kMeterDrainPerSecond * unscaledDelta);
    // Blasts write to this same field, so clearing it on every frame of bullet time holds the
    // camera still.
    if (CameraData* camera = CameraManager::activeCameraData()) camera->shakeIntensity = 0;
  }
}

void Tolvar::UpdateExplosiveAndPower() {
  UpdateExplosive();
  UpdatePowerAndGadgets();
}

void Tolvar::BuildPower() {
  if (power) power->Destroy();
  // For an unknown kind `power` stays empty and the build is tried again on the next frame;
  // warnedPower_ keeps those repeats out of the log.
  power = Power::Create(currentPower);
  if (power) {
    power->Initialize(gameObject());
  } else if (!warnedPower_) {
    warnedPower_ = true;
    eng::Log::WarningOnce("[Tolvar] No power of the kind \"" + currentPower + "\"; the hero carries none");
  }
  previousPower = currentPower;
}

void Tolvar::UpdatePowerAndGadgets() {
  // The empty check makes the first build, the name check a later change of power.
  if (!power || currentPower != previousPower) BuildPower();
  // Built at set-up, driven from the first frame on.
  if (!initialized_) return;
  CharacterInputController* input = controller.get();
  if (power) power->Update(input && input->powerOn);
  // Gadgets are updated whether active or not, so a gadget has to look at gadgetActive itself.
  for (auto& gadget : gadgets) gadget->Update();
}

void Tolvar::UpdateExplosive() {
  if (currentExplosive != previousExplosive) {
    if (explosive) explosive->Destroy();
    explosive = currentExplosive == kNone ? nullptr : Explosive::Create(currentExplosive);
    if (explosive) {
      explosive->Initialize(gameObject());
    } else if (currentExplosive != kNone) {
      eng::Log::WarningOnce("[Tolvar] \"" + currentExplosive + "\" is no explosive kind; the hero carries none");
    }
    // Stored even when nothing was built: an unknown explosive is tried once and not again until
    // the name changes, unlike the power.
    previousExplosive = currentExplosive;
  }
  CharacterInputController* input = controller.get();
  // The explosive is built at set-up, before any frame: it throws only from the frames of play.
  if (explosive && initialized_) explosive->Update(input && input->secondaryFire, hitData_);
}

void Tolvar::UpdateAim() {
  HitData& hit = hitData_;
  // Cleared first, so that a ray that meets nothing leaves no target from the frame before.
  hit.result = false;
  hit.position = {};
  hit.distance = 0;
  hit.gameObject = {};
  const eng::Vector3 muzzle = weapon ? weapon->bulletOrigin() : transform().position();
  eng::Vector3 origin, direction;
  const CameraData* cameraData = CameraManager::activeCameraData();
  // Under this camera preset the aim follows the weapon's own barrel; otherwise it follows the
  // middle of the camera's view.
  if (cameraData && cameraData->settings == "TolvarReverse") {
    origin = muzzle;
    direction = weapon ? weapon->bulletDirection() : transform().forward();
  } else {
    eng::GameObject* camera = cameraObject.get();
    if (!camera) camera = CameraManager::activeCamera.get();
    if (!camera) {
      GameData::currentObjectUnderMouse = {};
      return;
    }
    origin = camera->transform().position();
    direction = camera->transform().forward();
  }
  auto* world = engine().GetSystem<eng::PhysicsWorld>();
  if (world && direction.SqrMagnitude() > 0) {
    // Kept between frames so that its storage is reused instead of allocated for every aim.
    static thread_local std::vector<eng::RaycastHit> hits;
    world->RaycastAll({origin, direction, kAimRange, static_cast<uint32_t>(layerMask)}, hits);
    // The first hit that is not the hero's own wins, so the loop relies on RaycastAll listing them
    // from near to far.
    for (const eng::RaycastHit& h : hits) {
      eng::GameObject* object = h.gameObject();
      // The hero's own colliders (his capsule, a weapon's) would make him shoot himself.
      if (!object || object->transform().IsChildOf(transform())) continue;
      hit.result = true;
      hit.position = h.point;
      // Measured from the muzzle, where the shot starts, and not from the camera, where the ray
      // did.
      hit.distance = eng::Vector3::Distance(h.point, muzzle);
      hit.gameObject = object;
      break;
    }
  }
  GameData::currentObjectUnderMouse = hit.gameObject;
}

void Tolvar::UpdateVehicleData() {
  // Reset before the searches, so that each early return below leaves no vehicle to enter.
  vehicleData.canEnterVehicle = false;
  vehicleData.vehicle = {};
  vehicleData.name.clear();
  vehicleData.type = "Vehicle";
  TolvarHooks& hooks = TolvarHooks::Get();
  eng::GameObject* vehicle = hooks.closestVehicle(transform().position());
  if (!vehicle) return;
  auto* world = engine().GetSystem<eng::PhysicsWorld>();
  if (!world) return;
  const eng::Vector3 from = transform().position() + eng::Vector3::Up();
  const eng::Vector3 towards = vehicle->transform().position() - from;
  // A zero vector has no direction to normalize or trace.
  if (towards.SqrMagnitude() == 0) return;
  vehicleData.ray = {from, towards.Normalized()};
  // Checks the line of sight: a wall in between is hit first and belongs to another object.
  auto found = world->Raycast({from, towards, 50, static_cast<uint32_t>(vehicleData.layerMask)});
  bool seen = false;
  if (found) {
    vehicleData.rayCastHit = *found;
    eng::GameObject* part = found->gameObject();
    // The ray usually meets some part of the vehicle, so the hit is traced up to its topmost
    // parent in that layer before comparing.
    seen = part && GenericFunctionsScript::FindTopParentInCurrentLayer(part, part->layer()) == vehicle;
  }
  const eng::Transform& vt = vehicle->transform();
  const std::string tag = vt.childCount() > 0 ? vt.GetChild(0)->gameObject().tag() : std::string();
  // `seen` must stay first: it is true only if the ray hit something, and `found` may not be read
  // otherwise.
  if (!seen || found->distance > vehicleData.canEnterRange || tag == "DontEnter") return;
  vehicleData.canEnterVehicle = true;
  vehicleData.vehicle = vehicle;
  const std::string& name = vehicle->name();
  // Drops the last 7 characters: a name of 10 keeps its first 3, and one of 7 or fewer becomes
  // empty.
  vehicleData.name = name.size() > 7 ? name.substr(0, name.size() - 7) : std::string();
  vehicleData.type = hooks.vehicleType(*vehicle);
}

void Tolvar::LateUpdate() {
  if (!initialized_ || Data::pause) return;
  UpdateWalkedDistance();
  eng::GameObject* bone = spine.get();
  if (!bone) return;
  CameraScript* camera = cameraScript.get();
  if (!camera) camera = CameraManager::activeCameraScript.get();
  const float pitch = camera ? camera->mouseSettings.y : 0.0f;
  eng::Transform& t = bone->transform();
  // The turn is relative to the pose: when nothing posed the bone again since the last turn, start
  // from the pose before that turn, or the turns would add up frame after frame.
  eng::Quaternion pose = t.localRotation();
  if (spineTurned_ && pose == spineWritten_) pose = spineRest_;
  // Remembers the pose without the turn. With the pitch held at 10 and no animation running, the
  // bone stays turned by 10 on each frame instead of reaching 20 and 30.
  spineRest_ = pose;
  t.SetLocalRotation(pose * eng::Quaternion::AngleAxis(-pitch, eng::Vector3::Right()));
  // Read back from the transform, so that the next frame compares with exactly what was stored,
  // rounding included.
  spineWritten_ = t.localRotation();
  spineTurned_ = true;
}

void Tolvar::UpdateWalkedDistance() {
  const eng::Vector3 now = transform().position();
  if (!characterData.playerDead && !vehicleData.isInVehicle)
    distanceWalked += eng::Vector3::Distance(now, lastPosition_);
  // Updated even when the distance is not counted, or the skipped stretch would be added in one
  // leap later.
  lastPosition_ = now;
}

void Tolvar::OnDestroy() {
  // Leaving the level or dying in bullet time must not leave the world slowed.
  if (isInBulletTime) ExitBulletTime();
  LeaveMissionGetter();
  LeaveDynamite();
  // Only the registered hero clears the entry; if another has taken his place by now, that one
  // stays.
  if (Scripts::tolvar.get() == this) Scripts::tolvar.reset();
}

void Tolvar::PlaySound(const std::string& name, float volume) const {
  // Without an audio manager the hero is simply silent; callers need not check.
  if (Scripts::audioManager) Scripts::audioManager->PlaySFX(name, volume);
}

void Tolvar::ApplyCameraPreset(const std::string& preset) {
  // With no active camera script the preset is skipped, while the time changes of bullet time
  // still apply.
  if (CameraManager::activeCameraScript) CameraManager::UpdateSettings(preset);
}

}  // namespace tolvar
