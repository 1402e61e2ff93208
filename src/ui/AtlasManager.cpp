/*
 * Loads and empties the shared atlases by assigning whole new Atlas values to static objects.
 */
#include "ui/AtlasManager.h"

namespace tolvar {

void AtlasManager::Initialize() {
  tolvar2IconsAtlas = Atlas("Sprites/Tolvar2Icons");
  tolvar2InterfaceAtlas = Atlas("Sprites/Tolvar2Interface");
  tolvar2OptionsAtlas = Atlas("Sprites/Tolvar2Options");
  tolvar2TargetsAtlas = Atlas("Sprites/Tolvar2Targets");
  tolvar2CrosshairsAtlas = Atlas("Sprites/Tolvar2Crosshairs");
  tolvar2AchievementsAtlas = Atlas("Sprites/Tolvar2Achievements");
  tolvar2ShopItemsAtlas = Atlas("Sprites/Tolvar2ShopItems");
  tolvar2MinimapIconsAtlas = Atlas("Sprites/Tolvar2MinimapIcons");
}

void AtlasManager::Clear() {
  // The objects are emptied in place and keep their addresses, so pointers to them, such as those
  // GamePanel::OnCreate takes, stay valid and see an empty atlas.
  for (Atlas* atlas :
       {&tolvar2IconsAtlas, &tolvar2InterfaceAtlas, &tolvar2OptionsAtlas, &tolvar2TargetsAtlas, &tolvar2CrosshairsAtlas,
        &tolvar2AchievementsAtlas, &tolvar2ShopItemsAtlas, &tolvar2MinimapIconsAtlas}) {
    *atlas = Atlas();
  }
}

}  // namespace tolvar
