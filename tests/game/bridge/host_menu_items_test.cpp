/*
 * Covers the menu items whose visibility the host decides. On each activation an item sends its
 * object name, the method that takes the answer and its TestValue; the answer arrives later as a
 * host message. "-1" hides the object, and any other value leaves it shown. Button items also
 * forward a press to the host, while the mail line writes the answer and the mail domain into its
 * label. MakeItem builds items inactive, so no request goes out before the test activates them,
 * and the ButtonItem table runs the button tests for each button type.
 */
#include <functional>

#include "../game_test.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text_widget.h"
#include "game/bridge/email_manager.h"
#include "game/bridge/more_game_manager.h"
#include "game/bridge/policy_manager.h"
#include "game/bridge/zhuxiao_manager.h"

namespace wh::testing {
namespace {

// The bridge settings of these tests: a value the host can tell apart from the scenes' own.
class HostMenuItems : public TempDataTest {
 protected:
  HostMenuItems() {
    // Lets the scene files written by these tests name Button and Text as component types.
    RegisterUiTypes();
    // Written before any item exists, because the settings are read once per data folder.
    Write("settings/host_bridge.json",
          R"({"mail_domain": "@mail.test", "test_value": "-1", "time_interval": 60})");
  }
  const std::vector<HostCall>& Calls() { return engine.GetHost().Calls(); }

 public:
  // An inactive object with a button, the item, and a label below; the caller activates it.
  template <typename T>
  T& MakeItem(const std::string& name) {
    Object& object = engine.CreateObject(name);
    // Switched off before the components are added, otherwise the item would ask the host before
    // the test is ready.
    object.SetActive(false);
    object.AddComponent<Button>();
    engine.CreateObject("Label", &object).AddComponent<TextWidget>();
    return object.AddComponent<T>();
  }
};

// What differs between the button items: request is the host method called on activation, answer
// the item's method that the host calls back, and press names both the item's bindable method and
// the host method it calls. make takes the fixture because the item must be created in the running
// test's engine.
struct ButtonItem {
  const char* type;
  std::function<HostMenuButton&(HostMenuItems&)> make;
  const char *request, *answer, *press;
};

class HostMenuButtons : public HostMenuItems, public ::testing::WithParamInterface<ButtonItem> {
 protected:
  HostMenuButton& Make() { return GetParam().make(*this); }
};

TEST_P(HostMenuButtons, EachActivationAsksTheHostAndTheButtonGetsOneListener) {
  HostMenuButton& item = Make();
  Object& object = item.GetObject();
  // On, off and on again gives two activations: two requests, but only one listener.
  object.SetActive(true);
  object.SetActive(false);
  object.SetActive(true);
  ASSERT_EQ(Calls().size(), 2u);
  for (const HostCall& call : Calls()) {
    EXPECT_EQ(call.method, GetParam().request);
    EXPECT_EQ(call.args, (std::vector<std::string>{"Item", GetParam().answer, "-1"}));
  }
  // Still true after the second activation, so the flag does not say that the current activation
  // is the first.
  EXPECT_TRUE(item.FirstEnable);
  Button* button = object.GetComponent<Button>();
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  button->Click();
  // Two requests and one press. A listener added on each activation would have made it four calls.
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[2].method, GetParam().press);
  EXPECT_TRUE(Calls()[2].args.empty());
}

TEST_P(HostMenuButtons, TheHostsAnswerMinusOneHidesTheItemAndAnyOtherLeavesIt) {
  HostMenuButton& item = Make();
  item.GetObject().SetActive(true);
  // "1" has to be tried first, since an item hidden by "-1" no longer receives messages.
  engine.PostHostMessage("Item", GetParam().answer, "1");
  Frames(1);
  EXPECT_TRUE(item.GetObject().ActiveSelf());
  engine.PostHostMessage("Item", GetParam().answer, "-1");
  Frames(1);
  EXPECT_FALSE(item.GetObject().ActiveSelf());
  EXPECT_EQ(LogLines().back(), "隐藏Item");
}

TEST_P(HostMenuButtons, ThePressIsBindableAndTheValueComesFromTheScene) {
  // Looked up by its type name, the same text the scene file below uses.
  const TypeInfo& type = *Registry::Find(GetParam().type);
  const MethodInfo* press = type.FindMethod(GetParam().press);
  ASSERT_NE(press, nullptr);
  EXPECT_TRUE(press->bindable);
  // The raw string is split to insert the type name. TestValue "42" in the scene must win over the
  // "-1" of the settings.
  Write("scenes/menu.json", std::string(R"({"objects": [{"name": "Item", "components": [{"type": "Button"},
      {"type": ")") + GetParam().type +
                                R"(", "TestValue": "42"}]}]})");
  // Loads at once, so the item's request is already recorded without running a frame.
  engine.LoadSceneNow("menu");
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().back().args, (std::vector<std::string>{"Item", GetParam().answer, "42"}));
  // The scene lists the Button first and the item second, so the item is the last component.
  press->invoke(*engine.FindByName("Item")->Components().back(), Json::array());
  EXPECT_EQ(Calls().back().method, GetParam().press);
}

// The lambdas spell out their return type because a deduced one would drop the reference and try
// to return the item by value.
INSTANTIATE_TEST_SUITE_P(Bridge, HostMenuButtons,
                         ::testing::Values(ButtonItem{"MoreGameManager",
                                                      [](HostMenuItems& t) -> HostMenuButton& {
                                                        return t.template MakeItem<MoreGameManager>("Item");
                                                      },
                                                      "SetMoreGame", "setMoreGame", "MoreGame"},
                                           ButtonItem{"PolicyManager",
                                                      [](HostMenuItems& t) -> HostMenuButton& {
                                                        return t.template MakeItem<PolicyManager>("Item");
                                                      },
                                                      "SetPolicy", "setPolicy", "Policy"},
                                           ButtonItem{"ZhuxiaoManager",
                                                      [](HostMenuItems& t) -> HostMenuButton& {
                                                        return t.template MakeItem<ZhuxiaoManager>("Item");
                                                      },
                                                      "SetZhuxiao", "setZhuxiao", "Zhuxiao"}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(HostMenuItems, TheMailLineShowsTheHostsAddressWithTheConfiguredDomain) {
  EmailManager& mail = MakeItem<EmailManager>("Mail");
  mail.GetObject().SetActive(true);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].method, "SetEmail");
  EXPECT_EQ(Calls()[0].args, (std::vector<std::string>{"Mail", "setEmail", "-1"}));
  EXPECT_FALSE(mail.GetObject().GetComponent<Button>()->Enabled()) << "the address is not a control";
  engine.PostHostMessage("Mail", "setEmail", "12345");
  Frames(1);
  // The line is a fixed prefix, then the answer "12345", then the domain "@mail.test" from the
  // settings.
  EXPECT_EQ(mail.GetObject().Find("Label")->GetComponent<TextWidget>()->text, "客服邮箱：12345@mail.test");
  EXPECT_TRUE(mail.GetObject().ActiveSelf());
}

TEST_F(HostMenuItems, TheMailLineHidesOnMinusOne) {
  EmailManager& mail = MakeItem<EmailManager>("Mail");
  mail.GetObject().SetActive(true);
  engine.PostHostMessage("Mail", "setEmail", "-1");
  Frames(1);
  EXPECT_FALSE(mail.GetObject().ActiveSelf());
  EXPECT_TRUE(log->Contains("隐藏Mail"));
  EXPECT_EQ(mail.EmailNum->text, "") << "hidden, not rewritten";
}

TEST_F(HostMenuItems, ASceneMayOverrideTheMailDomain) {
  // This object has no Button, so the mail line must also work without one. Its own domain
  // replaces "@mail.test" from the settings.
  Write("scenes/menu.json", R"({"objects": [{"name": "Mail", "components": [
      {"type": "EmailManager", "MailDomain": "@other.test"}], "children": [
      {"name": "Label", "components": [{"type": "Text"}]}]}]})");
  engine.LoadSceneNow("menu");
  engine.PostHostMessage("Mail", "setEmail", "help");
  Frames(1);
  EXPECT_EQ(engine.FindPath("Mail/Label")->GetComponent<TextWidget>()->text, "客服邮箱：help@other.test");
}

TEST_F(HostMenuItems, AnAnswerToAHiddenItemIsDropped) {
  PolicyManager& item = MakeItem<PolicyManager>("Item");
  item.GetObject().SetActive(true);
  engine.PostHostMessage("Item", "setPolicy", "-1");
  Frames(1);
  // The first answer has already switched the object off. If this one were still delivered, the
  // log would hold a second line.
  engine.PostHostMessage("Item", "setPolicy", "-1");
  Frames(1);
  EXPECT_EQ(log->Count("隐藏Item"), 1u) << "an inactive object receives no host messages";
}

TEST_F(HostMenuItems, FourTextFormCallsTheHostWithTheLastThree) {
  PolicyManager& item = MakeItem<PolicyManager>("Item");
  // The first text is the host method and the other three are passed on unchanged, even a name
  // that is not the item's own. The item is never activated, so these are the only calls recorded.
  item.ShowAD("SetPolicy", "Other", "setPolicy", "9");
  item.ShowAD("Policy");
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].args, (std::vector<std::string>{"Other", "setPolicy", "9"}));
  EXPECT_TRUE(Calls()[1].args.empty());
}

using HostMenuItemsWithoutSettings = TempDataTest;

// The alias skips the HostMenuItems fixture, so no settings file is written.
TEST_F(HostMenuItemsWithoutSettings, AMissingSettingsFileIsLoggedAndGivesTheDefaults) {
  RegisterUiTypes();
  Object& object = engine.CreateObject("Item");
  object.SetActive(false);
  PolicyManager& item = object.AddComponent<PolicyManager>();
  // Already set although the object was never active: the default is applied when the component is
  // added.
  EXPECT_EQ(item.TestValue, "-1");
  EXPECT_TRUE(log->Contains("settings/host_bridge.json not read"));
}

}  // namespace
}  // namespace wh::testing
