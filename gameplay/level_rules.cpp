/*
 * Pure integer arithmetic on the arguments, with no state kept and nothing stored here.
 */
#include "gameplay/level_rules.h"

namespace LevelRules {
int UnlockedAfterCompletion(int unlocked, int currentLevel, int levelsInGame) {
  // With 10 levels, finishing level 2 at a count of 3 gives 4; a count of 10 stays.
  if (unlocked == currentLevel + 1 && unlocked < levelsInGame) return unlocked + 1;
  return unlocked;
}

int Payment(int levelReward, LevelEnd end) {
  return end == LevelEnd::Complete ? levelReward : levelReward / 4;
}

NextStep AfterNext(int unlocked, int currentLevel, int levelsInGame) {
  if (unlocked > levelsInGame || currentLevel >= levelsInGame - 1) return NextStep::MainMenu;
  return NextStep::FollowingLevel;
}
}  // namespace LevelRules
