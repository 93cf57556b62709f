/*
 * Checks when an AudioVoice plays, ends, loops and restarts, against a clock that the tests set by
 * hand. AudioDevice::Update takes an absolute time in seconds, and the voices on that device
 * advance with it, so no test waits for real time. A test gives a voice its clip, calls Play, then
 * moves the clock to just before and onto the expected end. The parametrized tests run with and
 * without an OpenAL context, so their results can't hang on OpenAL's own state; the last test
 * reads that state directly.
 */
#include "engine/audio/audio_voice.h"

#include <AL/al.h>
#include <gtest/gtest.h>

namespace wh {
namespace {

enum class DeviceKind { NullOutput, NoContext };

// Runs every case on the null output and on a device with no OpenAL context: timing must not differ.
class AudioVoiceTest : public ::testing::TestWithParam<DeviceKind> {
 protected:
  void SetUp() override {
    // A device opened while another lives gets no context.
    if (GetParam() == DeviceKind::NoContext) holder_ = AudioDevice::Open(AudioOutput::Null);
    device_ = AudioDevice::Open(AudioOutput::Null);
    // Stops the test if the device is not of the kind asked for; otherwise both parameters could
    // end up testing the same thing.
    ASSERT_EQ(device_->HasContext(), GetParam() == DeviceKind::NullOutput);
  }

  // A mono clip of `seconds` at 1000 frames per second, so lengths are exact.
  std::shared_ptr<const AudioClip> MakeClip(double seconds, const std::string& name = "clip") {
    // 16-bit mono takes two bytes a frame, and resize fills them with zeros, which is silence.
    // 0.25 s gives 250 frames in 500 bytes. The cast cuts off fractions, so pass whole
    // milliseconds.
    PcmSound sound{.channels = 1, .sample_rate = 1000, .bits_per_sample = 16};
    sound.data.resize(static_cast<size_t>(seconds * 1000) * 2);
    return std::make_shared<const AudioClip>(name, sound, device_);
  }

  std::unique_ptr<AudioVoice> MakeVoice(double seconds) {
    auto voice = std::make_unique<AudioVoice>(device_);
    voice->SetClip(MakeClip(seconds));
    return voice;
  }

  // Set just for NoContext. It must live as long as device_ is in use, since the first device
  // being open is what leaves the second without a context.
  std::shared_ptr<AudioDevice> holder_;
  std::shared_ptr<AudioDevice> device_;
};

// The lambda names the runs, so a failure reads as .../NoContext instead of .../1.
INSTANTIATE_TEST_SUITE_P(Devices, AudioVoiceTest,
                         ::testing::Values(DeviceKind::NullOutput, DeviceKind::NoContext),
                         [](const auto& info) {
                           return info.param == DeviceKind::NullOutput ? "NullOutput" : "NoContext";
                         });

TEST_P(AudioVoiceTest, PlaysForLengthOverPitchOfUnscaledTimeThenStops) {
  struct Case {
    double length;
    float pitch;
    double plays_for;
  };
  // plays_for is length / pitch: 0.25 / 1.25 = 0.2 and 1.5 / 3 = 0.5.
  const Case cases[] = {
      {1.0, 1.0f, 1.0}, {1.0, 2.0f, 0.5}, {1.0, 0.5f, 2.0}, {0.25, 1.25f, 0.2}, {1.5, 3.0f, 0.5}};
  double start = 10.0;  // the clock is shared by the cases, so each starts later
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
    std::unique_ptr<AudioVoice> voice = MakeVoice(c.length);
    voice->SetPitch(c.pitch);
    // Play counts from the device's current time, so the clock is moved to the start of the case
    // first.
    device_->Update(start);
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    device_->Update(start + c.plays_for - 0.01);
    EXPECT_TRUE(voice->IsPlaying());
    // Position is in seconds of the clip, not of the clock: at pitch 2, 0.49 s of clock time is
    // 0.98 s into the clip.
    EXPECT_NEAR(voice->Position(), (c.plays_for - 0.01) * c.pitch, 1e-9);
    device_->Update(start + c.plays_for);
    EXPECT_FALSE(voice->IsPlaying());
    // A sound that has ended reports the start of the clip, not its length.
    EXPECT_EQ(voice->Position(), 0.0);
    start += 10.0;
  }
}

// A sum that lands a hair under 1.0 must still count as the end, or the sound would last one frame
// longer than its clip.
TEST_P(AudioVoiceTest, EndsOnTheLastFrameWhenFrameTimesAreSummed) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->Play();
  double time = 0.0;
  for (int frame = 1; frame < 50; ++frame) {
    time += 0.02;
    device_->Update(time);
    ASSERT_TRUE(voice->IsPlaying()) << "frame " << frame;
  }
  time += 0.02;  // 50 * 0.02 summed is not exactly 1.0
  device_->Update(time);
  EXPECT_FALSE(voice->IsPlaying());
}

// At pitch 2 a pass takes 0.25 s, so each 0.7 s step covers 1.4 s of clip, almost three passes.
// The position has to wrap over several passes in one update: at 0.8 s it is 1.6 s on, which is
// 0.1 s into a pass.
TEST_P(AudioVoiceTest, LoopPlaysUntilStop) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(0.5);
  voice->SetLoop(true);
  voice->SetPitch(2.0f);
  voice->Play();
  for (double time = 0.1; time < 60.0; time += 0.7) {
    device_->Update(time);
    ASSERT_TRUE(voice->IsPlaying()) << time;
    ASSERT_GE(voice->Position(), 0.0);
    ASSERT_LT(voice->Position(), 0.5);
  }
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  device_->Update(100.0);
  EXPECT_FALSE(voice->IsPlaying());
}

// At 2.25 s the voice is 0.25 s into its third pass, which ends at 3.0 s. What counts is the
// position in the pass: the total time played is already past the clip's length.
TEST_P(AudioVoiceTest, TurningLoopOffLetsTheCurrentPassFinish) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->SetLoop(true);
  voice->Play();
  device_->Update(2.25);
  voice->SetLoop(false);
  device_->Update(2.99);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_NEAR(voice->Position(), 0.99, 1e-9);
  device_->Update(3.0);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_P(AudioVoiceTest, MuteKeepsPlayingSilentlyForTheSameTime) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->SetVolume(0.7f);
  voice->SetMute(true);
  voice->Play();
  device_->Update(0.99);
  EXPECT_TRUE(voice->IsPlaying());
  // Source() is 0 without a context, and then there is no gain to read. Starting from -1 shows up
  // a query that writes nothing.
  if (voice->Source()) {
    float gain = -1.0f;
    alGetSourcef(voice->Source(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    // The volume set earlier is kept under the mute, and unmuting reaches the source at once, with
    // no Update between.
    voice->SetMute(false);
    alGetSourcef(voice->Source(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.7f);
  }
  device_->Update(1.0);
  EXPECT_FALSE(voice->IsPlaying());
}

// Stop drops the position. Played again at 0.5 s, the clip runs its full second to 1.5 s; resuming
// from 0.3 s into the clip would end it at 1.2 s.
TEST_P(AudioVoiceTest, StopStopsAndPlayStartsAgainFromTheStart) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->Play();
  device_->Update(0.3);
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  device_->Update(0.5);
  EXPECT_FALSE(voice->IsPlaying());
  voice->Play();
  device_->Update(1.49);
  EXPECT_TRUE(voice->IsPlaying());
  device_->Update(1.5);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_P(AudioVoiceTest, PlayWhilePlayingRestarts) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->Play();
  device_->Update(0.6);
  voice->Play();
  EXPECT_EQ(voice->Position(), 0.0);
  device_->Update(1.59);
  EXPECT_TRUE(voice->IsPlaying());
  device_->Update(1.6);
  EXPECT_FALSE(voice->IsPlaying());
}

// Only the time after the change counts at the new pitch. Applied to the half second already
// played as well, pitch 2 would put the voice at the clip's end right away.
TEST_P(AudioVoiceTest, PitchChangedWhilePlayingAppliesFromThatFrame) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->Play();
  device_->Update(0.5);
  voice->SetPitch(2.0f);  // the other half of the clip now takes 0.25 s
  device_->Update(0.74);
  EXPECT_TRUE(voice->IsPlaying());
  device_->Update(0.75);
  EXPECT_FALSE(voice->IsPlaying());
}

// Negative pitch is clamped to 0, where length over pitch has no value: the position stands still
// and the voice plays on, here 1000 s into a 0.1 s clip.
TEST_P(AudioVoiceTest, PitchZeroHoldsTheSoundUntilStop) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(0.1);
  voice->SetPitch(-1.0f);
  EXPECT_EQ(voice->Pitch(), 0.0f);
  voice->Play();
  device_->Update(1000.0);
  EXPECT_TRUE(voice->IsPlaying());
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
}

// A new clip does not carry on the old one's play; it waits for its own Play. A null clip is
// allowed and makes Play do nothing.
TEST_P(AudioVoiceTest, ChangingTheClipStopsAndNoClipNeverPlays) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  voice->Play();
  voice->SetClip(MakeClip(2.0));
  EXPECT_FALSE(voice->IsPlaying());
  voice->SetClip(nullptr);
  voice->Play();
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_P(AudioVoiceTest, ClockNeverRunsBackwards) {
  std::unique_ptr<AudioVoice> voice = MakeVoice(1.0);
  device_->Update(5.0);
  voice->Play();
  device_->Update(3.0);
  EXPECT_EQ(device_->Now(), 5.0);
  EXPECT_EQ(voice->Position(), 0.0);
  device_->Update(5.99);
  EXPECT_TRUE(voice->IsPlaying());
  device_->Update(6.0);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_P(AudioVoiceTest, VolumeIsClampedToZeroOne) {
  AudioVoice voice(device_);
  voice.SetVolume(1.5f);
  EXPECT_EQ(voice.Volume(), 1.0f);
  voice.SetVolume(-0.5f);
  EXPECT_EQ(voice.Volume(), 0.0f);
}

// The OpenAL source mirrors the voice, so what is heard on a sound card matches what the game sees.
TEST(AudioVoiceSource, FollowsTheVoice) {
  std::shared_ptr<AudioDevice> device = AudioDevice::Open(AudioOutput::Null);
  ASSERT_TRUE(device->HasContext());
  // 8-bit stereo is also two bytes a frame, so 2000 bytes are 1000 frames, or 1 s.
  PcmSound sound{
      .channels = 2, .sample_rate = 1000, .bits_per_sample = 8, .data = std::vector<uint8_t>(2000)};
  auto clip = std::make_shared<const AudioClip>("stereo", sound, device);
  ASSERT_NE(clip->Buffer(), 0u);
  AudioVoice voice(device);
  ASSERT_NE(voice.Source(), 0u);
  voice.SetClip(clip);
  voice.SetPitch(1.5f);
  voice.SetLoop(true);
  voice.Play();

  ALint state = 0, buffer = 0, looping = 0;
  float pitch = 0.0f;
  alGetSourcei(voice.Source(), AL_SOURCE_STATE, &state);
  alGetSourcei(voice.Source(), AL_BUFFER, &buffer);
  alGetSourcei(voice.Source(), AL_LOOPING, &looping);
  alGetSourcef(voice.Source(), AL_PITCH, &pitch);
  EXPECT_EQ(state, AL_PLAYING);
  EXPECT_EQ(static_cast<unsigned>(buffer), clip->Buffer());
  EXPECT_EQ(looping, AL_TRUE);
  EXPECT_FLOAT_EQ(pitch, 1.5f);

  voice.SetLoop(false);
  // The ten seconds pass on the device's clock alone, with hardly any real time, so the source is
  // stopped because the voice ended and not because OpenAL ran out of samples.
  device->Update(10.0);
  EXPECT_FALSE(voice.IsPlaying());
  alGetSourcei(voice.Source(), AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);
  // OpenAL keeps an error until it is read, so one check at the end covers the calls before it.
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
}  // namespace wh
