// Two fixed store addresses for menu controls (this game, the publisher's free games). One for the whole
// program: it survives scene loads and a later one removes itself.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class URLsManager : public Component {
 public:
  static inline Ref<URLsManager> instance;
  std::string gameURL;
  std::string freeGamesURL;

  static void Describe(TypeBuilder<URLsManager>& t);

  void OnCreate() override;
  void OpenGameURL();
  void OpenFreeGamesURL();
};

}  // namespace wh
