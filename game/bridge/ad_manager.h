// The game's side of the host activity's advertising bridge: calls for advertisements, rewarded videos,
// data clearing and exit, and the host's reward report. One instance for the whole program, on the
// object "ShowADManager", made on first use and kept across scene loads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class ADManager : public Component {
 public:
  // C#-style ticks of 100 ns, the resolution of the timestamp utilities.
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  using LocalTime = std::chrono::local_time<Ticks>;

  static void Describe(TypeBuilder<ADManager>& t);

  // The shared instance; made (with its object) on the first call.
  static ADManager& instance();

  void OnStart() override;

  void ShowYS();
  void ShowPause();
  void ShowStartGame();
  void ShowDie();
  void ShowCtrl();
  void CleanPackageData();
  void ExitGame();

  // Adds `action` to the pending reward callbacks, then asks the host for a rewarded video. With an
  // `owner`, the action is dropped if that component is gone when the reward arrives.
  void SetAction(std::function<void()> action, Ref<Component> owner = {});
  // The host's report that the video was watched: runs the pending callbacks.
  void RewardCallBack(std::string ignored);

  // General forms of the calls above.
  void ShowAD(const std::string& method);
  void ShowAD(const std::string& method, const std::string& arg);
  void ShowVideo(const std::string& method, const std::string& unused1, const std::string& unused2);
  void ShowVideo(const std::string& method, const std::string& unused1, const std::string& unused2,
                 const std::string& arg);

  // Seconds from 1970-01-01 08:00:00 to `time`, both read on a UTC+8 clock, rounded half to even.
  static int32_t GetTimeStamp(LocalTime time);
  // The Unix epoch in the device's local time zone, plus `seconds`.
  static LocalTime GetDateTime(int64_t seconds);
  // The same from decimal text; none when it is not a whole number of seconds that fits.
  static std::optional<LocalTime> GetDateTime(const std::string& seconds);
};

}  // namespace wh
