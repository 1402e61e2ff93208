#pragma once
// How look input turns the camera's Target anchor, filled from a Shared "CameraMouseSettings" entry.
#include "platform/base/Math.h"

namespace tolvar {

// Which look entry SetMouseSettings uses: the preset's own, or the riding one.
enum class MouseSettingsType { Tolvar = 0, Horse = 1 };

struct CameraMouseSettings {
  bool invertMouse = false;             // overwritten from the player's setting on load and every frame
  bool mouseLookX = false;              // yaw input turns the Target anchor
  bool mouseLookY = false;              // pitch input tilts it
  eng::Vector2 mouseLookYLimit{0, 0};   // pitch range in degrees: x lowest, y highest
  eng::Vector2 mouseSensitivity{1, 1};  // per-axis input multipliers
  float x = 0;                          // this frame's yaw step in degrees
  float y = 0;                          // accumulated pitch in degrees; the hero's spine follows it
};

}  // namespace tolvar
