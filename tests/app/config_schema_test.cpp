// config/game.schema.json documents each editor value's type and range beside its key. It is
// made from the field tables, so it cannot drift from what the game checks: when a table
// changes, this test fails and writes the schema the tables now declare.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/reflect/config.h"

namespace {
namespace fs = std::filesystem;

// Null when the file is missing or not JSON, so that the comparison says what to do.
Json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

Json DeclaredSchema() {
  return Config::Schema(ReadJson(fs::path(NIGHTCAMP_SOURCE_DIR) / "config" / "game.json"));
}

TEST(ConfigSchema, TheCheckedInSchemaIsTheOneTheFieldTablesDeclare) {
  const fs::path checkedIn = fs::path(NIGHTCAMP_SOURCE_DIR) / "config" / "game.schema.json";
  const Json declared = DeclaredSchema();
  if (ReadJson(checkedIn) == declared) return;
  const fs::path current = fs::current_path() / "game.schema.json";
  std::ofstream(current) << declared.dump(2) << "\n";
  ADD_FAILURE() << checkedIn.string() << " differs from the ranges the field tables declare; "
                << "the schema they declare is in " << current.string() << ": copy it over";
}

// The ranges reach the schema as the keywords a JSON Schema tool checks.
TEST(ConfigSchema, EachRangeBecomesItsJsonSchemaKeyword) {
  struct Case {
    const char* key;
    const char* pointer;
    Json expected;
  };
  const Case cases[] = {
      {"StoreManager.RewardPerLevel", "/items/minimum", 0},
      {"StoreManager.RewardPerLevel", "/minItems", 10},
      {"StoreManager.RewardPerLevel", "/maxItems", 10},
      {"StoreManager.RewardPerLevel", "/description", "10 entries, each >= 0"},
      {"StoreManager.CostOfProduct", "/minItems", 1},
      {"StoreManager.VideoReward", "/minimum", 0},
      {"DialougPopupHandler.ScaleSpeed", "/exclusiveMinimum", 0},
      {"SelectedCharacterTraits._CharacterAttributes", "/items/properties/CharacterPrice/minimum",
       0},
      {"GameplayHandler.Levels", "/items/type", "string"},
      {"GameplayHandler.Levels", "/minItems", 10},
      {"Lightning.offMin", "/description", ">= 0; at most Lightning.offMax"},
      {"Lightning.onMax", "/description", "at least Lightning.onMin"},
      // A bound is documented even where config/game.json leaves the field at its default.
      {"LevelManager.CutSceneDelay", "/minimum", 0},
      {"AdsManager.EnableTestMode", "/type", "boolean"},
      {"ProductIdentity.identifier", "/minLength", 1},
      {"ProductIdentity.version", "/description", "not empty"},
  };
  const Json schema = DeclaredSchema();
  for (const Case& c : cases) {
    const Json::json_pointer at(std::string("/properties/") + c.key + c.pointer);
    ASSERT_TRUE(schema.contains(at)) << c.key << c.pointer;
    EXPECT_EQ(schema[at], c.expected) << c.key << c.pointer;
  }
}

}  // namespace
