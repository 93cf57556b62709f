// A sound loaded into memory under a name, ready for voices to play.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/pcm_sound.h"

namespace wh {

class AudioClip {
 public:
  // Uploads `sound` into an OpenAL buffer when `device` has a context. `device` may be null (a clip that only
  // knows its length, for tools and tests); the samples are not kept after the upload.
  AudioClip(std::string name, const PcmSound& sound, std::shared_ptr<AudioDevice> device);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  // Seconds at pitch 1.
  double Length() const { return length_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sample_rate_; }
  // The OpenAL buffer, 0 when there is none.
  unsigned Buffer() const { return buffer_; }
  // The device the buffer belongs to; null without one.
  const AudioDevice* Device() const { return device_.get(); }

 private:
  std::string name_;
  double length_;
  int channels_;
  int sample_rate_;
  std::shared_ptr<AudioDevice> device_;
  unsigned buffer_ = 0;
};

}  // namespace wh
