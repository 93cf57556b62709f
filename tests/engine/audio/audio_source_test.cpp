/*
 * Plays clips through AudioSource components on scene objects and checks when they start and stop,
 * with the engine's frames as the clock. A typical test sets fields on an inactive speaker,
 * activates it or calls Play, steps frames of 0.1 s and asks IsPlaying. Clip lengths and pitches
 * put the expected end on a frame, so a test can look one frame before it and then on it. The
 * output is the null one, and the captured log lets tests count messages.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/log_capture.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// An engine with the audio system on the null output and two clips: "beep" (1 s) and "long" (2 s).
class AudioSourceTest : public ::testing::Test {
 protected:
  // The order matters: the clips are on disk before the AudioSystem gets their folder, and the
  // engine exists before the system that takes its time.
  void SetUp() override {
    RegisterAudioTypes();
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("wh_audio_source_" + test + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    // 1000 frames at 1000 per second make exactly 1 s, so the expected times below need no
    // rounding.
    test::WriteFile(dir_ / "sound/beep.wav", test::MakeWav({.sample_rate = 1000, .frames = 1000}));
    test::WriteFile(dir_ / "sound/long.wav", test::MakeWav({.sample_rate = 1000, .frames = 2000}));
    // WriteFile makes the folders it writes to, but an std::ofstream does not, and the scene test
    // writes room.json with one.
    fs::create_directories(dir_ / "scenes");
    engine_ = std::make_unique<Engine>(EngineConfig{dir_.string(), 1});
    audio_ = std::make_unique<AudioSystem>(engine_->GetTime(), AudioOutput::Null, dir_ / "sound");
    engine_->AddSystem(*audio_);
  }
  void TearDown() override {
    // The engine holds a system passed by reference, so it goes first. Left to the members'
    // reverse order of declaration, audio_ would go before it.
    engine_.reset();
    audio_.reset();
    fs::remove_all(dir_);
  }

  // Returns the source on an object that is still inactive, so a test can set more fields before
  // SetActive(true) starts it.
  AudioSource& AddSource(const std::string& clip, bool play_on_activate) {
    Object& object = engine_->CreateObject("Speaker");
    object.SetActive(false);  // so the fields are set before it activates
    auto& source = object.AddComponent<AudioSource>();
    source.clip = clip;
    source.play_on_activate = play_on_activate;
    return source;
  }

  // Runs frames of 0.1 s until `seconds` of unscaled time have passed since the start.
  void RunUntil(double seconds) {
    while (engine_->GetTime().unscaled_time < seconds - 1e-6) engine_->RunFrame(0.1f);
  }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AudioSystem> audio_;
  test::LogCapture log_;
};

// 1 s at pitch 2 lasts 0.5 s: on at the 0.4 s frame, over at the 0.5 s one. Before activation
// play_on_activate has no effect.
TEST_F(AudioSourceTest, PlaysWhenActivatedForLengthOverPitch) {
  AudioSource& source = AddSource("beep", true);
  source.pitch = 2;
  EXPECT_FALSE(source.IsPlaying());
  source.GetObject().SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(0.4);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(0.5);
  EXPECT_FALSE(source.IsPlaying());
}

// Play comes at 0.3 s, so the 2 s clip ends at 2.3 s, counted from Play and not from activation.
TEST_F(AudioSourceTest, WithoutPlayOnActivateWaitsForPlay) {
  AudioSource& source = AddSource("long", false);
  source.GetObject().SetActive(true);
  RunUntil(0.3);
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  RunUntil(2.2);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(2.3);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, MutedKeepsPlayingAndLoopPlaysUntilStop) {
  AudioSource& muted = AddSource("beep", true);
  muted.mute = true;
  AudioSource& looping = AddSource("beep", true);
  looping.loop = true;
  muted.GetObject().SetActive(true);
  looping.GetObject().SetActive(true);
  RunUntil(0.9);
  EXPECT_TRUE(muted.IsPlaying());
  RunUntil(1.0);
  EXPECT_FALSE(muted.IsPlaying());
  RunUntil(5.0);
  EXPECT_TRUE(looping.IsPlaying());
  looping.Stop();
  EXPECT_FALSE(looping.IsPlaying());
}

// A time_scale of 0 holds `time` at 0 while unscaled_time goes on. RunUntil waits on the unscaled
// one, or its loop would never end here.
TEST_F(AudioSourceTest, PlaysOnThroughAPauseOfGameTime) {
  AudioSource& source = AddSource("beep", true);
  source.GetObject().SetActive(true);
  engine_->GetTime().time_scale = 0;
  RunUntil(0.9);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(1.0);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(engine_->GetTime().time, 0.0);
}

TEST_F(AudioSourceTest, FieldsWrittenWhilePlayingTakeEffect) {
  AudioSource& source = AddSource("beep", true);
  source.GetObject().SetActive(true);
  RunUntil(0.5);
  source.pitch = 2;  // reaches the voice at the next frame: 0.6 s in, 0.4 s of clip left, 0.2 s at pitch 2
  RunUntil(0.7);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(0.8);
  EXPECT_FALSE(source.IsPlaying());

  // The pitch is still 2, so a pass takes 0.5 s. Played at 0.8 s, passes end at 1.3, 1.8, 2.3, 2.8
  // and 3.3 s; with the loop off from 3.0 s, the one ending at 3.3 s is the last.
  source.loop = true;
  source.Play();
  RunUntil(3.0);
  EXPECT_TRUE(source.IsPlaying());
  source.loop = false;  // the current pass finishes
  RunUntil(4.0);
  EXPECT_FALSE(source.IsPlaying());
}

// Played on from its first start, the 2 s clip would be over at 2.0 s. Started again at 0.5 s it
// runs to 2.5 s, so at 2.4 s SetEnabled(false) still has a sound to stop.
TEST_F(AudioSourceTest, DeactivatingOrDisablingStopsAndActivatingPlaysAgain) {
  AudioSource& source = AddSource("long", true);
  Object& object = source.GetObject();
  object.SetActive(true);
  RunUntil(0.5);
  object.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  object.SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  RunUntil(2.4);
  EXPECT_TRUE(source.IsPlaying());  // it started again at 0.5
  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
}

// Activation and Play both look for the missing clip, yet the message comes once. A later change
// of clip needs just another Play, with no new activation.
TEST_F(AudioSourceTest, UnknownClipPlaysNothingAndIsLoggedOnce) {
  AudioSource& source = AddSource("nope", true);
  source.GetObject().SetActive(true);
  source.Play();
  RunUntil(0.5);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(log_.Lines().Count("AudioSource on Speaker: no clip named \"nope\""), 1u);
  source.clip = "beep";
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoadedFromASceneFileWithItsFields) {
  std::ofstream(dir_ / "scenes/room.json") << R"({"objects": [
    {"name": "Radio", "components": [{"type": "AudioSource", "clip": "long", "volume": 0.5, "pitch": 4,
                                      "mute": true, "loop": false, "play_on_activate": true}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "beep", "play_on_activate": false}]}
  ]})";
  // The radio already plays when the load returns, before a frame has run.
  engine_->LoadSceneNow("room");
  auto* radio = engine_->FindPath("Radio")->GetComponent<AudioSource>();
  auto* quiet = engine_->FindPath("Quiet")->GetComponent<AudioSource>();
  ASSERT_TRUE(radio && quiet);
  EXPECT_EQ(radio->volume, 0.5f);
  EXPECT_TRUE(radio->mute);
  EXPECT_TRUE(radio->IsPlaying());
  EXPECT_FALSE(quiet->IsPlaying());
  RunUntil(0.4);
  EXPECT_TRUE(radio->IsPlaying());
  RunUntil(0.5);  // 2 s at pitch 4
  EXPECT_FALSE(radio->IsPlaying());

  // Calls Play by its name through the type registry, with an empty argument list. The quiet
  // source has play_on_activate off, so nothing else could have started it.
  const MethodInfo* play = Registry::Of<AudioSource>().FindMethod("Play");
  ASSERT_TRUE(play);
  play->invoke(*quiet, Json::array());
  EXPECT_TRUE(quiet->IsPlaying());
}

// The original would end at 1.0 s. The copy, made at 0.5 s, starts its own 1 s from the beginning
// and runs to 1.5 s, even after the original is stopped.
TEST_F(AudioSourceTest, CopyHasTheFieldsAndItsOwnVoice) {
  AudioSource& original = AddSource("long", true);
  original.pitch = 2;
  original.GetObject().SetActive(true);
  RunUntil(0.5);
  Object& copy_object = engine_->Instantiate(original.GetObject());
  auto* copy = copy_object.GetComponent<AudioSource>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->clip, "long");
  EXPECT_EQ(copy->pitch, 2.0f);
  EXPECT_TRUE(copy->IsPlaying());
  original.Stop();
  EXPECT_TRUE(copy->IsPlaying());
  RunUntil(1.4);
  EXPECT_TRUE(copy->IsPlaying());
  RunUntil(1.5);  // started at 0.5, 2 s at pitch 2
  EXPECT_FALSE(copy->IsPlaying());
}

// Uses no fixture, since AudioSourceTest always adds an AudioSystem. Play is called twice with a
// frame between, and the message must still come once.
TEST(AudioSourceWithoutSystem, PlaysNothingAndSaysWhatIsMissing) {
  RegisterAudioTypes();
  test::LogCapture log;
  Engine engine;
  auto& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  source.Play();
  engine.RunFrame(0.1f);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(log.Lines().Count("AudioSource on Speaker: the engine has no AudioSystem"), 1u);
}

}  // namespace
}  // namespace wh
