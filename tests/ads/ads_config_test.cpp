// The ad manager's field table as the config file and the scenario runner see it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/reflect/class_info.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/print.h"

namespace {

// Builds the expected settings from a plain local manager that is not attached to an object, so
// the values are those a newly constructed one holds. Keys take the form the config file uses,
// such as "AdsManager.LevelOver".
Json DefaultsFromFieldTable() {
  AdsManager defaults;
  Json json = Json::object();
  for (const FieldInfo& field : ClassOf<AdsManager>().fields)
    if (field.configurable) json["AdsManager." + field.name] = field.get(&defaults);
  return json;
}

TEST(AdsConfigTest, TheConfigFileHoldsEveryConfigurableDefault) {
  std::ifstream file(std::string(NIGHTCAMP_SOURCE_DIR) + "/config/game.json");
  ASSERT_TRUE(file) << "config/game.json is missing";
  // Exceptions are switched off, so malformed text yields a discarded value that the next check
  // can report with a clear message.
  Json written = Json::parse(file, nullptr, false);
  ASSERT_FALSE(written.is_discarded()) << "config/game.json is not valid JSON";
  const Json defaults = DefaultsFromFieldTable();
  // The comparison runs one way: a key in the file that the field table lacks goes unnoticed. A
  // missing key ends the test, while differing values are reported one by one.
  for (const auto& [key, value] : defaults.items()) {
    ASSERT_TRUE(written.contains(key)) << key << " is missing from config/game.json";
    EXPECT_EQ(written[key], value) << key;
  }
}

// A field moved between working state and configuration has to change lists here. The null check
// comes first because the flag is read through the pointer.
TEST(AdsConfigTest, WorkingStateIsReadableButNeverConfigurable) {
  const ClassInfo& info = ClassOf<AdsManager>();
  for (const char* name : {"DisplayExitDialoug", "MoreAppsLink", "isLoadedLumenSimpleVideoAd",
                           "AdmobInterstitialId", "PackageName"}) {
    const FieldInfo* field = info.FindField(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_FALSE(field->configurable) << name;
  }
  for (const char* name : {"LevelOver", "rewardedAds", "AndroidAdIds", "EnableTestMode",
                           "GeneralAdmobBannerAdPostion", "StoreWebAddress"}) {
    const FieldInfo* field = info.FindField(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(field->configurable) << name;
  }
}

// One refused assignment. The error is a fragment to look for in the message, not the whole text.
struct BadValueCase {
  const char* field;
  Json value;
  const char* error;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << "field=" << testsupport::Printed(c.field) << ", value=" << testsupport::Printed(c.value)
      << ", error=" << testsupport::Printed(c.error);
}

class AdsConfigValueTest : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(AdsConfigValueTest, AWrongValueIsRefusedWithWhatWasExpected) {
  AdsManager manager;
  const FieldInfo* field = ClassOf<AdsManager>().FindField(GetParam().field);
  ASSERT_NE(field, nullptr);
  // Read through the same getter before and after the attempt, so a record that was partly written
  // before the refusal would show up as a difference.
  Json before = field->get(&manager);
  const std::string error = field->set(&manager, GetParam().value).Message();
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  EXPECT_EQ(field->get(&manager), before) << "a refused value changes nothing";
}

// Field names are checked against the record's own type: "ForuthPriority" is refused for
// LevelOver, yet the rewardedAds record accepts that spelling. The list case passes 2 entries
// where 3 are required. The last case puts a number inside a record and expects the message to
// name the inner field.
INSTANTIATE_TEST_SUITE_P(
    Values, AdsConfigValueTest,
    ::testing::Values(
        BadValueCase{"LevelOver", Json({{"FirstPriority", "Unity"}}), "unknown name \"Unity\""},
        BadValueCase{"rewardedAds", Json({{"FourthPriority", "Admob"}}),
                     "unknown field \"FourthPriority\""},
        BadValueCase{"LevelOver", Json({{"ForuthPriority", "Admob"}}),
                     "unknown field \"ForuthPriority\""},
        BadValueCase{"GeneralAdmobBannerAdPostion", Json("Middle"), "unknown name \"Middle\""},
        BadValueCase{"PublisherStoreNames", Json::array({"a", "b"}), "array of 3"},
        BadValueCase{"EnableTestMode", Json("yes"), "expected bool"},
        BadValueCase{"AndroidAdIds", Json({{"AdmobBannerId", 5}}),
                     "AdmobBannerId: expected string"}));

// Naming one field must leave the others at their defaults: the first priority stays Lumen and the
// second stays AdColony.
TEST(AdsConfigTest, ARecordIsSetFieldByFieldByName) {
  AdsManager manager;
  const FieldInfo* field = ClassOf<AdsManager>().FindField("rewardedAds");
  ASSERT_EQ(field->set(&manager, Json({{"ForuthPriority", "Lumen"}})), Status());
  EXPECT_EQ(manager.rewardedAds.ForuthPriority, RewardedAds::AdPriority::Lumen);
  EXPECT_EQ(manager.rewardedAds.FirstPriority, RewardedAds::AdPriority::Lumen);
  EXPECT_EQ(manager.rewardedAds.SecondPriority, RewardedAds::AdPriority::AdColony);
}

TEST(AdsConfigTest, TheInstanceSlotAndTraceSwitchAreDeclared) {
  const ClassInfo& info = ClassOf<AdsManager>();
  EXPECT_TRUE(info.instanceSlot);
  EXPECT_NE(info.FindStatic("Instance"), nullptr);
  const StaticInfo* trace = info.FindStatic("trace");
  ASSERT_NE(trace, nullptr);
  // Setting through the table must reach the real static member, which the next line reads
  // directly.
  EXPECT_EQ(trace->set(Json(true)), Status());
  EXPECT_TRUE(AdsManager::trace);
  // The switch is static and this test has no fixture to reset it, so leaving it on would carry
  // over into later tests.
  AdsManager::trace = false;
  EXPECT_NE(ClassRegistry::Find("AdsManager"), nullptr);
  EXPECT_NE(ClassRegistry::Find("SimpleRewardedVideoHandler"), nullptr);
}

}  // namespace
