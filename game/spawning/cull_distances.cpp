/*
 * Hands the configured list to the camera once, at start, so later changes to distances have no
 * effect through this component.
 */
#include "game/spawning/cull_distances.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera_component.h"

namespace wh {

void CullDistances::Describe(TypeBuilder<CullDistances>& t) {
  t.Field("distances", &CullDistances::distances)
      .Min(0)
      .Unit("m")
      .Help("one drawing distance per layer 0..31; 0 draws to the far plane")
      .Check([](const CullDistances& c, DataProblems& p) {
        // This check only reports the problem; at run time a list of, say, 31 values still reaches
        // the camera, whose refusal OnStart logs.
        if (c.distances.size() != static_cast<size_t>(kLayerCount)) {
          p.Add("distances", "needs exactly 32 values, one per layer: the camera keeps its own otherwise");
        }
      });
}

void CullDistances::OnStart() {
  auto* camera = GetObject().GetComponent<CameraComponent>();
  if (!camera) {
    Log::Info("CullDistances on {}: no camera on the object", GetObject().Path());
    return;
  }
  if (!camera->SetLayerCullDistances(distances)) {
    Log::Info("CullDistances on {}: {} distances instead of 32, the camera keeps its own", GetObject().Path(),
              distances.size());
  }
}

}  // namespace wh
