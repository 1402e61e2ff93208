#pragma once
// The hero's one power: an ability his per-frame step drives with the state of the power button,
// made by kind name ("None", "FastMo", "SlowMo", "SuperJump" make "Power" + kind). FastMo and SlowMo
// rewrite the game's time scale every frame they run, so they pull bullet time's scale back into
// their own range; a paused game is never touched, whatever the button says.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class Tolvar;

class Power {
 public:
  using Factory = std::function<std::unique_ptr<Power>()>;

  virtual ~Power() = default;

  std::string type = "Default";  // the class name, set by Initialize

  // A new power of the class "Power" + kind, or nullptr when there is none.
  static std::unique_ptr<Power> Create(std::string_view kind);
  static void RegisterClass(std::string className, Factory factory);

  // `parent` is the hero's object.
  void Initialize(eng::GameObject& parent);
  virtual void InitializeSpecific(eng::GameObject& parent) { (void)parent; }
  // Once a frame with the power button's state; true while the power acts.
  virtual bool Update(bool powerOn) {
    (void)powerOn;
    return false;
  }
  virtual void UpdateEffects() {}
  virtual void Destroy() {}

 private:
  static std::map<std::string, Factory, std::less<>>& Classes();
};

class PowerNone : public Power {};

// Speeds the game up by a tenth a frame while held, down while not, between normal speed and three times it.
class PowerFastMo : public Power {
 public:
  static constexpr float kMinScale = 1;
  static constexpr float kMaxScale = 3;
  bool Update(bool powerOn) override;
};

// Slows the game down by a tenth a frame while held, back up while not, between 0.3 and normal speed.
class PowerSlowMo : public Power {
 public:
  static constexpr float kMinScale = 0.3f;
  static constexpr float kMaxScale = 1;
  bool Update(bool powerOn) override;
};

// Charges extra jump height while held and jumps when let go.
class PowerSuperJump : public Power {
 public:
  static constexpr float kMinBoost = 0.001f;
  static constexpr float kMaxBoost = 100;

  float jumpboost = 0;
  bool previousOn = false;
  eng::Handle<Tolvar> parentScript;

  void InitializeSpecific(eng::GameObject& parent) override;
  bool Update(bool powerOn) override;
};

// Registers the four power classes by name.
void RegisterPowerClasses();

}  // namespace tolvar
