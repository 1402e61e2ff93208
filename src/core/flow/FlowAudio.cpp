/*
 * Passes scene flow's sound requests on to Scripts::audioManager, testing the pointer on every
 * call. Nothing is queued: a request made while there is no manager is dropped, not replayed
 * later.
 */
#include "core/flow/FlowAudio.h"

#include "core/audio/AudioManager.h"
#include "core/startup/Scripts.h"

namespace tolvar::flow_audio {

void Step() {
  if (Scripts::audioManager) Scripts::audioManager->Update();
}

void MuteSFX(bool muted) {
  if (Scripts::audioManager) Scripts::audioManager->MuteSFX(muted);
}

void SetAllMusicVolume(float volume) {
  if (Scripts::audioManager) Scripts::audioManager->SetAllMusicVolumeScaled(volume);
}

void StopAllAudio() {
  if (Scripts::audioManager) Scripts::audioManager->StopAllAudio();
}

void PlaySFX(std::string_view sound) {
  if (Scripts::audioManager) Scripts::audioManager->PlaySFX(sound);
}

}  // namespace tolvar::flow_audio
