/*
 * Feeds hand-built SDL events to SdlInput and checks what comes out on its two sides: keys and
 * axes in Input, presses and text in the UI system. The helpers fill in just the event fields a
 * test needs, over a zeroed event. Key edges are read after BeginFrame, which gathers the events
 * handled since the previous frame, while pointer presses, text and stick axes are checked
 * straight after Handle.
 */
#include "engine/ui/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/input_field.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

SDL_Event Key(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

// The `which` value tells a real mouse, the default here, from the mouse events SDL makes out of
// touches, marked SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Stick values cover the whole signed 16-bit range, -32768 to 32767, and `pad` keeps several
// controllers apart.
SDL_Event PadAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

SDL_Event PadButton(SDL_JoystickID pad, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

SDL_Event PadRemoved(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

class Devices : public UiFixture {
 protected:
  // Must stay above `sdl`: members are initialised in the order they are declared, and `sdl` is
  // built from this reference.
  Input& input = engine.GetInput();
  SdlInput sdl{input, ui};
};

TEST_F(Devices, KeysArriveUnderSdlNamesWithFrameEdges) {
  for (SDL_Keycode key : {SDLK_a, SDLK_SPACE, SDLK_ESCAPE, SDLK_LEFT, SDLK_t}) sdl.Handle(Key(key, true));
  input.BeginFrame();
  for (const char* name : {"A", "Space", "Escape", "Left", "T"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(input.GetKey(name));
    EXPECT_TRUE(input.GetKeyDown(name));
  }
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);  // A and Left both steer left; they do not add up
  sdl.Handle(Key(SDLK_t, false));
  sdl.Handle(Key(SDLK_AC_BACK, true));  // Android's back key
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp("T"));
  EXPECT_FALSE(input.GetKey("T"));
  // A is still held, but its down edge lasted for one frame only.
  EXPECT_FALSE(input.GetKeyDown("A"));
  EXPECT_EQ(SdlInput::KeyName(SDLK_AC_BACK), "Escape");
}

TEST_F(Devices, MouseAndTouchPressButtonsInScreenPixels) {
  Object& canvas = MakeCanvas();
  int clicks = 0;
  MakeButton("Button", canvas, {600, 300}, {80, 40}, clicks);
  // The window is half the drawable size (a high-density display): window (320, 160) is pixel (640, 320).
  sdl.SetWindowSize({640, 360});
  sdl.Handle(MouseButton(true, 320, 160));
  sdl.Handle(MouseButton(false, 320, 160));
  EXPECT_EQ(clicks, 1);
  // Touches come as fractions of the window.
  sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.45f));
  sdl.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.45f));
  EXPECT_EQ(clicks, 2);
  // SDL repeats touches as mouse events; they must not press a second time.
  sdl.Handle(MouseButton(true, 320, 160, SDL_TOUCH_MOUSEID));
  sdl.Handle(MouseButton(false, 320, 160, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Devices, TypedTextAndEditingKeysReachTheFocusedField) {
  Object& canvas = MakeCanvas();
  InputField& field = MakeElement("Field", canvas, {0, 0}, {100, 30}).AddComponent<InputField>();
  // The field takes text only once it has focus, and this press gives it.
  ui.PointerDown(kMousePointer, {5, 5});
  ui.PointerUp(kMousePointer, {5, 5});
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "关卡");
  sdl.Handle(text);
  // Each of the two characters is three bytes in UTF-8, so backspace has to remove a whole
  // character, not one byte.
  sdl.Handle(Key(SDLK_BACKSPACE, true));
  EXPECT_EQ(field.Text(), "关");
  sdl.Handle(Key(SDLK_RETURN, true));
  EXPECT_EQ(ui.FocusedField(), nullptr);
}

TEST_F(Devices, ControllerStickFeedsTheAxesPastADeadZone) {
  // 6000 / 32767 is about 0.18, which lies inside the dead zone.
  sdl.Handle(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 6000));  // resting drift
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  sdl.Handle(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  sdl.Handle(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768));  // SDL's y grows downwards
  // Full right and full up together are cut back to length 1, so each axis reads about 0.707 and a
  // diagonal is no faster than a straight push.
  EXPECT_NEAR(input.GetAxis("Horizontal"), std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(input.GetAxis("Vertical"), std::sqrt(0.5f), 1e-4f);
  sdl.Handle(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 0));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
  // Half way out of the dead zone is half way up the axis.
  glm::vec2 half = SdlInput::StickAxes(static_cast<int>(32767 * 0.62f), 0);
  // With a linear rise to 1 at full travel, 0.5 at 0.62 puts the dead zone's edge at 0.24: (0.62 -
  // 0.24) / (1 - 0.24) = 0.5.
  EXPECT_NEAR(half.x, 0.5f, 1e-3f);

  // Another pad resting does not take over; unplugging the moving pad stops the axes.
  sdl.Handle(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 100));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  sdl.Handle(PadRemoved(3));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(Devices, ControllerButtonsAreKeysAndUnpluggingReleasesThem) {
  sdl.Handle(PadButton(1, SDL_CONTROLLER_BUTTON_A, true));
  sdl.Handle(PadButton(1, SDL_CONTROLLER_BUTTON_BACK, true));
  sdl.Handle(PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  // The trigger is an axis but acts as a key: 20000, about 0.61 of its travel, already counts as
  // pressed.
  sdl.Handle(PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown("Pad A"));
  EXPECT_TRUE(input.GetKeyDown("Escape"));
  EXPECT_TRUE(input.GetKey("Pad RT"));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  sdl.Handle(PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 25000));  // still pressed: no new edge
  sdl.Handle(PadButton(1, SDL_CONTROLLER_BUTTON_A, false));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown("Pad RT"));
  EXPECT_TRUE(input.GetKeyUp("Pad A"));
  // Back, D-pad up and the trigger are still held here and no release event will come for them, so
  // removal has to let them go; the next BeginFrame then shows the up edge.
  sdl.Handle(PadRemoved(1));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp("Escape"));
  EXPECT_FALSE(input.GetKey("Pad RT"));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace wh::test
