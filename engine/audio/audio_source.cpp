/*
 * Carries a component's fields into an AudioVoice that is made when first needed, and ties
 * playback to the component's activation. Sync does the work for Play, Prepare and OnFrame: it
 * compares the fields with applied_ and sends the voice only what differs. OnFrame skips sources
 * without a voice, so one that was neither played nor prepared does no work per frame.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("play_on_activate", &AudioSource::play_on_activate)
      .Bind("Play", &AudioSource::Play)
      .Bind("Stop", &AudioSource::Stop);
}

bool AudioSource::Sync() {
  if (!voice_) {
    AudioSystem* system = GetEngine().GetSystem<AudioSystem>();
    if (!system) {
      if (!reported_missing_system_) {
        Log::Error("AudioSource on {}: the engine has no AudioSystem; add one with Engine::AddSystem",
                   Name());
        reported_missing_system_ = true;
      }
      return false;
    }
    voice_ = std::make_unique<AudioVoice>(system->Device());
    // A new voice has been given nothing yet, so clearing this sends it every field once, whatever
    // applied_ holds.
    synced_ = false;
  }
  // Only what changed is sent, so the per-frame call costs a few comparisons.
  if (!synced_ || clip != applied_.clip) {
    AudioSystem* system = clip.empty() ? nullptr : GetEngine().GetSystem<AudioSystem>();
    std::shared_ptr<const AudioClip> found = system ? system->Clips().Find(clip) : nullptr;
    if (!clip.empty() && !found) Log::Error("AudioSource on {}: no clip named \"{}\"", Name(), clip);
    // SetClip stops the voice, so a clip name changed during play ends the sound until the next
    // Play. An unknown name is remembered in applied_ as well, which logs the error once per
    // change instead of on every frame.
    voice_->SetClip(std::move(found));
    applied_.clip = clip;
  }
  if (!synced_ || volume != applied_.volume) voice_->SetVolume(volume);
  if (!synced_ || pitch != applied_.pitch) voice_->SetPitch(pitch);
  if (!synced_ || mute != applied_.mute) voice_->SetMute(mute);
  if (!synced_ || loop != applied_.loop) voice_->SetLoop(loop);
  applied_.volume = volume;
  applied_.pitch = pitch;
  applied_.mute = mute;
  applied_.loop = loop;
  synced_ = true;
  return true;
}

void AudioSource::Prepare() {
  // Looks for the system first because Sync would log its absence as an error.
  if (GetEngine().GetSystem<AudioSystem>()) Sync();
}

void AudioSource::Play() {
  if (Sync()) voice_->Play();
}

void AudioSource::Stop() {
  if (voice_) voice_->Stop();
}

bool AudioSource::IsPlaying() const { return voice_ && voice_->IsPlaying(); }

void AudioSource::OnActivate() {
  if (play_on_activate) Play();
}

void AudioSource::OnFrame() {
  if (voice_) Sync();
}

void AudioSource::OnDeactivate() { Stop(); }

void RegisterAudioTypes() { Registry::Register<AudioSource>("AudioSource"); }

}  // namespace wh
