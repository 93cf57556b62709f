/*
 * Runs the banner as one routine that waits for the delay, then the game list, then the picture,
 * and ends early at the first step that fails. Show starts it, from OnStart or through its
 * binding. The parsed list is kept in tempBase and the chosen store address in bannerAppURL, which
 * BtnBanner opens later.
 */
#include "game/menu/cross_promo_banner.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/net/downloads.h"
#include "engine/ui/canvas.h"
#include "game/menu/app_identity.h"
#include "game/menu/banner_picture.h"

namespace wh {

void CrossPromoBanner::Describe(TypeBuilder<CrossPromoBanner>& t) {
  t.Field("showOnStart", &CrossPromoBanner::showOnStart)
      .Field("delay", &CrossPromoBanner::delay)
      .Field("removeThisApp", &CrossPromoBanner::removeThisApp)
      .Field("bannerServerURL", &CrossPromoBanner::bannerServerURL)
      .Field("uiBannerImg", &CrossPromoBanner::uiBannerImg)
      .Runtime("bannerAppURL", &CrossPromoBanner::bannerAppURL)
      .Bind("Show", &CrossPromoBanner::Show)
      .Bind("BtnBanner", &CrossPromoBanner::BtnBanner);
}

void CrossPromoBanner::OnStart() {
  if (showOnStart) {
    Show();
  } else {
    // A later Show still works, as ShowBanner replaces a delay of zero or less.
    delay = -1;
  }
}

void CrossPromoBanner::Show() { StartRoutine("ShowBanner", ShowBanner()); }

// Takes the text between the first two dots, or everything after the first dot when there is no
// second: both a.b.c and a.b give b. An empty package name gives an empty word.
std::string CrossPromoBanner::GetCompanyName() {
  const std::string& name = AppPackageName();
  const size_t first = name.find('.');
  if (first == std::string::npos) return "";
  const size_t second = name.find('.', first + 1);
  return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

Routine CrossPromoBanner::ShowBanner() {
  const std::string platform = "android";
  // Zero and negative delays become 0.15 seconds; a delay of 2 stays 2.
  co_await WaitSeconds{delay <= 0 ? 0.15f : delay};
  auto* downloads = GetEngine().GetSystem<DownloadSystem>();
  if (!downloads) {
    Log::Info("cross promotion: no downloads in this run");
    co_return;
  }
  std::string address;
  try {
    // The format comes from a field, so it can only be checked at run time; a malformed one throws
    // and is caught below.
    address = fmt::format(fmt::runtime(bannerServerURL), GetCompanyName(), platform);
  } catch (const fmt::format_error& e) {
    Log::Info("cross promotion: bannerServerURL \"{}\" is not a format: {}", bannerServerURL, e.what());
    co_return;
  }
  if (!IsWebAddress(address)) {
    Log::Info("cross promotion: \"{}\" is not an http or https address", address);
    co_return;
  }
  std::shared_ptr<const Download> list = downloads->Get(address, {kMaxListBytes, kTimeoutSeconds});
  // The condition holds a plain pointer: g++ 12 destroys a temporary inside co_await twice, which a
  // captured shared_ptr does not survive. `list` keeps the result alive.
  const Download* list_result = list.get();
  co_await WaitUntil{[list_result] { return list_result->done; }};
  // An empty list that downloaded correctly ends the routine without a log line.
  if (!list->ok || list->body.empty()) {
    if (!list->ok) Log::Info("cross promotion: the game list did not download: {}", list->error);
    co_return;
  }
  Init(list->body);
  // Empty when no line was accepted or when this game was the only entry; the draw below needs at
  // least one.
  if (tempBase.empty()) co_return;
  // Copied, so the choice stays intact during the picture's download even if Init refills tempBase
  // meanwhile.
  const CrossGame game = tempBase[GetEngine().GetRandom().Range(0, static_cast<int>(tempBase.size()))];
  std::shared_ptr<const Download> image = downloads->Get(game.img, {kMaxBannerBytes, kTimeoutSeconds});
  const Download* image_result = image.get();
  co_await WaitUntil{[image_result] { return image_result->done; }};
  // An empty body is not tested here because DecodeBanner refuses it.
  if (!image->ok) {
    Log::Info("cross promotion: the banner picture did not download: {}", image->error);
    co_return;
  }
  std::shared_ptr<const UiPicture> picture = DecodeBanner(image->body);
  if (!picture || !uiBannerImg) co_return;  // no picture, no banner
  uiBannerImg->picture = std::move(picture);
  // The picture is already in place when the canvas appears, and the routine does not suspend
  // again before the matching address is set.
  SetCanvasShown(true);
  bannerAppURL = game.GetUrl();
}

// Hides the banner whether or not there is an address to open.
void CrossPromoBanner::BtnBanner() {
  Log::Info("OPEN {}", bannerAppURL);
  if (!bannerAppURL.empty()) GetEngine().OpenURL(bannerAppURL);
  SetCanvasShown(false);
}

void CrossPromoBanner::Init(const std::string& text) {
  tempBase = ParseGameList(text);
  RemoveThis();
}

// Expects tempBase to be filled already, which is why Init parses first. At most one entry is
// removed, the first that matches.
void CrossPromoBanner::RemoveThis() {
  if (!removeThisApp) return;
  std::string own = AppPackageName();
  std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it =
      std::find_if(tempBase.begin(), tempBase.end(), [&](const CrossGame& g) { return g.bundle == own; });
  if (it != tempBase.end()) tempBase.erase(it);
}

void CrossPromoBanner::SetCanvasShown(bool shown) {
  // Starts from the image when one is set, so the canvas switched is the one around the picture;
  // otherwise the search starts at this object.
  Object* at = uiBannerImg ? &uiBannerImg->GetObject() : &GetObject();
  if (Canvas* canvas = at->GetComponentInParent<Canvas>()) canvas->SetEnabled(shown);
}

}  // namespace wh
