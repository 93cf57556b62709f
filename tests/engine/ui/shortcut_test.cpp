/*
 * Drives key shortcuts through whole engine frames and calls the panel switch by method name
 * through the type registry, as data-driven callers would. Key state goes into Input, RunFrame
 * lets the UI act on it, and click counters show the outcome.
 */
#include "engine/core/type_registry.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/panel_switch.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

class Shortcuts : public UiFixture {
 protected:
  // RunFrame reaches the UI only while it is registered. It is taken out again in the destructor
  // because the base fixture destroys `ui` before `engine`.
  Shortcuts() { engine.AddSystem(ui); }
  ~Shortcuts() override { engine.RemoveSystem(ui); }
  // The second frame lets the release register, so the next call starts with a fresh down edge.
  void Press(const std::string& key) {
    engine.GetInput().SetKey(key, true);
    engine.RunFrame(1 / 60.f);
    engine.GetInput().SetKey(key, false);
    engine.RunFrame(1 / 60.f);
  }
};

TEST_F(Shortcuts, AKeyPressesItsControlOncePerPressAndOnlyWhenAPointerCould) {
  Object& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = MakeButton("Attack", canvas, {100, 100}, {80, 80}, clicks);
  button.GetObject().AddComponent<KeyShortcut>().key = "J";

  Press("J");
  EXPECT_EQ(clicks, 1);
  engine.GetInput().SetKey("J", true);
  for (int i = 0; i < 5; ++i) engine.RunFrame(1 / 60.f);
  engine.GetInput().SetKey("J", false);
  EXPECT_EQ(clicks, 2) << "holding the key is one press";

  button.interactable = false;
  Press("J");
  EXPECT_EQ(clicks, 2) << "a control that refuses the pointer refuses its key";
  button.interactable = true;
  int covered_clicks = 0;
  // A later sibling over 0..400 hides the button's centre at (140, 140).
  MakeButton("Panel", canvas, {0, 0}, {400, 400}, covered_clicks);
  Press("J");
  EXPECT_EQ(clicks, 2) << "a covered control cannot be pressed";
  EXPECT_EQ(covered_clicks, 0) << "and the key does not press what covers it";
}

TEST_F(Shortcuts, PanelSwitchShowsHidesAndTogglesItsPanel) {
  Object& canvas = MakeCanvas();
  Object& panel = MakeElement("PausePanel", canvas, {0, 0}, {100, 100});
  panel.SetActive(false);
  auto& panel_switch = canvas.AddComponent<PanelSwitch>();
  panel_switch.panel = &panel;
  const TypeInfo& type = panel_switch.Type();
  type.FindMethod("Show")->invoke(panel_switch, Json::array());
  EXPECT_TRUE(panel.ActiveSelf());
  type.FindMethod("Toggle")->invoke(panel_switch, Json::array());
  EXPECT_FALSE(panel.ActiveSelf());
  type.FindMethod("Toggle")->invoke(panel_switch, Json::array());
  // The second Toggle showed the panel again, so Hide has something to hide.
  type.FindMethod("Hide")->invoke(panel_switch, Json::array());
  EXPECT_FALSE(panel.ActiveSelf());
}

}  // namespace
}  // namespace wh::test
