#pragma once
// World-wide look of a scene: ambient light, fog, sky and the sun. Set from code or from a scene file's
// "render" section, whose keys are the field names below:
//   "render": { "ambientLight": "#6E7480", "fog": true, "fogMode": "Linear", "fogColor": "#B4C3D2",
//               "fogStartDistance": 80, "fogEndDistance": 380, "sunDirection": [-0.4, -0.8, 0.45] }
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/base/Math.h"

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  Color ambientLight{0.42f, 0.45f, 0.5f, 1.0f};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.7f, 0.76f, 0.82f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  // A vertical gradient: ground below the horizon, horizon, top of the sky.
  Color skyTopColor{0.32f, 0.52f, 0.82f, 1.0f};
  Color skyHorizonColor{0.72f, 0.8f, 0.88f, 1.0f};
  Color skyGroundColor{0.38f, 0.38f, 0.36f, 1.0f};
  // The direction sunlight travels (used when the scene has no enabled Light).
  Vector3 sunDirection{-0.4f, -0.8f, 0.45f};
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  float sunIntensity = 1.0f;

  // Applies the keys of a "render" section; throws std::runtime_error naming `where` and the key.
  void Apply(const nlohmann::json& section, const std::string& where);
};

// Registers the RenderSettings record (get/set by field name) and the fog mode names.
void RegisterRenderSettingsType();

}  // namespace eng
