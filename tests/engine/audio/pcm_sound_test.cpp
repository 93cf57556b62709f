/*
 * Feeds DecodeWav with files built in memory and checks the format, frame count and samples it
 * returns, or the reason it gives for a refusal. On failure the result is empty and the error
 * string holds the reason, which the tests of good files print if decoding fails. Expected sample
 * values follow MakeWav's formulas, so a change there changes the numbers here.
 */
#include "engine/audio/pcm_sound.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/audio/wav_bytes.h"

namespace wh {
namespace {

using test::MakeWav;
using test::WavShape;

// The index counts samples over all channels: in stereo, frame f of channel c is at 2 * f + c. The
// data is a byte vector, so memcpy reads the value without relying on alignment. The index is not
// checked against the size.
int16_t Sample16(const PcmSound& sound, size_t index) {
  int16_t value;
  std::memcpy(&value, sound.data.data() + index * 2, 2);
  return value;
}

TEST(DecodeWav, SixteenBitStereoKeepsFramesChannelsAndSampleValues) {
  WavShape shape{.channels = 2, .sample_rate = 44100, .bits = 16, .frames = 4410};
  std::string error;
  std::optional<PcmSound> sound = DecodeWav(MakeWav(shape), error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->channels, 2);
  EXPECT_EQ(sound->sample_rate, 44100);
  EXPECT_EQ(sound->bits_per_sample, 16);
  EXPECT_EQ(sound->Frames(), 4410u);
  EXPECT_DOUBLE_EQ(sound->Length(), 0.1);
  // Frame 1000: left 37000 and right 36000 both wrap to negative 16-bit values.
  EXPECT_EQ(Sample16(*sound, 2000), static_cast<int16_t>(37000));
  // The wrapped values are -28536 on the left and -29536 on the right, so swapped channels would
  // fail.
  EXPECT_EQ(Sample16(*sound, 2001), static_cast<int16_t>(36000));
}

// 801 one-byte samples make the data chunk odd, so MakeWav adds a padding byte after it, which
// must not be counted as a frame.
TEST(DecodeWav, EightBitMonoKeepsUnsignedBytes) {
  WavShape shape{.channels = 1, .sample_rate = 8000, .bits = 8, .frames = 801};
  std::string error;
  std::optional<PcmSound> sound = DecodeWav(MakeWav(shape), error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Frames(), 801u);
  // Sample 100 is 100 * 7 = 700, which wraps to 188; no offset or sign change is applied.
  EXPECT_EQ(sound->data[100], static_cast<uint8_t>(700 % 256));
  EXPECT_DOUBLE_EQ(sound->Length(), 801.0 / 8000.0);
}

// The junk chunk holds 3 bytes and one of padding. A reader that skipped just the 3 would look for
// the next chunk one byte too early and miss 'fmt '.
TEST(DecodeWav, SkipsOtherChunksIncludingOddSizedOnes) {
  WavShape shape{.frames = 10, .junk_chunk = "odd"};
  std::string error;
  std::optional<PcmSound> sound = DecodeWav(MakeWav(shape), error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Frames(), 10u);
}

// A frame is 4 bytes, and the header claims 38: nine frames and 2 bytes over. All 40 bytes are in
// the file, so the chunk does not run past the end.
TEST(DecodeWav, DropsATrailingPartialFrame) {
  std::vector<uint8_t> bytes = MakeWav({.channels = 2, .frames = 10, .data_size = 10 * 4 - 2});
  std::string error;
  std::optional<PcmSound> sound = DecodeWav(bytes, error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Frames(), 9u);
}

struct BadWav {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* reason;  // part of the error text
};

// Works on its own copy of the bytes. `drop` must not exceed their number, since the unsigned
// difference would wrap.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

TEST(DecodeWav, RejectsBadFilesWithAReason) {
  // 13 bytes, longer than the 12-byte RIFF header, so the refusal comes from the content and not
  // from the length.
  std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
  std::vector<uint8_t> not_wave = MakeWav({});
  // The form type follows the 4-byte id and the 4-byte size, so it starts at byte 8.
  std::memcpy(not_wave.data() + 8, "AVI ", 4);
  // The cases built by MakeWav start from a valid file and spoil one thing, so the reason expected
  // is the one reached. For example, 16-bit stereo needs a block align of 4 and gets 2, and the
  // file cut by 50 bytes still claims 200 bytes of data but has 150.
  const BadWav cases[] = {
      {"empty file", {}, "not a RIFF/WAVE"},
      {"text", text, "not a RIFF/WAVE"},
      {"RIFF but not WAVE", not_wave, "not a RIFF/WAVE"},
      {"no fmt chunk", MakeWav({.write_fmt = false}), "'fmt '"},
      {"no data chunk", MakeWav({.write_data = false}), "no 'data'"},
      {"float samples", MakeWav({.format = 3, .bits = 16}), "format tag 3"},
      {"six channels", MakeWav({.channels = 6}), "6 channels"},
      {"24-bit", MakeWav({.bits = 24}), "24 bits"},
      {"zero sample rate", MakeWav({.sample_rate = 0}), "sample rate 0"},
      {"wrong block align", MakeWav({.channels = 2, .block_align = 2}), "block align 2"},
      {"no samples", MakeWav({.frames = 0}), "no samples"},
      {"less than one frame", MakeWav({.channels = 2, .frames = 1, .data_size = 2}), "no samples"},
      {"data cut short", Truncated(MakeWav({.frames = 100}), 50), "runs past the end"},
  };
  for (const BadWav& bad : cases) {
    std::string error;
    EXPECT_FALSE(DecodeWav(bad.bytes, error)) << bad.what;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.what << ": " << error;
  }
}

}  // namespace
}  // namespace wh
