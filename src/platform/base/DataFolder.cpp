/*
 * Picks the data folder from the override, the environment or the user database, in that order,
 * then makes the path absolute, creates the folder and confirms it is a directory. Failures
 * surface as exceptions naming the cause.
 */
#include "platform/base/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace eng {
namespace {

std::filesystem::path Env(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables both become an empty path, so callers need one test.
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = Env("HOME");
  if (!home.empty()) return home;
  // Without HOME, the user database is asked for the home folder.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  throw std::runtime_error("cannot find the data folder: HOME is not set and the user has no home folder");
}

}  // namespace

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& overrideDir) {
  std::filesystem::path folder;
  if (!overrideDir.empty()) {
    // A relative override is accepted and resolved against the working directory.
    folder = overrideDir;
  } else if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) {
    folder = xdg / "tolvar";
  } else {
    folder = HomeFolder() / ".local" / "share" / "tolvar";
  }
  std::error_code ec;
  folder = std::filesystem::absolute(folder, ec).lexically_normal();
  // Normalizing "/data/x/" keeps the slash, leaving an empty file name; the parent is then
  // "/data/x".
  if (folder.has_parent_path() && !folder.has_filename()) folder = folder.parent_path();  // "dir/" → "dir"
  if (ec) throw std::runtime_error("cannot use the data folder " + folder.string() + ": " + ec.message());
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot create the data folder " + folder.string() + ": " + ec.message());
  if (!std::filesystem::is_directory(folder, ec)) {
    throw std::runtime_error("cannot use the data folder " + folder.string() + ": it is not a folder");
  }
  return folder;
}

}  // namespace eng
