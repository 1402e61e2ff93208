#pragma once
// A gadget the hero collects (the pigeon, the magnet, rapid fire...): a plain object in the hero's
// list, made by kind name. Kinds register their class here; a name no kind registered makes nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat/characters/CharacterData.h"
#include "combat/weapons/Weapon.h"

namespace tolvar {

class Gadget {
 public:
  using Factory = std::function<std::unique_ptr<Gadget>()>;

  virtual ~Gadget() = default;

  std::string type = "Default";  // the kind's name, by which the hero's list finds it
  bool gadgetActive = false;

  // A new gadget of that kind, or nullptr when no such kind is registered.
  static std::unique_ptr<Gadget> Create(std::string_view kind) {
    auto found = Kinds().find(kind);
    if (found == Kinds().end()) return nullptr;
    std::unique_ptr<Gadget> gadget = found->second();
    if (gadget) gadget->type = std::string(kind);
    return gadget;
  }
  static void RegisterKind(std::string kind, Factory factory) { Kinds()[std::move(kind)] = std::move(factory); }

  void Initialize(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
    InitializeSpecific(characterData, weapons);
  }
  virtual void InitializeSpecific(CharacterData& characterData, std::vector<std::unique_ptr<Weapon>>& weapons) {
    (void)characterData;
    (void)weapons;
  }
  virtual void Update() {}
  virtual void ResetGadget() {}
  virtual void SetGadgetActive(bool state) { gadgetActive = state; }
  virtual void Destroy() {}

 private:
  static std::map<std::string, Factory, std::less<>>& Kinds() {
    static std::map<std::string, Factory, std::less<>> kinds;
    return kinds;
  }
};

}  // namespace tolvar
