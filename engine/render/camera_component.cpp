/*
 * Lists cameras while they are active, picks the one that draws an engine's frame, and copies its
 * fields and its object's transform into a plain Camera.
 */
#include "engine/render/camera_component.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void CameraComponent::Describe(TypeBuilder<CameraComponent>& t) {
  t.Field("field_of_view", &CameraComponent::field_of_view)
      .Field("near_clip", &CameraComponent::near_clip)
      .Field("far_clip", &CameraComponent::far_clip)
      .Field("layer_cull_distances", &CameraComponent::layer_cull_distances);
}

// Remove does nothing for an unlisted item, so this may follow OnDeactivate; a camera destroyed
// while still listed would otherwise leave a dangling pointer.
CameraComponent::~CameraComponent() { ActiveList<CameraComponent>::Remove(this); }
void CameraComponent::OnActivate() { ActiveList<CameraComponent>::Add(this); }
void CameraComponent::OnDeactivate() { ActiveList<CameraComponent>::Remove(this); }

bool CameraComponent::SetLayerCullDistances(const std::vector<float>& distances) {
  if (distances.size() != layer_cull_distances.size()) return false;
  std::copy(distances.begin(), distances.end(), layer_cull_distances.begin());
  return true;
}

Camera CameraComponent::View() const {
  Camera camera;
  camera.position = GetTransform().Position();
  camera.rotation = GetTransform().Rotation();
  camera.field_of_view = field_of_view;
  camera.near_plane = near_clip;
  camera.far_plane = far_clip;
  camera.layer_cull_distances = layer_cull_distances;
  return camera;
}

CameraComponent* CameraComponent::Main(const Engine& engine) {
  CameraComponent* main = nullptr;
  for (CameraComponent* camera : ActiveList<CameraComponent>::All()) {
    if (&camera->GetEngine() != &engine) continue;
    // List position says nothing about age, so the smallest stamp wins: of 4, 9 and 2, the camera
    // with 2. Reactivating a camera gives it a new, larger stamp.
    if (!main || camera->ListedSince() < main->ListedSince()) main = camera;
  }
  return main;
}

}  // namespace wh
