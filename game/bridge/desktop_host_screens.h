// What the desktop host shows inside the game window in place of the phone's host screens: a short,
// clearly labelled stand-in for a rewarded video that reports the reward when it ends, and a confirmation
// for erasing the player's data. It lives on data/prefabs/desktop_host.json, kept across scene loads.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class DesktopHostScreens : public Component {
 public:
  Ref<Object> video;                // the video stand-in, hidden until asked
  Ref<TextWidget> video_countdown;  // the seconds left
  Ref<Object> confirm;              // the confirmation, hidden until asked
  Ref<TextWidget> confirm_text;
  Ref<Button> contact;  // on the confirmation: mail to the support address, when there is one

  static void Describe(TypeBuilder<DesktopHostScreens>& t);

  // Shows the video stand-in for `seconds` of real time (the game may be paused), then calls `done`.
  void PlayVideo(float seconds, std::function<void()> done);
  bool VideoPlaying() const { return video && video->ActiveSelf(); }
  // Asks `question`; Yes runs `action`. `mail_address` (may be empty) is what the contact control writes to.
  void Ask(const std::string& question, std::function<void()> action, std::string mail_address);

  void Yes();
  void No();
  void Contact();

 private:
  Routine cr_Video(float seconds);

  std::function<void()> video_done_;
  std::function<void()> confirmed_;
  std::string mail_address_;
};

}  // namespace wh
