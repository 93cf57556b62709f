/*
 * Keeps a pool of audio sources on child objects and plays clips by name on them. OnCreate fills
 * the pool through Refresh, which adopts the existing children or builds new ones; Play and
 * IsPlaying then work on that list alone.
 */
#include "game/ui/sounder.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"

namespace wh {

void Sounder::Describe(TypeBuilder<Sounder>& t) {
  t.Field("SourcesCount", &Sounder::SourcesCount)
      .Range(1, 64)
      .Help("how many sounds can play at once")
      .Runtime("sources", &Sounder::sources)
      .Bind("PlayButtonSound", &Sounder::PlayButtonSound)
      .Bind("Play", static_cast<void (Sounder::*)(std::string)>(&Sounder::Play));
}

void Sounder::OnCreate() { Refresh(); }

void Sounder::Refresh() {
  Object& router = GetObject();
  // The list is rebuilt from nothing, so a second call adds no duplicates and keeps no reference
  // to voices destroyed below.
  sources.clear();
  // Only the number of children is compared; adopted sources keep their own settings and are just
  // prepared.
  if (router.ChildCount() == static_cast<size_t>(SourcesCount)) {
    for (AudioSource* source : router.GetComponentsInChildren<AudioSource>()) {
      source->Prepare();
      sources.push_back(source);
    }
    return;
  }
  while (router.ChildCount() > 0) GetEngine().DestroyImmediate(router.Child(router.ChildCount() - 1));
  for (int i = 1; i <= SourcesCount; ++i) {
    Object& voice = GetEngine().CreateObject(fmt::format("Source{}", i), &router);
    voice.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    voice.SetActive(false);  // so that the source is set up before it is first activated
    AudioSource& source = voice.AddComponent<AudioSource>();
    source.play_on_activate = false;
    source.loop = false;
    voice.SetActive(true);
    source.Prepare();
    sources.push_back(&source);
  }
}

void Sounder::Play(std::string name, float volume) {
  // Checked before a voice is chosen, so an unknown name never cuts off a sound that is playing.
  if (!StaticData::Audio.contains(name)) return;
  AudioSource* voice = nullptr;
  for (const Ref<AudioSource>& source : sources) {
    if (source && !source->IsPlaying()) {
      voice = source.Get();
      break;
    }
  }
  if (!voice) {
    // Every voice is busy (or gone): cut one off at random. Indexing by the voices found, not by
    // SourcesCount, keeps a router with fewer voices than configured inside its list.
    if (sources.empty()) return;
    voice = sources[GetEngine().GetRandom().Range(0, static_cast<int>(sources.size()))].Get();
    if (!voice) return;
    // The old sound is stopped before the voice is given its new clip and volume.
    voice->Stop();
  }
  voice->clip = std::move(name);
  voice->volume = volume;
  voice->Play();
}

bool Sounder::IsPlaying(const std::string& name) const {
  for (const Ref<AudioSource>& source : sources) {
    // A voice keeps its clip name after the sound ends, so the name alone does not prove that it
    // is playing.
    if (source && source->clip == name && source->IsPlaying()) return true;
  }
  return false;
}

void Sounder::PlayButtonSound() { Play("BtnDown", 1); }

}  // namespace wh
