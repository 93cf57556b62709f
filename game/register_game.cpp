#include "game/register_game.h"

#include "engine/animation/register_animation.h"
#include "engine/animation/state_behaviour.h"
#include "engine/audio/audio_source.h"
#include "engine/core/demo_ticker.h"
#include "engine/physics/register_physics.h"
#include "engine/render/render_types.h"
#include "engine/ui/register_ui.h"
#include "engine/core/type_registry.h"
#include "game/allies/ally.h"
#include "game/allies/ally_controller.h"
#include "game/allies/ally_script.h"
#include "game/allies/neutral_to_ally.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/email_manager.h"
#include "game/bridge/more_game_manager.h"
#include "game/bridge/policy_manager.h"
#include "game/bridge/time_game.h"
#include "game/bridge/zhuxiao_manager.h"
#include "game/core/loading.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/creatures/animation_event_ref.h"
#include "game/creatures/motion_speed_smb.h"
#include "game/creatures/npc_attack_smb.h"
#include "game/creatures/npc_auto_battle_range.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/enemies_interractible_sercher.h"
#include "game/player/follow_camera.h"
#include "game/player/food.h"
#include "game/player/height_slider.h"
#include "game/player/interractable_sercher.h"
#include "game/player/player_controller.h"
#include "game/player/player_ground_checker.h"
#include "game/player/player_start_position.h"
#include "game/player/sleep.h"
#include "game/player/water_barrel.h"
#include "game/spawning/ant_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/spawning/layer_finder.h"
#include "game/spawning/spawn_locations.h"
#include "game/spawning/spawn_zone.h"
#include "game/ui/cd_button.h"
#include "game/ui/damage_popup.h"
#include "game/ui/dead_screen.h"
#include "game/ui/level_tally.h"
#include "game/ui/health_indicator.h"
#include "game/ui/in_game_popup.h"
#include "game/ui/indicator.h"
#include "game/ui/popup_info.h"
#include "game/ui/save_notice.h"
#include "game/ui/sounder.h"

namespace wh {

void RegisterGameTypes() {
  Registry::Register<Loading>("Loading");
  Registry::Register<MonoPull>("MonoPull");
  Registry::Register<ADManager>("ADManager");
  Registry::Register<EmailManager>("EmailManager");
  Registry::Register<MoreGameManager>("MoreGameManager");
  Registry::Register<PolicyManager>("PolicyManager");
  Registry::Register<ZhuxiaoManager>("ZhuxiaoManager");
  Registry::Register<TimeGame>("TimeGame");
  Registry::Register<Sounder>("Sounder");
  Registry::Register<Indicator>("Indicator");
  Registry::Register<HealthIndicator>("HealthIndicator");
  Registry::Register<CD_Button>("CD_Button");
  Registry::Register<DamagePopup>("DamagePopup");
  Registry::Register<InGamePopup>("InGamePopup");
  Registry::Register<PopupInfo>("PopupInfo");
  Registry::Register<SaveNotice>("SaveNotice");
  Registry::Register<DeadScreen>("DeadScreen");
  Registry::Register<LevelTally>("LevelTally");
  Registry::Register<MainConroller>("MainConroller");
  Registry::Register<BotController>("BotController");
  Registry::Register<AntController>("AntController");
  Registry::Register<SpawnLocations>("SpawnLocations");
  Registry::Register<SpawnZone>("SpawnZone");
  Registry::Register<LayerFinder>("LayerFinder");
  Registry::Register<TaskController>("TaskController");
  Registry::Register<PlayerController>("PlayerController");
  Registry::Register<PlayerGroundChecker>("PlayerGroundChecker");
  Registry::Register<FollowCamera>("FollowCamera");
  Registry::Register<HeightSlider>("HeightSlider");
  Registry::Register<PlayerStartPosition>("PlayerStartPosition");
  Registry::Register<InterractableSercher>("InterractableSercher");
  Registry::Register<EnemiesInterractibleSercher>("EnemiesInterractibleSercher");
  Registry::Register<Food>("Food");
  Registry::Register<water_barrel>("water_barrel");
  Registry::Register<Sleep>("Sleep");
  Registry::Register<NPCBehaviour>("NPCBehaviour");
  Registry::Register<NPCAutoBattleRange>("NPCAutoBattleRange");
  Registry::Register<AnimationEventRef>("AnimationEventRef");
  Registry::Register<Ally>("Ally");
  Registry::Register<AllyController>("AllyController");
  Registry::Register<allyScript>("allyScript");
  Registry::Register<neutralToAlly>("neutralToAlly");

  // Animator state callbacks named by data/animators.
  StateBehaviours::Register<MotionSpeedSMB>("MotionSpeedSMB");
  StateBehaviours::Register<NPCAttackSMB>("NPCAttackSMB");
}

void RegisterAllTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  RegisterGameTypes();
}

}  // namespace wh
