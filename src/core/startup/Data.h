#pragma once
// The global store: the settings-and-progress dictionary Globals and the content dictionary Shared,
// both read once at start-up, and typed copies of the settings. The typed fields are the truth between
// saves; the two copy operations bring them and Globals into step.
#include <string>
#include <string_view>
#include <vector>

#include "core/data/DicEntry.h"

namespace tolvar {

class Data {
 public:
  Data() = delete;

  inline static Dictionary Globals;
  inline static Dictionary Shared;

  inline static std::string scene = "Menu";
  inline static std::string versionNumber;
  inline static bool loadUserData = false;
  inline static std::vector<std::string> saveList;
  inline static bool sfx = true;
  inline static bool music = true;
  inline static float sfxVolume = 1.0f;
  inline static float musicVolume = 1.0f;
  inline static bool autofire = true;
  inline static std::string quality = "Simple";
  inline static int fullScreenWidth = 800;
  inline static int fullScreenHeight = 450;
  inline static int targetFrameRate = -1;
  inline static std::string basePath;
  inline static bool clickLinks = true;
  inline static std::string branding = "None";
  inline static std::string platform = "PC";
  inline static bool preloader = false;
  inline static bool splash = false;
  inline static bool debug = false;
  inline static bool cheats = false;
  inline static bool controllerUseDetected = false;
  inline static bool muteAllSound = false;
  inline static bool pause = false;
  inline static bool pausingAllowed = true;
  inline static bool retried = false;

  // Where the application was started from; "BasePath" falls back to it. Empty on the desktop.
  inline static std::string launchAddress;

  // Reads both texts into fresh dictionaries, then fills the typed fields. A fault in either text, or
  // a globals entry that is missing or of another kind, raises DataFileError naming the text.
  static void Initialize(std::string_view globalsText, std::string_view sharedText,
                         std::string_view globalsName = "Globals", std::string_view sharedName = "Shared");

  // Globals (and the preference "AUTO") into the fields, then the progress fields of GameData.
  static void CopyFromGlobalsToData();
  // The fields back into the existing Globals entries (each keeps its kind), "AUTO" into the
  // preferences, then the progress fields of GameData. "BasePath" is not written back. The preferences
  // are not flushed here: the save that follows writes them once, together with the saved text.
  static void CopyFromDataToGlobals();

  static Dictionary& GetGlobals() { return Globals; }

  // Every field back to its value before start-up; for tests and tools that start up more than once.
  static void ResetState();
};

}  // namespace tolvar
