/*
 * Loads folders of WAV files and checks which clips the library holds, under which names, and what
 * it logs about files it leaves out. Each test writes its files to a temporary folder of its own,
 * then a single ClipLibrary::Load reads the whole tree and Find looks clips up by name. All tests
 * but the last pass a null device, which gives clips with a format and a length but no OpenAL
 * buffer.
 */
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/log_capture.h"
#include "tests/engine/audio/wav_bytes.h"

namespace wh {
namespace {

namespace fs = std::filesystem;
using test::MakeWav;
using test::WriteFile;

class ClipLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps parallel runs of the suite (two build trees) apart.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(::testing::TempDir()) / ("wh_clips_" + test + "_" + std::to_string(getpid()));
    // Clears what a run that died before TearDown may have left under the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A mono 16-bit clip of `frames` frames at 22050 Hz.
  void Write(const std::string& relative, uint32_t frames) {
    // The rate, the single channel and the 16 bits are the defaults of WavShape; the lengths
    // expected below depend on them.
    WriteFile(folder_ / relative, MakeWav({.frames = frames}));
  }

  fs::path folder_;
  test::LogCapture log_;
};

TEST_F(ClipLibraryTest, LoadsEveryWavFileOfTheTreeByFileName) {
  Write("jump.wav", 22050 / 2);
  // The extension matches in either case, and the subfolder does not become part of the name.
  Write("ui/BtnDown.WAV", 22050 / 10);
  WriteFile(folder_ / "deep/er/event.wav", MakeWav({.channels = 2, .sample_rate = 44100, .frames = 44100}));
  WriteFile(folder_ / "recipes.json", {'{', '}'});

  ClipLibrary library = ClipLibrary::Load(folder_, nullptr);

  ASSERT_EQ(library.Clips().size(), 3u);
  ASSERT_TRUE(library.Find("jump"));
  EXPECT_DOUBLE_EQ(library.Find("jump")->Length(), 0.5);
  EXPECT_EQ(library.Find("jump")->Name(), "jump");
  ASSERT_TRUE(library.Find("BtnDown"));
  EXPECT_DOUBLE_EQ(library.Find("BtnDown")->Length(), 0.1);
  std::shared_ptr<const AudioClip> event = library.Find("event");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Channels(), 2);
  EXPECT_EQ(event->SampleRate(), 44100);
  EXPECT_DOUBLE_EQ(event->Length(), 1.0);
  EXPECT_EQ(event->Buffer(), 0u);  // no device, no buffer
  EXPECT_FALSE(library.Find("recipes"));
  // Names go without the extension, so asking with it finds nothing.
  EXPECT_FALSE(library.Find("jump.wav"));
}

TEST_F(ClipLibraryTest, FirstClipOfANameInPathOrderWinsAndTheOthersAreLogged) {
  Write("b/hit.wav", 100);
  Write("a/hit.wav", 200);
  Write("hit.wav", 300);

  ClipLibrary library = ClipLibrary::Load(folder_, nullptr);

  ASSERT_TRUE(library.Find("hit"));
  EXPECT_DOUBLE_EQ(library.Find("hit")->Length(), 200.0 / 22050);
  EXPECT_EQ(
      log_.Lines().Count("the clip \"hit\" was already loaded from " + (folder_ / "a/hit.wav").string()), 2u);
}

TEST_F(ClipLibraryTest, BadFileIsSkippedWithItsNameAndWhyAndTheRestLoads) {
  Write("eat.wav", 1000);
  // The file has the right first four bytes but stops inside the 12-byte RIFF header.
  WriteFile(folder_ / "broken.wav", {'R', 'I', 'F', 'F', 0, 0});
  WriteFile(folder_ / "float.wav", MakeWav({.format = 3}));

  ClipLibrary library = ClipLibrary::Load(folder_, nullptr);

  EXPECT_EQ(library.Clips().size(), 1u);
  EXPECT_TRUE(library.Find("eat"));
  EXPECT_TRUE(
      log_.Lines().Contains("skipped " + (folder_ / "broken.wav").string() + ": not a RIFF/WAVE file"));
  EXPECT_TRUE(log_.Lines().Contains("skipped " + (folder_ / "float.wav").string() + ": format tag 3"));
}

// A file takes its name only once it has been decoded. The 24-bit one comes first in path order
// but is refused, so the name goes to the 500 frames of b/drink.wav.
TEST_F(ClipLibraryTest, BadFirstFileOfANameLeavesTheNameToTheNextGoodOne) {
  WriteFile(folder_ / "a/drink.wav", MakeWav({.bits = 24}));
  Write("b/drink.wav", 500);

  ClipLibrary library = ClipLibrary::Load(folder_, nullptr);

  ASSERT_TRUE(library.Find("drink"));
  EXPECT_DOUBLE_EQ(library.Find("drink")->Length(), 500.0 / 22050);
}

// A missing folder is logged and not fatal: Load still returns a library that can be used.
TEST_F(ClipLibraryTest, MissingFolderGivesAnEmptyLibraryAndAnError) {
  ClipLibrary library = ClipLibrary::Load(folder_ / "absent", nullptr);

  EXPECT_TRUE(library.Clips().empty());
  EXPECT_TRUE(log_.Lines().Contains("cannot list the folder " + (folder_ / "absent").string()));
}

TEST_F(ClipLibraryTest, ClipsGetBuffersOnADeviceWithAContext) {
  Write("jump.wav", 2205);
  std::shared_ptr<AudioDevice> device = AudioDevice::Open(AudioOutput::Null);
  ASSERT_TRUE(device->HasContext());

  ClipLibrary library = ClipLibrary::Load(folder_, device);

  ASSERT_TRUE(library.Find("jump"));
  // 0 is OpenAL's "no buffer", the value a clip has when loaded without a device.
  EXPECT_NE(library.Find("jump")->Buffer(), 0u);
  EXPECT_EQ(library.Find("jump")->Device(), device.get());
}

}  // namespace
}  // namespace wh
