#pragma once
// The start-up component, on the object "StartUp" of the first scene. When created it reads the
// globals and shared texts into Data (once per process; a second start-up object destroys itself),
// then each frame waits until the game's first scenes can be loaded, restores the save, makes the
// services and hands over to GameData::Start, which loads the scene "Loading".
//
// A fault in the data texts stops start-up: the fault is logged with its file and line, the engine is
// asked to quit, and StartUpError() tells the application why.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace eng {
class Resources;
}

namespace tolvar {

class StartUpCode : public eng::Component {
 public:
  inline static const char* const kGlobalsText = "Data/Globals";
  inline static const char* const kSharedText = "Data/Shared";

  inline static bool pRanOnce = false;
  // Resource paths of the two data texts.
  std::string globalsText = kGlobalsText;
  std::string sharedText = kSharedText;

  // Restores the save, makes the services and moves on; does nothing after the first call.
  void Initialize();
  bool initialized() const { return pInitialized; }

  // Reads both texts through the resources and runs Data::Initialize on them. Raises DataFileError
  // naming the file (a missing text included).
  static void LoadGameData(const eng::Resources& resources, std::string_view globalsPath, std::string_view sharedPath);

  // Why start-up stopped; empty while it has not.
  static const std::string& StartUpError() { return startUpError_; }
  static void ResetState();

 protected:
  void OnCreate() override;
  void Update() override;
  // Gaining and losing the focus both pause a running mission.
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void Fail(const std::string& message);

  bool pInitialized = false;
  bool dataLoaded_ = false;
  inline static std::string startUpError_;
};

}  // namespace tolvar
