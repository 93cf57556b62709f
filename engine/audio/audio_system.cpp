/*
 * Opens the device before loading clips onto it, then passes it the unscaled time in BeginFrame.
 */
#include "engine/audio/audio_system.h"

namespace wh {

AudioSystem::AudioSystem(const Time& time, AudioOutput output, const std::filesystem::path& sound_folder)
    : time_(time), device_(AudioDevice::Open(output)), clips_(ClipLibrary::Load(sound_folder, device_)) {}

void AudioSystem::BeginFrame() { device_->Update(time_.unscaled_time); }

}  // namespace wh
