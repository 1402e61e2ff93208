/*
 * Composes the game's music and jingles as note data and renders each to a buffer. Every public
 * function builds a local Song from a tempo, a length in beats and a seed, adds its parts, and
 * returns the result of Render. The four long pieces are eight bars of four beats and render as
 * loops, while the jingles and stingers render once with a ring-out time in seconds. Positions and
 * lengths are in beats and pitches are MIDI numbers, though drum voices other than Tom ignore the
 * pitch. Melody and RockDrums hold the patterns that the long pieces share.
 */
#include "Music.h"

#include <vector>

#include "Instruments.h"

namespace snd {

namespace {

using I = Instrument;
// One melody note, with its start counted in beats from the beginning of its bar rather than of
// the song.
struct Mel {
  float beat, length, midi;
};

// Bars count from zero, so a note at beat 1.5 of bar 2 lands on song beat 9.5.
void Melody(Song& song, I instrument, int bar, const std::vector<Mel>& notes, float velocity, float reverb) {
  for (const Mel& m : notes) song.Add(instrument, bar * 4.0f + m.beat, m.length, m.midi, velocity, reverb);
}

// A rock beat: kick, backbeat snare, eighth hats; a snare fill closes every fourth bar.
void RockDrums(Song& song, int bars, const std::vector<float>& kicks, bool sixteenthHats) {
  for (int bar = 0; bar < bars; ++bar) {
    float b0 = bar * 4.0f;
    for (float k : kicks) song.Add(I::Kick, b0 + k, 0.25f, 36, 1.0f);
    song.Add(I::Snare, b0 + 1, 0.25f, 38, 0.9f, 0.15f);
    // True for bars 3 and 7 of an eight-bar piece, so a fill leads into the middle and into the
    // loop point.
    bool fill = bar % 4 == 3;
    if (!fill) {
      song.Add(I::Snare, b0 + 3, 0.25f, 38, 0.9f, 0.15f);
    } else {
      // Four sixteenths replace the snare on beat 3 and swell from 0.55 to 0.91 in velocity.
      for (int i = 0; i < 4; ++i) song.Add(I::Snare, b0 + 3 + i * 0.25f, 0.25f, 38, 0.55f + 0.12f * i, 0.15f);
    }
    float step = sixteenthHats ? 0.25f : 0.5f;
    for (float h = 0; h < 4.0f; h += step) {
      // The exact comparison works because steps of 0.25 and 0.5 add up without rounding in
      // binary. A triplet step would need a tolerance.
      bool onBeat = std::fmod(h, 1.0f) == 0.0f;
      // Hats drop out for the last beat of a fill bar, leaving it to the snare.
      if (fill && h >= 3.0f) break;
      song.Add(I::HatClosed, b0 + h, 0.1f, 42, onBeat ? 0.55f : 0.35f);
    }
    if (bar % 4 == 0) song.Add(I::Crash, b0, 2.0f, 49, 0.6f, 0.2f);
  }
}

}  // namespace

Buffer MainTheme(uint64_t seed) {
  // A minor, heroic: Am F C G | Am F G E, 112 BPM, 8 bars.
  Song song(112, 32, seed);
  // One entry per bar, in step with `pads` below. The 32 beats given to Song must equal these
  // eight bars of four, since the loop length comes from the beats and not from the notes.
  const float roots[8] = {45, 41, 48, 43, 45, 41, 43, 40};
  const std::vector<std::vector<float>> pads = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                                {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {56, 59, 64}};
  RockDrums(song, 8, {0, 1.5f, 2}, false);
  for (int bar = 0; bar < 8; ++bar) {
    float b0 = bar * 4.0f, r = roots[bar];
    // Eighth notes with the accent on the beat. The last one jumps up an octave to lead into the
    // next bar.
    for (int e = 0; e < 8; ++e) song.Add(I::Bass, b0 + e * 0.5f, 0.45f, e == 7 ? r + 12 : r, e % 2 ? 0.75f : 1.0f);
    for (auto [beat, len] :
         std::vector<std::pair<float, float>>{{0, 1.4f}, {1.5f, 0.4f}, {2, 0.9f}, {3, 0.4f}, {3.5f, 0.4f}}) {
      // A single note is enough here because the Power voice adds the fifth and the lower octave
      // itself.
      song.Add(I::Power, b0 + beat, len, r + 12, 0.55f);
    }
    song.Chord(I::Pad, b0, 4, pads[bar], 0.35f, 0.5f);
  }
  const float v = 0.6f, rv = 0.35f;
  Melody(song, I::Lead, 0, {{0, 1, 69}, {1, 0.5f, 72}, {1.5f, 1.5f, 76}, {3, 1, 74}}, v, rv);
  Melody(song, I::Lead, 1, {{0, 1, 72}, {1, 1, 69}, {2, 2, 65}}, v, rv);
  Melody(song, I::Lead, 2, {{0, 1, 67}, {1, 1, 72}, {2, 1, 76}, {3, 1, 79}}, v, rv);
  Melody(song, I::Lead, 3, {{0, 3, 74}, {3, 1, 71}}, v, rv);
  Melody(song, I::Lead, 4, {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}, {3, 1, 81}}, v, rv);
  Melody(song, I::Lead, 5, {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}}, v, rv);
  Melody(song, I::Lead, 6, {{0, 1.5f, 74}, {1.5f, 0.5f, 76}, {2, 1, 74}, {3, 1, 71}}, v, rv);
  // The last note, G sharp, lies a semitone below the A that opens bar 0, so the tune pulls back
  // into the loop's start.
  Melody(song, I::Lead, 7, {{0, 2, 76}, {2, 2, 68}}, v, rv);
  return song.Render(true);
}

Buffer GameMusic(uint64_t seed) {
  // E minor, driving: Em Em C D | Em Em C B, 132 BPM, 8 bars, sixteenth arpeggios.
  Song song(132, 32, seed);
  const float roots[8] = {40, 40, 36, 38, 40, 40, 36, 35};
  const std::vector<std::vector<float>> arps = {{64, 67, 71, 76}, {64, 67, 71, 76}, {60, 64, 67, 72}, {62, 66, 69, 74},
                                                {64, 67, 71, 76}, {64, 67, 71, 76}, {60, 64, 67, 72}, {59, 63, 66, 71}};
  RockDrums(song, 8, {0, 0.75f, 2, 2.5f}, true);
  // Indexes into the bar's four arpeggio notes, played twice per bar. Bar 0 gives 64, 67, 71, 67,
  // 64, 67, 71, 76.
  const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int bar = 0; bar < 8; ++bar) {
    float b0 = bar * 4.0f, r = roots[bar];
    for (int beat = 0; beat < 4; ++beat) {
      // Each beat has a galloping figure: a strong note, then two short ones at the half and
      // three-quarter points. The final one of the bar goes up an octave.
      song.Add(I::Bass, b0 + beat, 0.4f, r, 1.0f);
      song.Add(I::Bass, b0 + beat + 0.5f, 0.2f, r, 0.7f);
      song.Add(I::Bass, b0 + beat + 0.75f, 0.2f, r + (beat == 3 ? 12 : 0), 0.7f);
    }
    for (int s = 0; s < 16; ++s)
      song.Add(I::Pluck, b0 + s * 0.25f, 0.2f, arps[bar][pattern[s % 8]], s % 4 == 0 ? 0.5f : 0.35f, 0.3f);
    // The fourth arpeggio note just repeats the first an octave higher, so the pad takes the first
    // three and plays them an octave down, below the plucks.
    std::vector<float> pad(arps[bar].begin(), arps[bar].begin() + 3);
    for (float& n : pad) n -= 12;
    song.Chord(I::Pad, b0, 4, pad, 0.25f, 0.4f);
    // Brass stabs wait for the second half, so the piece builds before the loop drops back to the
    // thinner opening.
    if (bar >= 4) {
      song.Chord(I::Brass, b0, 0.4f, {arps[bar][0], arps[bar][1], arps[bar][2]}, 0.5f, 0.3f);
      song.Chord(I::Brass, b0 + 2.5f, 1.0f, {arps[bar][0], arps[bar][1], arps[bar][2]}, 0.45f, 0.3f);
    }
    // The toms fall on the same bars as the RockDrums fill and sound together with its snares.
    if (bar % 4 == 3) {
      song.Add(I::Tom, b0 + 3.0f, 0.25f, 45, 0.7f);
      song.Add(I::Tom, b0 + 3.5f, 0.25f, 41, 0.7f);
    }
  }
  return song.Render(true);
}

Buffer ResultsMusic(uint64_t seed) {
  // C major, triumphant: C G Am F | C G F G, 120 BPM, 8 bars.
  Song song(120, 32, seed);
  const float roots[8] = {36, 43, 45, 41, 36, 43, 41, 43};
  const std::vector<std::vector<float>> chords = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                                                  {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {59, 62, 67}};
  RockDrums(song, 8, {0, 2}, false);
  for (int bar = 0; bar < 8; ++bar) {
    float b0 = bar * 4.0f, r = roots[bar];
    // Beat 2 moves to the fifth above the root, so bar 0 plays 36, 36, 43, 36.
    for (int beat = 0; beat < 4; ++beat) song.Add(I::Bass, b0 + beat, 0.9f, beat == 2 ? r + 7 : r, 0.9f);
    song.Chord(I::Pad, b0, 4, chords[bar], 0.35f, 0.5f);
    // Eight eighths cycle through three chord notes, so the index runs 0, 1, 2, 0, 1, 2, 0, 1 and
    // starts again at 0 in the next bar.
    for (int e = 0; e < 8; ++e) song.Add(I::Bell, b0 + e * 0.5f, 0.4f, chords[bar][e % 3] + 12, 0.18f, 0.4f);
  }
  const float v = 0.7f, rv = 0.35f;
  Melody(song, I::Brass, 0, {{0, 1.5f, 72}, {1.5f, 0.5f, 74}, {2, 2, 76}}, v, rv);
  Melody(song, I::Brass, 1, {{0, 1, 74}, {1, 1, 71}, {2, 2, 67}}, v, rv);
  Melody(song, I::Brass, 2, {{0, 1.5f, 69}, {1.5f, 0.5f, 71}, {2, 1, 72}, {3, 1, 76}}, v, rv);
  Melody(song, I::Brass, 3, {{0, 3, 77}, {3, 1, 76}}, v, rv);
  Melody(song, I::Brass, 4, {{0, 1, 79}, {1, 1, 76}, {2, 1, 72}, {3, 1, 76}}, v, rv);
  Melody(song, I::Brass, 5, {{0, 2, 74}, {2, 1, 71}, {3, 1, 74}}, v, rv);
  Melody(song, I::Brass, 6, {{0, 1, 72}, {1, 1, 69}, {2, 1, 72}, {3, 1, 77}}, v, rv);
  Melody(song, I::Brass, 7, {{0, 2, 74}, {2, 2, 71}}, v, rv);
  return song.Render(true);
}

Buffer EndGameMusic(uint64_t seed) {
  // F major, calm: F C Dm Bb | F C Bb C, 96 BPM, 8 bars; no drums but a soft shaker.
  Song song(96, 32, seed);
  const float roots[8] = {41, 36, 38, 46, 41, 36, 46, 36};
  const std::vector<std::vector<float>> chords = {{57, 60, 65}, {55, 60, 64}, {57, 62, 65}, {58, 62, 65},
                                                  {57, 60, 65}, {55, 60, 64}, {58, 62, 65}, {55, 60, 64}};
  for (int bar = 0; bar < 8; ++bar) {
    float b0 = bar * 4.0f;
    // Holding 3.8 of 4 beats leaves a 0.125 s gap at this tempo, enough for the Bass voice's 0.08
    // s tail to end before the next root.
    song.Add(I::Bass, b0, 3.8f, roots[bar], 0.6f);
    song.Chord(I::Pad, b0, 4, chords[bar], 0.4f, 0.6f);
    // Adding the bar number rotates the starting chord note: bar 0 plays indexes 0, 1, 2, 0 and
    // bar 1 plays 1, 2, 0, 1.
    for (int q = 0; q < 4; ++q) song.Add(I::Bell, b0 + q, 0.9f, chords[bar][(q + bar) % 3] + 12, 0.25f, 0.6f);
    // The pitch is 0 because Shaker does not use it.
    for (int e = 0; e < 8; ++e) song.Add(I::Shaker, b0 + e * 0.5f, 0.1f, 0, e % 2 ? 0.12f : 0.2f);
  }
  const float v = 0.4f, rv = 0.6f;
  Melody(song, I::Lead, 0, {{0, 2, 72}, {2, 1, 69}, {3, 1, 72}}, v, rv);
  Melody(song, I::Lead, 1, {{0, 3, 67}, {3, 1, 64}}, v, rv);
  Melody(song, I::Lead, 2, {{0, 2, 65}, {2, 1, 69}, {3, 1, 74}}, v, rv);
  Melody(song, I::Lead, 3, {{0, 4, 70}}, v, rv);
  Melody(song, I::Lead, 4, {{0, 2, 72}, {2, 1, 77}, {3, 1, 76}}, v, rv);
  Melody(song, I::Lead, 5, {{0, 3, 72}, {3, 1, 67}}, v, rv);
  Melody(song, I::Lead, 6, {{0, 2, 70}, {2, 2, 74}}, v, rv);
  Melody(song, I::Lead, 7, {{0, 4, 72}}, v, rv);
  return song.Render(true);
}

// A triplet pickup and a held note lead to the full chord on beat 2.5, where brass, kick, crash
// and bass land together.
Buffer VictoryJingle(uint64_t seed) {
  Song song(140, 8, seed);
  const float third = 1.0f / 3.0f;
  song.Add(I::Brass, 0, third, 67, 0.8f, 0.3f);
  song.Add(I::Brass, third, third, 72, 0.8f, 0.3f);
  song.Add(I::Brass, 2 * third, third, 76, 0.8f, 0.3f);
  song.Add(I::Brass, 1, 1, 79, 0.9f, 0.3f);
  song.Add(I::Brass, 2, 0.5f, 76, 0.8f, 0.3f);
  song.Chord(I::Brass, 2.5f, 2.5f, {72, 76, 79, 84}, 0.8f, 0.4f);
  // The roll's ten hits run from beat 0 to 2.25 and grow from 0.3 to 0.75, stopping one step
  // before the final chord.
  for (int i = 0; i < 10; ++i) song.Add(I::Snare, i * 0.25f, 0.25f, 38, 0.3f + 0.05f * i, 0.2f);
  song.Add(I::Kick, 2.5f, 0.25f, 36, 1.0f);
  song.Add(I::Crash, 2.5f, 2, 49, 0.8f, 0.3f);
  song.Add(I::Bass, 2.5f, 2.5f, 36, 1.0f);
  song.Add(I::Bass, 0, 2.4f, 43, 0.6f);
  return song.Render(false, 1.5f);
}

// The brass sinks by semitones, 64 to 61, over a held open fifth on A. The last note is the
// longest, and the low bass and second tom arrive with it.
Buffer DeathJingle(uint64_t seed) {
  Song song(72, 6, seed);
  song.Add(I::Tom, 0, 0.5f, 38, 1.0f, 0.3f);
  song.Add(I::Brass, 0, 1, 64, 0.7f, 0.4f);
  song.Add(I::Brass, 1, 1, 63, 0.7f, 0.4f);
  song.Add(I::Brass, 2, 1, 62, 0.7f, 0.4f);
  song.Add(I::Brass, 3, 2.5f, 61, 0.75f, 0.5f);
  song.Chord(I::Pad, 0, 5, {45, 52, 57}, 0.5f, 0.5f);
  song.Add(I::Bass, 3, 2.5f, 33, 0.8f);
  song.Add(I::Tom, 3, 0.5f, 33, 1.0f, 0.3f);
  return song.Render(false, 1.5f);
}

Buffer GetReadyJingle(uint64_t seed) {
  Song song(150, 4, seed);
  const float notes[7] = {60, 64, 67, 72, 76, 79, 84};
  // The run climbs two octaves in quarter-beat steps and ends at beat 1.5, while the snare roll
  // carries on to 1.75 so that the hit on beat 2 follows without a hole.
  for (int i = 0; i < 7; ++i) song.Add(I::Pluck, i * 0.25f, 0.25f, notes[i], 0.6f, 0.3f);
  for (int i = 0; i < 8; ++i) song.Add(I::Snare, i * 0.25f, 0.25f, 38, 0.25f + 0.07f * i, 0.2f);
  song.Chord(I::Brass, 2, 1.2f, {67, 72, 76}, 0.8f, 0.3f);
  song.Add(I::Kick, 2, 0.25f, 36, 1.0f);
  song.Add(I::Crash, 2, 1, 49, 0.5f, 0.2f);
  return song.Render(false, 1.0f);
}

// Everything strikes on beat 0. The rest of the three beats, plus 1.2 s, is room to ring, 2.7 s in
// total.
Buffer ResultsStinger(uint64_t seed) {
  Song song(120, 3, seed);
  song.Add(I::Crash, 0, 2, 49, 0.8f, 0.3f);
  song.Add(I::Kick, 0, 0.25f, 36, 1.0f);
  song.Chord(I::Brass, 0, 1.5f, {60, 67, 72, 76}, 0.9f, 0.4f);
  song.Add(I::Bass, 0, 1.5f, 36, 0.9f);
  return song.Render(false, 1.2f);
}

Buffer GameOverStinger(uint64_t seed) {
  Song song(80, 4, seed);
  song.Add(I::Tom, 0, 0.5f, 31, 1.0f, 0.4f);
  song.Add(I::Kick, 0, 0.25f, 36, 0.9f);
  // A low A minor triad, which the pad doubles an octave higher and holds half a beat longer.
  song.Chord(I::Brass, 0, 2.5f, {45, 48, 52}, 0.8f, 0.5f);
  song.Chord(I::Pad, 0, 3, {57, 60, 64}, 0.5f, 0.6f);
  return song.Render(false, 1.5f);
}

Buffer HighScoreJingle(uint64_t seed) {
  Song song(180, 6, seed);
  const float notes[6] = {72, 76, 79, 84, 88, 91};
  // Bells enter every half beat, and the last one at 2.5 leads straight into the chord on beat 3,
  // which repeats the top three notes.
  for (int i = 0; i < 6; ++i) song.Add(I::Bell, i * 0.5f, 0.5f, notes[i], 0.7f, 0.5f);
  song.Chord(I::Pluck, 3, 2, {84, 88, 91}, 0.4f, 0.5f);
  return song.Render(false, 1.2f);
}

Buffer TrophyJingle(uint64_t seed) {
  Song song(120, 3, seed);
  song.Chord(I::Bell, 0, 1, {84, 88, 91}, 0.6f, 0.6f);
  song.Chord(I::Brass, 0, 1.5f, {60, 67, 72}, 0.5f, 0.5f);
  song.Add(I::Crash, 0, 1, 49, 0.35f, 0.4f);
  // A single high bell answers the opening chord half a second later. Bell rings for a fixed time,
  // so its length argument has no effect.
  song.Add(I::Bell, 1, 1, 96, 0.4f, 0.6f);
  return song.Render(false, 1.2f);
}

Buffer AchievementChime(uint64_t seed) {
  Song song(160, 2, seed);
  song.Add(I::Bell, 0, 0.5f, 79, 0.8f, 0.4f);
  song.Add(I::Bell, 0.5f, 1, 84, 0.9f, 0.4f);
  return song.Render(false, 0.9f);
}

Buffer UnlockedChime(uint64_t seed) {
  Song song(200, 3, seed);
  song.Add(I::Pluck, 0, 0.5f, 76, 0.8f, 0.3f);
  song.Add(I::Pluck, 0.5f, 0.5f, 79, 0.8f, 0.3f);
  song.Add(I::Pluck, 1, 1, 84, 0.9f, 0.3f);
  // Doubles the last pluck an octave higher, adding a ring that outlasts it.
  song.Add(I::Bell, 1, 1, 96, 0.4f, 0.4f);
  return song.Render(false, 0.8f);
}

Buffer GoHit(uint64_t seed) {
  Song song(120, 2, seed);
  song.Add(I::Kick, 0, 0.25f, 36, 1.0f);
  song.Add(I::Snare, 0, 0.25f, 38, 0.8f, 0.3f);
  song.Add(I::Crash, 0, 1.5f, 49, 0.7f, 0.3f);
  song.Chord(I::Brass, 0, 0.6f, {64, 71, 76}, 0.9f, 0.3f);
  // The Power voice expands this one note to 40, 52 and 59, so the list needs no further pitches.
  song.Chord(I::Power, 0, 0.6f, {52}, 0.8f, 0.2f);
  return song.Render(false, 1.0f);
}

}  // namespace snd
