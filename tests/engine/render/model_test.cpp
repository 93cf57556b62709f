/*
 * Checks the model loader at two levels: ParseModel on JSON held in the tests, and
 * ModelLibrary::LoadFolder on whole folders, both the repository's data/models and a temporary one
 * written here. ParseModel either returns a Model with its defaults filled in or throws, while
 * LoadFolder gathers failures in Errors() and keeps the remaining models reachable through Find
 * and All. The models in data/models are also held to rules on parts, footing, size and colour, so
 * an edit to that data alone can fail these tests.
 */
#include "engine/render/model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace wh {
namespace {

using nlohmann::json;

const char* const kKinds[] = {"zebra", "elephant", "lion",       "crocodile", "wolf",  "snake",
                              "mouse", "boar",     "rhinoceros", "hippo",     "human", "player"};

TEST(ModelLibrary, HasEveryCreatureKindAndThePlayer) {
  ModelLibrary library = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(library.Errors().empty()) << library.Errors().front();
  for (const char* kind : kKinds) {
    const Model* model = library.Find(kind);
    // ASSERT and not EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(model, nullptr) << kind;
    EXPECT_GE(model->parts.size(), 5u) << kind;
    // The lowest point may miss the ground by at most 0.05 either way, so a kind neither floats
    // nor sinks.
    EXPECT_NEAR(model->box_low.y, 0.0f, 0.05f) << kind << " should stand on y = 0";
    bool has_head = false;
    for (const ModelPart& part : model->parts) has_head |= part.role == PartRole::Head;
    EXPECT_TRUE(has_head) << kind;
  }
}

// Kinds must be told apart at a glance: no two share both their overall size and their main colour.
TEST(ModelLibrary, KindsDifferInSizeOrColour) {
  ModelLibrary library = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");
  std::set<std::string> seen;
  for (const char* a : kKinds) {
    for (const char* b : kKinds) {
      // Compares by content, not by pointer. Each pair is taken once, with a as the alphabetically
      // earlier name, and no kind meets itself.
      if (std::string(a) >= b) continue;
      const Model& ma = *library.Find(a);
      const Model& mb = *library.Find(b);
      glm::vec3 size_a = ma.box_high - ma.box_low, size_b = mb.box_high - mb.box_low;
      float size_ratio = glm::length(size_a) / glm::length(size_b);
      float colour_gap = glm::length(ma.parts[0].color - mb.parts[0].color);
      // One difference is enough. The limits are reciprocal (1 / 0.8 = 1.25), so the order of the
      // pair does not matter: diagonals of 2.0 and 1.8 give 1.11 or 0.9, and the colour then has
      // to decide.
      EXPECT_TRUE(size_ratio < 0.8f || size_ratio > 1.25f || colour_gap > 0.15f) << a << " vs " << b;
    }
  }
  // Sizes that the game relies on being obvious.
  auto height = [&](const char* kind) { return library.Find(kind)->box_high.y; };
  EXPECT_GT(height("elephant"), height("hippo"));
  EXPECT_GT(height("human"), height("wolf"));
  EXPECT_LT(height("mouse"), 0.3f);
  EXPECT_LT(height("snake"), 0.4f);
}

TEST(ParseModel, ReadsPartsWithDefaultsForPivotsAndPhases) {
  json j = json::parse(R"({"name": "test", "parts": [
    {"name": "body", "role": "body", "shape": "box", "size": [1, 1, 2], "offset": [0, 1, 0], "color": "#ff8000"},
    {"name": "front left leg", "role": "leg", "shape": "cylinder", "size": [0.2, 0.5, 0.2], "offset": [-0.3, 0.25, 0.8]},
    {"name": "front right leg", "role": "leg", "shape": "cylinder", "size": [0.2, 0.5, 0.2], "offset": [0.3, 0.25, 0.8]},
    {"name": "head", "role": "head", "shape": "sphere", "size": 0.5, "offset": [0, 1.5, 1.2], "parent": "body"}]})");
  Model model = ParseModel(j, "test.json");
  ASSERT_EQ(model.parts.size(), 4u);
  EXPECT_EQ(model.parts[0].shape, Primitive::Box);
  // Hex 80 is 128, and a channel is divided by 255, which gives about 0.502.
  EXPECT_NEAR(model.parts[0].color.g, 128.0f / 255.0f, 1e-6f);
  // No pivot is given, so it is derived: offset y 0.25 plus half the height of 0.5 makes 0.5,
  // while x and z come straight from the offset.
  EXPECT_EQ(model.parts[1].pivot, glm::vec3(-0.3f, 0.5f, 0.8f));  // a leg turns at its top
  EXPECT_NE(model.parts[1].phase, model.parts[2].phase);          // left and right legs alternate
  // A parent is named in the JSON but kept as an index into parts; "body" is entry 0.
  EXPECT_EQ(model.parts[3].parent, 0);
  // A single number for "size" fills all three axes.
  EXPECT_EQ(model.parts[3].size, glm::vec3(0.5f));
  // The head reaches furthest forward: offset 1.2 plus half of 0.5 is 1.45, against 1.0 for the
  // body and 0.9 for the legs.
  EXPECT_NEAR(model.box_high.z, 1.45f, 1e-5f);
  EXPECT_GT(model.bounds_radius, glm::length(model.box_high - model.box_low) * 0.5f);
}

TEST(ParseModel, ErrorsNameTheFileAndThePart) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"name": "m", "parts": [{"name": "p", "shape": "pyramid"}]})", "m.json: part \"p\": unknown shape"},
      {R"({"name": "m", "parts": [{"name": "p", "role": "wing"}]})", "unknown role \"wing\""},
      {R"({"name": "m", "parts": [{"name": "p", "size": [1, 2]}]})", "\"size\" must be three numbers"},
      {R"({"name": "m", "parts": [{"name": "p", "color": "red"}]})", "\"color\" must look like"},
      {R"({"name": "m", "parts": [{"name": "p", "parent": "q"}]})",
       "parent \"q\" must be a part listed before"},
      {R"({"name": "m", "parts": []})", "needs \"parts\""},
      {R"({"parts": [{}]})", "needs a \"name\""},
  };
  for (const Case& c : cases) {
    // Returning normally reaches ADD_FAILURE. Only a fragment of the message is searched for, so
    // the wording round it may change.
    try {
      ParseModel(json::parse(c.json), "m.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// One broken model file costs its own model only, and its message names the file.
TEST(ModelLibrary, ABadFileIsLeftOutAndNamedWhileTheOthersLoad) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap in time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("wh_models_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is written out before
  // LoadFolder reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
  write("a_good.json", R"({"name": "cube", "parts": [{"shape": "box"}]})");
  write("b_name.json", R"({"name": 5, "parts": [{"shape": "box"}]})");
  write("c_syntax.json", R"({"name": "x", )");
  write("d_parent.json", R"({"name": "y", "parts": [{"shape": "box", "parent": 3}]})");
  write("e_good.json", R"({"name": "ball", "parts": [{"shape": "sphere"}]})");
  ModelLibrary library = ModelLibrary::LoadFolder(dir.string());
  // Find goes by the "name" in the JSON, not by the file name: a_good.json is found as "cube".
  EXPECT_NE(library.Find("cube"), nullptr);
  EXPECT_NE(library.Find("ball"), nullptr);
  EXPECT_EQ(library.All().size(), 2u);
  ASSERT_EQ(library.Errors().size(), 3u);
  for (const char* file : {"b_name.json", "c_syntax.json", "d_parent.json"}) {
    // rfind from position 0 can match only at the very start, so a message has to open with the
    // full path and a colon. The order of the errors is left free.
    bool named = false;
    for (const std::string& error : library.Errors())
      named |= error.rfind((dir / file).string() + ": ", 0) == 0;
    EXPECT_TRUE(named) << file;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wh
