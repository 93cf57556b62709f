// Solid pairs that no component hears are only remembered as touching: a handler that arrives later must
// find them exactly as if it had been there all along.
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using ContactHearingTest = PhysicsTest;

class Quiet : public Component {};  // takes no contact calls

TEST_F(ContactHearingTest, AHandlerArrivingOnATouchingPairHearsNoEnterUntilItTouchesAnew) {
  Registry::Register<Quiet>("Quiet");
  struct Case {
    std::string name;
    bool child_shape;  // the collider sits on a child of the crate, which carries the body and the handler
    bool swap;         // the handler replaces a component, so the crate keeps its count of them
    Object* crate = nullptr;
    Quiet* quiet = nullptr;
  };
  Case cases[] = {{"Added", false, false},
                  {"Swapped", false, true},
                  {"CarrierAdded", true, false},
                  {"CarrierSwapped", true, true}};
  Terrain([](float, float) { return 0.0f; });
  float x = -9;
  for (Case& c : cases) {
    c.crate = &Make(c.name, {x += 4, 2, 0});
    Object& shape = c.child_shape ? Make(c.name + " side", glm::vec3(0.0f), c.crate) : *c.crate;
    AddBox(shape, glm::vec3(1.0f));
    AddBody(*c.crate);
    c.quiet = &c.crate->AddComponent<Quiet>();
  }

  Step(100);  // fallen and resting, heard by nobody
  ASSERT_EQ(physics.TouchingPairs(), 4u);
  for (Case& c : cases) {
    if (c.swap) engine.DestroyImmediate(*c.quiet);
    c.crate->AddComponent<ContactJournal>();
  }
  Step(5);
  EXPECT_THAT(Lines(), ::testing::IsEmpty()) << "each pair touched before its handler came";

  std::vector<std::string> expected;
  for (Case& c : cases) {
    c.crate->GetTransform().SetPosition(c.crate->GetTransform().Position() + glm::vec3(0, 2, 0));
    expected.push_back(c.name + ": collide Ground");
  }
  Step(100);
  EXPECT_THAT(Lines(), ::testing::UnorderedElementsAreArray(expected));
}

TEST_F(ContactHearingTest, AColliderThatLeftAndCameBackWithAHandlerEntersAgain) {
  Terrain([](float, float) { return 0.0f; });
  Object& crate = Make("Crate", {0, 2, 0});
  BoxCollider& box = AddBox(crate, glm::vec3(1.0f));
  AddBody(crate);
  Step(100);
  ASSERT_EQ(physics.TouchingPairs(), 1u);

  box.SetEnabled(false);
  box.SetEnabled(true);
  crate.AddComponent<ContactJournal>();
  Step(3);
  EXPECT_THAT(Lines(), ::testing::ElementsAre("Crate: collide Ground"));
}

}  // namespace
}  // namespace wh::testing
