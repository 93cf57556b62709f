// The renderer's submission API. Each frame the scene hands over what is visible between BeginFrame and
// EndFrame; the renderer culls, poses, batches and sorts on the CPU, then its backend draws.
//
//   renderer.BeginFrame(camera, settings, viewport);
//   renderer.SetSun(light);  renderer.SubmitModel(model, world, pose, style);  renderer.SubmitUiText(...);
//   FrameStats stats = renderer.EndFrame();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/height_field.h"
#include "engine/render/font.h"
#include "engine/render/model.h"
#include "engine/render/particle_system.h"
#include "engine/render/pose.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"
#include "engine/render/scenery.h"
#include "engine/render/text_layout.h"
#include "engine/render/ui_geometry.h"

namespace wh {

struct ModelStyle {
  glm::vec4 tint{1.0f};  // multiplies every part's colour
  int layer = 0;         // scene layer, for per-layer cull distances
  bool blob_shadow = true;
};

// A sprite in the world: the unit quad in its local xy plane, +x right and +y up, placed by `world`.
struct WorldSprite {
  glm::mat4 world{1.0f};
  glm::vec2 size{1.0f};   // world units before `world`'s scale
  glm::vec2 pivot{0.5f};  // 0..1, the point of the quad at the local origin; (0, 0.5) grows rightwards
  SpriteId sprite = SpriteAtlas::kWhite;
  glm::vec4 color{1.0f};
  int sorting_order = 0;  // higher is drawn later, over lower; distance decides within one order
  int layer = 0;
};

// A line of text in the world, centred on its local origin in the local xy plane, reading along +x.
struct WorldText {
  glm::mat4 world{1.0f};
  std::string_view text;
  float em_height = 1.0f;  // world units per em
  glm::vec4 color{1.0f};
  int sorting_order = 0;
  int layer = 0;
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 0.0f};  // as UiText's
  float outline_em = 0.0f;                          // outline width in ems
};

struct UiImage {
  ScreenRect rect;
  SpriteId sprite = SpriteAtlas::kWhite;
  glm::vec4 color{1.0f};
  Fill fill;
  float slice_scale = 1.0f;  // screen pixels per sprite pixel of a nine-sliced sprite's border
};

struct UiText {
  ScreenRect rect;
  std::string_view text;
  TextStyle style;
  glm::vec4 color{1.0f};
  // An outline round every glyph, so the text reads on any background; its alpha is multiplied by the
  // text's, so a fading text fades its outline too. Width 0 draws none.
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 0.0f};
  float outline_px = 0.0f;
};

struct FrameStats {
  int draw_calls = 0;
  int instances = 0;        // mesh instances drawn (one per model part)
  int models = 0;           // models submitted and visible
  int cells = 0;            // scenery cells submitted and visible
  int culled = 0;           // models, meshes, sprites and texts skipped as out of view or too far
  double submit_ms = 0.0;   // CPU time from BeginFrame until the frame was handed to the backend
  double backend_ms = 0.0;  // CPU time inside the backend's Draw (driver calls included)
};

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();

  // A mesh to draw with SubmitMesh. The primitives are already registered under static_cast<int>(Primitive).
  MeshId AddMesh(const MeshData& mesh);
  SpriteAtlas& Sprites() { return sprites_; }
  // Loads the font for all text. On failure logs the error once, keeps any previous font and returns false;
  // text is skipped while there is no font.
  bool LoadFont(const std::string& path = kDefaultFontPath, int face = 0);
  Font* GetFont() { return font_.get(); }
  // Blob shadows sit on this ground when set (it must outlive its use); otherwise at the model's feet.
  void SetGround(const HeightField* ground) { ground_ = ground; }

  void BeginFrame(const Camera& camera, const RenderSettings& settings, glm::ivec2 viewport);
  void SetSun(const DirectionalLight& light);
  void AddPointLight(const PointLight& light);
  // Draws `model` posed by `pose` at `world` (feet at the origin, facing +z).
  void SubmitModel(const Model& model, const glm::mat4& world, const PoseInput& pose,
                   const ModelStyle& style = {});
  void SubmitMesh(MeshId mesh, const glm::mat4& world, glm::vec4 color = glm::vec4(1.0f), int layer = 0);
  // Static scenery: every instance of `cell` when its sphere is in view and, with `max_distance` above 0,
  // no further than that from the camera.
  void SubmitCell(const InstanceCell& cell, int layer = 0, float max_distance = 0.0f);
  void SubmitWorldSprite(const WorldSprite& sprite);
  void SubmitWorldText(const WorldText& text);
  void SubmitParticles(const ParticleSystem& particles, int layer = 0);
  // Screen drawing, in pixels with y down; later submissions are drawn over earlier ones.
  void SubmitUiImage(const UiImage& image);
  void SubmitUiText(const UiText& text);
  FrameStats EndFrame();

  // The pixels of the last frame (call after EndFrame, before the window swaps); empty when headless.
  std::optional<Image> Capture();
  const RenderFrame& Frame() const { return frame_; }

 private:
  struct MeshInfo {
    glm::vec3 centre;
    float radius;
  };
  struct WorldItem {
    int sorting_order;
    float distance;
    uint32_t first, count;  // range in world_scratch_
  };
  bool Visible(glm::vec3 centre, float radius, int layer);
  void AddWorldQuad(const glm::vec3 corners[4], glm::vec2 uv0, glm::vec2 uv1, uint32_t color, float texture,
                    std::vector<SpriteVertex>& out);
  void AddShadow(const Model& model, const glm::mat4& world);
  void FinishWorldPass();

  std::unique_ptr<RenderBackend> backend_;
  SpriteAtlas sprites_;
  std::unique_ptr<Font> font_;
  bool font_error_logged_ = false;
  const HeightField* ground_ = nullptr;
  std::vector<MeshInfo> meshes_;
  std::vector<std::vector<InstanceData>> per_mesh_;
  std::vector<WorldItem> world_items_;
  std::vector<SpriteVertex> world_scratch_;
  std::vector<glm::mat4> pose_scratch_;
  std::vector<GlyphQuad> glyph_scratch_;
  std::vector<UiVertex> ui_scratch_;
  RenderFrame frame_;
  glm::mat4 view_projection_{1.0f};
  std::optional<Frustum> frustum_;
  FrameStats stats_;
  long long frame_start_ns_ = 0;
  bool in_frame_ = false;
};

}  // namespace wh
