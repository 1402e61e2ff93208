/*
 * Maps the words of a data command to one of three tools and turns each outcome into an exit code.
 * dump and resave share one load path: read the file, parse it into a Dictionary, and hand that to
 * a callable that returns the text to print. check passes a folder to CheckGameData instead.
 * Results go to stdout and messages to stderr, so the output can be piped.
 */
#include "app/DataCommands.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "core/data/DataError.h"
#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"
#include "core/startup/DataCheck.h"
#include "platform/base/AtomicFile.h"

namespace tolvar {

namespace {

constexpr const char* kUsage = "usage: tolvar data dump FILE | data resave FILE | data check [DIR]\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Loads FILE and prints what `show` makes of it; a fault goes to stderr with its line. Only a regular
// file is read, so that a FIFO or device given by mistake does not hang the tool.
template <class Show>
int WithLoadedFile(const std::string& file, Show show) {
  std::optional<std::string> text;
  try {
    text = eng::ReadFile(file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!text) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return 1;
  }
  std::string output;
  // show runs inside the try too, so a DataError it throws is reported like one from loading,
  // before anything has reached stdout.
  try {
    Dictionary dictionary;
    TextLoader::LoadText(*text, dictionary);
    output = show(dictionary);
  } catch (const DataError& e) {
    std::fprintf(stderr, "%s\n", DescribeDataError(file, e).c_str());
    return 1;
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return 0;
}

std::string DefaultAssets() {
  // An empty TOLVAR_ASSETS counts as unset, so the built-in default applies.
  if (const char* env = std::getenv("TOLVAR_ASSETS"); env && *env) return env;
  return TOLVAR_DEFAULT_ASSETS;
}

}  // namespace

int RunDataCommand(const std::vector<std::string>& allArgs) {
  std::vector<std::string> args = allArgs;
  if (!args.empty() && args.front() == "data") args.erase(args.begin());
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "dump" && args.size() == 2) {
    return WithLoadedFile(args[1], [](const Dictionary& d) { return DumpAsJson(d) + "\n"; });
  }
  if (command == "resave" && args.size() == 2) {
    return WithLoadedFile(args[1], [](const Dictionary& d) { return ResaveText(d); });
  }
  if (command == "check" && args.size() <= 2) {
    const std::string assets = args.size() == 2 ? args[1] : DefaultAssets();
    // A value here means failure: it holds the message to print.
    if (const std::optional<std::string> fault = CheckGameData(assets)) {
      std::fprintf(stderr, "%s\n", fault->c_str());
      return 1;
    }
    std::fputs("ok\n", stdout);
    return 0;
  }
  return Usage();
}

}  // namespace tolvar
