#pragma once
// The hero's headless level (a floor at height 0, a camera behind the spawn point) with the pick-ups'
// manager started and the HUD's notifications written down instead of shown.
#include <string>
#include <utility>
#include <vector>

#include "combat/hero/HeroFixture.h"
#include "combat/pickups/PickUp.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/powers/GadgetManager.h"

namespace tolvar::testing {

class PickUpFixture : public HeroFixture {
 protected:
  PickUpFixture() {
    PickUpManager::Initialize();
    GadgetManager::Install();
    PickUpManager::gamePanelPickUp = [this](const std::string& name, int value) { told.emplace_back(name, value); };
  }
  ~PickUpFixture() override {
    PickUpManager::gamePanelPickUp = nullptr;
    PickUpManager::Initialize();
  }

  static PickUp* Component(eng::GameObject* pickUp) { return pickUp ? pickUp->GetComponent<PickUp>() : nullptr; }
  static bool Alive(const eng::GameObject* pickUp) {
    for (const auto& held : PickUpManager::pickUps) {
      if (held.get() == pickUp) return true;
    }
    return false;
  }

  std::vector<std::pair<std::string, int>> told;  // what the HUD was told, in order
};

}  // namespace tolvar::testing
