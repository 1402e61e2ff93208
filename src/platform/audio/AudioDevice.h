#pragma once
// The sound output: an SDL2 device whose callback pulls stereo float from the mixer, or, headless,
// no device at all, with the game moving the mixer on through Advance. A machine without a sound card
// gets SDL's "dummy" driver, which keeps the callback (and so the mixer's clock) running in silence.
#include <string>

#include "platform/audio/AudioMixer.h"

namespace eng {

enum class AudioOutput { None, Device, Headless };

class AudioDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferFrames = 1024;

  explicit AudioDevice(AudioMixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device at 48 kHz stereo float; if the driver or device fails, starts SDL audio
  // again with the "dummy" driver. False (with the reason logged) only when even that fails, in which
  // case the device is left headless.
  bool Open();
  // No device: the mixer moves on only through Advance.
  void OpenHeadless();
  void Close();

  AudioOutput Output() const { return output_; }
  bool IsHeadless() const { return output_ == AudioOutput::Headless; }
  // The SDL driver in use ("pulseaudio", "alsa", "dummy"), empty without a device.
  const std::string& DriverName() const { return driver_; }
  // Whether Open had to fall back to the dummy driver.
  bool FellBackToDummy() const { return fellBack_; }

  // Headless: advances the mixer by this much time. With a device the callback keeps time itself.
  void Advance(double seconds);
  AudioMixer& Mixer() { return mixer_; }

 private:
  bool TryOpen(std::string& error);
  static void Callback(void* self, unsigned char* stream, int length);

  AudioMixer& mixer_;
  AudioOutput output_ = AudioOutput::None;
  unsigned int deviceId_ = 0;
  bool sdlAudioStarted_ = false;
  bool fellBack_ = false;
  std::string driver_;
};

}  // namespace eng
