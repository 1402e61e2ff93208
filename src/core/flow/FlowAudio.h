#pragma once
// The audio manager's operations that scene flow uses, through Scripts::audioManager; each does
// nothing while there is no audio manager.
#include <string_view>

namespace tolvar::flow_audio {

void Step();
void MuteSFX(bool muted);
void SetAllMusicVolume(float volume);
void StopAllAudio();
void PlaySFX(std::string_view sound);

}  // namespace tolvar::flow_audio
