// The sandbox scene driven through the automation console over pipes: every command of the protocol, in one
// session, as an outside tool would use it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

class ProtocolTest : public ::testing::Test {
 protected:
  Json Ok(const Json& command) { return game.Ok(command); }
  std::string Failure(const Json& command) {
    Json reply = game.Send(command);
    EXPECT_EQ(reply["ok"], false) << command.dump() << " -> " << reply.dump();
    return reply.value("error", "");
  }
  bool LogHas(const std::string& text) {
    Json lines = Ok({{"cmd", "log"}})["lines"];
    for (const Json& line : lines) {
      if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
  }

  Scratch scratch;
  GameProcess game{scratch,
                   {"--headless", "--automation", "--scene", "sandbox", "--data", DataDir(), "--prefs",
                    scratch / "prefs.sqlite"}};
};

TEST_F(ProtocolTest, TheSandboxSpeaksTheWholeProtocol) {
  // step, in frames and in seconds at the fixed 1/60 s
  Json stepped = Ok({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(stepped["frame"], 1);
  EXPECT_EQ(stepped["scene"], "sandbox");
  stepped = Ok({{"cmd", "step"}, {"seconds", 1.5}});
  EXPECT_EQ(stepped["frame"], 91);
  EXPECT_NEAR(stepped["time"].get<double>(), 91.0 / 60, 1e-4);
  EXPECT_NEAR(stepped["unscaled_time"].get<double>(), 91.0 / 60, 1e-4);

  // tree: parents before children, inactive objects too (others may add objects to the sandbox around these)
  Json objects = Ok({{"cmd", "tree"}})["objects"];
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < objects.size(); ++i) index[objects[i]["path"]] = i;
  for (const char* path : {"Ground", "Clock", "Herd", "Herd/Leader", "Herd/Follower", "Rock"}) {
    ASSERT_TRUE(index.contains(path)) << path << " in " << objects.dump();
  }
  EXPECT_LT(index["Herd"], index["Herd/Leader"]);
  EXPECT_LT(index["Herd/Leader"], index["Herd/Follower"]);
  EXPECT_EQ(objects[index["Clock"]]["components"], Json({"DemoTicker"}));
  EXPECT_EQ(objects[index["Ground"]]["layer"], 12);
  EXPECT_EQ(objects[index["Rock"]]["active"], false);
  EXPECT_EQ(objects[index["Herd"]]["tag"], "Animal");

  // get and set: object fields and component fields
  Json leader = Ok({{"cmd", "get"}, {"path", "Herd/Leader"}, {"field", "position"}})["value"];
  // The herd stands at (-6, 0, -4) turned 30 degrees; the leader 1.5 ahead of it.
  EXPECT_NEAR(leader[0].get<double>(), -6 + 1.5 * std::sin(M_PI / 6), 1e-4);
  EXPECT_NEAR(leader[2].get<double>(), -4 + 1.5 * std::cos(M_PI / 6), 1e-4);
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "Herd/Leader"}, {"field", "parent"}})["value"], "Herd");
  Ok({{"cmd", "set"}, {"path", "Herd/Follower"}, {"field", "local_position"}, {"value", {1, 2, 3}}});
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "Herd/Follower"}, {"field", "local_position"}})["value"],
            Json({1.0, 2.0, 3.0}));

  Json clock = {{"cmd", "get"}, {"path", "Clock"}, {"component", "DemoTicker"}};
  EXPECT_EQ(Ok(clock)["value"]["interval"], 1.0);
  EXPECT_EQ(Ok(clock)["value"]["ticks"], 1);
  Ok({{"cmd", "set"},
      {"path", "Clock"},
      {"component", "DemoTicker"},
      {"field", "interval"},
      {"value", 0.25}});
  Ok({{"cmd", "step"}, {"seconds", 2}});
  // The routine was already waiting out its 1 s when the interval changed; then 0.25 s per tick.
  EXPECT_GE(Ok(clock)["value"]["ticks"].get<int>(), 6);

  // call: bindable operations only
  EXPECT_TRUE(
      Ok({{"cmd", "call"}, {"path", "Clock"}, {"component", "DemoTicker"}, {"method", "Reset"}})["result"]
          .is_null());
  EXPECT_EQ(Ok(clock)["value"]["ticks"], 0);
  EXPECT_TRUE(LogHas("Clock reset"));

  // click presses controls as a pointer would; a headless run has no renderer to take a screenshot
  EXPECT_EQ(Ok({{"cmd", "click"}, {"path", "Canvas/Button"}})["clicked"], true);
  EXPECT_TRUE(LogHas("Clock reset"));
  EXPECT_EQ(Ok({{"cmd", "click"}, {"path", "Herd/Leader"}})["clicked"], false) << "not a control";
  EXPECT_EQ(Failure({{"cmd", "screenshot"}, {"path", scratch / "shot.png"}}), "no renderer while headless");

  // stick and key
  Ok({{"cmd", "stick"}, {"x", 0.5}, {"y", -0.25}});
  Ok({{"cmd", "key"}, {"key", "Space"}, {"state", "down"}});
  Ok({{"cmd", "key"}, {"key", "Space"}, {"state", "up"}});

  // log, read on from where the last read ended
  Json log = Ok({{"cmd", "log"}, {"since", 0}});
  EXPECT_EQ(log["lines"][0]["level"], "info");
  bool loaded = false;
  for (const Json& line : log["lines"]) loaded |= line["text"] == "scene sandbox loaded";
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Ok({{"cmd", "log"}, {"since", log["next"]}})["lines"], Json::array());

  // preferences
  Ok({{"cmd", "prefs_set"}, {"key", "GoldCurrent"}, {"value", 250}});
  Ok({{"cmd", "prefs_set"}, {"key", "Volume"}, {"value", 0.5}});
  Ok({{"cmd", "prefs_set"}, {"key", "PlayerName"}, {"value", "Tusk"}, {"type", "text"}});
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["values"],
            Json::parse(R"({"GoldCurrent": 250, "PlayerName": "Tusk", "Volume": 0.5})"));
  Ok({{"cmd", "prefs_delete_all"}});
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["values"], Json::object());

  // host messages arrive before the next frame; the desktop host has been asked nothing
  Ok({{"cmd", "host"}, {"object", "Leader"}, {"method", "Reset"}, {"arg", ""}});
  EXPECT_FALSE(LogHas("Leader reset"));
  Ok({{"cmd", "step"}, {"frames", 1}});
  EXPECT_TRUE(LogHas("Leader reset"));
  EXPECT_EQ(Ok({{"cmd", "hostcalls"}, {"since", 0}}), Json::parse(R"({"ok": true, "calls": [], "next": 1})"));

  // load: a fresh copy of the scene at the end of the next frame
  Ok({{"cmd", "load"}, {"scene", "sandbox"}});
  EXPECT_EQ(Ok({{"cmd", "step"}, {"frames", 1}})["scene"], "sandbox");
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "Herd/Follower"}, {"field", "local_position"}})["value"],
            Json({0.0, 0.0, -1.5}));
  EXPECT_NE(Failure({{"cmd", "load"}, {"scene", "nowhere"}}).find("no scene file"), std::string::npos);

  // bad lines are answered and the console goes on
  game.SendLine("{\"cmd\": \"step\"");
  EXPECT_NE(game.ReadLine().value_or("").find("\"ok\":false"), std::string::npos);
  EXPECT_EQ(Failure({{"cmd", "dance"}}), "unknown command \"dance\"");
  Ok({{"cmd", "step"}, {"frames", 1}});

  // quit: one last reply, then a normal end; nothing but replies ever came on stdout
  EXPECT_EQ(game.Send({{"cmd", "quit"}}), Json({{"ok", true}}));
  EXPECT_EQ(game.ReadLine(), std::nullopt);
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_NE(game.Stderr().find("Clock tick"), std::string::npos);
}

TEST_F(ProtocolTest, EndOfInputEndsTheGameNormally) {
  Ok({{"cmd", "step"}, {"frames", 3}});
  game.CloseInput();
  EXPECT_EQ(game.ReadLine(), std::nullopt);
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace wh::e2e
