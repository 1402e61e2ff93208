/*
 * Keeps each player with an absolute deadline, and every update destroys those that are due and
 * forgets them.
 */
#include "core/audio/AudioPlayerTimer.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void AudioPlayerTimer::DestroyAfter(eng::AudioSource& player, double seconds) {
  pending_.push_back({&player, engine().time().unscaledTime() + seconds});
}

void AudioPlayerTimer::Update() {
  const double now = engine().time().unscaledTime();
  std::erase_if(pending_, [&](const Pending& p) {
    eng::AudioSource* player = p.player.get();
    // The player was already destroyed elsewhere, so only its entry is dropped.
    if (!player) return true;
    if (now < p.at) return false;
    engine().Destroy(*player);
    return true;
  });
}

}  // namespace tolvar
