#pragma once
// The per-camera state record: which behaviour runs, which preset is in force, the camera's own frame
// times and its shake. Presets fill it by field name; fields a preset does not name keep their value.
#include <string>

namespace tolvar {

// Behaviour of a camera. Only Follow moves it; in the others it stays where it is.
enum class CameraState { None = 0, Follow = 1, Mimic = 2, Free = 3 };

struct CameraData {
  bool allowInput = false;  // look input is applied only while set
  int id = 0;               // 1 for the first camera; names its anchors
  CameraState state = CameraState::Follow;
  std::string settings = "Default";  // name of the preset in force
  bool useUnscaledDeltaTime = false;
  float deltaTime = 0.01f;  // this frame's time, scaled or not per useUnscaledDeltaTime
  float lastframe = 0;      // real time since start at the previous frame
  float currentframe = 0;   // and at this one
  float myDelta = 0;        // currentframe - lastframe
  bool shake = true;
  float shakeIntensity = 0;  // degrees; raised by gun fire and blasts, decays by itself
};

}  // namespace tolvar
