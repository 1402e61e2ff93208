#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioDevice.h"

using namespace eng;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

bool WaitForMixing(const AudioMixer& mixer) {
  // The device thread runs on its own; give it plenty of wall time to ask for one buffer.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    if (mixer.MixedFrames() > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

TEST(AudioDevice, HeadlessOpensNoDeviceAndAdvancesTheMixer) {
  AudioMixer mixer;
  AudioDevice device(mixer);
  device.OpenHeadless();
  EXPECT_TRUE(device.IsHeadless());
  EXPECT_EQ(device.DriverName(), "");
  device.Advance(0.5);
  EXPECT_EQ(mixer.MixedFrames(), 24000);
}

TEST(AudioDevice, DummyDriverPullsFromTheMixer) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  AudioMixer mixer;
  AudioDevice device(mixer);
  ASSERT_TRUE(device.Open());
  EXPECT_EQ(device.Output(), AudioOutput::Device);
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_FALSE(device.FellBackToDummy());
  EXPECT_TRUE(WaitForMixing(mixer));
  device.Close();
  EXPECT_EQ(device.Output(), AudioOutput::None);
}

TEST(AudioDevice, FallsBackToTheDummyDriverWhenTheDriverFails) {
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-sound-driver");
  AudioMixer mixer;
  AudioDevice device(mixer);
  ASSERT_TRUE(device.Open());
  EXPECT_TRUE(device.FellBackToDummy());
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_TRUE(WaitForMixing(mixer));
  // Opening again starts afresh: the forced driver does not stick.
  device.Close();
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(device.Open());
  EXPECT_FALSE(device.FellBackToDummy());
}
