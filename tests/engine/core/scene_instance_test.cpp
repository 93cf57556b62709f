// "The instance of T in this scene": found once, remembered, forgotten on a scene switch.
#include "engine/core/scene_instance.h"

#include <gtest/gtest.h>

#include "engine/core/life_cycle.h"
#include "engine/core/type_registry.h"
#include "test_components.h"

namespace wh::testing {
namespace {

// One constexpr Instance serves every engine: calling it looks in the current engine, while the
// static Find takes the engine to look in.
class Router : public Component {
 public:
  static constexpr SceneInstance<Router> Instance{};
};

class SceneInstances : public DataFolderTest {
 protected:
  // The files are written in the constructor, so this relies on the base class having made Write
  // usable by the end of its own constructor.
  SceneInstances() {
    Registry::Register<Router>("Router");
    Write("scenes/next.json", R"({"objects": [{"name": "NextRouter", "components": [{"type": "Router"}]}]})");
    Write("scenes/empty.json", R"({"objects": []})");
  }
};

TEST_F(SceneInstances, FoundOnceThenTheSameUntilDestroyedOrTheSceneIsReplaced) {
  Router& first = engine->CreateObject("First").AddComponent<Router>();
  EXPECT_EQ(Router::Instance(), &first);
  Router& second = engine->CreateObject("Second").AddComponent<Router>();
  second.GetObject().SetSiblingIndex(0);  // a fresh search would now find the second one first
  EXPECT_EQ(Router::Instance.Get(), &first) << "remembered, not searched again";

  // Destroying the remembered component must drop it from memory as well; otherwise the next Get
  // would return a dangling pointer instead of finding the second.
  engine->DestroyImmediate(first.GetObject());
  EXPECT_EQ(Router::Instance.Get(), &second) << "a destroyed instance is searched for again";

  engine->LoadSceneNow("next");
  EXPECT_EQ(Router::Instance->Name(), "NextRouter") << "the switch forgets the old scene's";
  engine->LoadSceneNow("empty");
  EXPECT_FALSE(Router::Instance);
}

TEST_F(SceneInstances, AMissHoldsUntilAComponentIsCreatedOrActivated) {
  EXPECT_EQ(Router::Instance(), nullptr);
  Object& quiet = engine->CreateObject("Quiet");
  // Attaches the component without the creation and activation calls that would end a remembered
  // miss. A fresh search would find it, so the null below shows that none was made.
  LifeCycle::AttachDetached(quiet, Registry::Create<Router>());  // there, but neither created nor activated
  EXPECT_EQ(Router::Instance(), nullptr) << "the miss is remembered, not searched again";
  engine->DestroyImmediate(quiet);
  Object& later = engine->CreateObject("Later");
  later.SetActive(false);
  // Adding a component does allow a new search, but its object is inactive, so the result is still
  // null until SetActive(true).
  Router& router = later.AddComponent<Router>();
  EXPECT_EQ(Router::Instance(), nullptr) << "an inactive object's component is no instance";
  later.SetActive(true);
  EXPECT_EQ(Router::Instance(), &router);

  later.SetActive(false);
  engine->LoadSceneNow("empty");  // a miss in the new scene: Later went with the old one
  EXPECT_EQ(Router::Instance(), nullptr);
  // An object without components gives no reason to expect an instance, so the answer stays null.
  Object& added = engine->CreateObject("Added");
  EXPECT_EQ(Router::Instance(), nullptr);
  EXPECT_EQ(Router::Instance(), &added.AddComponent<Router>());
}

TEST_F(SceneInstances, OneKeptAcrossSceneSwitchesComesBeforeTheNewScenesOwn) {
  Router& kept = engine->CreateObject("Kept").AddComponent<Router>();
  // Must come before the load, which would otherwise destroy the object with its scene. Afterwards
  // two routers exist, this one and NextRouter, and this one wins.
  kept.GetObject().SurviveSceneSwitch();
  engine->LoadSceneNow("next");
  EXPECT_EQ(Router::Instance(), &kept);
}

TEST_F(SceneInstances, EachEngineHasItsOwn) {
  Router& mine = engine->CreateObject("Mine").AddComponent<Router>();
  EXPECT_EQ(Router::Instance(), &mine);
  {
    // Constructing an engine makes it the current one, and leaving this block makes the earlier
    // one current again. Inside, Find reaches either engine whichever is current.
    Engine other(EngineConfig{dir.string(), 1});
    EXPECT_EQ(Router::Instance(), nullptr) << "the current engine is the other one";
    Router& theirs = other.CreateObject("Theirs").AddComponent<Router>();
    EXPECT_EQ(SceneInstance<Router>::Find(other), &theirs);
    EXPECT_EQ(SceneInstance<Router>::Find(*engine), &mine);
  }
  EXPECT_EQ(Router::Instance(), &mine);
}

}  // namespace
}  // namespace wh::testing
