/*
 * Opens Android store pages through market links built from the package name. OnCreate reads that
 * name, RateUs uses it directly, and FreeGamesBtn first maps it to a publisher for the search.
 */
#include "game/menu/url_button.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/menu/app_identity.h"

namespace wh {

void URLButton::Describe(TypeBuilder<URLButton>& t) {
  t.Runtime("bundle", &URLButton::bundle)
      .Runtime("companyName", &URLButton::companyName)
      .Bind("RateUs", &URLButton::RateUs)
      .Bind("FreeGamesBtn", &URLButton::FreeGamesBtn);
}

namespace {

// Every key is exactly 15 characters, the length SetCompanyName cuts; a key of another length
// would never match. The values go into a URL query, hence the plus signs for spaces.
constexpr std::pair<std::string_view, std::string_view> kPublishers[] = {
    {"com.hollowpeaks", "Hollow+Peaks+Digital"},     {"com.brassferret", "Brass+Ferret"},
    {"com.copperwhale", "Copper+Whale+Labs"},        {"com.misttorrent", "Mist+Torrent+Works"},
    {"com.velvetorbit", "Velvet+Orbit+Interactive"}, {"com.dunemeadows", "Dune+Meadows"},
    {"com.emberkettle", "Ember+Kettle+Play"},
};

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

}  // namespace

void URLButton::OnCreate() { bundle = AppPackageName(); }

void URLButton::RateUs() {
  if (kDebugBuild) Log::Info("{}", bundle);
  GetEngine().OpenURL("market://details?id=" + bundle);
}

void URLButton::FreeGamesBtn() {
  SetCompanyName();
  if (kDebugBuild) Log::Info("{}", companyName);
  GetEngine().OpenURL("market://search?q=pub:" + companyName);
}

void URLButton::SetCompanyName() {
  if (bundle.size() < 15) return;
  const std::string_view prefix = std::string_view(bundle).substr(0, 15);
  for (const auto& [package, publisher] : kPublishers) {
    if (prefix == package) companyName = publisher;
  }
}

}  // namespace wh
