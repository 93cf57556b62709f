/*
 * Registers the item's press method and routes the host's "setZhuxiao" message to the inherited
 * Answer.
 */
#include "game/bridge/zhuxiao_manager.h"

#include "engine/core/type_registry.h"

namespace wh {

void ZhuxiaoManager::Describe(TypeBuilder<ZhuxiaoManager>& t) {
  t.Inherit<HostMenuButton>()
      .Bind("Zhuxiao", &ZhuxiaoManager::Zhuxiao)
      .Receive("setZhuxiao", &ZhuxiaoManager::Answer);
}

}  // namespace wh
