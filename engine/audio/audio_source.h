// The audio source component: plays one clip of the clip library on its object, set up by designer fields.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

// The fields are plain members so that scene data, copies, the automation console and game code can all write
// them. They reach the voice on Play and at each frame call, so a change made while a sound plays (a pitch
// that follows the player's speed) takes effect from the next frame. Disabling the component or deactivating
// its object stops the sound. Needs an AudioSystem attached to the engine.
class AudioSource : public Component {
 public:
  std::string clip;   // a clip name of the engine's clip library; empty for none
  float volume = 1;   // 0..1
  float pitch = 1;    // playback speed; a clip of length L plays for L / pitch seconds
  bool mute = false;  // plays on silently
  bool loop = false;
  bool play_on_activate = true;  // plays each time the component becomes active

  static void Describe(TypeBuilder<AudioSource>& t);

  // Plays the clip from its start, also when it is playing already.
  void Play();
  void Stop();
  // Makes the source's voice now rather than at its first play, when the engine has an AudioSystem: a
  // router of sources then plays its first sounds without allocating in the frame.
  void Prepare();
  // True from Play until the clip has played out (never, when looping) by the engine's unscaled time.
  bool IsPlaying() const;

  void OnActivate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  // Pushes the fields into the voice, making the voice first if the engine has an AudioSystem; false without.
  bool Sync();

  // The field values the voice was last given.
  struct Applied {
    std::string clip;
    float volume = 0;
    float pitch = 0;
    bool mute = false;
    bool loop = false;
  };

  std::unique_ptr<AudioVoice> voice_;
  Applied applied_;
  bool synced_ = false;  // applied_ holds what the voice was given
  bool reported_missing_system_ = false;
};

// Registers the component types of the audio module.
void RegisterAudioTypes();

}  // namespace wh
