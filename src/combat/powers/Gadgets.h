#pragma once
// The five gadgets a gadget pick-up hands out. Each switches itself on when it is made and lasts for
// the rest of the hero's life in the level. The time freeze keeps the bullet-time meter full; the
// pigeon rescues the hero from death (the hero asks GadgetManager::GadgetOwned); the magnet draws
// pick-ups in; cash for kills pays each kill's score as cash as well; rapid fire makes the hero's
// weapons fire four times as fast. The magnet's and rapid fire's switches are class-wide: switching
// the gadget off leaves them on until the next level starts.
#include <vector>

#include "combat/hero/Gadget.h"

namespace tolvar {

class TimeFreeze : public Gadget {
 public:
  void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) override;
  void Update() override;

 private:
  CharacterData* characterData_ = nullptr;  // the hero's, which owns the gadget
};

class Pigeon : public Gadget {
 public:
  void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) override;
};

class Magnet : public Gadget {
 public:
  void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) override;
};

class CashForKills : public Gadget {
 public:
  void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) override;
};

class RapidFire : public Gadget {
 public:
  void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) override;
};

}  // namespace tolvar
