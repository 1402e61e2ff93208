#pragma once
// Kill tests: a child process does some work and is killed with SIGKILL at a random moment after it
// says it is ready, so the kill can land anywhere in what follows, first steps included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/base/Random.h"

namespace testsupport {

// Runs `work` in a child; `work` calls its argument once it is ready to be killed. The parent waits for
// that, sleeps up to `maxMicroseconds` (drawn from `random`), kills the child and reaps it. Returns the
// child's wait status, or -1 (with a test failure) when the child could not be started.
inline int KillChildAtRandomMoment(eng::RandomSource& random, int maxMicroseconds,
                                   const std::function<void(const std::function<void()>& ready)>& work) {
  int ready[2];
  if (::pipe(ready) != 0) {
    ADD_FAILURE() << "pipe failed";
    return -1;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  if (child == 0) {
    ::close(ready[0]);
    work([&] { (void)!::write(ready[1], "r", 1); });
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started) std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, maxMicroseconds)));
  ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) ADD_FAILURE() << "waitpid failed";
  if (!started) ADD_FAILURE() << "the child ended before it was ready";
  return status;
}

}  // namespace testsupport
