// The menu's store links: rate this game on its store page, or see the publisher's other games.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class URLButton : public Component {
 public:
  std::string bundle;       // this game's package name, read when created
  std::string companyName;  // the publisher's search name; empty until found

  static void Describe(TypeBuilder<URLButton>& t);

  void OnCreate() override;
  void RateUs();
  void FreeGamesBtn();
  // The publisher table, by the first 15 characters of the package name; no match leaves companyName.
  void SetCompanyName();
};

}  // namespace wh
