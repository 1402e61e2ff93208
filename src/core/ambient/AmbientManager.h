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

  inline static Color32 ambientColor{40, 55, 55, 255};
  inline static Color32 fogColor{177, 170, 156, 255};
  inline static float fogDensity = 0.0025f;
  inline static std::string ambientStyleString;
  inline static Dictionary ambientStyle;

  // Applies the style to the render settings of the running render system (the values are kept
  // here too, and a warning is logged, when there is none). A style missing from "AmbientStyle", or a
  // key missing from the style or of the wrong kind, raises DataError naming the style and changes
  // nothing.
  static void SetAmbientStyle(std::string_view style);

  // The initial values again; for tests and repeated start-ups.
  static void ResetState();
};

}  // namespace tolvar
