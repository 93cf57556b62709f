// Builds WAV files in memory for the audio tests, with knobs to break them in chosen ways.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wh::test {

struct WavShape {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t sample_rate = 22050;
  uint16_t bits = 16;
  uint32_t frames = 2205;
  int block_align = -1;  // -1: the right one
  int data_size = -1;    // -1: the right one; the written samples stay `frames` frames either way
  bool write_fmt = true;
  bool write_data = true;
  std::string junk_chunk = {};  // written before "fmt " when not empty (an odd size tests the padding)
};

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}

inline void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// Sample i of channel c is (i * 7 + c * 3) mod 256 for 8 bits, and i * 37 - c * 1000 (wrapped) for 16 bits,
// so a test can tell samples and channels apart after decoding.
inline std::vector<uint8_t> MakeWav(const WavShape& shape) {
  uint32_t frame_bytes = shape.channels * (shape.bits / 8u);
  std::vector<uint8_t> samples;
  for (uint32_t i = 0; i < shape.frames; ++i) {
    for (uint32_t c = 0; c < shape.channels; ++c) {
      if (shape.bits == 8) {
        samples.push_back(static_cast<uint8_t>(i * 7 + c * 3));
      } else {
        PutU16(samples, static_cast<uint16_t>(i * 37 - c * 1000));
      }
    }
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  PutU32(out, 0);  // patched below
  PutId(out, "WAVE");
  if (!shape.junk_chunk.empty()) {
    PutId(out, "LIST");
    PutU32(out, static_cast<uint32_t>(shape.junk_chunk.size()));
    out.insert(out.end(), shape.junk_chunk.begin(), shape.junk_chunk.end());
    if (shape.junk_chunk.size() % 2) out.push_back(0);
  }
  if (shape.write_fmt) {
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, shape.format);
    PutU16(out, shape.channels);
    PutU32(out, shape.sample_rate);
    PutU32(out, shape.sample_rate * frame_bytes);
    PutU16(out, shape.block_align < 0 ? frame_bytes : static_cast<uint32_t>(shape.block_align));
    PutU16(out, shape.bits);
  }
  if (shape.write_data) {
    PutId(out, "data");
    PutU32(out, shape.data_size < 0 ? static_cast<uint32_t>(samples.size())
                                   : static_cast<uint32_t>(shape.data_size));
    out.insert(out.end(), samples.begin(), samples.end());
    if (samples.size() % 2) out.push_back(0);
  }
  uint32_t riff_size = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff_size >> (8 * i));
  return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wh::test
