/*
 * Turns the command line into AppOptions in one pass from left to right, then checks the rules
 * that involve more than one option. The first fault ends the parse with a message in error and no
 * options. An option given twice keeps its later value, as each branch simply overwrites its
 * field.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace tolvar {

namespace {

// Succeeds only when the whole text is one number that fits T. "12x" stops at the x and fails, an
// empty text fails, and so does a leading space or plus sign, which from_chars does not skip. A
// minus sign is accepted for signed and floating types only. After "12x" out already holds 12, so
// callers must not use it on failure.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The text is kept by hand, so a new branch in ParseOptions needs its lines here too. The data
// tools listed here have no branch there: the word "data" would be refused as an unknown option.
std::string HelpText() {
  return "Tolvar - a third-person open-world action game.\n"
         "\n"
         "Usage: tolvar [OPTIONS]\n"
         "       tolvar data dump FILE | data resave FILE | data check [DIR]\n"
         "\n"
         "Options:\n"
         "  --headless          run without a window or sound device, with a fixed frame time\n"
         "                      (also chosen when there is no display)\n"
         "  --frames N          stop after N frames (default: run until quit)\n"
         "  --frame-time S      length of one headless frame in seconds (default 0.016667)\n"
         "  --seed N            seed of the game's random numbers (default 0)\n"
         "  --data-dir DIR      folder for saves, settings and the log\n"
         "                      (default $XDG_DATA_HOME/tolvar, or ~/.local/share/tolvar)\n"
         "  --assets DIR        the game's content folder (default: the one it was built from)\n"
         "  --screenshot FILE   write a PNG picture of the last frame (of --frames, or of an --input run)\n"
         "  --demo NAME         open a demo instead of the game (city, figure, interface, navigation, touch)\n"
         "  --input FILE        play a file of timed input (keys, buttons, axes, quit), in a window\n"
         "                      or headless; a recording's seed, frame time and mission apply\n"
         "                      unless given here\n"
         "  --record FILE       write the run's input (keys, mouse, pads) to FILE in the --input\n"
         "                      format, with the seed, frame time, mission and data at its top\n"
         "  --report FILE       write the play-state report (JSON) to FILE when the game exits\n"
         "  --save-every N      save the game every N frames once start-up has restored it, as a\n"
         "                      purchase or a finished mission does (for testing saves)\n"
         "  --mission N         play mission N straight away (one of the shared data's \"Missions\";\n"
         "                      default: the open world)\n"
         "  --size WxH          the window's size, or the headless picture's, in pixels (default 1280x720)\n"
         "  --bot               the bot plays the --mission to its end with the keyboard and mouse, as\n"
         "                      a player would, and quits a few seconds after it is won or lost\n"
         "  --bot-lose          the bot plays the --mission to lose it (stands in the enemies' fire)\n"
         "  --bot-tour          the bot plays on from the --mission through the next ones, continuing\n"
         "                      after a win and retrying after a loss, and loses every third (for soaks)\n"
         "  --launch-address URL  the address the game was started from (links without \"BasePath\"\n"
         "                      are relative to it; default: none)\n"
         "  --help              show this text\n"
         "\n"
         "Data tools:\n"
         "  data dump FILE      print a data text as JSON, each value tagged with its kind\n"
         "  data resave FILE    print a data text as the game writes it\n"
         "  data check [DIR]    load the game's data texts as start-up does; print the first error or ok\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the word after the current option, or sets error and returns null when the option is
    // the last word. Callers then return at once, leaving that message in place.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      // Moving i here keeps the loop from reading the value as an option: with --frames at index
      // 2, args[3] is returned and the loop goes on at 4.
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      // The loop goes on after this, so a wrong option further along still fails the parse.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const std::string* v = value("a number of frames");
      if (!v) return std::nullopt;
      // 0 is accepted and means the same as leaving the option out: run until quit.
      if (!ParseNumber(*v, o.frames)) {
        error = "--frames needs a whole number, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--frame-time") {
      const std::string* v = value("a number of seconds");
      if (!v) return std::nullopt;
      // from_chars also reads "nan" and "inf". The negated comparison turns away nan, for which
      // every comparison is false, along with zero and negative values; isfinite turns away
      // infinity.
      if (!ParseNumber(*v, o.frameTime) || !(o.frameTime > 0.0) || !std::isfinite(o.frameTime)) {
        error = "--frame-time needs a positive number of seconds, got '" + *v + "'";
        return std::nullopt;
      }
      o.frameTimeGiven = true;
    } else if (a == "--seed") {
      const std::string* v = value("a number");
      if (!v) return std::nullopt;
      // The limits in the message come from the 32-bit type of seed: 4294967296 is reported as out
      // of range and "-1" as no number.
      if (!ParseNumber(*v, o.seed)) {
        error = "--seed needs a whole number from 0 to 4294967295, got '" + *v + "'";
        return std::nullopt;
      }
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--assets") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      o.assetsDir = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value("a file name");
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--demo") {
      const std::string* v = value("a demo name");
      if (!v) return std::nullopt;
      o.demo = *v;
    } else if (a == "--mission") {
      const std::string* v = value("a mission number");
      if (!v) return std::nullopt;
      // 0 is refused because it stands for the open world, and the check for --bot below relies on
      // 0 meaning that no mission was given.
      if (!ParseNumber(*v, o.mission) || o.mission < 1) {
        error = "--mission needs a mission number from 1, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      const std::string* v = value("a size such as 800x450");
      if (!v) return std::nullopt;
      const size_t x = v->find('x');
      // Splits at the first x: "800x450" gives 800 and 450, while "800x450x2" leaves "450x2" as
      // the height and fails. The tests run from left to right, so the ranges are checked only
      // once both numbers have been read.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), o.width) ||
          !ParseNumber(v->substr(x + 1), o.height) || o.width < 64 || o.height < 64 || o.width > 8192 ||
          o.height > 8192) {
        error = "--size needs a width and a height from 64 to 8192 pixels, such as 800x450, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-lose") {
      // The two variants switch on bot as well, so later code can test bot alone.
      o.bot = o.botLose = true;
    } else if (a == "--bot-tour") {
      o.bot = o.botTour = true;
    } else if (a == "--launch-address") {
      const std::string* v = value("an address");
      if (!v) return std::nullopt;
      o.launchAddress = *v;
    } else if (a == "--input") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      o.inputScript = *v;
    } else if (a == "--record") {
      const std::string* v = value("a file name");
      if (!v) return std::nullopt;
      o.record = *v;
    } else if (a == "--report") {
      const std::string* v = value("a file name");
      if (!v) return std::nullopt;
      o.report = *v;
    } else if (a == "--save-every") {
      const std::string* v = value("a number of frames");
      if (!v) return std::nullopt;
      // 0 is refused here, since the field uses it for never.
      if (!ParseNumber(*v, o.saveEvery) || o.saveEvery == 0) {
        error = "--save-every needs a whole number of frames from 1, got '" + *v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "' (see tolvar --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --bot and --mission may come in either order.
  if (o.bot && o.mission == 0) {
    // The variants are tested before plain --bot because they set bot too; with both variants
    // given, the message names --bot-tour.
    error = std::string(o.botTour   ? "--bot-tour"
                        : o.botLose ? "--bot-lose"
                                    : "--bot") +
            " needs a mission to play (--mission N)";
    return std::nullopt;
  }
  if (o.bot && !o.inputScript.empty()) {
    error = "--bot and --input both drive the game: give one of them";
    return std::nullopt;
  }
  return o;
}

}  // namespace tolvar
