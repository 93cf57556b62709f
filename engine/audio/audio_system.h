// The engine's audio service: the output device, the game's clips by name, and the clock that voices
// play by, moved once a frame by the engine loop.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace wh {

// Wiring: `AudioSystem audio(engine.GetTime(), output, data_dir / "sound"); engine.AddSystem(audio);`
// with AudioOutput::Null for headless runs and tests. Audio sources find it with GetSystem<AudioSystem>().
class AudioSystem : public EngineSystem {
 public:
  // Opens the output and loads every clip under `sound_folder`. `time` is the engine's clock; it must outlive
  // this system's BeginFrame calls.
  AudioSystem(const Time& time, AudioOutput output, const std::filesystem::path& sound_folder);

  const std::shared_ptr<AudioDevice>& Device() const { return device_; }
  const ClipLibrary& Clips() const { return clips_; }

  // Moves the voices' clock to the frame's unscaled time: sounds keep their length while the game is paused.
  void BeginFrame() override;

 private:
  const Time& time_;
  std::shared_ptr<AudioDevice> device_;
  ClipLibrary clips_;
};

}  // namespace wh
