// Choosing the data dir from the flag and the environment, and creating it private to the user.
#include "platform/app/data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  // A null value unsets the variable, while an empty string sets it to empty; the cases below need
  // both. Only the pointer to the name is kept, so the name has to outlive this object, as a
  // literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty old_ means the variable did not exist before, so it is removed again instead of being
  // left set to an empty string.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_ = nullptr;
  std::optional<std::string> old_;
};

struct ResolveCase {
  const char* name;
  std::optional<std::string> flag;
  const char* xdgDataHome;  // nullptr: unset
  const char* expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.name;
}

class ResolveDataDirTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveDataDirTest, PicksTheFlagThenXdgDataHomeThenTheHomeDirectory) {
  // A fixed HOME makes the fallback path the same on every machine.
  ScopedEnv home("HOME", "/home/player");
  ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
  EXPECT_EQ(ResolveDataDir(GetParam().flag, "Night Camp"), fs::path(GetParam().expected));
}

// The flag is used as given, without the app's name added, while the other sources append "Night
// Camp". An empty or relative XDG_DATA_HOME falls through to the home directory just as an unset
// one does.
INSTANTIATE_TEST_SUITE_P(Sources, ResolveDataDirTest,
                         ::testing::Values(ResolveCase{"FlagWins", "runs/one", "/xdg", "runs/one"},
                                           ResolveCase{"XdgDataHome", std::nullopt, "/xdg",
                                                       "/xdg/Night Camp"},
                                           ResolveCase{"XdgUnset", std::nullopt, nullptr,
                                                       "/home/player/.local/share/Night Camp"},
                                           ResolveCase{"XdgEmpty", std::nullopt, "",
                                                       "/home/player/.local/share/Night Camp"},
                                           ResolveCase{"XdgRelativeIsIgnored", std::nullopt, "data",
                                                       "/home/player/.local/share/Night Camp"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EnsureDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "data-dir-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }

  // A path that cannot be read gives 0, which matches none of the expected modes. The mask drops
  // the file type and keeps the permission and special bits.
  static unsigned Mode(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
  }

  fs::path root;
};

TEST_F(EnsureDataDirTest, CreatesMissingParentsAllWithMode0700WhateverTheUmask) {
  // Under this umask a plain mkdir with 0700 gives 0500, which lacks the owner's write permission
  // needed to create the next level inside.
  const mode_t oldMask = umask(0277);
  const Status made = EnsureDataDir(root / "a" / "b" / "c");
  // The umask belongs to the whole process, so it is restored before an assertion can return from
  // the test.
  umask(oldMask);

  ASSERT_EQ(made, Status());
  EXPECT_EQ(Mode(root / "a"), 0700u);
  EXPECT_EQ(Mode(root / "a" / "b"), 0700u);
  EXPECT_EQ(Mode(root / "a" / "b" / "c"), 0700u);
}

TEST_F(EnsureDataDirTest, LeavesTheModeOfAnExistingDirectoryAlone) {
  chmod(root.c_str(), 0755);
  EXPECT_EQ(EnsureDataDir(root), Status());
  // Joining an empty name leaves a trailing separator, and that spelling must also count as the
  // existing directory.
  EXPECT_EQ(EnsureDataDir(root / ""), Status());
  EXPECT_EQ(Mode(root), 0755u);
}

TEST_F(EnsureDataDirTest, NamesThePathAndTheFlagThatChoosesAnotherWhenAFileIsInTheWay) {
  std::ofstream(root / "taken") << "x";
  Status made = EnsureDataDir(root / "taken");
  EXPECT_THAT(made.Message(), HasSubstr((root / "taken").string()));
  EXPECT_THAT(made.Message(), HasSubstr("not a directory"));
  EXPECT_THAT(made.Fix(), HasSubstr("--data-dir"));

  // Here the file stands where a parent directory is needed. HasSubstr is case-sensitive, and the
  // capital letter matches the system's own text for this error.
  made = EnsureDataDir(root / "taken" / "inside");
  EXPECT_THAT(made.Message(), HasSubstr((root / "taken" / "inside").string()));
  EXPECT_THAT(made.Message(), HasSubstr("Not a directory"));
}

}  // namespace
