// The fourteen sounds, synthesised: three music loops (rendered round their own end so
// they loop without a seam) as MP3, and short effects as WAV.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/Art.h"
#include "assetgen/Random.h"
#include "assetgen/Sound.h"

namespace art {

using namespace assetgen;

namespace {

// The output rate of the game's mixer: loading the effects needs no resampling.
constexpr int kFxRate = 44100;
constexpr int kMusicRate = 44100;

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

double osc(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * std::numbers::pi * p);
    case Wave::Triangle:
      return 4 * std::abs(p - 0.5) - 1;
    case Wave::Square:
      return p < 0.5 ? 0.7 : -0.7;
    default:
      return 2 * p - 1;
  }
}

// A tone with a short attack and an exponential decay, with optional pitch glide and
// vibrato.
void tone(Mix& mix, double start, double dur, double hz, double gain, Wave w, double decay = 4.0,
          double glideTo = 0, double attack = 0.005) {
  const int rate = mix.sampleRate();
  const long long first = static_cast<long long>(start * rate);
  const long long count = static_cast<long long>(dur * rate);
  double phase = 0;
  for (long long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = glideTo > 0 ? hz + (glideTo - hz) * (t / dur) : hz;
    phase += f / rate;
    double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    const double release = std::min(1.0, (dur - t) / 0.02);  // no click at the note's end
    env *= std::max(0.0, release);
    mix.add(first + i, static_cast<float>(gain * env * osc(w, phase)));
  }
}

// Noise through a one-pole low-pass, with the cut-off and gain shaped over time.
void noise(Mix& mix, double start, double dur, double gain, double cutoffFrom, double cutoffTo,
           double decay, uint64_t seed, double attack = 0.003) {
  Random rnd(seed);
  const int rate = mix.sampleRate();
  const long long first = static_cast<long long>(start * rate);
  const long long count = static_cast<long long>(dur * rate);
  double y = 0;
  for (long long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double cutoff = cutoffFrom + (cutoffTo - cutoffFrom) * t / dur;
    const double a = 1 - std::exp(-2 * std::numbers::pi * cutoff / rate);
    y += a * (rnd.range(-1, 1) - y);
    double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    env *= std::max(0.0, std::min(1.0, (dur - t) / 0.02));
    mix.add(first + i, static_cast<float>(gain * env * y));
  }
}

void kick(Mix& m, double t) { tone(m, t, 0.3, 150, 0.9, Wave::Sine, 9, 45); }
void snare(Mix& m, double t, uint64_t s) {
  noise(m, t, 0.2, 0.5, 6000, 3000, 18, s);
  tone(m, t, 0.12, 190, 0.3, Wave::Triangle, 25);
}
void hat(Mix& m, double t, uint64_t s) { noise(m, t, 0.06, 0.18, 9000, 9000, 60, s); }

struct Song {
  double bpm;
  int bars;
  std::vector<std::vector<int>> chords;  // MIDI notes per bar, cycled
  std::vector<int> melody;               // per eighth note, -1 rest, cycled over the song
  bool drums;
  Wave lead;
};

std::vector<uint8_t> music(const Song& s, uint64_t seed) {
  const double beat = 60.0 / s.bpm, bar = beat * 4;
  Mix mix(kMusicRate, s.bars * bar, true);
  for (int b = 0; b < s.bars; ++b) {
    const std::vector<int>& chord = s.chords[b % s.chords.size()];
    const double t0 = b * bar;
    // bass on beats 1 and 3, a fifth between
    tone(mix, t0, beat * 1.9, midiHz(chord[0] - 12), 0.35, Wave::Triangle, 1.5);
    tone(mix, t0 + 2 * beat, beat * 1.9, midiHz(chord[0] - 5), 0.3, Wave::Triangle, 1.5);
    // soft pad
    for (int n : chord) tone(mix, t0, bar, midiHz(n), 0.06, Wave::Sine, 0.6, 0, 0.08);
    // arpeggio in sixteenths
    for (int k = 0; k < 16; ++k)
      tone(mix, t0 + k * beat / 4, beat / 4, midiHz(chord[k % chord.size()] + 12), 0.05,
           Wave::Triangle, 10);
    if (s.drums) {
      for (int k = 0; k < 4; ++k) {
        if (k % 2 == 0)
          kick(mix, t0 + k * beat);
        else
          snare(mix, t0 + k * beat, seed + b * 4 + k);
        hat(mix, t0 + k * beat + beat / 2, seed + 100 + b * 4 + k);
      }
    }
    // melody in eighths
    for (int k = 0; k < 8; ++k) {
      int note = s.melody[(b * 8 + k) % s.melody.size()];
      if (note >= 0)
        tone(mix, t0 + k * beat / 2, beat * 0.9, midiHz(note), 0.16, s.lead, 3.0, 0, 0.01);
    }
  }
  mix.normalize(0.8f);
  return writeMp3(toPcm(mix.samples(), kMusicRate), 96);
}

std::vector<uint8_t> fx(Mix& mix) {
  mix.normalize(0.85f);
  return writeWav(toPcm(mix.samples(), mix.sampleRate()));
}

}  // namespace

void makeSounds(ArtSet& set) {
  const std::vector<int> C = {60, 64, 67}, Am = {57, 60, 64}, F = {53, 57, 60}, G = {55, 59, 62};
  const std::vector<int> Dm = {62, 65, 69}, Em = {64, 67, 71};
  // music01: a calm theme (kept for completeness; the game does not start it)
  set.addFile("sound/music01.mp3",
              music({84,
                     4,
                     {C, Am, F, G},
                     {72, -1, 76, -1, 79, -1, 76, -1, 72, -1, 69, -1, 72, -1, -1, -1,
                      69, -1, 72, -1, 77, -1, 76, -1, 74, -1, 71, -1, 74, -1, -1, -1},
                     false,
                     Wave::Sine},
                    1));
  // music02: the chapter map, light and cheerful
  set.addFile("sound/music02.mp3",
              music({104,
                     8,
                     {C, G, Am, F, C, G, F, G},
                     {76, 76, 79, -1, 76, 74, 72, -1, 74, 74, 79, -1, 74, 72, 71, -1,
                      72, 72, 76, -1, 72, 71, 69, -1, 77, 76, 74, 72, 74, -1, 79, -1,
                      76, 76, 79, -1, 81, 79, 76, -1, 74, 76, 79, -1, 74, 72, 71, -1,
                      72, 76, 81, -1, 79, 77, 76, -1, 74, 72, 74, 76, 72, -1, -1, -1},
                     true,
                     Wave::Triangle},
                    2));
  // music03: the battle, driving, in a minor key
  set.addFile("sound/music03.mp3",
              music({132,
                     8,
                     {Am, F, Dm, Em, Am, F, G, Em},
                     {69, -1, 72, 69, 76, -1, 74, 72, 69, -1, 72, 74, 77, -1, 76, 74,
                      74, -1, 77, 74, 81, -1, 79, 77, 76, -1, 79, 76, 71, -1, 76, -1},
                     true,
                     Wave::Square},
                    3));

  {  // bullet1: a chain fires, a bright rising zap
    Mix m(kFxRate, 0.35, false);
    tone(m, 0, 0.3, 500, 0.6, Wave::Square, 9, 1600);
    noise(m, 0, 0.25, 0.3, 8000, 2000, 14, 11);
    set.addFile("sound/bullet1.wav", fx(m));
  }
  {  // button: a soft wooden pop
    Mix m(kFxRate, 0.12, false);
    tone(m, 0, 0.1, 900, 0.8, Wave::Sine, 40, 600);
    noise(m, 0, 0.03, 0.3, 4000, 4000, 80, 12);
    set.addFile("sound/button.wav", fx(m));
  }
  {  // battle_lost_02: a falling minor phrase
    Mix m(kFxRate, 2.8, false);
    const int notes[] = {69, 67, 64, 60, 57};
    for (int i = 0; i < 5; ++i)
      tone(m, i * 0.36, i == 4 ? 1.2 : 0.5, midiHz(notes[i]), 0.5, Wave::Triangle, 2.0);
    tone(m, 1.44, 1.1, midiHz(45), 0.3, Wave::Sine, 1.5);
    set.addFile("sound/battle_lost_02.wav", fx(m));
  }
  {  // winwinwin: a rising major fanfare with a final chord
    Mix m(kFxRate, 2.6, false);
    const int notes[] = {60, 64, 67, 72, 76};
    for (int i = 0; i < 5; ++i) tone(m, i * 0.14, 0.4, midiHz(notes[i]), 0.45, Wave::Square, 5.0);
    for (int n : {72, 76, 79, 84}) tone(m, 0.75, 1.8, midiHz(n), 0.22, Wave::Triangle, 1.6);
    for (int k = 0; k < 6; ++k) noise(m, 0.75 + k * 0.12, 0.1, 0.08, 9000, 9000, 40, 30 + k);
    set.addFile("sound/winwinwin.wav", fx(m));
  }
  {  // hit: a dull thud
    Mix m(kFxRate, 0.25, false);
    tone(m, 0, 0.22, 180, 0.9, Wave::Sine, 18, 70);
    noise(m, 0, 0.08, 0.4, 2500, 800, 40, 13);
    set.addFile("sound/hit.wav", fx(m));
  }
  {  // skill_blow: an explosion, a boom under a burst of noise
    Mix m(kFxRate, 1.3, false);
    tone(m, 0, 1.0, 110, 0.9, Wave::Sine, 4, 35);
    noise(m, 0, 1.25, 0.9, 5000, 300, 3.5, 14);
    set.addFile("sound/skill_blow.wav", fx(m));
  }
  {  // skill_heal: a shimmering rising chime
    Mix m(kFxRate, 1.4, false);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) tone(m, i * 0.09, 0.9, midiHz(notes[i]), 0.35, Wave::Sine, 3.0);
    for (int i = 0; i < 5; ++i)
      tone(m, 0.1 + i * 0.09, 0.9, midiHz(notes[i] + 12) * 1.003, 0.12, Wave::Sine, 3.5);
    set.addFile("sound/skill_heal.wav", fx(m));
  }
  {  // skill_wind: a swelling whoosh
    Mix m(kFxRate, 1.6, false);
    noise(m, 0, 1.55, 0.9, 400, 2600, 0.8, 15, 0.5);
    noise(m, 0.2, 1.3, 0.4, 2000, 600, 1.2, 16, 0.4);
    set.addFile("sound/skill_wind.wav", fx(m));
  }
  {  // Hurt: an enemy struck, a smack and a squeak
    Mix m(kFxRate, 0.3, false);
    noise(m, 0, 0.06, 0.8, 3500, 1500, 50, 17);
    tone(m, 0.02, 0.22, 520, 0.45, Wave::Triangle, 12, 330);
    set.addFile("sound/Hurt.wav", fx(m));
  }
  {  // winner: a short jingle
    Mix m(kFxRate, 1.6, false);
    const int notes[] = {67, 72, 76, 79, 76, 79, 84};
    const double times[] = {0, 0.12, 0.24, 0.36, 0.56, 0.68, 0.8};
    for (int i = 0; i < 7; ++i)
      tone(m, times[i], i == 6 ? 0.8 : 0.25, midiHz(notes[i]), 0.4, Wave::Triangle, 3.0);
    set.addFile("sound/winner.wav", fx(m));
  }
  {  // fullscreen: the meteor shower, whistles falling into rumbling impacts
    Mix m(kFxRate, 2.8, false);
    for (int i = 0; i < 5; ++i) {
      const double t = i * 0.38;
      tone(m, t, 0.5, 1400 - i * 90, 0.25, Wave::Sine, 1.0, 300);
      noise(m, t + 0.45, 0.9, 0.7, 3000, 200, 4.5, 40 + i);
      tone(m, t + 0.45, 0.6, 90, 0.6, Wave::Sine, 6, 40);
    }
    set.addFile("sound/fullscreen.wav", fx(m));
  }
}

}  // namespace art
