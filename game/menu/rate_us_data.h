// The store identities of this game (the other store's identifier, the Android package, the support
// mail), kept as data beside the store links; the game reads none of them.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class RateUsData : public Component {
 public:
  std::string iD_iOS, Bundle_ID_Android, E_Mail;

  static void Describe(TypeBuilder<RateUsData>& t);

  const std::string& Get_iD_iOS() const { return iD_iOS; }
  const std::string& Get_Bundle_ID_Android() const { return Bundle_ID_Android; }
  const std::string& Get_E_Mail() const { return E_Mail; }
};

}  // namespace wh
