// Launch, quit and relaunch: a relaunch behaves like a new process on the same data dir.
#include "platform/app/runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/application.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "tests/support/print.h"
#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

// Gives each test launch options on a data dir of its own and quits the runtime afterwards, so a
// test may end with the runtime still running.
class RuntimeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The data dir itself does not exist yet, as on a first launch.
    options_.dataDir = scratch_ / "data";
    // The tests look for an object named "Probe" once this scene is loaded.
    options_.startScene = 90;
  }
  // Also runs after tests that have already quit or whose launch was refused, so a quit has to be
  // harmless when nothing is running.
  void TearDown() override { Runtime::Quit(QuitKind::Clean); }
  // Being a member, it outlives TearDown, so the final quit still finds its directory in place.
  const testsupport::ScratchDir scratch_{"runtime"};
  LaunchOptions options_;
};

TEST_F(RuntimeTest, LaunchLoadsTheStartSceneAtOnce) {
  ASSERT_EQ(Runtime::Launch(options_), Status());
  EXPECT_TRUE(Runtime::Running());
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 90);
  EXPECT_NE(GameObject::Find("Probe"), nullptr);
}

TEST_F(RuntimeTest, LaunchRefusesASceneTheBuildDoesNotHave) {
  options_.startScene = 77;
  EXPECT_EQ(Runtime::Launch(options_).Message(), "no scene with build index 77 in this build");
  EXPECT_FALSE(Runtime::Running());
}

TEST_F(RuntimeTest, LaunchRefusesADataDirItCannotCreate) {
  // Nobody can make directories under /proc, root included, so the refusal does not depend on who
  // runs the tests.
  options_.dataDir = "/proc/no-such-place/data";
  EXPECT_THAT(Runtime::Launch(options_).Message(), testing::HasSubstr("/proc/no-such-place/data"));
  EXPECT_FALSE(Runtime::Running());
}

TEST_F(RuntimeTest, RelaunchRestoresRegisteredStaticsAndRunsRelaunchHooks) {
  // Looked up before the first launch and used until after the second, so the registry entry has
  // to survive both.
  const StaticInfo* counter = ClassRegistry::Find("Probe")->FindStatic("Counter");
  // The hook outlives the test (hooks are never removed), so it counts into a static.
  static int hookRuns = 0;
  Runtime::AddRelaunchHook([] { ++hookRuns; });
  ASSERT_EQ(Runtime::Launch(options_), Status());
  Json initial = counter->get();
  // Counted after the first launch, so it does not matter whether that one ran the hook: only the
  // relaunch has to add exactly one run.
  int runsBefore = hookRuns;
  ASSERT_EQ(counter->set(initial.get<int>() + 5), Status());
  Runtime::Quit(QuitKind::Clean);
  EXPECT_EQ(counter->get(), initial.get<int>() + 5) << "statics stay until the next launch";
  ASSERT_EQ(Runtime::Launch(options_), Status());
  EXPECT_EQ(counter->get(), initial);
  EXPECT_EQ(hookRuns, runsBefore + 1);
  Runtime::Quit(QuitKind::Clean);
}

TEST_F(RuntimeTest, QuitEndsTheWorldAndForgetsTheQuitFlag) {
  ASSERT_EQ(Runtime::Launch(options_), Status());
  Application::Quit();
  Runtime::Quit(QuitKind::Clean);
  EXPECT_FALSE(Runtime::Running());
  EXPECT_EQ(GameObject::Find("Probe"), nullptr);
  EXPECT_FALSE(Application::HasQuit());
}

struct QuitCase {
  QuitKind kind;
  bool saved;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << "kind=" << testsupport::Printed(c.kind) << ", saved=" << testsupport::Printed(c.saved);
}

class RuntimeQuit : public RuntimeTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(RuntimeQuit, SavesUnsavedPreferencesOnlyOnACleanQuit) {
  ASSERT_EQ(Runtime::Launch(options_), Status());
  PlayerPrefs::SetInt("Score", 12);
  Runtime::Quit(GetParam().kind);
  // Reads what is stored on the data dir while nothing is running; the relaunch below then checks
  // that the game sees the same.
  auto saved = PlayerPrefs::SavedValue(options_.dataDir, "Score");
  EXPECT_EQ(saved.has_value(), GetParam().saved);
  // After a crash there is no value to dereference.
  if (saved) {
    EXPECT_EQ(*saved, 12);
  }
  ASSERT_EQ(Runtime::Launch(options_), Status());
  EXPECT_EQ(PlayerPrefs::HasKey("Score"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RuntimeQuit,
                         testing::Values(QuitCase{QuitKind::Clean, true},
                                         QuitCase{QuitKind::Crash, false}));
}  // namespace
