#include <gtest/gtest.h>

#include "engine/ui/text_widget.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

// Two buttons where B, the later sibling, overlaps A on x 150..200.
class Overlap : public UiFixture {
 protected:
  Overlap()
      : canvas(MakeCanvas()),
        a(MakeButton("A", canvas, {100, 100}, {100, 50}, a_clicks)),
        b(MakeButton("B", canvas, {150, 100}, {100, 50}, b_clicks)) {}
  int a_clicks = 0, b_clicks = 0;
  Object& canvas;
  Button& a;
  Button& b;
  const glm::vec2 kShared{175, 125};
};

TEST_F(Overlap, PressLandsOnTheLaterSiblingOnly) {
  Tap(kShared);
  EXPECT_EQ(a_clicks, 0);
  EXPECT_EQ(b_clicks, 1);
  Tap({120, 125});  // A's own part
  EXPECT_EQ(a_clicks, 1);
  EXPECT_EQ(b_clicks, 1);

  a.GetObject().SetSiblingIndex(1);  // now A is drawn last, on top
  Tap(kShared);
  EXPECT_EQ(a_clicks, 2);
  EXPECT_EQ(b_clicks, 1);
}

TEST_F(Overlap, HigherCanvasSortingOrderWinsOverSiblingOrder) {
  Object& top = MakeCanvas("Top", 5);
  int c_clicks = 0;
  MakeButton("C", top, {160, 110}, {10, 10}, c_clicks);
  // Made after the top canvas, this one would be on top at equal orders; its lower order puts it below.
  Object& low = MakeCanvas("Low", -1);
  int d_clicks = 0;
  MakeButton("D", low, {160, 110}, {10, 10}, d_clicks);
  Tap({165, 115});
  EXPECT_EQ(c_clicks, 1);
  EXPECT_EQ(d_clicks + b_clicks + a_clicks, 0);
  top.GetComponent<Canvas>()->SetEnabled(false);  // a disabled canvas neither draws nor takes presses
  Tap({165, 115});
  EXPECT_EQ(c_clicks, 1);
  EXPECT_EQ(b_clicks, 1);
}

TEST_F(Overlap, NonInteractableButtonIgnoresPressesAndStillCoversWhatIsBelow) {
  b.interactable = false;
  EXPECT_FALSE(ui.PointerDown(kMousePointer, kShared));
  ui.PointerUp(kMousePointer, kShared);
  EXPECT_EQ(b_clicks, 0);
  EXPECT_EQ(a_clicks, 0);  // B owns the press even though it ignores it
  std::string why;
  EXPECT_FALSE(ui.Click(b.GetObject(), &why));
  EXPECT_EQ(why, "Canvas/B is not interactable");
  EXPECT_EQ(b_clicks, 0);

  b.interactable = true;
  EXPECT_TRUE(ui.Click(b.GetObject()));
  EXPECT_EQ(b_clicks, 1);
}

TEST_F(Overlap, RemoveAllListenersLeavesAPressWithNoEffect) {
  int second = 0;
  b.onClick.AddListener([&second] { ++second; });
  b.onClick.RemoveAllListeners();
  EXPECT_TRUE(ui.PointerDown(kMousePointer, kShared));  // the press still lands on B...
  ui.PointerUp(kMousePointer, kShared);
  EXPECT_EQ(b_clicks + second + a_clicks, 0);  // ...and nothing listens any more
  b.onClick.AddListener([&second] { ++second; });
  Tap(kShared);
  EXPECT_EQ(second, 1);
}

TEST_F(Overlap, RaycastImageOnTopBlocksAndALabelInsideAButtonDoesNot) {
  Object& cover = MakeElement("Cover", canvas, {140, 90}, {20, 20});
  ImageWidget& image = cover.AddComponent<ImageWidget>();
  Tap({145, 105});  // over A, under the cover
  EXPECT_EQ(a_clicks, 0);
  EXPECT_EQ(ui.ObjectAt({145, 105}), &cover);
  EXPECT_EQ(ui.ControlAt({145, 105}), nullptr);
  std::string why;
  cover.GetComponent<RectTransform>()->size_delta = {200, 200};  // now over both centres
  EXPECT_FALSE(ui.Click(a.GetObject(), &why));
  EXPECT_EQ(why, "Canvas/A is covered by Canvas/Cover");

  image.raycast_target = false;  // a picture only: presses pass through
  Tap({145, 105});
  EXPECT_EQ(a_clicks, 1);

  // A press on an image or label inside a button belongs to the button.
  Object& icon = MakeElement("Icon", a.GetObject(), {0, 0}, {20, 20});
  icon.AddComponent<ImageWidget>();
  icon.AddComponent<TextWidget>().raycast_target = true;
  Tap({105, 105});
  EXPECT_EQ(a_clicks, 2);
}

TEST_F(Overlap, ReleaseAwayFromTheButtonDoesNotClick) {
  ui.PointerDown(kMousePointer, {120, 125});
  ui.PointerMove(kMousePointer, {120, 300});
  ui.PointerUp(kMousePointer, {120, 300});
  EXPECT_EQ(a_clicks, 0);
  // Released over B, which covers A there: neither clicks (B was not pressed).
  ui.PointerDown(kMousePointer, {120, 125});
  ui.PointerUp(kMousePointer, kShared);
  EXPECT_EQ(a_clicks + b_clicks, 0);
  // A press cancelled by an application pause never clicks.
  ui.PointerDown(kMousePointer, {120, 125});
  ui.AppPause(true);
  ui.PointerUp(kMousePointer, {120, 125});
  EXPECT_EQ(a_clicks, 0);
}

TEST_F(Overlap, TwoFingersPressTwoButtonsAtOnce) {
  EXPECT_TRUE(ui.PointerDown(1, {120, 125}));
  EXPECT_TRUE(ui.PointerDown(2, {230, 125}));
  ui.PointerUp(2, {230, 125});
  EXPECT_EQ(b_clicks, 1);
  EXPECT_EQ(a_clicks, 0);
  ui.PointerUp(1, {120, 125});
  EXPECT_EQ(a_clicks, 1);
}

TEST_F(Overlap, ClickRefusesWhatAPlayerCouldNotPress) {
  std::string why;
  b.GetObject().SetActive(false);
  EXPECT_FALSE(ui.Click(b.GetObject(), &why));
  EXPECT_EQ(why, "Canvas/B is not active");
  b.GetObject().SetActive(true);
  b.SetEnabled(false);
  EXPECT_FALSE(ui.Click(b.GetObject(), &why));
  EXPECT_EQ(why, "Canvas/B has its control disabled");
  b.SetEnabled(true);
  Object& stray = engine.CreateObject("Stray");  // no canvas above it
  stray.AddComponent<RectTransform>();
  int stray_clicks = 0;
  stray.AddComponent<Button>().onClick.AddListener([&] { ++stray_clicks; });
  EXPECT_FALSE(ui.Click(stray, &why));
  EXPECT_EQ(why, "Stray is not on a shown canvas");
  EXPECT_FALSE(ui.Click(canvas, &why));
  EXPECT_EQ(why, "Canvas has no control (button, slider, input field or stick)");
  EXPECT_EQ(a_clicks + b_clicks + stray_clicks, 0);
}

TEST_F(Overlap, DrawListFollowsSiblingOrderWithTintAndClampedFill) {
  b.interactable = false;
  b.disabled_color = {0.5f, 0.5f, 0.5f, 0.5f};
  ImageWidget& b_image = *b.GetObject().GetComponent<ImageWidget>();
  b_image.color = {1, 0, 0, 1};
  b_image.fill_amount = 1.5f;
  Object& hidden = MakeElement("Hidden", canvas, {0, 0}, {10, 10});
  hidden.AddComponent<ImageWidget>().SetEnabled(false);
  Object& label = MakeElement("Label", a.GetObject(), {0, 0}, {10, 10});
  label.AddComponent<TextWidget>().text = "金币 Gold";

  const std::vector<UiDrawItem>& items = ui.DrawList();
  ASSERT_EQ(items.size(), 3u);  // A's image, A's label, B's image; the disabled image is not drawn
  EXPECT_EQ(items[0].image, a.GetObject().GetComponent<ImageWidget>());
  EXPECT_EQ(items[1].text, label.GetComponent<TextWidget>());
  EXPECT_EQ(items[1].text->text, "金币 Gold");
  EXPECT_EQ(items[2].image, &b_image);
  EXPECT_EQ(items[2].color, glm::vec4(0.5f, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(items[2].fill_amount, 1.0f);
  EXPECT_EQ(items[0].color, glm::vec4(1.0f));
}

}  // namespace
}  // namespace wh::test
