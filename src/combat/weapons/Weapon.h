#pragma once
// A hand-held gun carried by a figure: the player's pistol, shotgun, rifle and rocket launcher, and
// every armed enemy's gun. It reads its tuning from Shared "Weapons" under its kind, mounts its model
// in the owner's hand, and while the owner holds fire it spends rate-of-fire time, launches its
// pellets through the projectile manager with a random spread, plays its flash, shells, camera shake
// and sound, and counts ammunition. A weapon is a plain object owned by its figure; an empty slot of
// the hero's inventory holds a bare Weapon of type "None" that was never initialised.
//
// A weapon whose set-up failed (a missing data key or template) or whose model has no muzzle point
// never fires: Update returns false, and nothing it does crashes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat/characters/CharacterData.h"
#include "combat/projectiles/HitData.h"
#include "core/data/Dictionary.h"
#include "platform/animation/Animator.h"
#include "platform/base/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Weapon {
 public:
  Weapon() = default;
  Weapon(const Weapon&) = delete;
  Weapon& operator=(const Weapon&) = delete;
  virtual ~Weapon() = default;

  // A new weapon of the class of that name ("DesertEagle", "Magnum", "Remington", "AK47", "Rpg",
  // "EnemyWeapon", or "Weapon" for an empty slot); nullptr for any other name.
  static std::unique_ptr<Weapon> Create(std::string_view className);

  CharacterData characterData;  // the owner's record at initialisation
  eng::Handle<eng::GameObject> parent;
  eng::Handle<eng::Animator> animator;
  eng::Handle<eng::GameObject> camera;  // the active camera at initialisation
  eng::Handle<eng::GameObject> weaponModel;
  eng::Handle<eng::GameObject> muzzleObject;
  std::vector<eng::Handle<eng::ParticleSystem>> muzzleFlashEmitters;
  bool muzzleFlashAvailable = true;
  eng::Handle<eng::GameObject> shellObject;
  std::vector<eng::Handle<eng::ParticleSystem>> shellEmitters;
  bool shellAvailable = true;
  Dictionary weaponData;   // Shared "Weapons" → the kind
  eng::Vector3 direction;  // of the last shot
  float accuracyAngle = 35;
  bool initialized = false;
  std::string type = "None";  // the kind; also the owner's animation boolean for holding it
  std::string prefab = "None";
  bool searchModel = false;
  float rof = 0.1f;  // seconds left until the next shot may leave
  float sourceRof = 0.1f;
  float rofTime = 0;
  std::string projectile = "DefaultBullet";
  int amount = 1;
  int burst = 1;
  int sourceBurst = 1;
  float burstRof = 0.1f;
  bool burstFire = false;
  float accuracy = 1;
  float recoil = 0;
  float shake = 1;
  int ammo = 30;
  bool unlimitedAmmo = false;
  std::string muzzleFlash;
  std::string shell;
  std::string sound = "Default";

  // Reads the kind's data, mounts the model on the owner's hand, finds the muzzle and shell points
  // and their effects; a player's weapon starts shown, any other is held as its kind is. A data error is logged and
  // leaves the weapon uninitialised.
  void Initialize(const CharacterData& ownerData, eng::GameObject& owner, eng::Animator* ownerAnimator);
  // Shows or hides the model and sets the owner's holding boolean.
  void SetWeaponActive(bool state);
  // Sets only the holding boolean, and only when the owner's animator has one for this kind: the
  // animator of a computer-driven figure holds a pistol in one hand and a rifle in both.
  void SetHoldingPose(bool state);
  // true: a full magazine; false: one magazine more.
  void ResetWeapon(bool state);
  // Where and along which direction a shot leaves (the muzzle); without a muzzle the model's placement,
  // without a model the owner's.
  eng::Vector3 bulletOrigin() const;
  eng::Vector3 bulletDirection() const;
  // Called every frame by the owner. True when a shot left this frame.
  bool Update(bool fire, const HitData* hitData);
  // Whether a shot would leave if Update(true, ...) ran now, deltaTime after the last frame: owners
  // that aim by a ray cast it only then.
  bool ShotDue(float deltaTime) const;
  // The empty gun is thrown away: it leaves the hand as a physical body and goes 3 s later. It never
  // fires again (initialized turns false).
  void Destroy();

  // True when the weapon is set up and has a muzzle, so it can fire.
  bool ready() const { return initialized && muzzleFlashAvailable; }

  // The class name, which is also the data key of the player's kinds.
  virtual std::string_view className() const { return "Weapon"; }

 protected:
  virtual void InitializeSpecific() {}
  virtual void UpdateEffects();
  virtual void FireWeapon(const HitData& hitData);

 private:
  // Reads every key of the kind's data into the fields; a missing key or a value of the wrong kind
  // throws DataError and leaves the fields as they were.
  void ReadData();
  // Mounts the model in the hand and finds its muzzle and shell points. False, with the reason in
  // setUpFault_, when the hand or the model is missing.
  bool MountModel();
  void LoadMuzzleFlash();
  void LoadShells();
  bool isPlayer() const { return !characterData.AI; }
  void SetAnimatorBool(std::string_view name, bool value) const;
  void RestartUpperBody() const;
  eng::Vector3 ShotDirection(const HitData& hitData) const;
  // The camera remembered at set-up, or the level's active one when that camera is gone.
  eng::GameObject* View() const;
  // Logs once per weapon why a weapon asked to fire cannot.
  void ReportCannotFire() const;

  std::string setUpFault_;  // why Initialize stopped; empty when it did not
  bool thrown_ = false;     // Destroy ran
  mutable bool reportedCannotFire_ = false;
};

// The player's kinds: the class name is the kind's data key.
class DesertEagle : public Weapon {
 public:
  std::string_view className() const override { return "DesertEagle"; }
};
class Magnum : public Weapon {
 public:
  std::string_view className() const override { return "Magnum"; }
};
class Remington : public Weapon {
 public:
  std::string_view className() const override { return "Remington"; }
};
class AK47 : public Weapon {
 public:
  std::string_view className() const override { return "AK47"; }
};
class Rpg : public Weapon {
 public:
  std::string_view className() const override { return "Rpg"; }
};
// Any non-player gun: its data key is the owner's characterData.weapon.
class EnemyWeapon : public Weapon {
 public:
  std::string_view className() const override { return "EnemyWeapon"; }
};

}  // namespace tolvar
