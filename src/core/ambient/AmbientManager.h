#pragma once
// Lighting styles: a named entry of the shared data's "AmbientStyle" section gives the scene's
// ambient light colour and its fog colour, start and end distances and density. Fog is set up linear
// and left off, so the parameters are ready for whoever switches it on.
#include <string>
#include <string_view>

#include "core/ambient/Color32.h"
#include "core/data/Dictionary.h"

namespace tolvar {

class AmbientManager {
 public:
  AmbientManager() = delete;

  // The style's entry last applied (the mission set-up and the interface read it).
  inline static Dictionary ambientStyle;

  // What the last style set: its name, ambient light, fog colour and fog density.
  static const std::string& ambientStyleString() { return ambientStyleString_; }
  static Color32 ambientColor() { return ambientColor_; }
  static Color32 fogColor() { return fogColor_; }
  static float fogDensity() { return fogDensity_; }

  // Applies the style to the render settings of the running render system (the values are kept
  // here too, and a warning is logged, when there is none). A style missing from "AmbientStyle", or a
  // key missing from the style or of the wrong kind, raises DataError naming the style and changes
  // nothing.
  static void SetAmbientStyle(std::string_view style);

  // The initial values again; for tests and repeated start-ups.
  static void ResetState();

 private:
  inline static Color32 ambientColor_{40, 55, 55, 255};
  inline static Color32 fogColor_{177, 170, 156, 255};
  inline static float fogDensity_ = 0.0025f;
  inline static std::string ambientStyleString_;
};

}  // namespace tolvar
