#pragma once
// Opens outside links in the desktop's browser. Only http and https addresses are opened, through
// `xdg-open` started directly (no shell) with the address as its one argument; every other address is
// refused and logged. Without a desktop (the default, and every headless run) links are only logged.
//
//   UrlOpener::Get().SetHeadless(false);         // a window is open
//   UrlOpener::Get().Open("https://example.org/");
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class UrlOpener {
 public:
  enum class Outcome { Opened, Logged, Refused, Failed };
  // Starts a program: argv[0] is looked up on PATH. True when it started.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

  // The program's one opener.
  static UrlOpener& Get();
  UrlOpener();

  // An http or https address (the scheme in any case) with something after "//", and without
  // control characters or spaces.
  static bool IsOpenable(std::string_view address);

  Outcome Open(std::string_view address);

  void SetHeadless(bool headless) { headless_ = headless; }
  bool headless() const { return headless_; }
  // How the browser is started; empty: posix_spawnp. Tests record the argv instead.
  void SetSpawner(Spawner spawner);

  // posix_spawnp of argv, without a shell; the child is reaped when it ends.
  static bool Spawn(const std::vector<std::string>& argv);

 private:
  bool headless_ = true;
  Spawner spawner_;
};

}  // namespace eng
