/*
 * Decodes WAV bytes into PcmSound and works out its duration. DecodeWav walks the chunks once,
 * keeping views of the first 'fmt ' and 'data' chunks, so the two may come in either order. It
 * checks the format fields next and copies samples last, so the result owns its data and `bytes`
 * is needed only during the call.
 */
#include "engine/audio/pcm_sound.h"

#include <cstring>

namespace wh {
namespace {

// WAV numbers are little-endian; building them from single bytes gives the same value on any host
// and needs no alignment.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

size_t PcmSound::Frames() const {
  // For example, 16-bit stereo has 4 bytes a frame, so 88200 bytes are 22050 frames, or 0.5 s at
  // 44100 frames a second. A default PcmSound has 0 bytes a frame and must not reach the division.
  size_t frame_bytes = static_cast<size_t>(channels) * static_cast<size_t>(bits_per_sample / 8);
  return frame_bytes == 0 ? 0 : data.size() / frame_bytes;
}

double PcmSound::Length() const {
  return sample_rate > 0 ? static_cast<double>(Frames()) / sample_rate : 0.0;
}

std::optional<PcmSound> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || !IsId(bytes.data(), "RIFF") || !IsId(bytes.data() + 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The RIFF size field is often wrong in files from careless writers; the file's real size bounds the
  // chunks.
  std::span<const uint8_t> fmt;
  std::span<const uint8_t> data;
  bool has_fmt = false;
  bool has_data = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* header = bytes.data() + at;
    size_t size = ReadU32(header + 4);
    at += 8;
    // The loop condition guarantees that `at` is within the file here, so the subtraction cannot
    // wrap, whereas adding an untrusted size to `at` could on a 32-bit size_t.
    if (size > bytes.size() - at) {
      error = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
              "' runs past the end of the file (truncated?)";
      return std::nullopt;
    }
    if (IsId(header, "fmt ") && !has_fmt) {
      fmt = bytes.subspan(at, size);
      has_fmt = true;
    } else if (IsId(header, "data") && !has_data) {
      data = bytes.subspan(at, size);
      has_data = true;
    }
    // A 5-byte chunk starting at 20 puts the next header at 26. If the last chunk lacks its pad
    // byte, `at` lands one past the end and the loop simply ends.
    at += size + (size & 1);  // chunks are padded to an even size
  }
  // The fields read below reach up to byte 15, so 16 bytes are the least that will do; longer
  // chunks are accepted and their extra bytes ignored.
  if (!has_fmt || fmt.size() < 16) {
    error = "no valid 'fmt ' chunk";
    return std::nullopt;
  }
  if (!has_data) {
    error = "no 'data' chunk";
    return std::nullopt;
  }

  uint16_t format = ReadU16(fmt.data());
  PcmSound sound;
  sound.channels = ReadU16(fmt.data() + 2);
  uint32_t rate = ReadU32(fmt.data() + 4);
  uint16_t block_align = ReadU16(fmt.data() + 12);
  sound.bits_per_sample = ReadU16(fmt.data() + 14);
  if (format != 1) {
    error = "format tag " + std::to_string(format) + " is not plain PCM";
    return std::nullopt;
  }
  if (sound.channels != 1 && sound.channels != 2) {
    error = std::to_string(sound.channels) + " channels; only mono and stereo are supported";
    return std::nullopt;
  }
  if (sound.bits_per_sample != 8 && sound.bits_per_sample != 16) {
    error = std::to_string(sound.bits_per_sample) + " bits per sample; only 8 and 16 are supported";
    return std::nullopt;
  }
  if (rate == 0 || rate > 384000) {
    error = "sample rate " + std::to_string(rate) + " is out of range";
    return std::nullopt;
  }
  sound.sample_rate = static_cast<int>(rate);
  size_t frame_bytes = static_cast<size_t>(sound.channels * sound.bits_per_sample / 8);
  // 16-bit stereo must state 4 here. The sample loop steps by the computed size, so a file that
  // disagrees is refused rather than misread.
  if (block_align != frame_bytes) {
    error = "block align " + std::to_string(block_align) + " does not match " +
            std::to_string(sound.channels) + " channels of " + std::to_string(sound.bits_per_sample) +
            " bits";
    return std::nullopt;
  }

  // With 4-byte frames, 1003 bytes of data become 1000.
  size_t used = data.size() / frame_bytes * frame_bytes;  // a trailing partial frame is dropped
  if (used == 0) {
    error = "no samples";
    return std::nullopt;
  }
  sound.data.resize(used);
  // 16-bit samples go through ReadU16 to end up in host byte order; `used` is a multiple of 2 or 4
  // here, so the pairs come out even. Single bytes have no order and are copied as they are.
  if (sound.bits_per_sample == 16) {
    for (size_t i = 0; i < used; i += 2) {
      auto sample = static_cast<int16_t>(ReadU16(data.data() + i));
      std::memcpy(sound.data.data() + i, &sample, 2);
    }
  } else {
    std::memcpy(sound.data.data(), data.data(), used);
  }
  return sound;
}

}  // namespace wh
