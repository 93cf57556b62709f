/*
 * Copies PCM samples into an OpenAL buffer that the clip owns. Without a context, or when the
 * upload fails, buffer_ stays 0 and the clip still answers for its name, length and format.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>

#include "engine/core/log.h"

namespace wh {

AudioClip::AudioClip(std::string name, const PcmSound& sound, std::shared_ptr<AudioDevice> device)
    : name_(std::move(name)),
      length_(sound.Length()),
      channels_(sound.channels),
      sample_rate_(sound.sample_rate),
      device_(std::move(device)) {
  if (!device_ || !device_->HasContext()) return;
  ALenum format = channels_ == 2 ? (sound.bits_per_sample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                                 : (sound.bits_per_sample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
  // Clears any earlier error, so that the check below reports only this upload.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, sound.data.data(), static_cast<ALsizei>(sound.data.size()), sample_rate_);
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    Log::Error("Audio: OpenAL refused the samples of clip \"{}\" (error 0x{:x}); it plays silently", name_,
               error);
    alDeleteBuffers(1, &buffer);
    return;
  }
  buffer_ = buffer;
}

AudioClip::~AudioClip() {
  // Members are destroyed after this body, so device_ is still held here.
  if (buffer_) alDeleteBuffers(1, &buffer_);
}

}  // namespace wh
