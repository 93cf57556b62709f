// The herd roster of a "game" scene: which of the level's tameable animals are in the herd (kept between
// runs under "TamedAllies"), and rebuilding the herd and the babies when the level starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class Ally;

class AllyController : public Component {
 public:
  std::vector<Ref<Ally>> allies;  // the tameable animals; a position here is its identity in the roster
  std::string separator = ",";

  static void Describe(TypeBuilder<AllyController>& t);

  // Rebuilds the herd (the level's own herd, then the stored one) and the babies, and lines them up
  // behind the player. The level controller calls it once, after the player's Init.
  void Init();
  // The stored positions in stored order; none when nothing is stored. Entries that are not numbers or
  // name no animal of `allies` are left out with a log line.
  std::optional<std::vector<int>> GetTamedAlliesID() const;
  void SaveTamedAlliedID();
  // Debug controls: they write the preference store only.
  void ClearAllyData();
  void MaxAllies();

  void OnDestroy() override;

 private:
  void OnTame(Ally*) { SaveTamedAlliedID(); }
  void Join(int position);
};

}  // namespace wh
