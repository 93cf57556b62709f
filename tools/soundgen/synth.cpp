/*
 * Mixes a clip's tones as doubles in one buffer, then scales, clips and rounds the sum to 16 bits.
 * Synthesize sizes the buffer and calls AddTone for each tone with its own noise seed; AddTone
 * steps a phase through the sweep and shapes each sample with Envelope.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wh::soundgen {
namespace {

// xorshift32: tiny and the same everywhere, unlike the standard library's distributions.
class NoiseSource {
 public:
  // Zero is replaced because xorshift would stay at zero forever.
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // A level in -1..1.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

uint32_t Fnv1a(const std::string& text, uint32_t extra) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return (hash ^ extra) * 16777619u;
}

double Envelope(const Tone& tone, double t, double length) {
  double rise = tone.attack > 0.0 ? t / tone.attack : 1.0;
  double fall = tone.decay > 0.0 ? (length - t) / tone.decay : 1.0;
  return std::clamp(std::min(rise, fall), 0.0, 1.0);
}

// Adds the tone into `mix`, which holds the whole clip.
void AddTone(const Tone& tone, uint32_t seed, std::vector<double>& mix) {
  double clip_seconds = static_cast<double>(mix.size()) / kSampleRate;
  double length =
      tone.length > 0.0 ? std::min(tone.length, clip_seconds - tone.start) : clip_seconds - tone.start;
  auto first = static_cast<size_t>(std::lround(tone.start * kSampleRate));
  auto count = static_cast<size_t>(std::lround(length * kSampleRate));
  NoiseSource noise(seed);
  double level = noise.Next();
  double phase = 0.0;  // in cycles, 0..1
  // Start and length are rounded separately, so their sum can pass the end: 2.5 + 7.5 samples
  // become 3 + 8 in a clip of 10.
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double value = 0.0;
    switch (tone.wave) {
      case Wave::Sine:
        value = std::sin(2.0 * std::numbers::pi * phase);
        break;
      case Wave::Square:
        value = phase < 0.5 ? 1.0 : -1.0;
        break;
      case Wave::Saw:
        value = 2.0 * phase - 1.0;
        break;
      case Wave::Noise:
        value = level;
        break;
    }
    mix[first + i] += value * Envelope(tone, t, length) * tone.volume;
    double hz = tone.from_hz * std::pow(tone.to_hz / tone.from_hz, t / length);
    // Accumulating the phase keeps the wave continuous while the pitch changes.
    phase += hz / kSampleRate;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      level = noise.Next();
    }
  }
}

}  // namespace

std::vector<int16_t> Synthesize(const ClipRecipe& clip) {
  std::vector<double> mix(static_cast<size_t>(std::lround(clip.duration * kSampleRate)), 0.0);
  for (size_t i = 0; i < clip.tones.size(); ++i)
    AddTone(clip.tones[i], Fnv1a(clip.name, static_cast<uint32_t>(i)), mix);
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    // Clamping comes before the cast: a sum of 1.5 would otherwise give 49151 and wrap to -16385.
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * clip.volume, -1.0, 1.0) * 32767.0));
  }
  return samples;
}

}  // namespace wh::soundgen
