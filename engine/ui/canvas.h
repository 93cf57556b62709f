// The root of a screen-space UI tree: how its reference resolution maps onto the screen, and where it
// sits among the other canvases (higher sorting orders draw later, on top, and take presses first).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class Engine;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
      {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
      {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

// How ScaleWithScreenSize meets a screen of another shape: blend the width's and the height's scale by
// `match_width_or_height`, or take the smaller of the two so that the canvas is never smaller than the
// reference resolution either way (a layout made for the reference then fits every shape of screen).
enum class CanvasScreenMatch { MatchWidthOrHeight, Expand };

template <>
struct EnumNames<CanvasScreenMatch> {
  static constexpr std::pair<CanvasScreenMatch, const char*> values[] = {
      {CanvasScreenMatch::MatchWidthOrHeight, "MatchWidthOrHeight"}, {CanvasScreenMatch::Expand, "Expand"}};
};

class Canvas : public Component {
 public:
  CanvasScaleMode scale_mode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 reference_resolution{1280.0f, 720.0f};
  // With ScaleWithScreenSize: 0 follows the width, 1 the height, between blends them (logarithmically,
  // so 0.5 on a screen twice as wide and equally high scales by sqrt(2)).
  float match_width_or_height = 0.5f;
  CanvasScreenMatch screen_match_mode = CanvasScreenMatch::MatchWidthOrHeight;
  float scale_factor = 1.0f;  // with ConstantPixelSize: screen pixels per canvas unit
  int sorting_order = 0;

  ~Canvas() override;
  static void Describe(TypeBuilder<Canvas>& t);
  void OnActivate() override;
  void OnDeactivate() override;

  // Screen pixels per canvas unit on a screen of `screen_size` pixels.
  float ScaleFor(glm::vec2 screen_size) const;

  // The active and enabled canvases of `engine`, in the order they became active.
  static void ActiveCanvases(const Engine& engine, std::vector<Canvas*>& out);

 private:
  static std::vector<Canvas*>& Active();
  void Forget();
};

}  // namespace wh
