#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

struct AppOptions {
  bool help = false;
  bool headless = false;
  uint64_t frames = 0;            // 0: until the player quits
  double frameTime = 1.0 / 60.0;  // headless frame length in seconds
  uint32_t seed = 0;
  bool frameTimeGiven = false, seedGiven = false;  // on the command line (else a recording's own may apply)
  std::string dataDir;                             // empty: the platform's data folder
  std::string assetsDir;                           // empty: the assets the build was made from
  std::string screenshot;                          // write a picture of the frame after `frames` frames
  std::string demo;                                // a named demo scene instead of the game
  std::string inputScript;                         // timed input, played in a window or headless
  std::string record;                              // the run's input written as a file of timed input; empty: none
  std::string report;                              // the play-state report written at exit; empty: none
  uint64_t saveEvery = 0;                          // save the game every this many frames once it is restored; 0: never
  std::string launchAddress;       // the address the game was started from; empty: none (a desktop start)
  int mission = 0;                 // the mission played straight away; 0: the open world
  int width = 1280, height = 720;  // the window, or the headless picture, in pixels
  bool bot = false;                // the bot plays the mission through the input devices
  bool botLose = false;            // the bot plays to lose it
  bool botTour = false;            // the bot plays on from mission to mission, never quitting
};

// Parses argv (without the program name). Returns the options, or sets `error` to a message for the
// player and returns nothing.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The text of `tolvar --help`.
std::string HelpText();

}  // namespace tolvar
