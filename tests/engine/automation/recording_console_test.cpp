// What a recording gets from the console and keeps at the end: the console's input commands at the frame
// they arrived, and an end state of the chosen objects, compared place by place.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "engine/automation/prefs_snapshot.h"
#include "engine/automation/state_digest.h"
#include "engine/core/input_recorder.h"
#include "engine/core/type_registry.h"

namespace wh::test {
namespace {

// The console feeds the recorder through the engine: each accepted input command becomes an event,
// and each step command runs the frames those events belong to.
TEST_F(ConsoleTest, TheConsolesInputIsRecordedAtTheFrameItArrived) {
  const std::string path = data / "run.rec";
  // This hook accepts a click on whatever object it is given, so the only refused click below is
  // the one whose path names no object.
  console.Hooks().click = [](Object&) { return true; };
  {
    InputRecorder recorder(path, RecordingHeader{.scene = "game"});
    engine.SetRecorder(&recorder);
    // These two frames run before any input, so they form the first entry, with a count of 2 and
    // no events. The four inputs that follow wait for the next step and land in the second entry
    // together with its 3 frames.
    Ok({{"cmd", "step"}, {"frames", 2}});
    Ok({{"cmd", "stick"}, {"x", 0.25}, {"y", -1}});
    Ok({{"cmd", "key"}, {"key", "Space"}, {"state", "down"}});
    Ok({{"cmd", "host"}, {"object", "Herd"}, {"method", "Hide"}, {"arg", "now"}});
    Ok({{"cmd", "click"}, {"path", "Herd/Leader"}});
    Ok({{"cmd", "step"}, {"frames", 3}});
    Ok({{"cmd", "set"}, {"path", "Herd/Leader"}, {"field", "position.1"}, {"value", 3}});  // not input
    EXPECT_EQ(Send({{"cmd", "click"}, {"path", "Nowhere"}})["ok"], false);  // refused: not kept
    // The engine holds a plain pointer to a recorder local to this block, so it must be cleared
    // before the block ends. The block also ends before the file is read back.
    engine.SetRecorder(nullptr);
    recorder.Finish(Json::object());
  }
  EXPECT_TRUE(ring->Contains("\"set\" is not input and is not recorded"));
  Recording r = ReadRecording(path);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0].count, 2);
  EXPECT_EQ(r.frames[1].count, 3);
  // The step commands named no length, so this is the length frames ran at by default. The
  // comparison is exact: the float must come through the file unchanged.
  EXPECT_EQ(r.frames[1].seconds, 1.0f / 60);
  const std::vector<InputEvent>& events = r.frames[1].events;
  // Four events from six commands after the first step: neither the "set" nor the refused click
  // left one.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Stick);
  EXPECT_EQ(events[0].axes, glm::vec2(0.25f, -1));
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Key);
  EXPECT_EQ(events[1].text, "Space");
  EXPECT_TRUE(events[1].down);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Host);
  EXPECT_EQ(events[2].method, "Hide");
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Click);
  EXPECT_EQ(events[3].text, "Herd/Leader");
}

TEST_F(ConsoleTest, TheEndStateHoldsActiveObjectsByTypeOrTagWithTheirFields) {
  prefs->SetInt("GoldCurrent", 250);
  prefs->SetFloat("Volume", 0.1f);
  engine.FindPath("Herd/Leader")->GetTransform().SetPosition({1, 2, 3});
  Object& stray = engine.CreateObject("Stray");
  stray.AddComponent<Probe>();
  stray.SetActive(false);  // inactive objects are pool stock, not state
  engine.RunFrame(0.5f);

  // An object qualifies through either list: Herd by its tag, Herd/Leader by its Probe. The type
  // list also decides which components are written out, so DemoTicker must not appear.
  Json state = StateDigest(engine, *prefs, {.component_types = {"Probe"}, .tags = {"Animal"}});
  EXPECT_EQ(state["frame"], 1);
  EXPECT_EQ(state["prefs"], PrefsSnapshot(*prefs));
  // A preference is kept as a pair of type and value, so index 1 is the value. Read back as a
  // float it must equal 0.1f exactly, not just closely.
  EXPECT_EQ(state["prefs"]["Volume"][1].get<float>(), 0.1f);
  const Json& objects = state["objects"];
  // Stray has a Probe too, and would make this 3 if inactive objects were counted.
  ASSERT_EQ(objects.size(), 2u) << objects.dump();
  EXPECT_EQ(objects[0]["path"], "Herd");  // by its tag
  EXPECT_FALSE(objects[0].contains("Probe"));
  EXPECT_EQ(objects[1]["path"], "Herd/Leader");  // by its component, with the component's fields
  EXPECT_EQ(objects[1]["position"], Json({1.0, 2.0, 3.0}));
  EXPECT_EQ(objects[1]["Probe"]["stats"]["hunger"], 50);
  EXPECT_FALSE(objects[1].contains("DemoTicker"));

  // Restored into another store, the snapshot reads back the same.
  std::unique_ptr<Preferences> copy = Preferences::InMemory();
  RestorePrefsSnapshot(*copy, state["prefs"]);
  EXPECT_EQ(PrefsSnapshot(*copy), state["prefs"]);
}

TEST(StateDifference, NamesTheFirstPlaceThatDiffers) {
  const Json recorded =
      Json::parse(R"({"frame": 3, "objects": [{"path": "Player", "position": [1, 2, 3]}]})");
  struct Case {
    const char* replayed;
    const char* difference;
  };
  // The replayed value comes first and the recorded one in brackets. Only the first difference is
  // told: in the third case the position differs as well, yet just the frame is named. Lists of
  // unequal length are reported by their sizes, and the text "3" does not equal the number 3.
  const Case cases[] = {
      {R"({"frame": 3, "objects": [{"path": "Player", "position": [1, 2, 3]}]})", ""},
      {R"({"frame": 3, "objects": [{"path": "Player", "position": [1, 2, 3.5]}]})",
       "objects.0.position.2: 3.5 (recorded: 3)"},
      {R"({"frame": 4, "objects": [{"path": "Player", "position": [1, 2, 9]}]})", "frame: 4 (recorded: 3)"},
      {R"({"frame": 3, "objects": []})", "objects: 0 items (recorded: 1)"},
      {R"({"frame": 3})", "objects: missing (recorded: [{\"path\":\"Player\",\"position\":[1,2,3]}])"},
      {R"({"frame": 3, "objects": [{"path": "Player", "position": [1, 2, 3]}], "extra": 1})",
       "extra: 1 (recorded: missing)"},
      {R"({"frame": "3", "objects": []})", "frame: \"3\" (recorded: 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replayed);
    EXPECT_EQ(FirstDifference(recorded, Json::parse(c.replayed)), c.difference);
  }
}

}  // namespace
}  // namespace wh::test
