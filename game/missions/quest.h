// A side quest as the designer writes it in the quest givers' catalogue.
#pragma once

#include <string>

#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/core/types.h"

namespace wh {

class QuestGiverUi;

// The creature key a quest counts and the units still required.
struct QuestKeyValuePair {
  std::string quest_key;
  int value = 0;

  static void Describe(StructFields<QuestKeyValuePair>& f);
};

struct Quest {
  Ref<::wh::QuestGiverUi> QuestGiverUi;  // the running quest's list entry; never authored
  std::string description;
  TaskAction action_req = TaskAction::Eat;
  QuestKeyValuePair quest_key_value;
  Ref<Object> point;      // centre of the quest zone, where the arrow looks
  Ref<Object> takePoint;  // kept with the quest; nothing reads it
  float radius = 0;
  int reward = 0;             // gold of the quest win panel
  bool correct_zone = false;  // kept with the quest; the running quest holds the player's presence

  static void Describe(StructFields<Quest>& f);

  // What a running quest takes from its catalogue entry: everything but the list entry and the zone flag.
  Quest Copy() const {
    Quest copy;
    copy.description = description;
    copy.action_req = action_req;
    copy.quest_key_value = quest_key_value;
    copy.point = point;
    copy.takePoint = takePoint;
    copy.radius = radius;
    copy.reward = reward;
    return copy;
  }

  bool ZoneReq() const { return point && radius > 0; }
  int TotalReq() const { return quest_key_value.value; }
};

}  // namespace wh
