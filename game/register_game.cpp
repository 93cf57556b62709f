/*
 * Enters the game's component types and animator state callbacks under text names, and names the
 * map's spawn layers. RegisterAllTypes is the full sequence: six engine modules, then the game's
 * own types, then the layer names. RegisterGameTypes is a flat run of calls, one per type, so
 * nothing in it takes effect until it is called, and that has to happen before a scene is loaded.
 */
#include "game/register_game.h"

#include "engine/animation/register_animation.h"
#include "engine/animation/state_behaviour.h"
#include "engine/audio/audio_source.h"
#include "engine/core/demo_ticker.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/register_physics.h"
#include "engine/render/render_types.h"
#include "engine/ui/register_ui.h"
#include "game/allies/ally.h"
#include "game/allies/ally_controller.h"
#include "game/allies/ally_script.h"
#include "game/allies/neutral_to_ally.h"
#include "game/autopilot/autopilot.h"
#include "game/bridge/ad_controls.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/desktop_host_screens.h"
#include "game/bridge/email_manager.h"
#include "game/bridge/more_game_manager.h"
#include "game/bridge/policy_manager.h"
#include "game/bridge/time_game.h"
#include "game/bridge/zhuxiao_manager.h"
#include "game/core/loading.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/creatures/animation_event_ref.h"
#include "game/creatures/editor_npc_ranges.h"
#include "game/creatures/flying_neutral_controller.h"
#include "game/creatures/follwing_animals.h"
#include "game/creatures/idle_animal.h"
#include "game/creatures/motion_speed_smb.h"
#include "game/creatures/npc_attack_smb.h"
#include "game/creatures/npc_auto_battle_range.h"
#include "game/creatures/npc_behaviour.h"
#include "game/creatures/npc_dance.h"
#include "game/creatures/npc_dont_move.h"
#include "game/creatures/npc_jump.h"
#include "game/menu/cross_promo_banner.h"
#include "game/menu/earn_button.h"
#include "game/menu/first_script.h"
#include "game/menu/lvl_button.h"
#include "game/menu/menu_controller.h"
#include "game/menu/rate_us_data.h"
#include "game/menu/reward_spin_script.h"
#include "game/menu/reward_spin_ui_handler.h"
#include "game/menu/spin_wheel.h"
#include "game/menu/url_button.h"
#include "game/menu/urls_manager.h"
#include "game/missions/achievement_attribute.h"
#include "game/missions/achievement_controller.h"
#include "game/missions/achievement_quest_find.h"
#include "game/missions/bring_object_to_base.h"
#include "game/missions/mission_box.h"
#include "game/missions/mission_points.h"
#include "game/missions/mission_rules.h"
#include "game/missions/quest_controll.h"
#include "game/missions/quest_giver_ui.h"
#include "game/missions/quest_item.h"
#include "game/missions/task_aux_script.h"
#include "game/missions/task_controller.h"
#include "game/missions/task_giver.h"
#include "game/missions/task_giver_controller.h"
#include "game/missions/task_giver_windows.h"
#include "game/missions/timer.h"
#include "game/missions/tutorial_controller.h"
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
#include "game/spawning/confine_bot.h"
#include "game/spawning/cull_distances.h"
#include "game/spawning/destroy_if_level_doesnt_match.h"
#include "game/spawning/layer_finder.h"
#include "game/spawning/set_obj_active_on_level.h"
#include "game/spawning/spawn_locations.h"
#include "game/spawning/spawn_zone.h"
#include "game/ui/cd_button.h"
#include "game/ui/damage_popup.h"
#include "game/ui/dead_screen.h"
#include "game/ui/health_indicator.h"
#include "game/ui/in_game_popup.h"
#include "game/ui/indicator.h"
#include "game/ui/level_tally.h"
#include "game/ui/loose_scrin.h"
#include "game/ui/popup_info.h"
#include "game/ui/radar.h"
#include "game/ui/save_notice.h"
#include "game/ui/sounder.h"
#include "game/ui/statistic_box.h"
#include "game/ui/test_ui.h"
#include "game/ui/upgrade_box.h"
#include "game/ui/upgrade_item.h"
#include "game/ui/win_screen.h"
#include "game/world/lights_blink.h"
#include "game/world/player_clouds.h"
#include "game/world/position_camera_in_base.h"
#include "game/world/rotate.h"
#include "game/world/set_day_time.h"

namespace wh {

void RegisterGameTypes() {
  // Passes the address of the check and does not call it here.
  AddSceneRule(&CheckMissionsCanBeWon);
  // A new component type needs its header included above and a line in this list. The compiler
  // checks the type between the angle brackets but not the text beside it, so a misspelt name
  // still builds. Each text here matches its class name letter for letter, odd spellings included;
  // correcting one alone would part it from data that uses the old name.
  Registry::Register<Loading>("Loading");
  Registry::Register<Autopilot>("Autopilot");
  Registry::Register<MonoPull>("MonoPull");
  Registry::Register<ADManager>("ADManager");
  Registry::Register<AdControls>("AdControls");
  Registry::Register<DesktopHostScreens>("DesktopHostScreens");
  Registry::Register<EmailManager>("EmailManager");
  Registry::Register<MoreGameManager>("MoreGameManager");
  Registry::Register<PolicyManager>("PolicyManager");
  Registry::Register<ZhuxiaoManager>("ZhuxiaoManager");
  Registry::Register<TimeGame>("TimeGame");
  // PlayerController::PlaySound reaches this through Sounder::Instance and stays silent when there
  // is none.
  Registry::Register<Sounder>("Sounder");
  Registry::Register<Indicator>("Indicator");
  Registry::Register<HealthIndicator>("HealthIndicator");
  Registry::Register<CD_Button>("CD_Button");
  Registry::Register<DamagePopup>("DamagePopup");
  Registry::Register<InGamePopup>("InGamePopup");
  Registry::Register<PopupInfo>("PopupInfo");
  Registry::Register<Radar>("Radar");
  Registry::Register<SaveNotice>("SaveNotice");
  Registry::Register<DeadScreen>("DeadScreen");
  Registry::Register<LevelTally>("LevelTally");
  Registry::Register<UpgradeBox>("UpgradeBox");
  Registry::Register<UpgradeItem>("UpgradeItem");
  Registry::Register<TestUI>("TestUI");
  // Vlog and InfoWindow have no header named after them in the includes above; their declarations
  // come in through one of the others.
  Registry::Register<Vlog>("Vlog");
  Registry::Register<InfoWindow>("InfoWindow");
  // The player, the sleeping places and ConfineBot reach this through MainConroller::Instance()
  // and test the result, so their code copes with a scene that has none.
  Registry::Register<MainConroller>("MainConroller");
  // The two spawners share the behaviour and described members of CreatureSpawner, but each is a
  // type with its own name and its own Instance. That lets code ask for the main spawner without
  // getting the second one. The shared base has no entry in this list.
  Registry::Register<BotController>("BotController");
  Registry::Register<AntController>("AntController");
  Registry::Register<SpawnLocations>("SpawnLocations");
  Registry::Register<SpawnZone>("SpawnZone");
  Registry::Register<LayerFinder>("LayerFinder");
  Registry::Register<SetObjActiveOnLevel>("SetObjActiveOnLevel");
  Registry::Register<DestroyIfLevelDoesntMatch>("DestroyIfLevelDoesntMatch");
  Registry::Register<CullDistances>("CullDistances");
  // Stands ahead of Food and NPCBehaviour, which it looks up on its own object. That order does no
  // harm, because the lookup happens in Wake, once the scene is running and this list is complete.
  Registry::Register<ConfineBot>("ConfineBot");
  // Reached through the task_controller of MainConroller: ConfineBot reports eaten food to it and
  // the player reports a finished sleep.
  Registry::Register<TaskController>("TaskController");
  Registry::Register<TutorialController>("TutorialController");
  Registry::Register<MissionBox>("MissionBox");
  Registry::Register<Timer>("Timer");
  Registry::Register<BringObjectToBase>("BringObjectToBase");
  Registry::Register<TaskAuxScript>("TaskAuxScript");
  Registry::Register<MissionPoints>("MissionPoints");
  Registry::Register<TaskGiverController>("TaskGiverController");
  Registry::Register<TaskGiverWindows>("TaskGiverWindows");
  Registry::Register<TaskGiver>("TaskGiver");
  Registry::Register<QuestControll>("QuestControll");
  Registry::Register<QuestGiverUi>("QuestGiverUi");
  Registry::Register<QuestItem>("QuestItem");
  Registry::Register<AchievementController>("AchievementController");
  Registry::Register<AchievementAttribute>("AchievementAttribute");
  Registry::Register<AchievementQuestFind>("AchievementQuestFind");
  Registry::Register<WinScreen>("WinScreen");
  Registry::Register<StatisticBox>("StatisticBox");
  Registry::Register<LooseScrin>("LooseScrin");
  // The members that go with this name are listed in PlayerController::Describe, so a new member
  // is added there and this line stays as it is.
  Registry::Register<PlayerController>("PlayerController");
  Registry::Register<PlayerGroundChecker>("PlayerGroundChecker");
  Registry::Register<FollowCamera>("FollowCamera");
  Registry::Register<HeightSlider>("HeightSlider");
  // A scene can hold several of these, one per mission level. Each compares its own levelNumber on
  // start, and those that do not match leave the player alone.
  Registry::Register<PlayerStartPosition>("PlayerStartPosition");
  Registry::Register<InterractableSercher>("InterractableSercher");
  Registry::Register<EnemiesInterractibleSercher>("EnemiesInterractibleSercher");
  Registry::Register<Food>("Food");
  // The text follows the lower case of the class name, as it does for allyScript and neutralToAlly
  // further down.
  Registry::Register<water_barrel>("water_barrel");
  // Sleep declares no Describe of its own, having no members to list, but it still needs an entry
  // to be known by name.
  Registry::Register<Sleep>("Sleep");
  Registry::Register<NPCBehaviour>("NPCBehaviour");
  Registry::Register<NPCAutoBattleRange>("NPCAutoBattleRange");
  Registry::Register<AnimationEventRef>("AnimationEventRef");
  Registry::Register<FlyingNeutralController>("FlyingNeutralController");
  Registry::Register<FollwingAnimals>("FollwingAnimals");
  Registry::Register<IdleAnimal>("IdleAnimal");
  Registry::Register<NPCDance>("NPCDance");
  Registry::Register<NPCDontMove>("NPCDontMove");
  Registry::Register<NPCJump>("NPCJump");
  Registry::Register<EditorNPC_ranges>("EditorNPC_ranges");
  Registry::Register<Ally>("Ally");
  Registry::Register<FirstScript>("FirstScript");
  Registry::Register<LvlButton>("LvlButton");
  Registry::Register<MenuController>("MenuController");
  Registry::Register<RewardSpinScript>("RewardSpinScript");
  Registry::Register<RewardSpinUIHandler>("RewardSpinUIHandler");
  Registry::Register<SpinWheel>("SpinWheel");
  Registry::Register<EarnButton>("EarnButton");
  Registry::Register<CrossPromoBanner>("CrossPromoBanner");
  Registry::Register<URLButton>("URLButton");
  Registry::Register<URLsManager>("URLsManager");
  Registry::Register<RateUsData>("RateUsData");
  Registry::Register<SetDayTime>("SetDayTime");
  Registry::Register<LightsBlink>("LightsBlink");
  Registry::Register<PlayerClouds>("PlayerClouds");
  Registry::Register<Rotate>("Rotate");
  Registry::Register<PositionCameraInBase>("PositionCameraInBase");
  Registry::Register<AllyController>("AllyController");
  Registry::Register<allyScript>("allyScript");
  Registry::Register<neutralToAlly>("neutralToAlly");

  // Animator state callbacks named by data/animators.
  StateBehaviours::Register<MotionSpeedSMB>("MotionSpeedSMB");
  // These two go to StateBehaviours and not to Registry, so a new state callback belongs here and
  // a new component in the list above.
  StateBehaviours::Register<NPCAttackSMB>("NPCAttackSMB");
}

void NameMapLayers() {
  // One spawn layer per area of the map, and the critters' burrows (docs/map.md).
  const char* names[] = {"Meadow", "Grassland", "Woods", "Lake", "Hills", "Marsh", "Burrows"};
  // The place in the array decides the layer: index 0 makes Meadow layer 20, index 3 makes Lake 23
  // and index 6 makes Burrows 26. Inserting a name in the middle therefore shifts the ones after
  // it away from the layers that scenes already use. The bound of 7 is written by hand and must
  // equal the length of the array: an eighth name would be left out, and with only six the loop
  // would read past the end.
  for (int i = 0; i < 7; ++i) Layers::SetName(20 + i, names[i]);
}

void RegisterAllTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  // Calling this function alone gives neither the engine modules' types nor the layer names, so a
  // run that loads the game's scenes goes through RegisterAllTypes.
  RegisterGameTypes();
  // Layer names are not types, but they are set in the same pass so that they are in place when
  // scene data refers to them.
  NameMapLayers();
}

}  // namespace wh
