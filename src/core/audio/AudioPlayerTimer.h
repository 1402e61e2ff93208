#pragma once
// Destroys audio players whose counted repeats are over. It sits on "GameAudio", which lives for the
// whole run, and also serves players on world objects. Time is unscaled: the sound plays on through
// pause and bullet time, so its end must not wait for the game clock.
#include <vector>

#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
}

namespace tolvar {

class AudioPlayerTimer : public eng::Component {
 public:
  // Destroys the player `seconds` of unscaled time from now (or earlier if it is destroyed otherwise).
  void DestroyAfter(eng::AudioSource& player, double seconds);
  size_t PendingCount() const { return pending_.size(); }

 protected:
  void Update() override;

 private:
  struct Pending {
    eng::Handle<eng::AudioSource> player;
    double at;
  };
  std::vector<Pending> pending_;
};

}  // namespace tolvar
