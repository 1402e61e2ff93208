/*
 * Connects the mixer to SDL, whose audio thread calls back for each buffer and so sets the pace of
 * the mixer's clock. Open tries the normal driver, then the dummy one, and otherwise leaves the
 * device headless, where Advance sets the pace instead. The mixer is held by reference and must
 * outlive this object.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include "platform/base/Log.h"

namespace eng {

AudioDevice::AudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::Callback(void* self, unsigned char* stream, int length) {
  auto* device = static_cast<AudioDevice*>(self);
  // A stereo float frame takes 8 bytes, so a length of 8192 asks for 1024 frames.
  int frames = length / static_cast<int>(2 * sizeof(float));
  device->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

bool AudioDevice::TryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdlAudioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer_.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants, the mixer always sees its own format.
  deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (deviceId_ == 0) {
    error = SDL_GetError();
    // Shutting the subsystem down again lets the next attempt choose its driver afresh; SDL picks
    // the driver when audio starts.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted_ = false;
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  // SDL opens devices paused; the callback starts running only from here.
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

bool AudioDevice::Open() {
  Close();
  fellBack_ = false;
  std::string error;
  if (TryOpen(error)) {
    output_ = AudioOutput::Device;
    Log::Info("[AudioDevice] Opened audio driver " + driver_);
    return true;
  }
  Log::Warning("[AudioDevice] No sound device (" + error + "); using the dummy driver");
  // SDL does not fall back by itself; the hint overrides SDL_AUDIODRIVER from the environment.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = TryOpen(error);
  // Without the reset, a later Open would be held to the dummy driver even if a sound card had
  // appeared.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (ok) {
    fellBack_ = true;
    output_ = AudioOutput::Device;
    return true;
  }
  Log::Error("[AudioDevice] The dummy audio driver failed too (" + error + "); running without sound");
  output_ = AudioOutput::Headless;
  return false;
}

void AudioDevice::OpenHeadless() {
  Close();
  output_ = AudioOutput::Headless;
}

void AudioDevice::Close() {
  if (deviceId_ != 0) {
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
  }
  if (sdlAudioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted_ = false;
  }
  driver_.clear();
  output_ = AudioOutput::None;
}

void AudioDevice::Advance(double seconds) {
  // The dummy driver counts as a device too: its callback already moves the mixer, and advancing
  // here as well would count time twice.
  if (output_ != AudioOutput::Device) mixer_.Advance(seconds);
}

}  // namespace eng
