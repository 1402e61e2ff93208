#pragma once
// Makes the world's collectables from the shared "PickUps" data (dropped by the dead, by broken
// objects, placed by the level), holds them under the object "PickUps", and gives the player what a
// collected one carries: health, a weapon, a gadget, an outfit. Every collection is then told to the
// HUD's notification (GamePanel.PickUp), which credits cash, score, explosives and the hidden package.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "combat/pickups/PickUpData.h"
#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class PickUpManager {
 public:
  PickUpManager() = delete;

  static constexpr float kSmallHealth = 10;

  inline static int pickUpCounter = 0;
  inline static eng::Handle<eng::GameObject> pickupHolder;
  inline static std::vector<eng::Handle<eng::GameObject>> pickUps;  // the live ones
  inline static int pickupLayer = -1;
  inline static bool pickUpMagnetActive = false;
  // Collected in this level, by kind (as the pick-up says it, before a weapon or gadget is chosen).
  inline static std::map<std::string, int, std::less<>> collected;

  // GamePanel.PickUp(name, value): the HUD's notification and credit.
  inline static Seam<void(const std::string& name, int value)> gamePanelPickUp{"GamePanel.PickUp"};

  // A ruby was collected (or ran out its time): it counts for a mission of collecting treasures.
  inline static Seam<void()> treasureCollected{"MissionManager.TreasureCollected"};

  // At level start: the holder (made if missing), the magnet off, no pick-ups, nothing collected.
  static void Initialize();
  // A pick-up of that kind at `position` (on the ground below it, or falling from there), or nullptr
  // for "None", a kind the data lacks (logged) or a missing model.
  static eng::GameObject* AddPickUp(std::string_view type, eng::Vector3 position, bool fallingPickup = false);
  // Drops a list of kinds: one at `position`, several scattered within `radius`, or, when the list
  // holds "Random", one of the others chosen at random. The list itself is left as it was.
  static void AddPickUps(eng::Vector3 position, const std::vector<std::string>& pickups, float radius = 1);
  // The player's side of a collection, then the HUD's notification with the kind (or the weapon or
  // gadget chosen) and the data's value.
  static void PickUpReward(const std::string& type, const PickUpData& pickUpData);
  // The data of a kind, or nothing (logged once per kind) when the shared data lacks it or it is broken.
  static bool ReadData(std::string_view type, PickUpData& data);
  // Forgets a pick-up that went.
  static void Forget(const eng::GameObject& pickUp);
};

}  // namespace tolvar
