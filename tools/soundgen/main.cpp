// soundgen: makes the game's sound clips from data/sound/recipes.json.
//   soundgen <recipes.json> [output folder]
// The output folder defaults to the recipe file's own; each clip becomes <name>.wav there. Nothing is written
// unless every recipe is valid.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/soundgen/recipe.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace wh::soundgen;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: soundgen <recipes.json> [output folder]\n");
    return 2;
  }
  fs::path recipe_path = argv[1];
  fs::path out_dir = argc == 3 ? fs::path(argv[2]) : recipe_path.parent_path();
  if (out_dir.empty()) out_dir = ".";
  std::ifstream file(recipe_path);
  if (!file) {
    std::fprintf(stderr, "soundgen: cannot read %s\n", recipe_path.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  std::optional<std::vector<ClipRecipe>> clips = ParseRecipes(text.str(), error);
  if (!clips) {
    std::fprintf(stderr, "soundgen: %s: %s\n", recipe_path.c_str(), error.c_str());
    return 1;
  }
  std::error_code code;
  fs::create_directories(out_dir, code);
  for (const ClipRecipe& clip : *clips) {
    fs::path path = out_dir / (clip.name + ".wav");
    if (!WriteWav(path, Synthesize(clip), kSampleRate)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("soundgen: wrote %zu clips to %s\n", clips->size(), out_dir.c_str());
  return 0;
}
