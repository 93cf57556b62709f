/*
 * Answers the game's host calls on the desktop, chosen by method name in Deliver. Visibility
 * requests get a message posted back to the object and method named in the call, and page requests
 * go to the browser. Videos and erasure go through one shared set of screens, made on first need,
 * which finish the work later by running a callback.
 */
#include "game/bridge/desktop_host.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/bridge/bridge_settings.h"
#include "game/bridge/reward_call_back_scripts.h"
#include "game/core/loading.h"
#include "game/core/settings_file.h"
#include "game/core/static_data.h"

namespace wh {

DesktopHostSettings DesktopHostSettings::Read(const std::string& data_dir) {
  SettingsFile file(data_dir, "desktop_host");
  DesktopHostSettings settings;
  settings.mail_user = file.Text("mail_user", settings.mail_user);
  settings.policy_url = file.Text("policy_url", settings.policy_url);
  settings.more_games_url = file.Text("more_games_url", settings.more_games_url);
  const float seconds = file.Number("video_seconds", settings.video_seconds);
  // NaN fails both comparisons, so it takes the default as well; 60 is accepted, while 0 and 61
  // leave the 3 s in place.
  if (seconds > 0 && seconds <= 60) {
    settings.video_seconds = seconds;
  } else {
    Log::Info("desktop host settings: video_seconds {} is not 0 to 60 seconds; {} s is used", seconds,
              settings.video_seconds);
  }
  return settings;
}

DesktopHost::DesktopHost(Engine& engine)
    : engine_(engine), settings_(DesktopHostSettings::Read(engine.Config().data_dir)) {}

// Gives null when the prefab does not load or holds no DesktopHostScreens, so callers must check.
// After a failure screens_ stays unset and the next call tries again.
DesktopHostScreens* DesktopHost::Screens() {
  if (screens_) return screens_.Get();
  try {
    Object& root = engine_.CreateObject("DesktopHost");
    root.SurviveSceneSwitch();
    try {
      engine_.InstantiatePrefab("desktop_host", &root);
    } catch (const LoadError&) {
      // The root already survives scene loads, so without this each failed try would leave another
      // empty object behind.
      engine_.DestroyImmediate(root);
      throw;
    }
    screens_ = root.GetComponentInChildren<DesktopHostScreens>(true);
  } catch (const LoadError& e) {
    Log::Error("desktop host: {}", e.what());
  }
  return screens_.Get();
}

void DesktopHost::Answer(const HostCall& call, const std::string& value) {
  // The first two arguments are the return address; without both there is nowhere to send an
  // answer. The third, the offered value, is not used here.
  if (call.args.size() < 2) return;
  engine_.PostHostMessage(call.args[0], call.args[1], value);
}

void DesktopHost::EraseEverything() {
  Preferences& store = StaticData::Store();
  store.DeleteAll();
  store.Flush();
  StaticData::UsePreferences(store);  // the progress in memory goes too, so nothing writes it back
  // Rewards still waiting belong to the erased progress; a later report must not run them.
  RewardCallBackScripts::MyRewardCallBack.clear();
  Log::Info("desktop host: every saved value was erased");
  Loading::LoadLevel("menu");
}

// False means that the call was not carried out: an unknown method, screens that could not be
// made, or a page that did not open.
bool DesktopHost::Deliver(const HostCall& call) {
  const std::string& m = call.method;
  if (m == "ShowVideo") {
    DesktopHostScreens* screens = Screens();
    if (!screens) return false;
    Engine& engine = engine_;
    // PlayVideo ignores a request while a video runs, yet the call still counts as delivered: the
    // one report at the end runs every pending reward action, including those added during the
    // video. The callback holds the engine, not this host.
    screens->PlayVideo(settings_.video_seconds,
                       [&engine] { engine.PostHostMessage("ShowADManager", "RewardCallBack", ""); });
    return true;
  }
  if (m == "SetEmail") {
    // "-1" makes HostMenuItem::Answer hide the item. The domain is left off because EmailManager
    // appends its own.
    Answer(call, settings_.mail_user.empty() ? "-1" : settings_.mail_user);
  } else if (m == "SetPolicy") {
    // Any answer but "-1" keeps the item shown; "1" carries no further meaning to it.
    Answer(call, settings_.policy_url.empty() ? "-1" : "1");
  } else if (m == "SetMoreGame") {
    Answer(call, settings_.more_games_url.empty() ? "-1" : "1");
  } else if (m == "SetZhuxiao") {
    Answer(call, "1");
  } else if (m == "Policy") {
    return engine_.OpenURL(settings_.policy_url);
  } else if (m == "MoreGame") {
    return engine_.OpenURL(settings_.more_games_url);
  } else if (m == "Zhuxiao" || m == "CleanPackageData") {
    DesktopHostScreens* screens = Screens();
    if (!screens) return false;
    const std::string question = m == "Zhuxiao" ? "注销账号：本机上的全部进度将被删除，无法恢复。确定吗？"
                                                : "清除数据：本机上的全部进度将被删除，无法恢复。确定吗？";
    const std::string mail =
        settings_.mail_user.empty() ? "" : settings_.mail_user + BridgeSettings::Get().mail_domain;
    // Nothing is erased until Yes runs the callback, which holds this host, so the host must
    // outlive the question. Data clearing passes an empty address, which hides the contact
    // control.
    screens->Ask(
        question, [this] { EraseEverything(); }, m == "Zhuxiao" ? mail : "");
  } else if (m == "Exit") {
    engine_.Quit();
  } else if (m == "ShowYS" || m == "ShowPause" || m == "ShowStartGame" || m == "ShowDie" || m == "ShowCtrl" ||
             m == "Time") {
    Log::Info("desktop host: no advertisement on the desktop ({})", m);
  } else {
    Log::Info("desktop host: no answer for {}", m);
    return false;
  }
  return true;
}

}  // namespace wh
