/*
 * Turns a state name into a pose kind and a pose kind into one matrix per part. ComputePose takes
 * the whole-model movement from RootMotion, adds each part's own movement from PartMotion and
 * passes it down the parent chain. Strides and one-shot moves run on the time in the state, while
 * breathing, swaying and twitching run on the free clock, so they do not restart when the state
 * changes. Nothing is kept between calls.
 */
#include "engine/render/pose.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace wh {
namespace {

constexpr float kTau = glm::two_pi<float>();
constexpr float kAttackSeconds = 0.5f;
constexpr float kHitSeconds = 0.35f;
constexpr float kDeathSeconds = 0.7f;
constexpr float kJumpSeconds = 0.6f;

bool Contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

// Smoothstep: starts and ends with zero slope, so 0.25 gives about 0.16 and 0.5 gives 0.5. Input
// outside 0 to 1 is held at the ends.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// 0 -> 1 -> 0 over `seconds`, then 0.
float Pulse(float time, float seconds) {
  // The clamp keeps the sine from repeating: past `seconds`, t stays at 1 and the result at
  // practically 0, so a one-shot move plays once per state entry.
  float t = std::clamp(time / seconds, 0.0f, 1.0f);
  return std::sin(glm::pi<float>() * t);
}

// Read right to left: moves the pivot to the origin, applies `m`, then moves it back, so the pivot
// itself stays put under a rotation or scale.
glm::mat4 AboutPivot(glm::vec3 pivot, const glm::mat4& m) {
  return glm::translate(glm::mat4(1.0f), pivot) * m * glm::translate(glm::mat4(1.0f), -pivot);
}

glm::mat4 RotateX(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {1, 0, 0}); }
glm::mat4 RotateY(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 1, 0}); }

bool IsMoving(PoseKind kind) { return kind == PoseKind::Walk || kind == PoseKind::Run; }

// Stride cycles completed: faster animators step faster; a walking state never stands still.
float StridePhase(const Model& model, const PoseInput& input) {
  // The sign of the speed is dropped, so a negative speed steps the same way as a positive one.
  float speed = std::max(std::abs(input.speed), 0.3f);
  float rate = model.gait.steps_per_second * speed * (input.kind == PoseKind::Run ? 1.4f : 1.0f);
  return input.state_time * rate;
}

// The speed factor ends up between 0.3 and 1.3, so fast movers step more often rather than swing
// ever wider. A run at speed 2 swings 1.5 * 1.3 = 1.95 times the model's stride angle.
float SwingAmplitude(const Model& model, const PoseInput& input) {
  float speed = std::clamp(std::abs(input.speed), 0.3f, 2.0f);
  float scale = input.kind == PoseKind::Run ? 1.5f : 1.0f;
  return model.gait.stride_degrees * scale * std::min(speed, 1.3f);
}

// The part's own movement about its pivot, before its parent's.
glm::mat4 PartMotion(const Model& model, const ModelPart& part, const PoseInput& input) {
  // The part's phase is counted in whole cycles: two legs 0.5 apart swing in opposite directions.
  float cycle = StridePhase(model, input) + part.phase;
  float wave = std::sin(kTau * cycle);
  bool moving = IsMoving(input.kind);
  switch (part.role) {
    case PartRole::Leg:
    case PartRole::Arm: {
      if (moving) return AboutPivot(part.pivot, RotateX(SwingAmplitude(model, input) * wave));
      if (input.kind == PoseKind::Jump) {
        float tuck = 35.0f * Pulse(input.state_time, kJumpSeconds);
        // For a limb hanging below its pivot, a negative angle swings it towards +z and a positive
        // one towards -z, so front and rear limbs spread apart.
        return AboutPivot(part.pivot, RotateX(part.offset.z > 0.0f ? -tuck : tuck));
      }
      if (input.kind == PoseKind::Sleep) {
        // The same split as in a jump, but held: the limbs lie almost flat while RootMotion lowers
        // the body.
        return AboutPivot(part.pivot, RotateX(part.offset.z > 0.0f ? -80.0f : 80.0f));
      }
      if (input.kind == PoseKind::Attack && part.role == PartRole::Arm) {
        return AboutPivot(part.pivot, RotateX(-80.0f * Pulse(input.state_time, kAttackSeconds)));
      }
      return glm::mat4(1.0f);
    }
    case PartRole::Head:
    case PartRole::Neck: {
      // The assignments below override one another, so the idle nod survives only when no later
      // condition matches.
      float nod = 2.5f * std::sin(input.clock * 1.7f);
      // Doubling the angle gives two nods per stride cycle, one for each half of the swing.
      if (moving) nod = 4.0f * std::sin(2.0f * kTau * cycle);
      if (input.kind == PoseKind::Attack) nod = 25.0f * Pulse(input.state_time, kAttackSeconds);
      if (input.kind == PoseKind::Hit) nod = -20.0f * Pulse(input.state_time, kHitSeconds);
      if (input.kind == PoseKind::Eat) nod = 40.0f + 6.0f * std::sin(input.clock * 6.0f);
      if (input.kind == PoseKind::Sleep) nod = 25.0f;
      return AboutPivot(part.pivot, RotateX(nod));
    }
    case PartRole::Tail: {
      float sway = (moving ? 22.0f : 12.0f) * std::sin(input.clock * (moving ? 5.0f : 2.0f));
      return AboutPivot(part.pivot, RotateY(sway));
    }
    case PartRole::Ear: {
      // Only the peak of the sine above 0.8 counts: at 1.0 it is 6 * 0.2 * 5 = 6 degrees,
      // otherwise mostly 0. The x offset shifts the timing, so ears on opposite sides do not
      // twitch together.
      float twitch = 6.0f * std::max(0.0f, std::sin(input.clock * 0.9f + part.offset.x * 3.0f) - 0.8f) * 5.0f;
      return AboutPivot(part.pivot, RotateX(-twitch));
    }
    case PartRole::Segment: {
      // Snakes slither: a sideways wave travels down the body.
      float amplitude = moving ? 0.12f : 0.03f;
      float travel = moving ? StridePhase(model, input) : input.clock * 0.3f;
      return glm::translate(glm::mat4(1.0f), {amplitude * std::sin(kTau * (travel + part.phase)), 0, 0});
    }
    case PartRole::Body: {
      // A dead body does not breathe.
      if (input.kind == PoseKind::Death) return glm::mat4(1.0f);
      float swell = 1.0f + model.gait.breath * std::sin(input.clock * 2.2f);
      // Breathing widens x and y only; the length along z stays the same.
      return AboutPivot(part.pivot, glm::scale(glm::mat4(1.0f), {swell, swell, 1.0f}));
    }
    case PartRole::Detail:
      return glm::mat4(1.0f);
  }
  return glm::mat4(1.0f);
}

}  // namespace

PoseKind PoseKindForState(std::string_view state_name) {
  std::string name(state_name);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Most specific first: a "DeathFall" is a death, not a jump.
  if (Contains(name, "death") || Contains(name, "die") || Contains(name, "dead")) return PoseKind::Death;
  if (Contains(name, "attack") || Contains(name, "bite")) return PoseKind::Attack;
  if (Contains(name, "hit") || Contains(name, "damage") || Contains(name, "hurt")) return PoseKind::Hit;
  if (Contains(name, "sleep")) return PoseKind::Sleep;
  // "death" contains "eat", so this test has to stay below the death test. Likewise "SleepWalk" is
  // taken as sleep before walk is looked at.
  if (Contains(name, "eat") || Contains(name, "drink")) return PoseKind::Eat;
  if (Contains(name, "jump") || Contains(name, "air") || Contains(name, "fall")) return PoseKind::Jump;
  if (Contains(name, "run")) return PoseKind::Run;
  if (Contains(name, "walk") || Contains(name, "move")) return PoseKind::Walk;
  return PoseKind::Idle;
}

glm::mat4 RootMotion(const Model& model, const PoseInput& input) {
  glm::mat4 m(1.0f);
  // The floor keeps height-scaled movement from vanishing on a nearly flat model.
  float height = std::max(model.box_high.y, 0.1f);
  switch (input.kind) {
    case PoseKind::Walk:
    case PoseKind::Run: {
      float bob = model.gait.bob * (input.kind == PoseKind::Run ? 2.0f : 1.0f);
      // The absolute value turns one stride cycle into two rises, and the model never sinks below
      // its rest height.
      float lift = bob * std::abs(std::sin(kTau * StridePhase(model, input)));
      return glm::translate(m, {0.0f, lift, 0.0f});
    }
    case PoseKind::Attack: {
      float k = Pulse(input.state_time, kAttackSeconds);
      m = glm::translate(m, {0.0f, 0.0f, model.gait.lunge * k});
      // The lunge is applied first, then the tilt about the front edge at ground level, which
      // leans the top towards +z. A hit mirrors this about the rear edge.
      return AboutPivot({0.0f, 0.0f, model.box_high.z}, RotateX(8.0f * k)) * m;
    }
    case PoseKind::Hit: {
      float k = Pulse(input.state_time, kHitSeconds);
      m = glm::translate(m, {0.0f, 0.0f, -0.12f * height * k});
      return AboutPivot({0.0f, 0.0f, model.box_low.z}, RotateX(-10.0f * k)) * m;
    }
    case PoseKind::Death: {
      // Tip over sideways about the right-hand edge of the feet and stay down.
      float k = Ease(input.state_time / kDeathSeconds);
      glm::vec3 edge(model.box_high.x, 0.0f, 0.0f);
      return AboutPivot(edge, glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f * k), {0, 0, 1}));
    }
    case PoseKind::Jump: {
      float k = Pulse(input.state_time, kJumpSeconds);
      // A jump only tilts the model here; no height is added.
      return AboutPivot(model.bounds_centre, RotateX(-10.0f * k));
    }
    case PoseKind::Sleep: {
      float breath = 0.01f * height * std::sin(input.clock * 1.5f);
      return glm::translate(m, {0.0f, -0.3f * height + breath, 0.0f});
    }
    case PoseKind::Idle:
    case PoseKind::Eat:
      return m;
  }
  return m;
}

// `out` must hold at least one matrix per part, and a parent must come before its children in
// model.parts, because its accumulated motion is read from the entry already written.
void ComputePose(const Model& model, const PoseInput& input, std::span<glm::mat4> out) {
  glm::mat4 root = RootMotion(model, input);
  // Each part moves with its parent: accumulate motions down the chain (parents come first).
  constexpr size_t kInline = 64;
  // Models of up to 64 parts use this stack buffer and avoid a heap allocation per pose; larger
  // ones switch to the vector.
  std::array<glm::mat4, kInline> inline_motion;
  std::vector<glm::mat4> heap_motion;
  std::span<glm::mat4> motion(inline_motion.data(), std::min(model.parts.size(), kInline));
  if (model.parts.size() > kInline) {
    heap_motion.resize(model.parts.size());
    motion = heap_motion;
  }
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& part = model.parts[i];
    glm::mat4 own = PartMotion(model, part, input);
    motion[i] = part.parent >= 0 ? motion[static_cast<size_t>(part.parent)] * own : own;
    // The rest matrix places the part's own primitive and is left out of `motion`, so children
    // inherit their parent's movement but not its shape or scale.
    out[i] = root * motion[i] * part.rest;
  }
}

}  // namespace wh
