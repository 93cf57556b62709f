/*
 * Turns a creature's ranges into logged corner points. DrawRanges, bound as a command, reads the
 * radii from the two referenced components and passes each to Diamond, which works from the
 * object's transform at that moment.
 */
#include "game/creatures/editor_npc_ranges.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/creatures/npc_auto_battle_range.h"
#include "game/creatures/npc_behaviour.h"

namespace wh {

void EditorNPC_ranges::Describe(TypeBuilder<EditorNPC_ranges>& t) {
  t.Field("npc_behaviour", &EditorNPC_ranges::npc_behaviour)
      .Field("battle_range", &EditorNPC_ranges::battle_range)
      .Bind("DrawRanges", &EditorNPC_ranges::DrawRanges);
}

// The corners follow the object's own right and forward axes, so the diamond turns with it, while
// the lift of one unit is along the world's y. For an upright object at the origin, r = 2 puts the
// left and right corners 4 apart at height 1.
std::array<glm::vec3, 4> EditorNPC_ranges::Diamond(float r) {
  const Transform& t = GetTransform();
  const glm::vec3 centre = t.Position() + glm::vec3(0, 1, 0);
  const glm::vec3 right = t.Right() * r;
  const glm::vec3 forward = t.Forward() * r;
  return {centre - right, centre + forward, centre + right, centre - forward};
}

void EditorNPC_ranges::DrawRanges() {
  auto draw = [this](const char* colour, float r) {
    const std::array<glm::vec3, 4> p = Diamond(r);
    Log::Info(
        "{0} r={1:.2f}: ({2:.2f}, {3:.2f}, {4:.2f}) ({5:.2f}, {6:.2f}, {7:.2f}) ({8:.2f}, {9:.2f}, {10:.2f}) "
        "({11:.2f}, {12:.2f}, {13:.2f})",
        colour, r, p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z, p[3].x, p[3].y,
        p[3].z);
  };
  if (NPCBehaviour* npc = npc_behaviour.Get()) {
    draw("red", npc->attack_range);
    draw("green", npc->calm_down_distance);
  }
  // This range is stored squared, hence the root: a stored 25 is logged as r=5.00.
  if (NPCAutoBattleRange* range = battle_range.Get()) draw("yellow", std::sqrt(range->agrro_range_sqr));
}

}  // namespace wh
