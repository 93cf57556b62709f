// Renders a clip recipe to 16-bit mono samples.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/recipe.h"

namespace wh::soundgen {

constexpr int kSampleRate = 22050;

// round(duration * kSampleRate) samples. The same recipe always gives the same samples: noise comes from a
// generator seeded by the clip's name and the tone's place in it.
std::vector<int16_t> Synthesize(const ClipRecipe& clip);

}  // namespace wh::soundgen
