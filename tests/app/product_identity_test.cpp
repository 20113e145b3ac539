// The product identity comes from the config file: what it sets reaches Application, what it
// leaves out is the game's own, and a bad value is refused naming its key, leaving the identity
// as it was.
#include "app/product_identity.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/reflect/config.h"

namespace {
// Application's identity fields are static and so shared by the whole process. The fixture
// snapshots them, starts each test with an empty Config, and puts both back afterwards, so no
// test's identity leaks into the next.
class ProductIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = {Application::identifier, Application::productName, Application::version};
    Config::Clear();
  }
  void TearDown() override {
    Config::Clear();
    Application::identifier = saved_[0];
    Application::productName = saved_[1];
    Application::version = saved_[2];
  }

  // Same order as the expected lists in the cases, so one vector comparison checks all three
  // parts.
  static std::vector<std::string> Identity() {
    return {Application::identifier, Application::productName, Application::version};
  }

 private:
  // Identifier, product name, version: TearDown restores by index, so this order must match the
  // one in SetUp.
  std::vector<std::string> saved_;
};

TEST_F(ProductIdentityTest, TheConfigSetsEachPartAndTheRestIsTheGamesOwn) {
  struct Case {
    const char* json;
    std::vector<std::string> identity;
  };
  // Config isn't cleared between cases, so each load must also drop the keys of the one before:
  // the first case sets version "2.5", yet the second expects "1.0".
  const Case cases[] = {
      {R"({"ProductIdentity.identifier": "com.quorin.maze",
           "ProductIdentity.productName": "Maze", "ProductIdentity.version": "2.5"})",
       {"com.quorin.maze", "Maze", "2.5"}},
      {R"({"ProductIdentity.identifier": "com.nb.camp"})", {"com.nb.camp", "Night Camp", "1.0"}},
      {R"({"ProductIdentity.version": "3"})", {"com.tavrick.nightcamp", "Night Camp", "3"}},
      {R"({})", {"com.tavrick.nightcamp", "Night Camp", "1.0"}},
  };
  for (const Case& c : cases) {
    // No case expects "unset", so a part that ApplyConfigured leaves unwritten fails the
    // comparison, even where the default is expected.
    Application::identifier = Application::productName = Application::version = "unset";
    ASSERT_EQ(Config::LoadJson(Json::parse(c.json), "game.json"), Status()) << c.json;
    ProductIdentity::ApplyConfigured();
    EXPECT_EQ(Identity(), c.identity) << c.json;
  }
}

TEST_F(ProductIdentityTest, ABadValueIsRefusedNamingItsKey) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"ProductIdentity.identifier": ""})",
       "game.json: key \"ProductIdentity.identifier\" expects string, got \"\" (must not be "
       "empty)"},
      {R"({"ProductIdentity.productName": ""})",
       "game.json: key \"ProductIdentity.productName\" expects string, got \"\" (must not be "
       "empty)"},
      {R"({"ProductIdentity.version": 1.5})",
       "game.json: key \"ProductIdentity.version\" expects string, got 1.5"},
      {R"({"ProductIdentity.identifier": ["com.nb.camp"]})",
       "game.json: key \"ProductIdentity.identifier\" expects string, got [\"com.nb.camp\"]"},
  };
  // "Kept" differs from the default "Night Camp", so the check after each refusal can tell a
  // retained value from one reset to the default.
  ASSERT_EQ(Config::LoadJson(Json::parse(R"({"ProductIdentity.productName": "Kept"})"), "ok.json"),
            Status());
  for (const Case& c : cases) {
    const std::string error = Config::LoadJson(Json::parse(c.json), "game.json").Message();
    // Matches only the start of the message, so further text may follow the expected part.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // A refused file changes nothing: the identity is still the one loaded before it.
    ProductIdentity::ApplyConfigured();
    EXPECT_EQ(Application::productName, "Kept") << c.json;
  }
}
}  // namespace
