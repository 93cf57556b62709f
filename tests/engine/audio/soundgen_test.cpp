// Runs the sound generator and checks its output against the committed clips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/audio/clip_library.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Holds both recipes.json and the committed clips. WH_SOURCE_DIR must be defined by the build as a
// string.
const fs::path kSoundFolder = fs::path(WH_SOURCE_DIR) / "data/sound";

// Binary mode keeps the bytes as they are, which the comparison of WAV files needs. A file that
// can't be opened gives an empty string and no error.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The error output and the bad recipes go to root_, beside out_ and not in it, so out_ holds
// nothing but what the generator wrote.
class SoundgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps parallel runs of the suite (two build trees) apart.
    root_ = fs::path(::testing::TempDir()) /
            ("wh_soundgen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(getpid()));
    out_ = root_ / "out";
    fs::remove_all(root_);
    fs::create_directories(out_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs soundgen on `recipes` into out_; returns its exit status, its error output in `errors`.
  int Run(const fs::path& recipes, std::string& errors) {
    fs::path error_file = root_ / "errors.txt";
    // The quotes keep a path with spaces as one argument. Error output goes through a file because
    // std::system hands back a status and no text.
    std::string command = std::string("'") + WH_SOUNDGEN + "' '" + recipes.string() + "' '" + out_.string() +
                          "' > /dev/null 2> '" + error_file.string() + "'";
    // On POSIX this is a wait status, where exit code 1 arrives as 256, so callers compare it with
    // 0 and nothing else.
    int status = std::system(command.c_str());
    errors = ReadText(error_file);
    fs::remove(error_file);
    return status;
  }

  // Names and durations are read from the same file the generator gets, so a new recipe is covered
  // without a change here.
  nlohmann::json Recipes() const { return nlohmann::json::parse(ReadText(kSoundFolder / "recipes.json")); }

  fs::path root_;
  fs::path out_;
};

// Checks both directions: each recipe has a committed clip with the same bytes, and each committed
// WAV file has a recipe. The second catches clips left behind when a recipe is removed or renamed.
TEST_F(SoundgenTest, CommittedClipsAreExactlyWhatTheRecipesMake) {
  std::string errors;
  ASSERT_EQ(Run(kSoundFolder / "recipes.json", errors), 0) << errors;

  nlohmann::json recipes = Recipes();
  std::set<std::string> recipe_names;
  for (const auto& clip : recipes["clips"]) {
    std::string file = clip["name"].get<std::string>() + ".wav";
    recipe_names.insert(file);
    // Asked first because ReadText gives an empty string for a missing file, which would then be
    // reported as a difference.
    ASSERT_TRUE(fs::exists(kSoundFolder / file)) << file << " is not committed; run soundgen";
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(ReadText(out_ / file) == ReadText(kSoundFolder / file))
        << file << " differs from what its recipe makes; run soundgen";
  }
  for (const auto& entry : fs::directory_iterator(kSoundFolder)) {
    if (entry.path().extension() == ".wav") {
      EXPECT_TRUE(recipe_names.contains(entry.path().filename().string()))
          << entry.path() << " has no recipe";
    }
  }
}

TEST_F(SoundgenTest, EveryGeneratedClipLoadsWithItsRecipeLength) {
  std::string errors;
  ASSERT_EQ(Run(kSoundFolder / "recipes.json", errors), 0) << errors;
  // Loads the fresh output and not the committed folder, so this test holds even while the
  // committed clips are out of date.
  ClipLibrary library = ClipLibrary::Load(out_, nullptr);

  nlohmann::json recipes = Recipes();
  // Equal counts mean that no generated file was refused by the loader and that there are none
  // beyond the recipes.
  EXPECT_EQ(library.Clips().size(), recipes["clips"].size());
  for (const auto& recipe : recipes["clips"]) {
    std::string name = recipe["name"].get<std::string>();
    std::shared_ptr<const AudioClip> clip = library.Find(name);
    ASSERT_TRUE(clip) << name;
    double duration = recipe["duration"].get<double>();
    // A clip has a whole number of samples, so its length may be off by up to one, about 0.045 ms.
    EXPECT_NEAR(clip->Length(), duration, 1.0 / 22050) << name;  // whole samples
    EXPECT_LE(clip->Length(), 1.5) << name << ": effects are kept short";
    EXPECT_EQ(clip->Channels(), 1) << name;
    EXPECT_EQ(clip->SampleRate(), 22050) << name;
  }
  // The names the game's code plays by.
  for (const char* name : {"event", "BtnDown", "jump", "attack", "eat", "drink"}) {
    // The loop above follows the recipes, so it would not notice one that was removed; this fixed
    // list does.
    EXPECT_TRUE(library.Find(name)) << name;
  }
}

TEST_F(SoundgenTest, BadRecipeIsRefusedWithItsReasonAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* recipes;
    const char* reason;
  };
  // Each reason is a part of the error text. In the first case a good clip comes before the bad
  // one, so an empty out_ shows that all recipes are checked before a file is written. The late
  // tone starts at 0.2 s in a clip of 0.1 s.
  const Case cases[] = {
      {"unknown wave",
       R"({"clips": [{"name": "ok", "duration": 0.1, "tones": [{"wave": "sine", "from_hz": 100}]},
                     {"name": "hum", "duration": 0.1, "tones": [{"wave": "triangle", "from_hz": 100}]}]})",
       "clip \"hum\" tone 0: unknown wave \"triangle\""},
      {"misspelt field",
       R"({"clips": [{"name": "hum", "duration": 0.1, "tones": [{"wave": "sine", "freq": 100}]}]})",
       "clip \"hum\" tone 0: unknown field \"freq\""},
      {"name used twice",
       R"({"clips": [{"name": "hum", "duration": 0.1, "tones": [{"wave": "sine", "from_hz": 100}]},
                     {"name": "hum", "duration": 0.2, "tones": [{"wave": "sine", "from_hz": 100}]}]})",
       "clip \"hum\": the name is used twice"},
      {"tone after the end",
       R"({"clips": [{"name": "hum", "duration": 0.1,
                     "tones": [{"wave": "sine", "from_hz": 100, "start": 0.2}]}]})",
       "starts after the clip ends"},
      {"path in the name",
       R"({"clips": [{"name": "../hum", "duration": 0.1, "tones": [{"wave": "sine", "from_hz": 1}]}]})",
       "\"name\" must be letters"},
      {"not JSON", "{clips", "recipe file:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path recipes = root_ / "bad_recipes.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // generator reads it.
    std::ofstream(recipes) << c.recipes;
    std::string errors;
    EXPECT_NE(Run(recipes, errors), 0);
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    // out_ is not emptied between cases, so a file written by one would fail the later ones too;
    // look at the first failure.
    EXPECT_TRUE(fs::is_empty(out_));
    fs::remove(recipes);
  }
}

}  // namespace
}  // namespace wh
