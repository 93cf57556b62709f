// The audio output (an OpenAL Soft device and context) and the clock that every voice on it plays by.
#pragma once

#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

namespace wh {

class AudioVoice;

enum class AudioOutput {
  Default,  // the system's default sound device; the null output when none opens
  Null,     // always the null output: headless runs and tests
};

// Voices end by this clock, not by what OpenAL reports, so a run plays out the same on a sound card, on the
// null output and with no OpenAL context at all. The clock moves only in Update.
//
// The null output is OpenAL Soft's loopback device left unrendered: buffers and sources behave as on a real
// device but nothing is mixed. (Its "null" driver cannot be chosen once the library has tried another one.)
//
// OpenAL keeps one current context per process, so only one device has a context at a time; a device opened
// while another is alive has none and stays silent. Clips and voices keep their device alive.
class AudioDevice {
 public:
  static std::shared_ptr<AudioDevice> Open(AudioOutput output);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when clips get OpenAL buffers and voices get sources.
  bool HasContext() const { return context_ != nullptr; }
  // True when sound reaches a real output device.
  bool IsAudible() const { return audible_; }
  // What was opened, for log lines: the device's name, "null output" or "none".
  const std::string& Name() const { return name_; }

  // Moves the clock to `unscaled_time` (seconds of the engine's unscaled time) and stops the voices whose
  // clip has ended. Call once per frame before the components run. An earlier time than the last is ignored.
  void Update(double unscaled_time);
  // The time of the last Update, in seconds; 0 before the first.
  double Now() const { return now_; }

 private:
  AudioDevice() = default;
  bool OpenDefault();
  bool OpenNull();
  // A context on the opened device, made current; on failure the device is closed again.
  bool MakeContext(const ALCint* attributes);

  friend class AudioVoice;
  void Attach(AudioVoice* voice);
  void Detach(AudioVoice* voice);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool audible_ = false;
  std::string name_ = "none";
  double now_ = 0.0;
  std::vector<AudioVoice*> voices_;
};

}  // namespace wh
