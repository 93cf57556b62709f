// A trigger sphere around a neutral animal, an ally or a mission giver: the taming button goes away when
// the player walks out of it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/sphere_collider.h"

namespace wh {

class neutralToAlly : public Component {
 public:
  Ref<Object> btnGetAlly;  // the taming button

  static void Describe(TypeBuilder<neutralToAlly>& t);

  void OnCreate() override;
  void OnTriggerExit(Collider& other) override;
  // Switches its sphere back on whenever something switched it off.
  void OnFrame() override;

 private:
  Ref<SphereCollider> sphere_;  // found once: this runs every frame
};

}  // namespace wh
