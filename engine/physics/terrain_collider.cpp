/*
 * Turns a grid of height samples into a Bullet shape and its world bounds. The lowest and highest
 * samples set the box's middle and half height, so shape, origin and bounds agree. Each build
 * copies the field, and the change check compares the live field with that copy.
 */
#include "engine/physics/terrain_collider.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/height_field_shape.h"

namespace wh {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
  // Collider's fields are named singly rather than inherited, which leaves out the unused
  // `center`.
  t.Field("is_trigger", &Collider::is_trigger)
      .Field("friction", &Collider::friction)
      .Field("restitution", &Collider::restitution)
      .Field("height_field", &TerrainCollider::height_field);
}

void TerrainCollider::OnLoad() { LoadHeights(height_field, GetEngine().Config().data_dir); }

std::pair<float, float> TerrainCollider::HeightRange() const {
  if (height_field.heights.empty()) return {0.0f, 0.0f};
  auto [lo, hi] = std::minmax_element(height_field.heights.begin(), height_field.heights.end());
  return {*lo, *hi};
}

// Bullet centres a height field on the middle of its box.
glm::vec3 TerrainCollider::ShapeOrigin() const {
  auto [lo, hi] = HeightRange();
  const HeightField& f = height_field;
  // Heights from 2 to 10 put the centre 6 above the origin; Bounds then uses a half height of 4.
  return f.origin + glm::vec3(f.size.x * 0.5f, (lo + hi) * 0.5f, f.size.y * 0.5f);
}

Aabb TerrainCollider::Bounds() const {
  auto [lo, hi] = HeightRange();
  glm::vec3 half(height_field.size.x * 0.5f, (hi - lo) * 0.5f, height_field.size.y * 0.5f);
  return TransformedBox(GetTransform().LocalToWorld(), ShapeOrigin(), half);
}

// Asked at every step: the samples are compared as bytes, which is several times faster than as floats (and
// takes a NaN for unchanged rather than for an edit at every step).
bool TerrainCollider::ShapeFieldsChanged() const {
  const HeightField& f = height_field;
  // The sample counts are compared first, so memcmp never reads past the shorter array.
  return f.columns != built_.columns || f.rows != built_.rows || f.size != built_.size ||
         f.origin != built_.origin || f.heights.size() != built_.heights.size() ||
         (!f.heights.empty() &&
          std::memcmp(f.heights.data(), built_.heights.data(), f.heights.size() * sizeof(float)) != 0);
}

std::shared_ptr<btCollisionShape> TerrainCollider::BuildShape(const glm::vec3& scale) {
  // Copied before the validity check, so a bad field counts as built and is not seen as changed
  // until it is edited.
  built_ = height_field;
  if (!height_field.IsValid()) {
    Log::Error(
        "TerrainCollider on {}: the height field needs at least 2 x 2 samples, a size and rows * columns "
        "heights",
        GetObject().Path());
    return std::make_shared<btEmptyShape>();
  }
  auto [lo, hi] = HeightRange();
  auto shape = std::make_shared<HeightFieldShape>(height_field, lo, hi);
  const HeightField& f = height_field;
  // N samples span N - 1 gaps: 5 columns over a size of 8 lie 2 apart. The validity check above
  // keeps the divisors from being zero.
  glm::vec3 spacing(f.size.x / static_cast<float>(f.columns - 1), 1.0f,
                    f.size.y / static_cast<float>(f.rows - 1));
  shape->setLocalScaling(ToBt(spacing * glm::abs(scale)));
  return shape;
}

}  // namespace wh
