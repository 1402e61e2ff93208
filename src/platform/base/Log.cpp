/*
 * Sends messages to stderr, a file and registered callbacks through one process-wide state guarded
 * by a mutex. Messages end in Log::Write, which does its own output under the lock and then calls
 * copies of the sinks after releasing it. WarningOnce filters repeats before handing over to
 * Write. LogCapture is itself a sink, storing what it receives in a block that its callback refers
 * to weakly.
 */
#include "platform/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  // Texts already passed on by WarningOnce. Nothing removes them, so the set grows with each
  // distinct text; a message containing a changing number would count as new each time.
  std::set<std::string, std::less<>> warnedOnce;
  std::ofstream file;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Log;
  std::map<int, Log::Sink> sinks;
  int nextSink = 1;
};

LogState& State() {
  // Built on first use, so logging also works from the static initialisers of other source files.
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

void Log::WarningOnce(std::string_view message) {
  LogState& s = State();
  {
    // This lock must end before Write is called, because Write takes the same mutex and it is not
    // recursive.
    std::lock_guard lock(s.mutex);
    if (!s.warnedOnce.emplace(message).second) return;
  }
  Write(LogLevel::Warning, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    // Relies on the enumerators being declared in rising severity.
    if (s.toStderr && level >= s.stderrLevel) {
      if (level == LogLevel::Log) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
      } else {
        std::fprintf(stderr, "%s: %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
      }
    }
    if (s.file.is_open()) {
      s.file << ToString(level) << ": " << message << '\n';
      // Flushed per message, so that lines already logged are not left in the stream's buffer if
      // the process crashes.
      s.file.flush();
    }
    sinks.reserve(s.sinks.size());
    // Copied in id order, which is the order of adding. A sink removed by another thread after
    // this copy can still receive the message.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that a sink may log or remove itself.
  for (auto& sink : sinks) sink(level, message);
}

void Log::SetFile(const std::filesystem::path& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return;
  // Cleared so that a failure which sets no errno is not reported with the reason of an earlier,
  // unrelated error.
  errno = 0;
  s.file.open(path, std::ios::out | std::ios::trunc);
  if (!s.file.is_open()) {
    // Said on standard error whatever the log's own settings: otherwise nothing would tell the player
    // why there is no log to look at.
    const int error = errno;
    std::fprintf(stderr, "warning: cannot open the log file %s%s%s; the log goes on without it\n",
                 path.string().c_str(), error ? ": " : "", error ? std::strerror(error) : "");
  }
}

void Log::SetStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused after removal, so an old id does not hit a newer sink.
  int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Erasing an unknown id does nothing.
  s.sinks.erase(id);
}

// Lives apart from LogCapture so that a callback still running during destruction can keep the
// mutex and entries alive until it is done.
struct LogCapture::Shared {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
  // A strong pointer here would keep the entries alive for as long as the sink or a copy of it
  // exists.
  std::weak_ptr<Shared> weak = shared_;
  id_ = Log::AddSink([weak](LogLevel level, std::string_view message) {
    if (auto shared = weak.lock()) {
      std::lock_guard lock(shared->mutex);
      shared->entries.push_back({level, std::string(message)});
    }
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->entries;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  for (auto& e : Entries()) out.push_back(e.message);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  // Works on a copy of the entries, so no lock is held while searching. A message counts once
  // however often it contains the fragment.
  for (auto& e : Entries()) {
    if (e.message.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(shared_->mutex);
  shared_->entries.clear();
}

}  // namespace eng
