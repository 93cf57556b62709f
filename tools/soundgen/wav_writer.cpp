/*
 * Builds the whole WAV image in memory, a 44-byte header followed by the samples, and writes it in
 * one call.
 */
#include "tools/soundgen/wav_writer.h"

#include <fstream>

namespace wh::soundgen {
namespace {

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}

void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

}  // namespace

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sample_rate) {
  auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  PutId(out, "RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  PutU32(out, 36 + data_bytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<uint32_t>(sample_rate));
  // Bytes per second, at two bytes per mono sample: 22050 gives 44100.
  PutU32(out, static_cast<uint32_t>(sample_rate) * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutId(out, "data");
  PutU32(out, data_bytes);
  for (int16_t sample : samples) PutU16(out, static_cast<uint16_t>(sample));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace wh::soundgen
