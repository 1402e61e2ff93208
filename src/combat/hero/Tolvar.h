#pragma once
// The hero: the walking figure the player drives. On top of every figure's movement it holds the
// weapon slots and switches between them, carries an explosive kind, a power and the gadgets picked up
// in this life, runs bullet time (a slowed world fed by a meter that drains while it runs and refills
// while it does not), aims by a ray from the camera, turns towards an enemy in the sights when
// auto-aim is on, looks for a vehicle in reach and gets in, reacts to hits, dies (the figure becomes a
// body and the mission fails) or is rescued by the pigeon, and goes back to its spawn point when it
// falls out of the city. One hero exists per level; it registers itself as Scripts::tolvar.
//
// Slots: one per kind of WeaponManager::availableWeapons at set-up (the pistol, "Remington", "AK47",
// "Rpg"); an empty slot holds a bare weapon of type "None". The pistol in slot 0 is never thrown away:
// when it runs dry it stays in hand, empty, until a pick-up refills it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat/cameras/CameraScript.h"
#include "combat/characters/Character.h"
#include "combat/characters/CharacterRecords.h"
#include "combat/explosions/Explosive.h"
#include "combat/hero/Gadget.h"
#include "combat/powers/Power.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponManager.h"
#include "platform/physics/PhysicsListener.h"

namespace tolvar {

class Tolvar : public Character, public eng::PhysicsListener {
 public:
  // Where the hero is, for the play-state report.
  enum class State { OnFoot, InVehicle, Dead };

  static constexpr float kTimeScaleBulletTime = 0.1f;
  static constexpr float kPhysicsStepBulletTime = 0.002f;
  static constexpr float kPhysicsStepNormal = 0.02f;
  static constexpr float kMeterRefillPerSecond = 0.1f;
  static constexpr float kMeterDrainPerSecond = 0.25f;
  static constexpr float kAimRange = 500;
  static constexpr float kRelocateHeight = -25;
  static constexpr const char* kSwitchWeaponSound = "Characters/Tolvar/TolvarSwitchWeapon";

  CharacterVehicleData vehicleData;
  int amountOfWeapons = 1;  // slots whose weapon type is not "None"
  std::vector<std::unique_ptr<Weapon>> weapons;
  Weapon* weapon = nullptr;      // the one in hand, owned by its slot
  std::unique_ptr<Power> power;  // built from currentPower
  std::vector<std::unique_ptr<Gadget>> gadgets;
  std::unique_ptr<Explosive> explosive;  // thrown with the second fire button; none for "None"
  WeaponManager::WEAPONS currentWeapon = WeaponManager::WEAPONS::DesertEagle;
  std::vector<std::string> availableWeapons;  // the weapon kinds in slot order
  // Explosive and power kinds now and when their objects were last built; "None" carries nothing.
  std::string currentExplosive = "None";
  std::string previousExplosive = "None";
  std::string currentPower = "None";
  std::string previousPower = "None";
  bool isInBulletTime = false;
  eng::Handle<eng::GameObject> cameraObject;
  eng::Handle<CameraScript> cameraScript;
  eng::Handle<eng::GameObject> spine;
  eng::Quaternion spineSourceRotation;  // world rotation at set-up
  eng::Handle<eng::GameObject> jumpSmoke;
  eng::Handle<eng::GameObject> landSmoke;

  // The dynamite spot whose volume the hero stands in.
  inline static eng::Handle<eng::GameObject> currentDynamite;

  // For the play-state report, over every life of the level: the length of the path walked on foot
  // (the root's movement from frame to frame while alive and not driving) and where the hero is.
  inline static float distanceWalked = 0;
  inline static float damageTaken = 0;  // health the hits took, summed (none in god mode)
  inline static State state = State::OnFoot;
  static void ResetReport() {
    distanceWalked = 0;
    damageTaken = 0;
    state = State::OnFoot;
  }
  static const char* StateName(State s);

  void InitializeSpecific() override;

  // A weapon picked up or bought, by kind name. Owned already: one magazine more and nothing else.
  // Otherwise it is made in its slot and taken in hand.
  void AddWeapon(std::string_view kind);
  // Throws the weapon in hand away and takes the owned weapon in the highest slot below it. The
  // pistol's slot is never emptied.
  void RemoveWeapon(WeaponManager::WEAPONS kind);
  void NextWeapon();
  void PreviousWeapon();
  void CountWeapons();
  // A gadget picked up, by kind name: an owned one is reset and switched on, a new one is made.
  void AddGadget(std::string_view kind);
  void EnterBulletTime();
  void ExitBulletTime();
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // The pigeon's rescue: full health and lifted out of harm.
  void Respawn();
  // The hero dies: weapons thrown away, a death animation, the figure becomes a plain body and the
  // mission fails. Runs once; later calls do nothing.
  void Kill();
  // Back to the spawn point.
  void Relocate();
  void ChangeSkin(const std::string& skinName);
  // Clip event: "Footstep_5" plays one of "Footstep1".."Footstep4".
  void PlaySFX(const std::string& soundEffect) override;

  // The slot of a weapon kind in availableWeapons, -1 when it has none.
  int SlotOf(WeaponManager::WEAPONS kind) const;
  int currentSlot() const { return SlotOf(currentWeapon); }
  // What the aim ray found this frame.
  const HitData& aimHit() const { return hitData_; }
  // The sound name a clip event's name stands for ("Footstep_5" → "Footstep" + 1..4); empty when its
  // count is not a whole number of at least 2.
  static std::string SoundVariant(std::string_view name);

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend void RegisterHeroTypes(eng::TypeRegistry& registry);

  std::unique_ptr<Weapon> MakeWeapon(const std::string& kind);
  void SwitchTo(int slot);
  void UpdateBulletTime(float unscaledDelta);
  void UpdateAim();
  void UpdateAutoAim();
  void UpdateVehicleData();
  void UpdateExplosiveAndPower();
  void UpdateExplosive();
  // Builds the power again when its kind changed, then drives it and the gadgets for this frame.
  void UpdatePowerAndGadgets();
  void BuildPower();
  void UpdateWalkedDistance();
  void PlaySound(const std::string& name, float volume = 1.0f) const;
  void ApplyCameraPreset(const std::string& preset);
  void LeaveMissionGetter();
  void LeaveDynamite();

  bool initialized_ = false;
  eng::Handle<eng::GameObject> missionGetter_;  // the mission getter's volume the hero stands in
  eng::Vector3 lastPosition_;
  // The spine's local rotation after the late turn, to tell whether the animator posed it again.
  eng::Quaternion spineRest_;
  eng::Quaternion spineWritten_;
  bool spineTurned_ = false;
  bool warnedPower_ = false;
};

// Registers Tolvar with its field table (and the classes it builds on).
void RegisterHeroTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
