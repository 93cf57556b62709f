// Draws the UI module's visible images, texts and dot clouds (UiSystem::DrawList) over the 3D scene.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/render_system.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_system.h"

namespace wh {

class UiLayer : public ScreenLayer {
 public:
  // Sprites that are not generated ones are PNG paths under `data_dir`.
  UiLayer(UiSystem& ui, std::string data_dir) : ui_(ui), data_dir_(std::move(data_dir)) {}
  void DrawScreen(Renderer& renderer, glm::ivec2 screen_size) override;

 private:
  SpriteId Resolve(Renderer& renderer, const std::string& name);
  // A run-time picture enters the atlas once; one that does not fit draws plain colour.
  SpriteId Resolve(Renderer& renderer, const UiPicture& picture);
  void DrawDots(Renderer& renderer, const UiDrawItem& item);
  UiSystem& ui_;
  std::string data_dir_;
  std::unordered_map<std::string, SpriteId> sprites_;  // by name; unknown names draw plain colour
  std::unordered_map<uint64_t, SpriteId> pictures_;    // by picture id
};

}  // namespace wh
