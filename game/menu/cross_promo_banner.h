// The menu's cross-promotion banner: downloads the publisher's list of other games, picks one at random,
// downloads its banner picture and shows it; a press opens that game's store page. The banner's canvas
// stays hidden until a picture has arrived, so a failed download never shows a broken banner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/image_widget.h"
#include "game/menu/cross_game.h"

namespace wh {

class CrossPromoBanner : public Component {
 public:
  static constexpr size_t kMaxListBytes = 64 * 1024;
  static constexpr long kTimeoutSeconds = 10;

  bool showOnStart = true;
  float delay = 0;  // seconds before the list download; -1 when not shown at start
  bool removeThisApp = true;
  std::string bannerServerURL;  // {0}: the publisher word, {1}: the platform word
  std::string bannerAppURL;     // the store page of the game shown
  Ref<ImageWidget> uiBannerImg;
  std::vector<CrossGame> tempBase;

  static void Describe(TypeBuilder<CrossPromoBanner>& t);

  void OnStart() override;
  // Downloads the list again and may pick another game.
  void Show();
  void BtnBanner();
  // Parses the list into tempBase, then drops this game from it.
  void Init(const std::string& text);
  void RemoveThis();
  // The second dot-separated part of this game's package name (for a.b.c: b).
  static std::string GetCompanyName();

 private:
  Routine ShowBanner();
  void SetCanvasShown(bool shown);
};

}  // namespace wh
