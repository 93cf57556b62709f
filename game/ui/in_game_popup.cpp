#include "game/ui/in_game_popup.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/core/mono_pull.h"
#include "game/ui/player_camera.h"

namespace wh {

namespace {

// Interned when the program starts, not at the first floating text inside a frame.
const NameId kFlash("cr_Flash");

}  // namespace

void InGamePopup::Describe(TypeBuilder<InGamePopup>& t) {
  t.Field("text", &InGamePopup::text)
      .Required()
      .Help("the text mesh that shows the popup")
      .Field("TTL", &InGamePopup::TTL)
      .Min(0)
      .Unit("s")
      .Field("speed", &InGamePopup::speed)
      .Field("fade_time", &InGamePopup::fade_time)
      .Min(0)
      .Unit("s")
      .Runtime("color", &InGamePopup::color)
      .Runtime("special_ttl", &InGamePopup::special_ttl);
}

void InGamePopup::Show(glm::vec3 point, glm::vec4 col, const std::string& val, float ttl) {
  GetObject().SetActive(true);
  GetTransform().SetPosition(point);
  if (text) {
    text->color = col;
    text->text = val;
  }
  color = col;
  special_ttl = ttl == 0 ? TTL : ttl;
  // One showing at a time: a second flash would give the object back while this one still shows it.
  StopRoutine(kFlash);
  StartRoutine(kFlash, cr_Flash());
  if (text) text->sorting_order = 10;  // above the creatures' bars
}

Routine InGamePopup::cr_Flash() {
  float t = 0;
  const glm::vec4 c = color;
  while (t < special_ttl) {
    co_await NextFrame{};
    const float dt = GetEngine().GetTime().delta_time;
    Transform& transform = GetTransform();
    if (Transform* camera = PlayerCamera(GetEngine())) {
      // Facing the camera shows the text from behind; half a turn more reads it the right way round.
      transform.LookAt(camera->Position());
      transform.SetEulerAngles({0.0f, transform.EulerAngles().y + 180.0f, 0.0f});
    }
    t += dt;
    transform.Translate({0.0f, speed * dt, 0.0f}, Space::World);
    const float alpha = t < special_ttl - fade_time ? 1.0f : (special_ttl - t) / fade_time;
    if (text) text->color = glm::vec4(c.r, c.g, c.b, alpha);
  }
  if (MonoPull::Instance) {
    MonoPull::Instance->Return(GetObject(), "Popup");
  } else {
    GetObject().SetActive(false);
  }
}

}  // namespace wh
