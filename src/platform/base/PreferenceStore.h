#pragma once
// The player's preferences and saves: strings, ints and floats by key. Changes live in memory until
// Flush(), which replaces "preferences.json" in the data folder atomically, so a crash or a kill never
// leaves a half-written file. Keys and values are UTF-8 text of any length (a whole save text fits).
//
// Each key holds one kind. Reading a key as another kind gives the default, as an absent key does:
// a key set with SetInt reads back only with GetInt.
//
// A damaged file never stops start-up: it is reported with Log::Error, copied aside as
// "preferences.json.damaged" (".damaged.1", ".damaged.2", ... when earlier copies exist), and an empty
// store replaces it. When only some entries are unusable (a value that is neither text nor number, a
// number outside the int or float range), those are reported and dropped, the rest kept, and the
// repaired file is written straight away. The original stays in place until its replacement is renamed
// over it, so a kill at any moment loses nothing.
//
// A file that exists but cannot be read (no permission, a folder, a FIFO or other special file) is not
// damage: the store runs from empty without saving, says so in the log, and leaves the file alone.
// Temporary files left by writes that a kill cut short are removed when the store opens.
//
// Safe to use from any thread.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.json";

  // In memory only: nothing is read or written (for tests and tools).
  PreferenceStore();
  // Backed by `folder`/preferences.json, read now; the folder must exist (see DataFolder).
  explicit PreferenceStore(const std::filesystem::path& folder);
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  // NaN and infinities cannot be stored in the file; they are refused with an error in the log.
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the changes since the last flush to the file. A failed write (disk full, no permission) is
  // logged and returns false; the changes stay in memory and the next flush tries again. True when
  // there was nothing to write, and always true in memory.
  bool Flush();

  // Writes `text` beside the preference file as "preferences.json.<name>" (".1", ".2", ... when that
  // name is taken) and returns where, so that data the game has to discard is not lost. Nothing for an
  // in-memory store, or when the file cannot be written (the reason is logged).
  std::optional<std::filesystem::path> KeepAside(std::string_view name, std::string_view text) const;

  // Empty for an in-memory store.
  const std::filesystem::path& FilePath() const { return path_; }

  // The file exists but could not be read (no permission, not a regular file): the store runs from
  // empty and never writes, so that the file is not replaced. Flush then returns false.
  bool SavingDisabled() const { return savingDisabled_; }

 private:
  using Value = std::variant<std::string, int, float>;

  void Load();
  void RemoveStaleTemporaries();
  // Links or copies the file to the first free ".damaged" name, logs why, then writes the repaired file
  // over the original; false when the copy could not be made (the original is then left alone).
  bool SetAside(const std::string& original, const std::string& problem, const std::string& outcome);
  std::string Serialize() const;
  bool FlushLocked();

  mutable std::mutex mutex_;
  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool savingDisabled_ = false;
};

}  // namespace eng
