// Recording a run and replaying it: a headless run on the game level with walking, jumping, attacking and
// eating, driven through the console, replays to the same end state; a replay whose input was changed is
// reported as diverged, and a file changed by hand is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr const char* kPlayer = "Player";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The recording's checksum (FNV-1a, 64 bits) over `body`, as its end line carries it.
std::string Checksum(const std::string& body) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : body) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

class ReplayTest : public ::testing::Test {
 protected:
  Json Ok(GameProcess& game, const Json& command) { return game.Ok(command); }
  void Step(GameProcess& game, int frames) { Ok(game, {{"cmd", "step"}, {"frames", frames}}); }
  void Key(GameProcess& game, const std::string& key, int frames_held) {
    Ok(game, {{"cmd", "key"}, {"key", key}, {"state", "down"}});
    Step(game, frames_held);
    Ok(game, {{"cmd", "key"}, {"key", key}, {"state", "up"}});
  }
  int Hunger(GameProcess& game) {
    return Ok(game, {{"cmd", "get"},
                     {"path", kPlayer},
                     {"component", "PlayerController"},
                     {"field", "stats.current_values.hunger"}})["value"];
  }
  Finished Replay(const std::string& file) {
    return RunGame(scratch, {"--replay", file, "--data", DataDir()});
  }

  // Replaces `from` with `to` in the recording's input lines and writes it to `name`, sealed again or not.
  std::string Edited(const std::string& from, const std::string& to, bool reseal, const std::string& name) {
    std::vector<std::string> lines = Lines(ReadFile(recording));
    std::string body;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      std::string line = lines[i];
      if (line == from) line = to;
      body += line + "\n";
    }
    Json end = Json::parse(lines.back());
    if (reseal) end[2] = Checksum(body);
    scratch.Write(name, body + end.dump() + "\n");
    return scratch / name;
  }

  Scratch scratch;
  std::string recording = scratch / "run.rec";
};

TEST_F(ReplayTest, ARecordedRunReplaysToTheSameEndState) {
  Json position, rotation, stats, prefs;
  {
    GameProcess game(scratch, {"--headless", "--automation", "--scene", "game", "--data", DataDir(),
                               "--prefs", scratch / "prefs.sqlite", "--record", recording});
    Step(game, 30);
    Ok(game, {{"cmd", "stick"}, {"x", 0}, {"y", 1}});
    Step(game, 40);
    Key(game, "Space", 2);  // a jump on the way
    Step(game, 58);
    Ok(game, {{"cmd", "stick"}, {"x", 0}, {"y", 0}});
    Key(game, "J", 3);  // an attack
    Step(game, 10);
    // Walking forward from the start leads past the fruit.
    const int hungry = Hunger(game);
    ASSERT_TRUE(Ok(game, {{"cmd", "click"}, {"path", "HUD/Eat"}})["clicked"]);
    Step(game, 5);
    EXPECT_GT(Hunger(game), hungry) << "the fruit was eaten";
    Ok(game, {{"cmd", "stick"}, {"x", 1}, {"y", 0.5}});  // a turn
    Step(game, 40);
    position = Ok(game, {{"cmd", "get"}, {"path", kPlayer}, {"field", "position"}})["value"];
    rotation = Ok(game, {{"cmd", "get"}, {"path", kPlayer}, {"field", "rotation_euler"}})["value"];
    stats = Ok(
        game,
        {{"cmd", "get"}, {"path", kPlayer}, {"component", "PlayerController"}, {"field", "stats"}})["value"];
    prefs = Ok(game, {{"cmd", "prefs"}})["values"];
    Ok(game, {{"cmd", "quit"}});
    ASSERT_EQ(game.Wait(), 0) << game.Stderr();
  }

  // The end state in the file is the state the console saw.
  Json end = Json::parse(Lines(ReadFile(recording)).back())[1];
  EXPECT_EQ(end["frame"], 30 + 40 + 2 + 58 + 3 + 10 + 5 + 40);
  ASSERT_EQ(end["objects"][0]["path"], kPlayer);
  EXPECT_EQ(end["objects"][0]["position"], position);
  EXPECT_EQ(end["objects"][0]["rotation_euler"], rotation);
  EXPECT_EQ(end["objects"][0]["PlayerController"]["stats"], stats);
  for (const auto& [key, value] : prefs.items()) EXPECT_EQ(end["prefs"][key][1], value) << key;

  Finished replay = Replay(recording);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_NE(replay.err.find("replay of " + recording + " matches the recorded end state"), std::string::npos);
  EXPECT_EQ(Json::parse(Lines(ReadFile(recording)).front())["prefs"], Json::object()) << "from a fresh store";

  // The same recording with a slower walk: the replay ends elsewhere and says where, in one line.
  std::string slower = Edited(R"(["stick",0.0,1.0])", R"(["stick",0.0,0.5])", true, "slower.rec");
  Finished diverged = Replay(slower);
  EXPECT_EQ(diverged.status, 3) << diverged.err;
  const std::string line = "replay of " + slower + " diverged: objects.0.position";
  size_t at = diverged.err.find(line);
  ASSERT_NE(at, std::string::npos) << diverged.err;
  EXPECT_EQ(diverged.err.find("diverged", at + line.size()), std::string::npos) << "one line";

  // Changed without the checksum: refused before anything runs.
  std::string tampered = Edited(R"(["stick",0.0,1.0])", R"(["stick",0.0,0.5])", false, "tampered.rec");
  Finished refused = Replay(tampered);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(tampered + ": line "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("the checksum does not match"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("scene game"), std::string::npos) << "nothing ran";
}

TEST_F(ReplayTest, AMissingOrCutRecordingIsRefusedWithItsName) {
  Finished missing = Replay(scratch / "absent.rec");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find(scratch / "absent.rec" + ": cannot read the recording"), std::string::npos)
      << missing.err;

  Finished recorded =
      RunGame(scratch, {"--headless", "--scene", "game", "--frames", "20", "--data", DataDir(), "--prefs",
                        scratch / "prefs.sqlite", "--record", recording});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  std::string text = ReadFile(recording);
  scratch.Write("cut.rec", text.substr(0, text.rfind("[\"end\"")));
  Finished cut = Replay(scratch / "cut.rec");
  EXPECT_EQ(cut.status, 2);
  EXPECT_NE(cut.err.find("cut.rec: line 3: the file is cut short"), std::string::npos) << cut.err;
}

}  // namespace
}  // namespace wh::e2e
