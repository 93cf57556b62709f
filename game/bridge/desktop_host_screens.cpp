/*
 * Runs the video and confirmation screens, each with one stored callback. PlayVideo stores its
 * callback and starts a countdown routine that runs it at the end; Ask stores one that Yes runs
 * and No discards. Object references left unset in the prefab are skipped.
 */
#include "game/bridge/desktop_host_screens.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh {

void DesktopHostScreens::Describe(TypeBuilder<DesktopHostScreens>& t) {
  t.Field("video", &DesktopHostScreens::video)
      .Field("video_countdown", &DesktopHostScreens::video_countdown)
      .Field("confirm", &DesktopHostScreens::confirm)
      .Field("confirm_text", &DesktopHostScreens::confirm_text)
      .Field("contact", &DesktopHostScreens::contact)
      .Bind("Yes", &DesktopHostScreens::Yes)
      .Bind("No", &DesktopHostScreens::No)
      .Bind("Contact", &DesktopHostScreens::Contact);
}

void DesktopHostScreens::PlayVideo(float seconds, std::function<void()> done) {
  if (VideoPlaying()) {
    Log::Info("desktop host: a video is already playing");
    return;
  }
  video_done_ = std::move(done);
  // VideoPlaying reads this active state, so showing the object is also what turns away a second
  // request.
  if (video) video->SetActive(true);
  StartRoutine("cr_Video", cr_Video(seconds));
}

Routine DesktopHostScreens::cr_Video(float seconds) {
  // The last wait is cut to what is left: 2.5 s shows 3, 2, 1 and waits 1, 1 and 0.5 s.
  for (float left = seconds; left > 0; left -= 1) {
    if (video_countdown) video_countdown->text = std::to_string(static_cast<int>(std::ceil(left))) + " 秒";
    co_await WaitUnscaledSeconds{std::min(left, 1.0f)};
  }
  // Hidden before the callback runs, so VideoPlaying is already false for whatever the callback
  // does.
  if (video) video->SetActive(false);
  Log::Info("desktop host: the video ended");
  if (auto done = std::move(video_done_)) done();
}

void DesktopHostScreens::Ask(const std::string& question, std::function<void()> action,
                             std::string mail_address) {
  // A new question replaces the action of one still unanswered.
  confirmed_ = std::move(action);
  mail_address_ = std::move(mail_address);
  if (confirm_text) confirm_text->text = question;
  if (contact) contact->GetObject().SetActive(!mail_address_.empty());
  if (confirm) confirm->SetActive(true);
}

void DesktopHostScreens::Yes() {
  if (confirm) confirm->SetActive(false);
  // Run from a local, so an action that calls Ask again can assign confirmed_ without destroying
  // the function being executed.
  if (auto action = std::move(confirmed_)) action();
}

void DesktopHostScreens::No() {
  confirmed_ = nullptr;
  if (confirm) confirm->SetActive(false);
}

void DesktopHostScreens::Contact() {
  if (!mail_address_.empty()) GetEngine().OpenURL("mailto:" + mail_address_);
}

}  // namespace wh
