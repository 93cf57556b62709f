// A Singleton whose object survives scene loads once it is the instance.
#pragma once

#include "game/core/singleton.h"

namespace wh {

template <typename T>
class SingletonPersistant : public Singleton<T> {
 public:
  void GameSetup() override {
    this->GetObject().SurviveSceneSwitch();
    Singleton<T>::GameSetup();
  }
};

}  // namespace wh
