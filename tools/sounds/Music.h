#pragma once
// The game's music loops and interface jingles, composed note by note.
#include <cstdint>

#include "Synth.h"

namespace snd {

// Loops: each is a whole number of bars and wraps round seamlessly.
Buffer MainTheme(uint64_t seed);
Buffer GameMusic(uint64_t seed);
Buffer ResultsMusic(uint64_t seed);
Buffer EndGameMusic(uint64_t seed);

// One-shot jingles.
Buffer VictoryJingle(uint64_t seed);
Buffer DeathJingle(uint64_t seed);
Buffer GetReadyJingle(uint64_t seed);
Buffer ResultsStinger(uint64_t seed);
Buffer GameOverStinger(uint64_t seed);
Buffer HighScoreJingle(uint64_t seed);
Buffer TrophyJingle(uint64_t seed);
Buffer AchievementChime(uint64_t seed);
Buffer UnlockedChime(uint64_t seed);
Buffer GoHit(uint64_t seed);

}  // namespace snd
