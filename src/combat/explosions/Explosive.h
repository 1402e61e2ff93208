#pragma once
// What the hero throws with the second fire button: a kind of explosive ("Grenade") with its rate of
// throwing and its ammunition, read from the shared "Explosives" entry of the kind. Holding the button
// throws at once and then once every `rof` seconds while ammunition lasts.
#include <memory>
#include <string>
#include <string_view>

#include "combat/projectiles/HitData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct ExplosiveData {
  std::string type = "Default";  // the kind; its projectile kind too
  float rof = 0.1f;              // seconds until the next throw
  float sourceRof = 0.1f;        // rof at the start
  int ammo = 30;
  bool unlimitedAmmo = false;
  std::string sound = "Default";  // under "Weapons/"
};

class ExplosiveManager {
 public:
  enum class EXPLOSIVES { Grenade = 0 };
  // The kind of that name, false for a name that is no kind.
  static bool Parse(std::string_view name, EXPLOSIVES& kind);
  static const char* Name(EXPLOSIVES kind);
};

class Explosive {
 public:
  virtual ~Explosive() = default;

  eng::Handle<eng::GameObject> parent;  // the thrower
  eng::Handle<eng::GameObject> camera;  // the active camera at set-up
  ExplosiveData explosiveData;

  // The explosive of the class "Explosive" + kind, or nullptr for a kind that has no class.
  static std::unique_ptr<Explosive> Create(std::string_view kind);

  // The kind is the class name without "Explosive"; its data comes from the shared "Explosives" entry
  // (a missing entry is logged and leaves the defaults). With "ShopItem2" bought, ammunition is endless.
  void Initialize(eng::GameObject& owner);
  // Every frame, with the second fire button: true on a frame it threw.
  bool Update(bool fire, const HitData& hitData);
  virtual void Destroy() {}

  virtual std::string_view className() const = 0;

 protected:
  virtual void InitializeSpecific() {}
  virtual void UpdateEffects() {}
  // Throws one: the projectile of the kind from above the thrower's feet and a little ahead, along
  // its facing, at what the aim found.
  virtual void UseExplosive(const HitData& hitData);
};

class ExplosiveGrenade : public Explosive {
 public:
  std::string_view className() const override { return "ExplosiveGrenade"; }
};

}  // namespace tolvar
