/*
 * Vets a link, then either logs it or hands it to xdg-open. Open checks the address first, the
 * headless flag second and calls the spawner last, so a bad address is refused even without a
 * desktop. Log lines get a cleaned copy of the address, while the spawner receives the original
 * bytes.
 */
#include "platform/base/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/Log.h"

extern char** environ;

namespace eng {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The address as it can go into the log: control characters would forge or break log lines.
std::string Printable(std::string_view address) {
  std::string out;
  for (char c : address) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7f ? '?' : c;
  }
  return out;
}

}  // namespace

UrlOpener& UrlOpener::Get() {
  static UrlOpener opener;
  return opener;
}

UrlOpener::UrlOpener() { SetSpawner({}); }

// Keeps spawner_ callable: invoking an empty std::function in Open would throw.
void UrlOpener::SetSpawner(Spawner spawner) { spawner_ = spawner ? std::move(spawner) : Spawner(&UrlOpener::Spawn); }

bool UrlOpener::IsOpenable(std::string_view address) {
  size_t rest = 0;
  if (StartsWithNoCase(address, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (address.size() == rest) return false;
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

UrlOpener::Outcome UrlOpener::Open(std::string_view address) {
  const std::string shown = Printable(address);
  if (!IsOpenable(address)) {
    Log::Warning("[Browser] Refused to open '" + shown + "': only http and https addresses are opened");
    return Outcome::Refused;
  }
  if (headless_) {
    Log::Info("[Browser] No desktop: not opening " + shown);
    return Outcome::Logged;
  }
  // True means only that the program started; its exit status is not reported.
  if (!spawner_({"xdg-open", std::string(address)})) {
    Log::Warning("[Browser] Could not start xdg-open for " + shown);
    return Outcome::Failed;
  }
  Log::Info("[Browser] Opening " + shown);
  return Outcome::Opened;
}

bool UrlOpener::Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  // Pointers are taken once `copies` is complete, so no reallocation can invalidate them.
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (error != 0) {
    Log::Warning("[Browser] posix_spawnp " + argv[0] + ": " + std::strerror(error));
    return false;
  }
  // The opener hands the address to the browser and ends; reap it so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    // Blocks until the child ends, hence the separate thread; a signal merely restarts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
}

}  // namespace eng
