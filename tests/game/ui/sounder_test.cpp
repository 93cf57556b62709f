/*
 * Plays named clips through a router that spreads them over a fixed set of child audio sources,
 * its voices. A play takes the lowest idle voice, and when all are busy it replaces one picked by
 * the engine's random generator. The tests read the outcome from the router's source list, whose
 * order is the order in which voices are filled. Voices are set up when the router becomes active,
 * so settings that affect them have to be in place before that.
 */
#include "game/ui/sounder.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

class SounderTest : public test::HudTest {
 protected:
  // The object is active when the component is added, so the voices already exist when this
  // returns and no frame is needed first.
  Sounder& MakeRouter(const std::string& name = "Sounder") {
    return engine().CreateObject(name).AddComponent<Sounder>();
  }

  // The clip each voice is playing, "" for an idle one.
  static std::vector<std::string> Playing(const Sounder& sounder) {
    std::vector<std::string> out;
    for (const Ref<AudioSource>& source : sounder.sources)
      out.push_back(source->IsPlaying() ? source->clip : "");
    return out;
  }
};

TEST_F(SounderTest, CreatesNumberedSilentVoicesAndTheFirstIsTheInstance) {
  Sounder& first = MakeRouter("First");
  Sounder& sounder = MakeRouter();
  EXPECT_EQ(Sounder::Instance.Get(), &first) << "the scene's router, found once and kept";

  Object& router = sounder.GetObject();
  ASSERT_EQ(router.ChildCount(), 5u);
  ASSERT_EQ(sounder.sources.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    Object& voice = router.Child(i);
    EXPECT_EQ(voice.Name(), "Source" + std::to_string(i + 1));
    EXPECT_EQ(voice.GetTransform().LocalPosition(), glm::vec3(0.0f));
    AudioSource* source = voice.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(sounder.sources[i].Get(), source);
    EXPECT_FALSE(source->play_on_activate);
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->IsPlaying());
  }
  EXPECT_EQ(first.sources.size(), 5u);  // the earlier router keeps its own voices
}

TEST_F(SounderTest, VoiceCountFollowsSourcesCount) {
  Object& object = engine().CreateObject("Sounder");
  // Kept inactive while the component is added, so that SourcesCount can be changed before the
  // voices are made. Activating the object then builds three instead of the default five.
  object.SetActive(false);
  Sounder& sounder = object.AddComponent<Sounder>();
  sounder.SourcesCount = 3;
  object.SetActive(true);
  EXPECT_EQ(object.ChildCount(), 3u);
  EXPECT_EQ(object.Child(2).Name(), "Source3");
}

TEST_F(SounderTest, OverlappingPlaysFillVoicesInOrderThenCutOneOff) {
  Sounder& sounder = MakeRouter();
  const std::vector<std::string> clips = {"event", "eat", "drink", "wind", "rustle"};
  for (const std::string& clip : clips) sounder.Play(clip);
  EXPECT_EQ(Playing(sounder), clips);

  // All five voices are busy, so this sixth play has to take one over. The choice is random, so
  // the loop looks for the single slot that changed instead of expecting a fixed index.
  sounder.Play("creature_die", 0.5f);
  std::vector<std::string> after = Playing(sounder);
  int replaced = -1;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == clips[i]) continue;
    EXPECT_EQ(replaced, -1) << "more than one voice changed";
    replaced = static_cast<int>(i);
  }
  ASSERT_GE(replaced, 0);
  EXPECT_EQ(after[replaced], "creature_die");
  EXPECT_FLOAT_EQ(sounder.sources[replaced]->volume, 0.5f);
  EXPECT_FALSE(sounder.IsPlaying(clips[replaced]));
  EXPECT_TRUE(sounder.IsPlaying("creature_die"));
}

// The voice cut off is drawn from the engine's seeded generator: other seeds pick other voices.
TEST_F(SounderTest, ReplacedVoiceVariesWithTheSeed) {
  Sounder& sounder = MakeRouter();
  std::set<int> chosen;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    engine().GetRandom().Seed(seed);
    // With every voice stopped, the five plays fill the slots in order again and overwrite the
    // "coins" left by the previous seed. The sixth play therefore meets a full set, and the slot
    // found below is this seed's pick.
    for (const Ref<AudioSource>& source : sounder.sources) source->Stop();
    for (const char* clip : {"event", "eat", "drink", "wind", "rustle"}) sounder.Play(clip);
    sounder.Play("coins");
    int index = -1;
    for (size_t i = 0; i < sounder.sources.size(); ++i) {
      if (sounder.sources[i]->clip == "coins") index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0);
    chosen.insert(index);
  }
  EXPECT_GT(chosen.size(), 2u);
}

TEST_F(SounderTest, ReusesTheLowestIdleVoice) {
  Sounder& sounder = MakeRouter();
  sounder.Play("wind");     // 1.2 s
  sounder.Play("BtnDown");  // 0.06 s
  sounder.Play("jump");     // 0.25 s
  sounder.Play("event");    // 0.8 s
  // At 0.1 s only BtnDown has ended. Voice 1 is idle again and voice 4 was never used, so "coins"
  // must go to 1, the lower of the two.
  Run(0.1);
  EXPECT_EQ(Playing(sounder), (std::vector<std::string>{"wind", "", "jump", "event", ""}));
  sounder.Play("coins");
  // At 0.4 s jump has ended as well, which leaves voices 2 and 4 idle, and "attack" must take 2.
  Run(0.3);
  EXPECT_EQ(Playing(sounder), (std::vector<std::string>{"wind", "coins", "", "event", ""}));
  sounder.Play("attack");
  EXPECT_EQ(Playing(sounder)[2], "attack");
}

TEST_F(SounderTest, UnknownNamePlaysNothing) {
  Sounder& sounder = MakeRouter();
  sounder.Play("no_such_clip");
  EXPECT_EQ(Playing(sounder), std::vector<std::string>(5, ""));
  EXPECT_FALSE(sounder.IsPlaying("no_such_clip"));
  // The clip fields are checked too: an unknown name must not be left behind on an idle voice.
  for (const Ref<AudioSource>& source : sounder.sources) EXPECT_EQ(source->clip, "");
}

TEST_F(SounderTest, ButtonSoundIsBindable) {
  Sounder& sounder = MakeRouter();
  const TypeInfo& type = Registry::Of<Sounder>();
  const MethodInfo* button = type.FindMethod("PlayButtonSound");
  const MethodInfo* play = type.FindMethod("Play");
  ASSERT_TRUE(button && button->bindable);
  ASSERT_TRUE(play && play->bindable);

  button->invoke(sounder, Json::array());
  EXPECT_TRUE(sounder.IsPlaying("BtnDown"));
  EXPECT_FLOAT_EQ(sounder.sources[0]->volume, 1.0f);
  // The button sound still holds voice 0, so this clip lands on voice 1.
  play->invoke(sounder, Json::array({"event"}));
  EXPECT_EQ(sounder.sources[1]->clip, "event");
  EXPECT_TRUE(sounder.IsPlaying("event"));
}

// The child count alone decides whether children are kept. "Sounder" has five, so they stay even
// though C has no AudioSource. "Short" has one, so it is replaced by a full new set.
TEST_F(SounderTest, RouterWithTheRightChildCountKeepsThem) {
  LoadScene("router", R"({"objects": [
    {"name": "Sounder", "components": [{"type": "Sounder"}], "children": [
      {"name": "A", "components": [{"type": "AudioSource", "play_on_activate": false}]},
      {"name": "B", "components": [{"type": "AudioSource", "play_on_activate": false}]},
      {"name": "C"},
      {"name": "D", "components": [{"type": "AudioSource", "play_on_activate": false}]},
      {"name": "E", "components": [{"type": "AudioSource", "play_on_activate": false}]}
    ]},
    {"name": "Short", "components": [{"type": "Sounder"}], "children": [
      {"name": "Old", "components": [{"type": "AudioSource", "play_on_activate": false}]}
    ]}
  ]})");
  Object* keeper = engine().FindPath("Sounder");
  ASSERT_NE(keeper, nullptr);
  Sounder& sounder = *keeper->GetComponent<Sounder>();
  std::vector<std::string> names;
  for (const Ref<AudioSource>& source : sounder.sources) names.push_back(source->GetObject().Name());
  // C is skipped, so positions in sources and child indices part ways after B: sources[2] is D,
  // which is child 3.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "D", "E"}));
  sounder.Play("event");
  EXPECT_TRUE(sounder.sources[0]->IsPlaying());

  Object* replaced = engine().FindPath("Short");
  ASSERT_NE(replaced, nullptr);
  ASSERT_EQ(replaced->ChildCount(), 5u);
  EXPECT_EQ(replaced->Child(0).Name(), "Source1");
  EXPECT_EQ(engine().FindPath("Short/Old"), nullptr);
}

}  // namespace
}  // namespace wh
