#pragma once
// The game program itself run as a child process, the way a player or a script starts it: its own
// process, its own signal handlers, its output kept in a file for the failure message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// An empty folder for one test's saves and reports, named for this process too: checkouts tested side
// by side on one machine share the temporary folder, and must not clear each other's files.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

class GameProcess {
 public:
  // Starts the game with these arguments; what it prints goes to `output`.
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& output) : output_(output) {
    // Everything the child needs is made before the fork.
    std::string program = TOLVAR_GAME_BINARY;
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) {
      ADD_FAILURE() << "fork failed";
      return;
    }
    if (pid_ == 0) {
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // The wait status once the program ended.
  int Wait() {
    if (!status_ && pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
    }
    return status_.value_or(-1);
  }
  // The exit code, or -1 when it ended by a signal or could not be waited for.
  int ExitCode() {
    const int status = Wait();
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // True once `line` appears in the file within the time allowed, false when the program ended or the
  // time ran out first.
  bool WaitForText(const std::filesystem::path& file, const std::string& line, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Contents(file).find(line) != std::string::npos) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // What the program printed, for failure messages.
  std::string output() const { return Contents(output_); }

  static std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The report file parsed, or a test failure naming what is wrong with it.
inline std::optional<nlohmann::ordered_json> ReadReport(const std::filesystem::path& file) {
  const std::string text = GameProcess::Contents(file);
  if (text.empty()) {
    ADD_FAILURE() << "no report at " << file;
    return std::nullopt;
  }
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    ADD_FAILURE() << file << " is not JSON: " << e.what() << "\n" << text;
    return std::nullopt;
  }
}

// A headless run of the game with these arguments that must exit cleanly; its report, or an empty
// object (and a test failure) when there is none. Each run has a data folder of its own under
// `folder`, so that a finished mission's saved results do not change the next run.
inline nlohmann::ordered_json PlayHeadless(const std::filesystem::path& folder, const std::string& name,
                                           std::vector<std::string> args) {
  args.insert(args.end(), {"--headless", "--data-dir", (folder / ("data-" + name)).string(), "--report",
                           (folder / (name + ".json")).string()});
  GameProcess game(args, folder / (name + ".out"));
  EXPECT_TRUE(game.started());
  EXPECT_EQ(game.ExitCode(), 0) << game.output();
  auto report = ReadReport(folder / (name + ".json"));
  return report ? *report : nlohmann::ordered_json();
}

}  // namespace testsupport
