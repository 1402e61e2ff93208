#include "platform/base/PreferenceStore.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"

namespace eng {
namespace {

// Floats are kept as float in the file too, so that 0.1f is written "0.1" and reads back exactly.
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

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) : path_(folder / kFileName) { Load(); }

void PreferenceStore::Load() {
  std::optional<std::string> text;
  try {
    text = ReadFile(path_);
  } catch (const std::exception& e) {
    SetAside(e.what(), kEmpty);
    return;
  }
  if (!text) return;

  Json root;
  try {
    root = Json::parse(*text);
  } catch (const Json::exception& e) {
    SetAside(ParseProblem(e.what()), kEmpty);
    return;
  }
  if (!root.is_object()) {
    SetAside(std::string("expected an object of keys and values at the top level, found ") + root.type_name(), kEmpty);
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
      float f = value.get<float>();
      if (std::isfinite(f)) {
        values_.emplace(key, f);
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

  // Keep what is usable: the player's save may well be among the good entries. The original goes aside
  // and the repaired file replaces it at once, so a crash before the next flush loses nothing more.
  std::string problem;
  for (const std::string& p : problems) problem += (problem.empty() ? "" : "; ") + p;
  size_t kept = values_.size();
  std::string outcome = "The other " + std::to_string(kept) + (kept == 1 ? " entry was" : " entries were") + " kept.";
  // Only once the original is safe: otherwise the dropped entries would be gone for good.
  if (SetAside(problem, outcome)) FlushLocked();
}

bool PreferenceStore::SetAside(const std::string& problem, const std::string& outcome) {
  dirty_ = true;  // the next flush writes a good file in place of the damaged one

  std::filesystem::path aside = path_;
  aside += ".damaged";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = path_;
    aside += ".damaged." + std::to_string(n);
  }
  std::string message = "Preferences file " + path_.string() + " is damaged: " + problem + ".";
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    message += " It could not be set aside as " + aside.string() + " (" + ec.message() + ").";
  } else {
    message += " It was set aside as " + aside.string() + ".";
  }
  Log::Error(message + " " + outcome);
  return !ec;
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
