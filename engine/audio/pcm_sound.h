// Decoded PCM samples of a sound file, and the WAV decoder that produces them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wh {

struct PcmSound {
  int channels = 0;         // 1 (mono) or 2 (stereo, interleaved left, right)
  int sample_rate = 0;      // frames per second
  int bits_per_sample = 0;  // 8 (unsigned) or 16 (signed)
  // Interleaved samples in host byte order, whole frames only.
  std::vector<uint8_t> data = {};

  size_t Frames() const;
  // Seconds of sound at normal speed.
  double Length() const;
};

// Decodes a RIFF/WAVE file of PCM samples (8 or 16 bit, mono or stereo). On failure returns nothing and puts
// a short reason, fit to follow the file's name in a log line, into `error`.
std::optional<PcmSound> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

}  // namespace wh
