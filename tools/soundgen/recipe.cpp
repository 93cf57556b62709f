/*
 * Turns recipe text into a list of checked clips, or into one error message for the first problem
 * found. ParseRecipes parses the JSON and hands each entry to ParseClip, which hands each tone to
 * ParseTone; the small readers above them check single fields and throw RecipeError. A `where`
 * string is built on the way down, so a message can name the clip and tone it concerns.
 * ParseRecipes catches the error and drops the clips read so far, so callers never get a partial
 * list.
 */
#include "tools/soundgen/recipe.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace wh::soundgen {
namespace {

using nlohmann::json;

// Thrown while parsing; carries the message for the caller's `error`.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Also rejects anything that is not an object, so code after this call can look fields up by key.
// Missing fields pass here; the readers decide which ones are required.
void CheckKeys(const json& object, const std::set<std::string>& known, const std::string& where) {
  if (!object.is_object()) throw RecipeError(where + ": expected an object");
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) throw RecipeError(where + ": unknown field \"" + key + "\"");
  }
}

// The fallback applies only when the key is absent. A value that is present but not a number, such
// as null or "5", is an error.
double Number(const json& object, const std::string& key, double fallback, const std::string& where) {
  if (!object.contains(key)) return fallback;
  if (!object[key].is_number()) throw RecipeError(where + ": \"" + key + "\" must be a number");
  return object[key].get<double>();
}

double Positive(const json& object, const std::string& key, double fallback, const std::string& where) {
  double value = Number(object, key, fallback, where);
  // The comparison is negated so that NaN would fail it too.
  if (!(value > 0.0)) throw RecipeError(where + ": \"" + key + "\" must be above 0");
  return value;
}

double NotNegative(const json& object, const std::string& key, double fallback, const std::string& where) {
  double value = Number(object, key, fallback, where);
  if (!(value >= 0.0)) throw RecipeError(where + ": \"" + key + "\" must not be negative");
  return value;
}

Wave ParseWave(const json& tone, const std::string& where) {
  if (!tone.contains("wave") || !tone["wave"].is_string())
    throw RecipeError(where + ": \"wave\" is required");
  std::string wave = tone["wave"].get<std::string>();
  if (wave == "sine") return Wave::Sine;
  if (wave == "square") return Wave::Square;
  if (wave == "saw") return Wave::Saw;
  if (wave == "noise") return Wave::Noise;
  throw RecipeError(where + ": unknown wave \"" + wave + "\" (sine, square, saw or noise)");
}

// Compares ASCII ranges directly, so the result does not depend on the locale. Dots, slashes and
// spaces are refused, which keeps the name a single path component.
bool IsFileNameSafe(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Tone ParseTone(const json& object, const std::string& where) {
  CheckKeys(object, {"wave", "from_hz", "to_hz", "start", "length", "attack", "decay", "volume"}, where);
  Tone tone;
  tone.wave = ParseWave(object, where);
  if (!object.contains("from_hz")) throw RecipeError(where + ": \"from_hz\" is required");
  tone.from_hz = Positive(object, "from_hz", 0.0, where);
  // Must follow the line above, because the start pitch is the fallback here: "from_hz" 880 with
  // no "to_hz" holds 880 throughout instead of sweeping to the struct's default of 440.
  tone.to_hz = Positive(object, "to_hz", tone.from_hz, where);
  tone.start = NotNegative(object, "start", tone.start, where);
  tone.length = NotNegative(object, "length", tone.length, where);
  tone.attack = NotNegative(object, "attack", tone.attack, where);
  tone.decay = NotNegative(object, "decay", tone.decay, where);
  tone.volume = NotNegative(object, "volume", tone.volume, where);
  return tone;
}

ClipRecipe ParseClip(const json& object, size_t index) {
  // The position, counted from 0, identifies the clip until a string name is found. The name is
  // used in messages even if it is rejected further down.
  std::string where = "clip " + std::to_string(index);
  if (object.is_object() && object.contains("name") && object["name"].is_string()) {
    where = "clip \"" + object["name"].get<std::string>() + "\"";
  }
  CheckKeys(object, {"name", "duration", "volume", "tones"}, where);
  ClipRecipe clip;
  if (!object.contains("name") || !object["name"].is_string() ||
      !IsFileNameSafe(object["name"].get<std::string>())) {
    throw RecipeError(where + ": \"name\" must be letters, digits, '_' or '-'");
  }
  clip.name = object["name"].get<std::string>();
  if (!object.contains("duration")) throw RecipeError(where + ": \"duration\" is required");
  clip.duration = Positive(object, "duration", 0.0, where);
  clip.volume = NotNegative(object, "volume", clip.volume, where);
  if (!object.contains("tones") || !object["tones"].is_array() || object["tones"].empty()) {
    throw RecipeError(where + ": \"tones\" must be a non-empty array");
  }
  for (size_t i = 0; i < object["tones"].size(); ++i) {
    Tone tone = ParseTone(object["tones"][i], where + " tone " + std::to_string(i));
    // A start equal to the duration is refused as well, since no time would be left to sound. A
    // tone that merely runs past the end is accepted, and the synthesizer shortens it.
    if (tone.start >= clip.duration) {
      throw RecipeError(where + " tone " + std::to_string(i) + ": starts after the clip ends");
    }
    clip.tones.push_back(tone);
  }
  return clip;
}

}  // namespace

std::optional<std::vector<ClipRecipe>> ParseRecipes(const std::string& text, std::string& error) {
  try {
    json root = json::parse(text);
    CheckKeys(root, {"clips"}, "recipe file");
    if (!root.contains("clips") || !root["clips"].is_array())
      throw RecipeError("recipe file: \"clips\" must be an array");
    std::vector<ClipRecipe> clips;
    std::set<std::string> names;
    for (size_t i = 0; i < root["clips"].size(); ++i) {
      ClipRecipe clip = ParseClip(root["clips"][i], i);
      if (!names.insert(clip.name).second)
        throw RecipeError("clip \"" + clip.name + "\": the name is used twice");
      clips.push_back(std::move(clip));
    }
    return clips;
  } catch (const RecipeError& e) {
    error = e.what();
  } catch (const nlohmann::json::exception& e) {
    error = std::string("recipe file: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace wh::soundgen
