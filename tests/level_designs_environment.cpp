// Every test program may build a level, in-process, as the game does after start-up: the level
// files are read once, from the checkout, before the first test runs.
#include <gtest/gtest.h>

#include "content/levels_table.h"
#include "tests/support/source_files.h"

namespace {

class LevelDesignsEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(LoadLevelDesigns(testsupport::SourceLevelFolder()), Status()); }
};

[[maybe_unused]] testing::Environment* const levelDesigns =
    testing::AddGlobalTestEnvironment(new LevelDesignsEnvironment);

}  // namespace
