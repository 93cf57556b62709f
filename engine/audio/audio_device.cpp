/*
 * Opens the engine's OpenAL output and drives the clock its voices end by. Open tries the system
 * device, falls back to the loopback one, and takes g_current only once a context is current, so a
 * failed attempt leaves the slot free for a later device. Voices attach and detach themselves as
 * they are made and destroyed, and Update passes each clock move on to them.
 */
#include "engine/audio/audio_device.h"

#include <AL/alext.h>

#include <algorithm>

#include "engine/audio/audio_voice.h"
#include "engine/core/log.h"

namespace wh {
namespace {

// The device whose context is current; OpenAL allows one per process.
AudioDevice* g_current = nullptr;

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Open(AudioOutput output) {
  std::shared_ptr<AudioDevice> device(new AudioDevice());
  if (g_current) {
    Log::Error("Audio: a device is already open; this one has no output and stays silent");
    return device;
  }
  bool opened = false;
  if (output == AudioOutput::Default) {
    opened = device->OpenDefault();
    if (!opened) Log::Info("Audio: no sound device could be opened; using the null output");
  }
  if (!opened) opened = device->OpenNull();
  if (!opened) {
    Log::Error("Audio: OpenAL could not open even its null output; sound is off, timing still runs");
    return device;
  }
  g_current = device.get();
  Log::Info("Audio: playing on {}", device->name_);
  return device;
}

bool AudioDevice::MakeContext(const ALCint* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (context_ && alcMakeContextCurrent(context_)) return true;
  // A device cannot be closed while it still has a context, so the context goes first. Clearing
  // both pointers lets Open go on to OpenNull and keeps the destructor from releasing them a
  // second time.
  if (context_) alcDestroyContext(context_);
  alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
  return false;
}

bool AudioDevice::OpenDefault() {
  device_ = alcOpenDevice(nullptr);
  if (!device_) return false;
  if (!MakeContext(nullptr)) return false;
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  name_ = name ? name : "default device";
  audible_ = true;
  return true;
}

bool AudioDevice::OpenNull() {
  auto open_loopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!open_loopback) return false;
  device_ = open_loopback(nullptr);
  if (!device_) return false;
  // A loopback device has no hardware format to fall back on, so its context must be told
  // channels, sample type and rate. The 0 ends the list.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               44100,
                               0};
  if (!MakeContext(attributes)) return false;
  name_ = "null output";
  return true;
}

AudioDevice::~AudioDevice() {
  // A second, silent device must not free the slot the first one still holds.
  if (g_current == this) g_current = nullptr;
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void AudioDevice::Update(double unscaled_time) {
  if (unscaled_time <= now_) return;
  now_ = unscaled_time;
  // Advance may stop a voice but does not detach it, so the list stays unchanged during the loop.
  for (AudioVoice* voice : voices_) voice->Advance();
}

void AudioDevice::Attach(AudioVoice* voice) { voices_.push_back(voice); }

void AudioDevice::Detach(AudioVoice* voice) {
  voices_.erase(std::find(voices_.begin(), voices_.end(), voice));
}

}  // namespace wh
