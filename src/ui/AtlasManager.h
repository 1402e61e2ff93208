#pragma once
// The eight sprite atlases the panels draw from, made anew each time the interface hub is created.
#include "ui/Atlas.h"

namespace tolvar {

class AtlasManager {
 public:
  AtlasManager() = delete;

  inline static Atlas tolvar2IconsAtlas;         // HUD weapon, explosive, player and pick-up pictures
  inline static Atlas tolvar2InterfaceAtlas;     // HUD pictures
  inline static Atlas tolvar2OptionsAtlas;       // options panel toggles
  inline static Atlas tolvar2TargetsAtlas;       // mission target pictures
  inline static Atlas tolvar2CrosshairsAtlas;    // crosshairs
  inline static Atlas tolvar2AchievementsAtlas;  // medal pictures
  inline static Atlas tolvar2ShopItemsAtlas;     // shop tiles
  inline static Atlas tolvar2MinimapIconsAtlas;  // minimap markers

  // Loads the eight atlases from their folders under "Sprites/", in the order above.
  static void Initialize();
  // Empties every atlas (the sprites are released); for tests and a shutting-down engine.
  static void Clear();
};

}  // namespace tolvar
