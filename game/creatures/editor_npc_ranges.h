// A scene-editing aid with no effect in play: the corner points of three diamonds one unit above its
// object that show a creature's attack range (red), calm-down distance (green) and provocation range
// (yellow). There is no debug-line drawing in the engine, so the designer command logs them.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class NPCAutoBattleRange;
class NPCBehaviour;

class EditorNPC_ranges : public Component {
 public:
  Ref<NPCBehaviour> npc_behaviour;
  Ref<NPCAutoBattleRange> battle_range;

  static void Describe(TypeBuilder<EditorNPC_ranges>& t);

  // The points at distance r to the left, forward, right and back of the object, one unit above it.
  std::array<glm::vec3, 4> Diamond(float r);
  // Designer command: logs the three diamonds (attack, calm-down, provocation), skipping a missing source.
  void DrawRanges();
};

}  // namespace wh
