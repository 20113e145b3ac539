// The preference catalogue and the preference operations: key names, types and defaults on an
// empty store, flushing, and what reaches the disk before and after a crash.
#include "core/pref_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_constants.h"
#include "core/store_manager.h"
#include "game_fixture.h"
#include "tests/support/print.h"
#include "tests/support/scratch_dir.h"

namespace gametest {
namespace {

// Checks the catalogue against the live preference store at two levels. The first tests work on
// the store in memory, which the base fixture empties, and compare catalogue entries with what the
// game's own read operations return. The durability tests open the store on a scratch directory
// and compare what was written with what a separate read of that directory finds. There,
// SavePrefsData flushes the whole store at once, while plain writes wait for the autosave tick,
// which a test must drive itself.
class PrefCatalogueTest : public GameTest {};

// One key with the type and default expected of it. The default is a float for both types; the
// whole numbers used for Int keys are exact in it.
struct DefaultCase {
  const char* key;
  PrefType type;
  float defaultOnEmptyStore;
};

void PrintTo(const DefaultCase& c, std::ostream* os) {
  *os << "key=" << testsupport::Printed(c.key) << ", type=" << testsupport::Printed(c.type)
      << ", defaultOnEmptyStore=" << testsupport::Printed(c.defaultOnEmptyStore);
}

// Takes one DefaultCase per test and starts, like the other tests here, from an empty store.
class CatalogueDefaults : public GameTest, public ::testing::WithParamInterface<DefaultCase> {};

// A read through the game's own operations, with the default the catalogue names.
float ReadAsTheGameDoes(const PrefEntry& entry, const std::string& key) {
  const float fallback = PrefCatalogue::DefaultOf(entry);
  // The entry's type picks the operation, so a key with the wrong catalogue type would be read the
  // wrong way.
  if (entry.type == PrefType::Float) return GameConstants::ReturnFloatPrefsData(key, fallback);
  // An Int default goes through float and back: a default of 4 becomes 4.0f, then 4 again.
  return static_cast<float>(GameConstants::ReturnIntPrefsData(key, static_cast<int>(fallback)));
}

TEST_P(CatalogueDefaults, AnEmptyStoreReadsTheCatalogueDefaultWithTheCatalogueType) {
  const PrefEntry* entry = PrefCatalogue::Find(GetParam().key);
  // Has to be an ASSERT, because the entry is dereferenced in the lines that follow.
  ASSERT_NE(entry, nullptr) << GetParam().key;
  EXPECT_EQ(entry->type, GetParam().type);
  // Reads with the full key of the case, not the entry's own: UnlockedCharacter12 is found through
  // the entry UnlockedCharacter, but its value is stored under the longer name.
  EXPECT_FLOAT_EQ(ReadAsTheGameDoes(*entry, GetParam().key), GetParam().defaultOnEmptyStore);
}

// The key doubles as the test name, which works because these keys hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryKey, CatalogueDefaults,
                         ::testing::Values(DefaultCase{"UnlockedLevel", PrefType::Int, 1},
                                           DefaultCase{"Mission", PrefType::Int, 0},
                                           DefaultCase{"TotalCoinsEarned", PrefType::Int, 0},
                                           DefaultCase{"FirstTimeEntry", PrefType::Int, 0},
                                           DefaultCase{"SoundLevel", PrefType::Float, 1},
                                           DefaultCase{"MusicLevel", PrefType::Float, 1},
                                           DefaultCase{"UnlockedCharacter0", PrefType::Int, 0},
                                           DefaultCase{"UnlockedCharacter12", PrefType::Int, 0},
                                           DefaultCase{"consetGDPR", PrefType::Int, 0},
                                           DefaultCase{"LookSensitivity", PrefType::Float, 1}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(PrefCatalogueTest, TheCatalogueHoldsEveryStoredKeyOnce) {
  std::vector<std::string> keys;
  for (const auto& entry : PrefCatalogue::Entries()) keys.emplace_back(entry.key);
  // Compares the whole list in order, so an added, missing, repeated or moved entry fails.
  // UnlockedCharacter stands here without an index, as the one entry for all characters.
  EXPECT_EQ(keys, (std::vector<std::string>{"UnlockedLevel", "Mission", "TotalCoinsEarned",
                                            "FirstTimeEntry", "SoundLevel", "MusicLevel",
                                            "UnlockedCharacter", "consetGDPR", "LookSensitivity"}));
}

TEST_F(PrefCatalogueTest, TheKeyNamesOfTheRunTimeValuesMatchTheCatalogue) {
  EXPECT_EQ(GameConstants::LevelsUnlockedPrefs, PrefKeys::UnlockedLevel);
  EXPECT_EQ(GameConstants::SoundPrefs, PrefKeys::SoundLevel);
  EXPECT_EQ(GameConstants::MusicPrefs, PrefKeys::MusicLevel);
  EXPECT_EQ(GameConstants::FirstTimeEntry, PrefKeys::FirstTimeEntry);
}

TEST_F(PrefCatalogueTest, UnlockedLevelDefaultsToTheUnlockedCountHeldInMemoryUntilWritten) {
  const auto read = [] {
    return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                             GameConstants::TotalLevelsUnlocked);
  };
  EXPECT_EQ(read(), 1);
  GameConstants::TotalLevelsUnlocked = 4;
  EXPECT_EQ(read(), 4);
  // The catalogue default is computed from the count in memory, so it follows the change from 1 to
  // 4 instead of staying at the launch value.
  EXPECT_FLOAT_EQ(PrefCatalogue::DefaultOf(*PrefCatalogue::Find("UnlockedLevel")), 4.0f);
  PlayerPrefs::SetInt("UnlockedLevel", 2);
  // Once a value is stored it wins: the read gives 2 although the count in memory is still 4.
  EXPECT_EQ(read(), 2);
}

// No padding and no fixed width, so the key for 3 is UnlockedCharacter3; a change here would
// orphan the values players have already stored.
TEST_F(PrefCatalogueTest, CharacterKeysUseThePlainDecimalIndex) {
  const std::pair<int, const char*> cases[] = {{0, "UnlockedCharacter0"},
                                               {3, "UnlockedCharacter3"},
                                               {12, "UnlockedCharacter12"},
                                               {105, "UnlockedCharacter105"}};
  for (const auto& [index, key] : cases) EXPECT_EQ(PrefKeys::UnlockedCharacterKey(index), key);
}

// A character key needs a plain index after the prefix: no index, a leading zero, a sign or a
// trailing letter is refused. Matching is case-sensitive, and the stored spelling is consetGDPR,
// so the usual spelling is unknown.
TEST_F(PrefCatalogueTest, FindAcceptsOnlyCatalogueKeys) {
  const std::pair<const char*, bool> cases[] = {
      {"UnlockedCharacter7", true},   {"UnlockedCharacter", false},
      {"UnlockedCharacter07", false}, {"UnlockedCharacter7x", false},
      {"UnlockedCharacter-1", false}, {"consentGDPR", false},
      {"unlockedlevel", false},       {"Mission", true}};
  for (const auto& [key, known] : cases)
    EXPECT_EQ(PrefCatalogue::Find(key) != nullptr, known) << key;
}

TEST_F(PrefCatalogueTest, AMistypedStoredKeyIsReportedByNameAndKept) {
  // An int under a Float key, then a float under an Int key: these make the two reports.
  // MusicLevel has its right type, and the last key is not in the catalogue, so neither is
  // counted.
  PlayerPrefs::SetInt("SoundLevel", 1);
  PlayerPrefs::SetFloat("TotalCoinsEarned", 12.5f);
  PlayerPrefs::SetFloat("MusicLevel", 0.4f);
  PlayerPrefs::SetString("SomeOtherGameKey", "x");

  EXPECT_EQ(PrefCatalogue::ReportMistypedKeys(), 2);
  EXPECT_EQ(CountLogLinesContaining("stored preference \"SoundLevel\" holds 1"), 1);
  EXPECT_EQ(CountLogLinesContaining("stored preference \"TotalCoinsEarned\" holds 12.5"), 1);
  EXPECT_EQ(CountLogLinesContaining("MusicLevel"), 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("SoundLevel")) << "nothing stored is lost";
  // Still readable as the int it was written as, so reporting neither converts nor deletes the
  // value.
  EXPECT_EQ(PlayerPrefs::GetInt("SoundLevel", 0), 1);
}

TEST_F(PrefCatalogueTest, TheFirstGameManagerReportsMistypedKeysOncePerRun) {
  PlayerPrefs::SetInt("MusicLevel", 1);
  MakeGameManager("First");
  MakeGameManager("Copy");
  // Both managers exist by now, so a count of 1 shows that the second did not repeat the report.
  EXPECT_EQ(CountLogLinesContaining("stored preference \"MusicLevel\""), 1);
}

// The store on disk: the flushed writes reach it at once, the others with the engine's
// autosave within a second, and a crash drops only what was written in that last second.
class PrefDurabilityTest : public GameTest {
 protected:
  void SetUp() override {
    // The base set-up empties the store before the scratch directory is opened, so nothing from an
    // earlier test is carried into it.
    GameTest::SetUp();
    dataDir = scratch_ / "data";
    PlayerPrefs::Open(dataDir);
  }
  void TearDown() override {
    // Closed before the base tear-down, whose DeleteAll would otherwise run against the store
    // still open on the scratch directory.
    PlayerPrefs::Close();
    GameTest::TearDown();
  }
  // Frames with the engine's end-of-frame autosave, as the runtime hooks it.
  void RunWithAutosave(double seconds) {
    // The tiny slack keeps rounding in the summed frame times from adding one more frame when the
    // clock lands just short of the end.
    const double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) {
      Engine::Frame(kFrame);
      // Runs after each frame with unscaled time; without this call nothing here would trigger the
      // autosave.
      PlayerPrefs::Tick(Time::unscaledTime);
    }
  }
  // The value on disk, null when the key is not there.
  Json Saved(const std::string& key) const {
    // Looks in the directory rather than in the open store, so it shows what would survive and
    // still works after a simulated crash.
    return PlayerPrefs::SavedValue(dataDir, key).value_or(Json());
  }

  const testsupport::ScratchDir scratch_{"prefs"};
  std::filesystem::path dataDir;
};

TEST_F(PrefDurabilityTest, SavePrefsDataIsOnDiskWhenItReturns) {
  GameConstants::SavePrefsData("UnlockedLevel", 3);
  GameConstants::SavePrefsData("SoundLevel", 0.25f);
  EXPECT_EQ(Saved("UnlockedLevel"), Json(3));
  // The type on disk matters as well as the value: a level saved as an integer would come back as
  // a mistyped key.
  ASSERT_TRUE(Saved("SoundLevel").is_number_float());
  EXPECT_NEAR(Saved("SoundLevel").get<double>(), 0.25, 1e-6);
}

TEST_F(PrefDurabilityTest, AFlushCarriesEveryUnflushedWriteWithIt) {
  auto* bank = GameObject::Create("Bank")->AddComponent<StoreManager>();
  bank->SetTotalEarnedCoins(340);
  PlayerPrefs::SetInt("Mission", 2);
  // Neither of the two writes above flushes, so the disk has no coins until the next SavePrefsData
  // writes the whole store, Mission included.
  EXPECT_TRUE(Saved("TotalCoinsEarned").is_null());
  GameConstants::SavePrefsData("UnlockedLevel", 2);
  EXPECT_EQ(Saved("TotalCoinsEarned"), Json(340));
  EXPECT_EQ(Saved("Mission"), Json(2));
}

TEST_F(PrefDurabilityTest, UnflushedCoinsSurviveACrashOnceTheAutosaveSecondHasPassed) {
  PlayerPrefs::SetInt("FirstTimeEntry", 1);
  auto* bank = GameObject::Create("Bank")->AddComponent<StoreManager>();
  // Puts the coin write half a second into the run, so it does not fall together with the start of
  // the autosave timing.
  RunWithAutosave(0.5);
  bank->SetTotalEarnedCoins(250);
  // Slightly more than the one-second interval, so an autosave falls within it wherever in the
  // interval the coins were written.
  RunWithAutosave(1.1);
  PlayerPrefs::AbandonForCrash();
  EXPECT_EQ(Saved("TotalCoinsEarned"), Json(250));
}

TEST_F(PrefDurabilityTest, ACrashWithinTheAutosaveSecondLosesOnlyThatLastUnflushedWrite) {
  PlayerPrefs::SetInt("FirstTimeEntry", 1);
  auto* bank = GameObject::Create("Bank")->AddComponent<StoreManager>();
  bank->SetTotalEarnedCoins(100);
  RunWithAutosave(1.1);
  bank->SetTotalEarnedCoins(175);
  // The run stops 0.3 s after the 175 was set, before the next autosave is due, so the disk still
  // holds the 100 saved during the 1.1 s run.
  RunWithAutosave(0.3);
  PlayerPrefs::AbandonForCrash();
  EXPECT_EQ(Saved("TotalCoinsEarned"), Json(100));
}

}  // namespace
}  // namespace gametest
