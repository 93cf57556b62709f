/*
 * Passes the game's advertisement, clean-up and exit requests to the host as named calls, and
 * converts between seconds and local times. The one instance is made on first use and outlives
 * scene switches. A rewarded video takes two steps: SetAction queues an action with its owner and
 * asks the host for the video, and a RewardCallBack message arriving later hands over to
 * RewardCallBackScripts.
 */
#include "game/bridge/ad_manager.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/type_registry.h"
#include "game/bridge/reward_call_back_scripts.h"

namespace wh {

void ADManager::Describe(TypeBuilder<ADManager>& t) {
  t.Bind("ShowYS", &ADManager::ShowYS)
      .Bind("ShowPause", &ADManager::ShowPause)
      .Bind("ShowStartGame", &ADManager::ShowStartGame)
      .Bind("ShowDie", &ADManager::ShowDie)
      .Bind("ShowCtrl", &ADManager::ShowCtrl)
      .Bind("CleanPackageData", &ADManager::CleanPackageData)
      .Bind("ExitGame", &ADManager::ExitGame)
      .Receive("RewardCallBack", &ADManager::RewardCallBack);
}

ADManager& ADManager::instance() {
  Engine& engine = Engine::Current();
  if (ADManager* found = SceneInstance<ADManager>::Find(engine)) return *found;
  Object& object = engine.CreateObject("ShowADManager");
  // Kept from the start, not only once it starts: a scene switch in the frame of the first use (a menu
  // button that shows an advertisement and loads the level) would otherwise remove it.
  object.SurviveSceneSwitch();
  return object.AddComponent<ADManager>();
}

void ADManager::OnStart() { Log::Info("不可删除单例广告类生成完毕"); }

void ADManager::ShowYS() {
  ShowAD("ShowYS");
  Log::Info("原生调用成功");
}

void ADManager::ShowPause() {
  ShowAD("ShowPause");
  Log::Info("ShowPause调用成功");
}

void ADManager::ShowStartGame() {
  ShowAD("ShowStartGame");
  Log::Info("ShowStartGame调用成功");
}

void ADManager::ShowDie() {
  ShowAD("ShowDie");
  Log::Info("ShowDie调用成功");
}

void ADManager::ShowCtrl() {
  ShowAD("ShowCtrl");
  Log::Info("ShowCtrl调用成功");
}

void ADManager::CleanPackageData() { ShowAD("CleanPackageData"); }

void ADManager::ExitGame() {
  // The host is sent Exit here, not the method's own name as in the Show calls above.
  ShowAD("Exit");
  Log::Info("退出游戏调用成功");
}

void ADManager::SetAction(std::function<void()> action, Ref<Component> owner) {
  // Queued before the video is asked for, so a reward that arrives during the host call already
  // finds its action.
  RewardCallBackScripts::MyRewardCallBack.push_back({std::move(action), owner});
  ShowVideo("ShowVideo", "", "");
}

// The message's text is not read; its arrival alone triggers Invoke.
void ADManager::RewardCallBack(std::string) { RewardCallBackScripts::Invoke(); }

// The host records every call, also one that fails, and never throws into the game.
void ADManager::ShowAD(const std::string& method) { GetEngine().GetHost().Call(method); }

void ADManager::ShowAD(const std::string& method, const std::string& arg) {
  Log::Info("{}", method);
  GetEngine().GetHost().Call(method, {arg});
}

// The two unnamed strings are dropped: the host gets the method name alone.
void ADManager::ShowVideo(const std::string& method, const std::string&, const std::string&) {
  GetEngine().GetHost().Call(method);
  Log::Info("{}激励调用成功", method);
}

void ADManager::ShowVideo(const std::string& method, const std::string&, const std::string&,
                          const std::string& arg) {
  GetEngine().GetHost().Call(method, {arg});
  Log::Info("{}激励调用成功", method);
}

int32_t ADManager::GetTimeStamp(LocalTime time) {
  using namespace std::chrono;
  // Counts from 08:00 on 1 January 1970, the epoch as a clock eight hours ahead of UTC shows it,
  // whatever the machine's zone: 08:00:10 that day gives 10.
  const LocalTime start = local_days{year{1970} / January / 1} + hours{8};
  double seconds = duration<double>(time - start).count();
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  double rounded = std::nearbyint(seconds);  // the default rounding mode: half to even
  // Clamped before the cast, since converting a double outside the int range is undefined.
  if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

ADManager::LocalTime ADManager::GetDateTime(int64_t seconds) {
  using namespace std::chrono;
  // The zone's offset at the epoch, as the clock read then; later offset changes are not applied.
  std::time_t epoch = 0;
  // The date is read along with the hour, because zones behind UTC still had 31 December 1969 at
  // the epoch. One hour ahead of UTC, 90 seconds gives 01:01:30 on 1 January 1970.
  std::tm local{};
  localtime_r(&epoch, &local);
  local_seconds epoch_local = local_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday} +
                              hours{local.tm_hour} + minutes{local.tm_min} +
                              std::chrono::seconds{local.tm_sec};
  return epoch_local + std::chrono::seconds{seconds};
}

std::optional<ADManager::LocalTime> ADManager::GetDateTime(const std::string& seconds) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
  // The whole string must be a number: an empty one, "12x" or "+12" gives no time.
  if (error != std::errc() || end != seconds.data() + seconds.size()) return std::nullopt;
  constexpr int64_t kTicksPerSecond = Ticks::period::den;
  // Seconds whose tick count would not fit in 64 bits are refused before a time is built from
  // them.
  if (value > INT64_MAX / kTicksPerSecond || value < INT64_MIN / kTicksPerSecond) return std::nullopt;
  return GetDateTime(value);
}

}  // namespace wh
