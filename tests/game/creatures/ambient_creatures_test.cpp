// Creatures that live outside the state machine: circling birds, the follower that finds its mother, and
// the pinned and hopping animals.
#include <glm/gtx/norm.hpp>

#include "game/creatures/flying_neutral_controller.h"
#include "game/creatures/follwing_animals.h"
#include "game/creatures/npc_dont_move.h"
#include "game/creatures/npc_jump.h"
#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

// Builds flights from a centre object and a separate bird object, then steps them frame by frame
// and reads the bird's position.
class FlightTest : public PlayerTest {
 protected:
  // A flight centre at `at`; with `markers` it carries the radii 10 and 20.
  FlyingNeutralController& Flight(const std::string& name, glm::vec3 at, bool markers) {
    Object& centre = engine().CreateObject(name);
    // The centre stays inactive until its markers and its Bird are in place, so the controller
    // does not start on a half-built object.
    centre.SetActive(false);
    centre.GetTransform().SetPosition(at);
    if (markers) {
      engine().CreateObject("TargetPoint", &centre);
      for (auto [marker, radius] : {std::pair{"RangeMin", 10.0f}, std::pair{"RangeMax", 20.0f}}) {
        auto& sphere = engine().CreateObject(marker, &centre).AddComponent<SphereCollider>();
        sphere.radius = radius;
        // The colliders only carry the sizes of the flight range. Disabled, they take no part in
        // collisions.
        sphere.SetEnabled(false);
      }
      engine().CreateObject("HeightLimits", &centre).AddComponent<BoxCollider>().SetEnabled(false);
    }
    auto& flight = centre.AddComponent<FlyingNeutralController>();
    flight.Bird = &engine().CreateObject(name + " bird");
    centre.SetActive(true);
    return flight;
  }
  glm::vec3 BirdAt(FlyingNeutralController& f) { return f.Bird->GetTransform().Position(); }
};

TEST_F(FlightTest, TheBirdSweepsBetweenTheRadiiAndCirclesIn360Steps) {
  FlyingNeutralController& flight = Flight("Flight", {5, 30, -5}, true);
  Frames(2);  // started, and one step flown
  ASSERT_TRUE(flight.Flying());
  float nearest = 1e9f, farthest = 0;
  int turns = 0;
  bool was_left = flight.isLeft;
  glm::vec3 before = BirdAt(flight);
  // The loop is long enough for the distance to reach both radii and for the sweep to reverse at
  // least twice, which the checks after it depend on.
  for (int step = 0; step < 2200; ++step) {
    Frames(1);
    const float d = flight.CurrentDistanceFromCenter;
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
    turns += flight.isLeft != was_left;
    was_left = flight.isLeft;
    const glm::vec3 bird = BirdAt(flight);
    ASSERT_FLOAT_EQ(bird.y, 30.0f) << "at the centre's height";
    // CurrentDistanceFromCenter is measured in the horizontal plane, so the height of 30 must stay
    // out of this comparison.
    ASSERT_NEAR(glm::distance(glm::vec2(bird.x, bird.z), glm::vec2(5, -5)), d, 1e-3f);
    // The direction of flight is taken from the last step's movement. A dot product above 0.999
    // allows roughly 2.5 degrees between it and the bird's forward axis, as the path bends a
    // little within a step.
    ASSERT_GT(glm::dot(flight.Bird->GetTransform().Forward(), glm::normalize(bird - before)), 0.999f)
        << "it faces where it flies";
    before = bird;
  }
  EXPECT_NEAR(nearest, 10.0f, 0.011f);
  EXPECT_NEAR(farthest, 20.0f, 0.011f);
  EXPECT_GE(turns, 2) << "it turned back at each end";

  const float angle = flight.CurrentAngle;
  Frames(360);
  // The angle matches its earlier value instead of differing by 360, so it wraps, and a step
  // covers one degree.
  EXPECT_NEAR(flight.CurrentAngle, angle, 1e-3f) << "a full circle in 360 steps";
}

// The first flight created becomes the shared instance. The second has no markers and still keeps
// a distance of 10 to 20, measured from its own centre and at its own height of 40.
TEST_F(FlightTest, OtherFlightsShareTheFirstFlightsRadiiAroundTheirOwnCentre) {
  FlyingNeutralController& first = Flight("First", {0, 20, 0}, true);
  FlyingNeutralController& second = Flight("Second", {100, 40, 50}, false);
  second.FlyingDirection = FlyingNeutralController::Direction::Clockwise;
  Frames(3);
  EXPECT_EQ(FlyingNeutralController::instance.Get(), &first);
  ASSERT_TRUE(second.Flying());
  const glm::vec3 bird = BirdAt(second);
  const float d = glm::distance(glm::vec2(bird.x, bird.z), glm::vec2(100, 50));
  EXPECT_GE(d, 10.0f - 0.02f);
  EXPECT_LE(d, 20.0f + 0.02f);
  EXPECT_FLOAT_EQ(bird.y, 40.0f);
  const float angle = second.CurrentAngle;
  Frames(1);
  // Adding 360 before the remainder handles a wrap between the two readings: going from 359.5 to
  // 0.5 gives -359 + 360 = 1.
  EXPECT_NEAR(std::fmod(second.CurrentAngle - angle + 360.0f, 360.0f), 1.0f, 1e-3f) << "clockwise adds";
}

// Order of creation decides this: the marked flight comes second, so its own radii are not used
// and its bird stays at the origin where it was made.
TEST_F(FlightTest, WithoutTheFirstFlightsMarkersNoBirdFlies) {
  FlyingNeutralController& bare = Flight("Bare", {0, 20, 0}, false);
  FlyingNeutralController& marked = Flight("Marked", {50, 20, 0}, true);
  Frames(3);
  EXPECT_FALSE(bare.Flying());
  EXPECT_FALSE(marked.Flying()) << "the shared markers are the first flight's";
  EXPECT_EQ(BirdAt(marked), glm::vec3(0.0f));
}

class FollowerTest : public PlayerTest {
 protected:
  // A level with a follower `distance` units in front of the player and a mother far behind it.
  FollwingAnimals& Start(float distance, float sqr_range) {
    // Sqr_Range is a squared distance, so a value of 9 means 3 units. The text passed on is a run
    // of object entries, not a complete JSON value.
    StartLevel(R"({"name": "Foal", "position": [0, 0.3, )" + std::to_string(distance) + R"(], "components": [
        {"type": "Rigidbody", "mass": 20, "freeze_rotation_x": true, "freeze_rotation_y": true, "freeze_rotation_z": true},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 0.6, "direction": "Z", "center": [0, 0.2, 0]},
        {"type": "SphereCollider", "is_trigger": true, "radius": 2},
        {"type": "Animator", "controller": "ambient"},
        {"type": "FollwingAnimals", "Sqr_Range": )" +
               std::to_string(sqr_range) + R"(, "anim": "Foal"}]},
      {"name": "Mother", "tag": "Mother", "position": [0, 0.3, -60],
       "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "center": [0, 0.2, 0]}]},)");
    level->task_controller->OnComplete.Subscribe([this] { ++completed; });
    return Get<FollwingAnimals>("Foal");
  }
  // Puts the follower `gap` units beside its mother.
  void NextToMother(float gap) { Find("Foal").GetTransform().SetPosition({gap, 0.3f, -60}); }

  // Counts the task completions, so the tests can tell one completion from a repeated one.
  int completed = 0;
};

// The foal starts 30 units away with a range of 3. It moves at the player's base speed until it is
// in range, then its speed drops to 0 and Idle is set.
TEST_F(FollowerTest, ItStandsWithinRangeOfThePlayerAndFollowsAtItsBaseSpeedBeyond) {
  FollwingAnimals& far = Start(30, 9);
  Frames(1);
  EXPECT_EQ(far.move_speed, player->base_speed) << "it sets off at once";
  Run(1.05);
  EXPECT_FALSE(far.anim->GetBool("Idle"));
  EXPECT_EQ(far.move_speed, player->base_speed);
  Run(8);
  EXPECT_TRUE(far.anim->GetBool("Idle")) << "it came within range and stood";
  EXPECT_EQ(far.move_speed, 0.0f);
  const glm::vec3 stood = Find("Foal").GetTransform().Position();
  EXPECT_LE(glm::distance(glm::vec2(stood.x, stood.z), glm::vec2(player->position().x, player->position().z)),
            3.01f);
  // Two more seconds show that it has really stopped and does not drift or overshoot towards the
  // player.
  Run(2);
  EXPECT_LT(glm::distance(Find("Foal").GetTransform().Position(), stood), 0.05f);
}

TEST_F(FollowerTest, AStillFollowerAtItsMotherCompletesThreeSecondsLaterAndOnlyOnce) {
  FollwingAnimals& foal = Start(2, 1e6f);  // always within range: it never moves again
  Run(1.05);
  // The foal must be at rest before it is moved, because this test is about arriving without
  // walking the last stretch.
  ASSERT_EQ(foal.move_speed, 0.0f);
  NextToMother(0.8f);
  Run(0.1);
  ASSERT_TRUE(foal.TofindMother);
  EXPECT_EQ(foal.target.Get(), &Find("Mother"));
  EXPECT_EQ(LinesEqual("Check"), 1u);
  EXPECT_TRUE(foal.anim->GetBool("Walk"));
  // Completion is delayed by three seconds from the arrival. At most 2.9 s have passed after this
  // run, and 3.2 s after the next, so the two checks enclose the moment.
  Run(2.8);
  EXPECT_EQ(completed, 0);
  Run(0.3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(LinesEqual("inv_Complete"), 1u);
  // The foal is still beside its mother, so this would reveal a completion that starts again.
  Run(5);
  EXPECT_EQ(completed, 1);
}

// At 1.6 units the mother is within the foal's trigger radius of 2 and is found, but arrival needs
// a distance of at most one unit. A foal standing within range of the player does not close the
// gap, so it goes on checking.
TEST_F(FollowerTest, AStillFollowerFartherThanOneUnitFromItsMotherNeverArrives) {
  FollwingAnimals& foal = Start(2, 1e6f);
  Run(1.05);
  NextToMother(1.6f);
  Run(5);
  EXPECT_TRUE(foal.TofindMother);
  EXPECT_EQ(completed, 0);
  EXPECT_GT(LinesEqual("Checking"), 100u) << "it checks every frame";
}

class PinnedAndHoppingTest : public PlayerTest {};

// The limit is strict. With a slack of 0 the player is exactly at the distance, which is not
// closer, and the animal returns to its first position; with 0.01 more it may stay where it was
// pushed.
TEST_F(PinnedAndHoppingTest, APinnedAnimalIsPutBackUnlessThePlayerIsCloserThanTheDistance) {
  StartLevel(R"({"name": "Pinned", "position": [20, 0, 40], "components": [{"type": "NPCDontMove"}]},)");
  Frames(2);
  NPCDontMove& pin = Get<NPCDontMove>("Pinned");
  Transform& t = Find("Pinned").GetTransform();
  ASSERT_EQ(pin.initialPosition, glm::vec3(20, 0, 40));
  for (float slack : {0.0f, 0.01f}) {
    SCOPED_TRACE(slack);
    const glm::vec3 pushed(25, 0, 40);
    t.SetPosition(pushed);
    // The distance is computed the same way in both rounds, so the first one really tests equality
    // and not a rounding difference.
    pin.canMoveWhenPlayerCloserThan = glm::distance(pushed, player->position()) + slack;
    Frames(1);
    EXPECT_EQ(t.Position(), slack == 0 ? pin.initialPosition : pushed);
  }
}

// The hopper's centre starts at 0.3, its own radius, so it rests on the ground and a height above
// 0.6 can only come from a hop. The object without a rigid body logs its message once, not once
// per frame.
TEST_F(PinnedAndHoppingTest, AHopperRisesOffTheGroundAndOneWithoutABodyOnlyLogs) {
  StartLevel(R"({"name": "Hopper", "position": [5, 0.3, 5], "components": [
      {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.3},
      {"type": "NPCJump", "jumpForce": 2}]},
    {"name": "Bodiless", "components": [{"type": "NPCJump", "jumpForce": 2}]},)");
  Run(0.5);
  EXPECT_EQ(Get<NPCJump>("Hopper").jump, glm::vec3(0, 2, 0));
  float highest = 0;
  // The highest point over 30 frames is kept because a single reading could fall between two hops.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    highest = std::max(highest, Find("Hopper").GetTransform().Position().y);
  }
  EXPECT_GT(highest, 0.6f);
  EXPECT_EQ(Logged("NPCJump on Bodiless: no rigid body on the object, it cannot hop"), 1u);
}

}  // namespace
}  // namespace wh::test
