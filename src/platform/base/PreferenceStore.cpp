#include "platform/base/PreferenceStore.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"
#include "platform/base/Log.h"

namespace eng {
namespace {

// Floats are kept as float in the file too, so that 0.1f is written "0.1" and reads back exactly. The file
// is read with doubles, so that a number too large for a float is one bad entry, not a damaged file.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest names the place. Its
// "last read" part can hold a whole multi-megabyte save text: only its end, where reading stopped, is kept.
std::string ParseProblem(std::string message) {
  if (!message.empty() && message.front() == '[') {
    size_t end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  const std::string marker = "; last read: '";
  size_t lastRead = message.find(marker);
  constexpr size_t kKeep = 60;
  if (lastRead != std::string::npos && message.size() - lastRead - marker.size() > kKeep + 1) {
    size_t from = message.size() - kKeep;
    while (from < message.size() && (static_cast<unsigned char>(message[from]) & 0xC0) == 0x80)
      ++from;  // whole UTF-8 characters
    message = message.substr(0, lastRead + marker.size()) + "..." + message.substr(from);
  }
  return message;
}

std::string Quoted(std::string_view key) {
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string(key).
  std::string out;
  out.reserve(key.size() + 2);
  out += '"';
  out += key;
  out += '"';
  return out;
}

constexpr const char kEmpty[] = "Starting with empty preferences.";

// A number too large even for a double stops the parser. It is replaced, in a copy of the text, by one
// that a double holds but a float does not, so that it becomes one dropped entry like any other too large
// for a float. False when the fault cannot be mended this way.
bool TameOverflow(std::string& text, const JsonTextError& error, const std::string& token) {
  if (!error.NumberOverflow() || token.empty()) return false;
  const std::string tame = token.front() == '-' ? "-1e300" : "1e300";
  if (token.size() < tame.size()) return false;
  const std::size_t start = error.Byte();
  if (text.compare(start, token.size(), token) != 0) return false;
  text.replace(start, token.size(), tame + std::string(token.size() - tame.size(), ' '));
  return true;
}

// The overflowing number of a JsonTextError ("the number 1e400 is too large").
std::string OverflowToken(const JsonTextError& error) {
  const std::string what = error.what();
  const std::string head = "the number ";
  const std::size_t from = what.find(head);
  const std::size_t to = what.rfind(" is too large");
  if (from == std::string::npos || to == std::string::npos || to < from + head.size()) return {};
  return what.substr(from + head.size(), to - from - head.size());
}

// Whether a "<name>.tmp-<pid>-<n>" file was left by a write that can no longer finish: its process is
// gone, or it is older than any write takes.
bool IsStaleTemporary(const std::filesystem::directory_entry& entry, const std::string& prefix) {
  const std::string name = entry.path().filename().string();
  if (!name.starts_with(prefix)) return false;
  const std::size_t tmp = name.find(".tmp-", prefix.size());
  if (tmp == std::string::npos) return false;
  const std::string rest = name.substr(tmp + 5);
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos) return false;
  const std::string pidText = rest.substr(0, dash);
  if (pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(pidText));
  struct stat st {};
  if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  if (age > std::chrono::minutes(10)) return true;
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) : path_(folder / kFileName) { Load(); }

void PreferenceStore::RemoveStaleTemporaries() {
  std::error_code ec;
  const std::string prefix = path_.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path(), ec)) {
    if (!IsStaleTemporary(entry, prefix)) continue;
    std::error_code removeError;
    std::filesystem::remove(entry.path(), removeError);  // a leftover only; the real file is untouched
  }
}

void PreferenceStore::Load() {
  RemoveStaleTemporaries();
  std::optional<std::string> text;
  try {
    text = ReadFile(path_);
  } catch (const std::exception& e) {
    // Not damage: the file may be good and only unreadable to this process (permissions, a special
    // file). Setting it aside and writing a fresh one would replace the player's progress.
    savingDisabled_ = true;
    Log::Error(std::string("Cannot read the preferences (") + e.what() +
               "). The game runs without saving: nothing is written to " + path_.string() +
               " in this session, and the file is left as it is.");
    return;
  }
  if (!text) return;

  nlohmann::json root;
  std::string tamed;
  for (int tries = 0;; ++tries) {
    try {
      root = ParseJsonText(tamed.empty() ? std::string_view(*text) : std::string_view(tamed));
      break;
    } catch (const JsonTextError& e) {
      if (tamed.empty()) tamed = *text;
      if (tries < 1000 && TameOverflow(tamed, e, OverflowToken(e))) continue;
      SetAside(*text, ParseProblem(e.what()), kEmpty);
      return;
    }
  }
  if (!root.is_object()) {
    SetAside(*text, std::string("expected an object of keys and values at the top level, found ") + root.type_name(),
             kEmpty);
    return;
  }

  std::vector<std::string> problems;
  for (auto& [key, value] : root.items()) {
    if (value.is_string()) {
      values_.emplace(key, value.get<std::string>());
    } else if (value.is_number_integer()) {
      bool fits = value.is_number_unsigned()
                      ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                      : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                            value.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (fits) {
        values_.emplace(key, static_cast<int>(value.get<std::int64_t>()));
      } else {
        problems.push_back("entry " + Quoted(key) + " holds " + value.dump() + ", too large for an integer");
      }
    } else if (value.is_number_float()) {
      const double d = value.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
        values_.emplace(key, static_cast<float>(d));
      } else {
        problems.push_back("entry " + Quoted(key) + " holds a number too large for a float");
      }
    } else {
      std::string kind = value.is_null()
                             ? "null"
                             : (value.is_object() || value.is_array() ? "an " : "a ") + std::string(value.type_name());
      problems.push_back("entry " + Quoted(key) + " holds " + kind + ", expected text or a number");
    }
  }
  if (problems.empty()) return;

  // Keep what is usable: the player's save may well be among the good entries.
  std::string problem;
  for (const std::string& p : problems) problem += (problem.empty() ? "" : "; ") + p;
  size_t kept = values_.size();
  std::string outcome = "The other " + std::to_string(kept) + (kept == 1 ? " entry was" : " entries were") + " kept.";
  SetAside(*text, problem, outcome);
}

bool PreferenceStore::SetAside(const std::string& original, const std::string& problem, const std::string& outcome) {
  dirty_ = true;  // the next flush writes a good file in place of the damaged one

  std::filesystem::path aside = path_;
  aside += ".damaged";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = path_;
    aside += ".damaged." + std::to_string(n);
  }
  // The original stays where it is until the repaired file is renamed over it: a kill at any moment
  // leaves either the original or the repaired file in place, and the copy aside.
  std::string message = "Preferences file " + path_.string() + " is damaged: " + problem + ".";
  std::string failure;
  if (::link(path_.c_str(), aside.c_str()) != 0) {
    failure = std::generic_category().message(errno);
    try {
      WriteFileAtomically(aside, original);
      failure.clear();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    Log::Error(message + " It could not be copied aside as " + aside.string() + " (" + failure + "). " + outcome);
    return false;
  }
  Log::Error(message + " It was copied aside as " + aside.string() + ". " + outcome);
  // The repaired (or empty) file replaces the damaged one at once, so the damage is handled once.
  FlushLocked();
  return true;
}

std::optional<std::filesystem::path> PreferenceStore::KeepAside(std::string_view name, std::string_view text) const {
  if (path_.empty()) return std::nullopt;
  std::filesystem::path aside = path_;
  aside += "." + std::string(name);
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = path_;
    aside += "." + std::string(name) + "." + std::to_string(n);
  }
  try {
    WriteFileAtomically(aside, text);
  } catch (const std::exception& e) {
    Log::Error(std::string("Cannot keep a copy beside the preferences: ") + e.what());
    return std::nullopt;
  }
  return aside;
}

std::string PreferenceStore::Serialize() const {
  Json root = Json::object();
  for (const auto& [key, value] : values_) {
    std::visit([&, &k = key](const auto& v) { root[k] = v; }, value);
  }
  // Text that is not valid UTF-8 would make the writer throw; it is written with replacement marks.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::FlushLocked() {
  if (!dirty_) return true;
  if (savingDisabled_) return false;  // said once, when the file could not be read
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  try {
    WriteFileAtomically(path_, Serialize());
  } catch (const std::exception& e) {
    Log::Error(std::string("Cannot save the preferences: ") + e.what());
    return false;
  }
  dirty_ = false;
  return true;
}

bool PreferenceStore::Flush() {
  std::lock_guard lock(mutex_);
  return FlushLocked();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  }
  return std::string(defaultValue);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* i = std::get_if<int>(&it->second)) return *i;
  }
  return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* f = std::get_if<float>(&it->second)) return *f;
  }
  return defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Error("Preference " + Quoted(key) + " not set: " + std::to_string(value) + " cannot be stored");
    return;
  }
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

}  // namespace eng
