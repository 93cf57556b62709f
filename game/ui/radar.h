// The HUD radar: a round map turned with the player's heading, with one dot per creature near the player,
// green for the harmless and followers, red for the aggressive, yellow for neutral ones that can hurt.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/dot_cloud.h"

namespace wh {

class BotController;
class NPCBehaviour;
class Transform;

class Radar : public Component {
 public:
  // How a blip shows its creature; its name reads "Friend {0}", "Enemy {0}", "Neutral {0}" with the
  // creature's object name, or "Clear" for a follower out of range.
  enum class BlipKind { None, Friend, Enemy, Neutral, Clear };

  static constexpr float kRangeSqr = 4950;  // squared units: creatures nearer than this are shown

  // The blips: one dot each, all of one graphic, so that a frame moves and recolours them without an
  // element per creature. Their number bounds how many creatures show. A child of the radar, so it turns
  // with it.
  Ref<DotCloud> blips;
  Ref<Object> playerTransform;                // the scene object named "Player", found at start
  std::vector<Ref<NPCBehaviour>> questNPCes;  // the creatures placed in the scene, not pooled, at start
  std::vector<NPCBehaviour*> npces;           // the creatures listed this frame (storage kept)
  std::vector<Ref<Object>> AddedNpc;          // followers, registered with AddToRadar
  glm::vec4 calpha{1, 1, 1, 0};               // a hidden blip's colour
  float a = 0;                                // the player's yaw this frame, degrees

  static void Describe(TypeBuilder<Radar>& t);
  void OnStart() override;
  void OnFrame() override;

  // A follower joins the radar for good (there is no removal).
  void AddToRadar(Transform& tObj);

  // The name of blip `i` as it was last shown (empty for a blip that never showed anything).
  std::string BlipName(size_t i) const;

 private:
  struct Blip {
    Ref<Object> owner;
    BlipKind kind = BlipKind::None;
  };
  // Shows `owner` at offset `d` from the player on blip `i` as `kind` when in range, else hides it.
  void Place(size_t i, Object& owner, const glm::vec3& d, BlipKind kind);

  Ref<BotController> spawner_;  // the level's main spawner, whose placed creatures show
  std::vector<Blip> owners_;    // one per blip
};

}  // namespace wh
