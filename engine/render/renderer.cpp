/*
 * Turns one frame's submissions into flat arrays that the backend draws in a single call.
 * BeginFrame empties the per-frame lists and sets up the camera matrices and the frustum, which
 * the Submit calls use for culling. Mesh instances gather in one list per mesh; world sprites,
 * texts and particles share a scratch vertex buffer with a sort record each; UI quads go straight
 * into the frame. EndFrame joins the mesh lists into batches, trims the point lights, sorts the
 * world quads and hands the frame over.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/core/log.h"

namespace wh {
namespace {

constexpr float kWorldTextPixels = 48.0f;  // world texts are rasterised at this em size and scaled
constexpr float kShadowLift = 0.04f;       // keeps blob shadows above the ground they lie on
// An outlined text is drawn this many times shifted round a circle, then once in its own colour on top.
constexpr int kOutlineOffsets = 8;
// Unit vector for step `i` of the circle, in steps of 45 degrees: 0 gives (1, 0) and 2 gives about
// (0, 1). Callers multiply it by the outline width.
glm::vec2 OutlineOffset(int i) {
  const float angle = static_cast<float>(i) * 6.2831853f / static_cast<float>(kOutlineOffsets);
  return {std::cos(angle), std::sin(angle)};
}

// The steady clock never runs backwards, so the frame timings cannot turn negative when the system
// time is changed.
long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Length of the longest transformed axis. Multiplying a bounding radius by it keeps the sphere
// large enough under uneven scaling: scales of 1, 2 and 3 give 3.
float MaxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// The texture choice travels in each vertex, so sprite and glyph quads can share one buffer.
float Texture(SpriteTexture t) { return static_cast<float>(t); }

}  // namespace

// Clearing the vectors keeps their capacity for the next frame. The camera, settings, viewport and
// matrices are left alone because BeginFrame overwrites them.
void RenderFrame::Clear() {
  sun.reset();
  point_lights.clear();
  instances.clear();
  batches.clear();
  shadow_vertices.clear();
  world_vertices.clear();
  ui_vertices.clear();
}

uint32_t PackColor(glm::vec4 color) {
  // Clamping comes first because converting an out-of-range float to an integer is undefined.
  // Adding 0.5 rounds to nearest: 0.45 becomes 115.25 and is stored as 115. Red ends up in the
  // lowest byte and alpha in the highest.
  glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) |
         (static_cast<uint32_t>(c.a) << 24);
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  // The primitives must be added before any other mesh, so that their ids equal their enum values;
  // SubmitModel and SubmitCell index per_mesh_ by shape.
  for (int i = 0; i < kPrimitiveCount; ++i) AddMesh(MakePrimitive(static_cast<Primitive>(i)));
}

Renderer::~Renderer() = default;

MeshId Renderer::AddMesh(const MeshData& mesh) {
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  // Without vertices the box would stay inside out at its huge starting values; this makes it a
  // point with radius 0.
  if (mesh.vertices.empty()) low = high = glm::vec3(0.0f);
  MeshId id = static_cast<MeshId>(meshes_.size());
  // The sphere encloses the bounding box, its radius being half the diagonal: a 2 x 2 x 2 cube
  // gets about 1.73. meshes_ and per_mesh_ grow together so that one id indexes both.
  meshes_.push_back({(low + high) * 0.5f, glm::length(high - low) * 0.5f});
  per_mesh_.emplace_back();
  backend_->UploadMesh(id, mesh);
  return id;
}

bool Renderer::LoadFont(const std::string& path, int face) {
  try {
    // The assignment happens only once Load has returned, so a throw leaves the previous font in
    // place.
    font_ = Font::Load(path, face);
    return true;
  } catch (const std::runtime_error& e) {
    if (!font_error_logged_) Log::Error("{}", e.what());
    font_error_logged_ = true;
    return false;
  }
}

void Renderer::BeginFrame(const Camera& camera, const RenderSettings& settings, glm::ivec2 viewport) {
  frame_start_ns_ = NowNs();
  in_frame_ = true;
  stats_ = {};
  frame_.Clear();
  // The inner lists are emptied but not removed, since their positions are the mesh ids.
  for (auto& list : per_mesh_) list.clear();
  world_items_.clear();
  world_scratch_.clear();
  frame_.camera = camera;
  frame_.settings = settings;
  frame_.viewport = viewport;
  frame_.view = camera.View();
  // The lower limit of 1 avoids dividing by a viewport height of zero.
  frame_.projection =
      camera.Projection(static_cast<float>(viewport.x) / static_cast<float>(std::max(viewport.y, 1)));
  view_projection_ = frame_.projection * frame_.view;
  frustum_.emplace(view_projection_);
}

void Renderer::SetSun(const DirectionalLight& light) { frame_.sun = light; }

void Renderer::AddPointLight(const PointLight& light) { frame_.point_lights.push_back(light); }

// Measures to the nearest point of the sphere: with a reach of 100, a sphere of radius 10 centred
// 105 away still passes the distance test. Each failure adds to the culled count, so call it once
// per item. It needs the frustum that BeginFrame creates.
bool Renderer::Visible(glm::vec3 centre, float radius, int layer) {
  float reach = frame_.camera.CullDistance(layer);
  bool visible =
      glm::length(centre - frame_.camera.position) - radius <= reach && frustum_->Intersects(centre, radius);
  if (!visible) ++stats_.culled;
  return visible;
}

void Renderer::SubmitModel(const Model& model, const glm::mat4& world, const PoseInput& pose,
                           const ModelStyle& style) {
  glm::vec3 centre(world * glm::vec4(model.bounds_centre, 1.0f));
  // Culling uses the model's own bounds, before the pose is computed, so a hidden model costs no
  // posing and casts no shadow either.
  if (!Visible(centre, model.bounds_radius * MaxScale(world), style.layer)) return;
  ++stats_.models;
  pose_scratch_.resize(model.parts.size());
  ComputePose(model, pose, pose_scratch_);
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const ModelPart& part = model.parts[i];
    // Each part joins the list of its primitive, so parts of different models end up in one batch.
    // Part colours have alpha 1, which leaves the tint's alpha to decide.
    per_mesh_[static_cast<size_t>(part.shape)].push_back(
        {world * pose_scratch_[i], glm::vec4(part.color, 1.0f) * style.tint});
  }
  if (style.blob_shadow) AddShadow(model, world);
}

void Renderer::AddShadow(const Model& model, const glm::mat4& world) {
  glm::vec3 feet(world[3]);
  float r = model.shadow_radius * MaxScale(world);
  const glm::vec2 offsets[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  glm::vec3 corners[4];
  for (int i = 0; i < 4; ++i) {
    glm::vec3 p = feet + glm::vec3(offsets[i].x * r, 0.0f, offsets[i].y * r);
    // Every corner takes its own ground height, so the quad follows a slope instead of cutting
    // into it.
    p.y = (ground_ ? HeightAt(*ground_, p.x, p.z) : feet.y) + kShadowLift;
    corners[i] = p;
  }
  const Sprite& soft = sprites_.Get(sprites_.Find("soft"));
  AddWorldQuad(corners, soft.uv0, soft.uv1, PackColor({0.0f, 0.0f, 0.0f, 0.45f}),
               Texture(SpriteTexture::Sprites), frame_.shadow_vertices);
}

void Renderer::SubmitMesh(MeshId mesh, const glm::mat4& world, glm::vec4 color, int layer) {
  // `mesh` must be an id returned by AddMesh; the index is not checked.
  const MeshInfo& info = meshes_[static_cast<size_t>(mesh)];
  glm::vec3 centre(world * glm::vec4(info.centre, 1.0f));
  if (!Visible(centre, info.radius * MaxScale(world), layer)) return;
  per_mesh_[static_cast<size_t>(mesh)].push_back({world, color});
}

void Renderer::SubmitCell(const InstanceCell& cell, int layer, float max_distance) {
  // Tests the near side of the cell's sphere, so a cell is dropped only when all of it is too far.
  // Returning here counts it as culled once, without reaching Visible.
  if (max_distance > 0.0f && glm::length(cell.centre - frame_.camera.position) - cell.radius > max_distance) {
    ++stats_.culled;
    return;
  }
  if (!Visible(cell.centre, cell.radius, layer)) return;
  ++stats_.cells;
  for (size_t shape = 0; shape < cell.parts.size(); ++shape) {
    const std::vector<InstanceData>& parts = cell.parts[shape];
    // The instances are already in world space, so they are copied unchanged.
    per_mesh_[shape].insert(per_mesh_[shape].end(), parts.begin(), parts.end());
  }
}

// Corners in order top-left, top-right, bottom-right, bottom-left of the sprite.
void Renderer::AddWorldQuad(const glm::vec3 corners[4], glm::vec2 uv0, glm::vec2 uv1, uint32_t color,
                            float texture, std::vector<SpriteVertex>& out) {
  SpriteVertex tl{corners[0], uv0, color, texture}, tr{corners[1], {uv1.x, uv0.y}, color, texture};
  SpriteVertex br{corners[2], uv1, color, texture}, bl{corners[3], {uv0.x, uv1.y}, color, texture};
  // Two triangles sharing the top-left to bottom-right diagonal: six vertices, the count that
  // sprites and particles record for sorting.
  out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

void Renderer::SubmitWorldSprite(const WorldSprite& s) {
  // The middle of the quad, which differs from the pivot: size (2, 1) with pivot (0, 0.5) has its
  // middle at local (1, 0).
  glm::vec3 centre(s.world * glm::vec4((glm::vec2(0.5f) - s.pivot) * s.size, 0.0f, 1.0f));
  if (!Visible(centre, glm::length(s.size) * 0.5f * MaxScale(s.world), s.layer)) return;
  const Sprite& sprite = sprites_.Get(s.sprite);
  glm::vec2 low = -s.pivot * s.size, high = (glm::vec2(1.0f) - s.pivot) * s.size;
  glm::vec3 corners[4] = {glm::vec3(s.world * glm::vec4(low.x, high.y, 0, 1)),
                          glm::vec3(s.world * glm::vec4(high.x, high.y, 0, 1)),
                          glm::vec3(s.world * glm::vec4(high.x, low.y, 0, 1)),
                          glm::vec3(s.world * glm::vec4(low.x, low.y, 0, 1))};
  // Taken before the quad is appended, so it marks the first vertex. An index stays valid when the
  // buffer grows.
  uint32_t first = static_cast<uint32_t>(world_scratch_.size());
  AddWorldQuad(corners, sprite.uv0, sprite.uv1, PackColor(s.color), Texture(SpriteTexture::Sprites),
               world_scratch_);
  world_items_.push_back({s.sorting_order, glm::length(centre - frame_.camera.position), first, 6});
}

void Renderer::SubmitWorldText(const WorldText& t) {
  if (!font_ || t.text.empty()) return;
  glm::vec3 origin(t.world[3]);
  // Converts layout pixels to local units: an em height of 1 makes each pixel 1/48.
  float scale = t.em_height / kWorldTextPixels;
  glm::vec2 extent = MeasureText(*font_, t.text, kWorldTextPixels) * scale;
  if (!Visible(origin, glm::length(extent) * 0.5f * MaxScale(t.world), t.layer)) return;
  glyph_scratch_.clear();
  TextStyle style;
  style.size_px = kWorldTextPixels;
  style.horizontal = TextAlign::Centre;
  style.vertical = TextAlign::Centre;
  style.wrap = false;
  LayoutText(*font_, t.text, glm::vec2(0.0f), style, glyph_scratch_);
  uint32_t first = static_cast<uint32_t>(world_scratch_.size());
  uint32_t color = PackColor(t.color);
  // Layout is in pixels with y down; the text's local plane has y up.
  auto local = [&](float x, float y) {
    return glm::vec3(t.world * glm::vec4(x * scale, -y * scale, 0.0f, 1.0f));
  };
  const float outline = t.outline_em * kWorldTextPixels;
  const bool outlined = outline > 0.0f && t.outline_color.a > 0.0f;
  const uint32_t outline_color = PackColor({glm::vec3(t.outline_color), t.outline_color.a * t.color.a});
  // Passes 0 to 7 draw the shifted outline copies and pass 8 the text itself; without an outline
  // the loop starts at 8 and runs once.
  for (int pass = outlined ? 0 : kOutlineOffsets; pass <= kOutlineOffsets; ++pass) {
    const glm::vec2 shift = pass < kOutlineOffsets ? OutlineOffset(pass) * outline : glm::vec2(0.0f);
    const uint32_t c = pass < kOutlineOffsets ? outline_color : color;
    for (const GlyphQuad& g : glyph_scratch_) {
      const glm::vec2 p0 = g.p0 + shift, p1 = g.p1 + shift;
      glm::vec3 corners[4] = {local(p0.x, p0.y), local(p1.x, p0.y), local(p1.x, p1.y), local(p0.x, p1.y)};
      AddWorldQuad(corners, g.uv0, g.uv1, c, Texture(SpriteTexture::Glyphs), world_scratch_);
    }
  }
  // The whole text is one sort item, so nothing can be sorted between its outline and its face.
  // Five outlined glyphs make 5 * 9 * 6 = 270 vertices.
  world_items_.push_back({t.sorting_order, glm::length(origin - frame_.camera.position), first,
                          static_cast<uint32_t>(world_scratch_.size()) - first});
}

void Renderer::SubmitParticles(const ParticleSystem& particles, int layer) {
  const ParticleSettings& settings = particles.Settings();
  // A negative sprite id selects the soft sprite.
  SpriteId id = settings.sprite >= 0 ? settings.sprite : sprites_.Find("soft");
  const Sprite& sprite = sprites_.Get(id);
  // Building the quads from the camera's axes turns them to face the view. Each particle is its
  // own sort item, so other world quads can fall between them.
  glm::vec3 right = frame_.camera.Right(), up = frame_.camera.Up();
  for (const Particle& p : particles.Particles()) {
    float half = particles.SizeOf(p) * 0.5f;
    // A square's corner lies 1.41 half-sides from its centre, so 1.5 covers it.
    if (!Visible(p.position, half * 1.5f, layer)) continue;
    glm::vec3 corners[4] = {p.position + (up - right) * half, p.position + (up + right) * half,
                            p.position + (right - up) * half, p.position - (up + right) * half};
    uint32_t first = static_cast<uint32_t>(world_scratch_.size());
    AddWorldQuad(corners, sprite.uv0, sprite.uv1, PackColor(particles.ColorOf(p)),
                 Texture(SpriteTexture::Sprites), world_scratch_);
    world_items_.push_back(
        {settings.sorting_order, glm::length(p.position - frame_.camera.position), first, 6});
  }
}

void Renderer::SubmitUiImage(const UiImage& image) {
  ui_scratch_.clear();
  BuildImageTriangles(image.rect, sprites_.Get(image.sprite), image.fill, ui_scratch_, image.slice_scale);
  uint32_t color = PackColor(image.color);
  // UI vertices are neither culled nor sorted, which is what keeps submission order as drawing
  // order.
  for (const UiVertex& v : ui_scratch_) {
    frame_.ui_vertices.push_back({glm::vec3(v.position, 0.0f), v.uv, color, Texture(SpriteTexture::Sprites)});
  }
}

void Renderer::SubmitUiText(const UiText& text) {
  if (!font_ || text.text.empty()) return;
  glyph_scratch_.clear();
  LayoutText(*font_, text.text, text.rect.size, text.style, glyph_scratch_);
  const ScreenRect& r = text.rect;
  float angle = glm::radians(r.rotation_degrees), c = std::cos(angle), s = std::sin(angle);
  glm::vec2 pivot = r.position + r.pivot * r.size;
  // Moves a layout point into the rectangle and rotates it about the pivot. With y down, positive
  // angles turn clockwise on screen: at 90 degrees the offset (1, 0) becomes (0, 1), from right to
  // below.
  auto place = [&](glm::vec2 p) {
    glm::vec2 d = r.position + p - pivot;
    return glm::vec3(pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c), 0.0f);
  };
  const uint32_t text_color = PackColor(text.color);
  const bool outlined = text.outline_px > 0.0f && text.outline_color.a > 0.0f;
  const uint32_t outline_color =
      PackColor({glm::vec3(text.outline_color), text.outline_color.a * text.color.a});
  float tex = Texture(SpriteTexture::Glyphs);
  for (int pass = outlined ? 0 : kOutlineOffsets; pass <= kOutlineOffsets; ++pass) {
    const glm::vec2 shift = pass < kOutlineOffsets ? OutlineOffset(pass) * text.outline_px : glm::vec2(0.0f);
    const uint32_t color = pass < kOutlineOffsets ? outline_color : text_color;
    for (const GlyphQuad& g : glyph_scratch_) {
      const glm::vec2 p0 = g.p0 + shift, p1 = g.p1 + shift;
      SpriteVertex tl{place(p0), g.uv0, color, tex}, tr{place({p1.x, p0.y}), {g.uv1.x, g.uv0.y}, color, tex};
      SpriteVertex br{place(p1), g.uv1, color, tex}, bl{place({p0.x, p1.y}), {g.uv0.x, g.uv1.y}, color, tex};
      frame_.ui_vertices.insert(frame_.ui_vertices.end(), {tl, tr, br, tl, br, bl});
    }
  }
}

void Renderer::FinishWorldPass() {
  // Lower sorting orders first; within one order, farthest first so that blending layers correctly.
  std::sort(world_items_.begin(), world_items_.end(), [](const WorldItem& a, const WorldItem& b) {
    // Items at distances 5 and 20 in order 0 and one at 50 in order 1 are drawn as 20, 5, 50. The
    // sort is not stable, so exact ties may come out either way.
    return a.sorting_order != b.sorting_order ? a.sorting_order < b.sorting_order : a.distance > b.distance;
  });
  frame_.world_vertices.reserve(world_scratch_.size());
  for (const WorldItem& item : world_items_) {
    frame_.world_vertices.insert(frame_.world_vertices.end(), world_scratch_.begin() + item.first,
                                 world_scratch_.begin() + item.first + item.count);
  }
}

FrameStats Renderer::EndFrame() {
  // The flag also makes a second EndFrame for the same frame throw.
  if (!in_frame_) throw std::logic_error("Renderer::EndFrame without BeginFrame");
  in_frame_ = false;
  for (size_t mesh = 0; mesh < per_mesh_.size(); ++mesh) {
    const auto& list = per_mesh_[mesh];
    if (list.empty()) continue;
    // The batch start is read before the instances are appended: lists of 3 and 2 give batches
    // starting at 0 and 3.
    frame_.batches.push_back({static_cast<MeshId>(mesh), static_cast<uint32_t>(frame_.instances.size()),
                              static_cast<uint32_t>(list.size())});
    frame_.instances.insert(frame_.instances.end(), list.begin(), list.end());
  }
  stats_.instances = static_cast<int>(frame_.instances.size());
  if (frame_.point_lights.size() > kMaxPointLights) {
    glm::vec3 eye = frame_.camera.position;
    // Only the lights nearest the camera are kept; at or below the limit they stay in submission
    // order.
    std::partial_sort(frame_.point_lights.begin(), frame_.point_lights.begin() + kMaxPointLights,
                      frame_.point_lights.end(), [&](const PointLight& a, const PointLight& b) {
                        return glm::length(a.position - eye) < glm::length(b.position - eye);
                      });
    frame_.point_lights.resize(kMaxPointLights);
  }
  FinishWorldPass();
  // The submit time includes whatever the caller did since BeginFrame.
  long long handed_over = NowNs();
  stats_.submit_ms = static_cast<double>(handed_over - frame_start_ns_) * 1e-6;
  stats_.draw_calls = backend_->Draw(frame_, sprites_, font_.get());
  stats_.backend_ms = static_cast<double>(NowNs() - handed_over) * 1e-6;
  return stats_;
}

std::optional<Image> Renderer::Capture() { return backend_->ReadPixels(frame_.viewport); }

}  // namespace wh
