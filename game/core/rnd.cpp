/*
 * Draws one number from the engine's generator, logs it and compares it strictly, so exactly 0.5
 * gives false.
 */
#include "game/core/rnd.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace wh {

bool RND::FlipCoin() {
  float value = Engine::Current().GetRandom().Value();
  Log::Info("{}", value);
  return value > 0.5f;
}

}  // namespace wh
