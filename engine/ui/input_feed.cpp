/*
 * Routes each input event to the input state, the UI or the engine by its kind. FeedInputEvent
 * adds recording on top of ApplyInputEvent, which can be called alone to apply an event without
 * noting it here.
 */
#include "engine/ui/input_feed.h"

#include "engine/core/input.h"
#include "engine/core/input_recorder.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"

namespace wh {

void ApplyInputEvent(const InputEvent& event, Input& input, UiSystem& ui) {
  using Kind = InputEvent::Kind;
  // The kind decides how the shared fields are read: text may be a key, typed characters or an
  // object path, and down is a key's state or the pause state.
  switch (event.kind) {
    case Kind::Key:
      input.SetKey(event.text, event.down);
      return;
    case Kind::Stick:
      input.SetStick(event.axes);
      return;
    case Kind::Controller:
      input.SetController(event.axes);
      return;
    case Kind::PointerDown:
      ui.PointerDown(event.pointer, event.axes);
      return;
    case Kind::PointerMove:
      ui.PointerMove(event.pointer, event.axes);
      return;
    case Kind::PointerUp:
      ui.PointerUp(event.pointer, event.axes);
      return;
    case Kind::Text:
      ui.TypeText(event.text);
      return;
    case Kind::EditKey:
      ui.EditKey(event.text);
      return;
    case Kind::Click:
      // The path is looked up when the event is applied, so the object must exist by then.
      if (Object* object = ui.GetEngine().FindPath(event.text)) {
        ui.Click(*object);
      } else {
        Log::Info("replayed click on {}: no such object", event.text);
      }
      return;
    case Kind::Host:
      ui.GetEngine().PostHostMessage(event.text, event.method, event.arg);
      return;
    case Kind::Pause:
      ui.GetEngine().SetAppPaused(event.down);
      return;
  }
}

void FeedInputEvent(const InputEvent& event, Input& input, UiSystem& ui) {
  // Host messages and pauses are noted by the engine itself, whoever sends them.
  bool engine_notes = event.kind == InputEvent::Kind::Host || event.kind == InputEvent::Kind::Pause;
  // Noted before it is applied, so anything noted while the event takes effect comes after it.
  if (InputRecorder* recorder = ui.GetEngine().Recorder(); recorder && !engine_notes) recorder->Note(event);
  ApplyInputEvent(event, input, ui);
}

}  // namespace wh
