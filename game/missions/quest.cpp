/*
 * Registers the fields of a quest and of its key and count pair by name.
 */
#include "game/missions/quest.h"

#include "engine/core/type_registry.h"

namespace wh {

void QuestKeyValuePair::Describe(StructFields<QuestKeyValuePair>& f) {
  f.Field("quest_key", &QuestKeyValuePair::quest_key).Field("value", &QuestKeyValuePair::value);
}

// The mission rules spell these names out in the field paths of their reports, so a rename here
// must be repeated there.
void Quest::Describe(StructFields<Quest>& f) {
  f.Field("description", &Quest::description)
      .Field("action_req", &Quest::action_req)
      .Field("quest_key_value", &Quest::quest_key_value)
      .Field("point", &Quest::point)
      .Field("takePoint", &Quest::takePoint)
      .Field("radius", &Quest::radius)
      .Field("reward", &Quest::reward)
      .Field("correct_zone", &Quest::correct_zone);
}

}  // namespace wh
