// The scene's sound router: plays short effects by clip name on a few voices of its own, so that
// effects overlap without every caller owning an audio source.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace wh {

class Sounder : public Component {
 public:
  // The scene's router; each scene has one.
  static constexpr SceneInstance<Sounder> Instance{};

  int SourcesCount = 5;
  std::vector<Ref<AudioSource>> sources;  // the voices, in child order

  static void Describe(TypeBuilder<Sounder>& t);

  void OnCreate() override;

  // Keeps the children when there are exactly SourcesCount of them; otherwise replaces them with
  // SourcesCount new voices named Source1, Source2, ...
  void Refresh();
  // Plays the clip `name` of the progress store's clip table on the first idle voice; when all are busy,
  // cuts off a random one. A name the table lacks plays nothing.
  void Play(std::string name, float volume);
  void Play(std::string name) { Play(std::move(name), 1); }
  bool IsPlaying(const std::string& name) const;
  // Bound to button presses in the scenes.
  void PlayButtonSound();
};

}  // namespace wh
