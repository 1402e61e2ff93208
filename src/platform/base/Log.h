#pragma once
// The engine log: messages go to stderr, to the log file in the data folder (once one is set), and to
// any sinks a test or tool adds. Messages are written exactly as given; the game's own texts carry their
// bracketed class tags themselves. Safe to call from any thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Log, Warning, Error };

const char* ToString(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message) { Write(LogLevel::Log, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);
  // A warning said once per text for the whole run: for what would otherwise be said every frame or
  // every call (a missing kind, a missing part of a template).
  static void WarningOnce(std::string_view message);

  // Appends to this file from now on (the file is truncated when opened). An empty path closes it.
  static void SetFile(const std::filesystem::path& path);
  // Whether messages also go to stderr (on by default; tools that print JSON on stdout keep it on).
  static void SetStderr(bool on);
  // Messages below this level are not written to stderr (the file and sinks still get them).
  static void SetStderrLevel(LogLevel level);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every message written while it lives; for tests.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> Entries() const;
  std::vector<std::string> Messages() const;
  bool Contains(std::string_view fragment) const;
  // Number of messages that contain the fragment.
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  int id_;
};

}  // namespace eng
