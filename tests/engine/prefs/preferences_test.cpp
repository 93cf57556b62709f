// The store's behaviour in memory: typed reads with fallbacks, deletes, and the default location.
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "tests/engine/prefs/prefs_test_util.h"

namespace wh {
namespace {

// Checks the behaviour that needs no file: typed reads with fallbacks, deletes, the refusal of
// NaN, and how the default path is worked out. The store tests run on an in-memory instance, where
// Flush may be called but IsPersistent is false. DefaultPath depends on environment variables, so
// its test changes them through ScopedEnv, which puts the old values back.
TEST(PreferencesTest, EachGetterAnswersOnlyForItsOwnType) {
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  prefs->SetInt("int", 7);
  prefs->SetFloat("float", 2.5f);
  prefs->SetString("text", "hi");
  prefs->SetInt("retyped", 1);
  // The second write replaces the type along with the value, so the store ends with four keys, not
  // five.
  prefs->SetString("retyped", "now text");

  struct Case {
    const char* key;
    int as_int;
    float as_float;
    std::string as_text;
  };
  // The fallbacks -1, -1.f and "none" differ from every stored value, so a fallback cannot be
  // mistaken for a hit.
  const Case cases[] = {
      {"int", 7, -1.f, "none"},          {"float", -1, 2.5f, "none"},   {"text", -1, -1.f, "hi"},
      {"retyped", -1, -1.f, "now text"}, {"missing", -1, -1.f, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs->GetInt(c.key, -1), c.as_int);
    EXPECT_EQ(prefs->GetFloat(c.key, -1.f), c.as_float);
    EXPECT_EQ(prefs->GetString(c.key, "none"), c.as_text);
  }
  EXPECT_EQ(prefs->Find("float")->type, PrefValue::Type::Float);
  EXPECT_FALSE(prefs->Find("missing").has_value());
  EXPECT_EQ(prefs->All().size(), 4u);
}

TEST(PreferencesTest, DeletesRemoveKeysAndTheStoreKeepsWorking) {
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  EXPECT_FALSE(prefs->IsPersistent());
  prefs->SetInt("a", 1);
  prefs->SetInt("b", 2);
  prefs->DeleteKey("a");
  prefs->DeleteKey("never there");
  prefs->Flush();
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_EQ(prefs->GetInt("b"), 2);

  prefs->DeleteAll();
  EXPECT_TRUE(prefs->All().empty());
  prefs->SetString("c", "after");
  prefs->Flush();
  EXPECT_EQ(prefs->GetString("c"), "after");
  EXPECT_EQ(prefs->All().size(), 1u);
}

TEST(PreferencesTest, NanIsRefusedWithAnErrorAndTheOldValueKept) {
  test::LogCapture log;
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  prefs->SetFloat("speed", 1.5f);
  prefs->SetFloat("speed", std::nanf(""));
  EXPECT_EQ(prefs->GetFloat("speed"), 1.5f);
  EXPECT_EQ(log.Errors({"NaN", "speed"}), 1u);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was unset, which is not the same as set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals passed here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PreferencesTest, DefaultPathFollowsTheXdgRules) {
  struct Case {
    const char* data_home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/home", "/data/home/wildhorn/prefs.sqlite"},
      {nullptr, "/users/ann/.local/share/wildhorn/prefs.sqlite"},
      {"", "/users/ann/.local/share/wildhorn/prefs.sqlite"},
      {"relative/dir", "/users/ann/.local/share/wildhorn/prefs.sqlite"},  // relative values are invalid
  };
  ScopedEnv home("HOME", "/users/ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_home ? c.data_home : "(unset)");
    // Destroyed at the end of each pass, so no case sees the value of the one before.
    ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
    EXPECT_EQ(Preferences::DefaultPath(), c.expected);
  }
}

}  // namespace
}  // namespace wh
