// One playing sound: a clip with volume, pitch, mute and loop, started and stopped by the game.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace wh {

// Sounds are not positioned: every voice plays as heard by the listener, at full balance.
//
// Whether a voice plays follows its device's clock alone: Play starts at the device's Now(); a clip of
// length L at pitch p ends at the first Update at or after Now() + L / p; a looping voice plays until Stop.
// A muted voice keeps playing, at gain 0.
class AudioVoice {
 public:
  explicit AudioVoice(std::shared_ptr<AudioDevice> device);
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Changing the clip stops the voice. Null means no clip; Play then does nothing.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // Loudness 0..1 (clamped).
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  // Playback speed: 2 plays an octave up in half the time; 0 holds the sound where it is. Negative is taken
  // as 0.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetMute(bool mute);
  bool Mute() const { return mute_; }
  // Turning loop off lets the current pass finish.
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }

  // Plays the clip from its start, also when it is playing already.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds into the clip at the device's clock, within 0..Length; 0 when stopped.
  double Position() const;

  // The OpenAL source, 0 when the device has no context.
  unsigned Source() const { return source_; }

 private:
  friend class AudioDevice;
  // Called by the device after its clock moved.
  void Advance();
  // Starts a new stretch of constant pitch at the device's clock.
  void Rebase();
  double UnwrappedPosition() const;
  void ApplyGain();

  std::shared_ptr<AudioDevice> device_;
  unsigned source_ = 0;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool mute_ = false;
  bool loop_ = false;
  bool playing_ = false;
  // The position is stretch_position_ + (Now() - stretch_start_) * pitch_: exact for a constant pitch, and a
  // pitch change starts a new stretch.
  double stretch_start_ = 0.0;
  double stretch_position_ = 0.0;
};

}  // namespace wh
