// The sound recipe file: each clip is a few layered tones with a pitch sweep and an envelope.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wh::soundgen {

enum class Wave { Sine, Square, Saw, Noise };

struct Tone {
  Wave wave = Wave::Sine;
  // The pitch sweeps exponentially from `from_hz` to `to_hz` over the tone. For noise it is the rate at which
  // a new random level is drawn: low rates rumble, the sample rate and above hiss.
  double from_hz = 440.0;
  double to_hz = 440.0;
  double start = 0.0;     // seconds into the clip
  double length = 0.0;    // seconds; 0 runs to the end of the clip
  double attack = 0.005;  // seconds of linear rise at the start
  double decay = 0.05;    // seconds of linear fall to silence at the end
  double volume = 1.0;
};

struct ClipRecipe {
  std::string name;  // also the file name, without ".wav"
  double duration = 0.0;
  double volume = 1.0;
  std::vector<Tone> tones;
};

// Parses the recipe file's text. Unknown keys are errors, so that a misspelt field is not silently ignored.
// On failure returns nothing and sets `error` to a message naming the clip and field.
std::optional<std::vector<ClipRecipe>> ParseRecipes(const std::string& text, std::string& error);

}  // namespace wh::soundgen
