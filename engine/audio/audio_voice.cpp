#include "engine/audio/audio_voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

// Frame times summed in floating point land a hair short of the exact end; this much short still counts as
// the end, so a 1 s clip played over 50 frames of 0.02 s ends on the 50th.
constexpr double kEndTolerance = 1e-6;

}  // namespace

AudioVoice::AudioVoice(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {
  device_->Attach(this);
  if (!device_->HasContext()) return;
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return;  // too many sources: this voice stays silent
  source_ = source;
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

AudioVoice::~AudioVoice() {
  if (source_) {
    alSourceStop(source_);
    alDeleteSources(1, &source_);
  }
  device_->Detach(this);
}

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
  if (!source_) return;
  // Unbinding the old buffer lets its clip be freed; a buffer of another device is never bound.
  bool ours = clip_ && clip_->Device() == device_.get();
  alSourcei(source_, AL_BUFFER, ours ? static_cast<ALint>(clip_->Buffer()) : 0);
}

void AudioVoice::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain();
}

void AudioVoice::SetPitch(float pitch) {
  Rebase();
  pitch_ = std::max(pitch, 0.0f);
  if (source_) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::SetMute(bool mute) {
  mute_ = mute;
  ApplyGain();
}

void AudioVoice::SetLoop(bool loop) {
  Rebase();
  loop_ = loop;
  if (source_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioVoice::Play() {
  if (!clip_) return;
  playing_ = true;
  stretch_start_ = device_->Now();
  stretch_position_ = 0.0;
  if (!source_) return;
  ApplyGain();
  alSourcef(source_, AL_PITCH, pitch_);
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  alSourcePlay(source_);  // rewinds a playing source
}

void AudioVoice::Stop() {
  playing_ = false;
  if (source_) alSourceStop(source_);
}

double AudioVoice::UnwrappedPosition() const {
  return stretch_position_ + (device_->Now() - stretch_start_) * pitch_;
}

double AudioVoice::Position() const {
  if (!playing_) return 0.0;
  double length = clip_->Length();
  if (length <= 0.0) return 0.0;
  double position = UnwrappedPosition();
  return loop_ ? std::fmod(position, length) : std::min(position, length);
}

void AudioVoice::Rebase() {
  if (!playing_) return;
  stretch_position_ = Position();
  stretch_start_ = device_->Now();
}

void AudioVoice::Advance() {
  if (playing_ && !loop_ && UnwrappedPosition() >= clip_->Length() - kEndTolerance) Stop();
}

void AudioVoice::ApplyGain() {
  if (source_) alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
}

}  // namespace wh
