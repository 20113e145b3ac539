// The arithmetic of a level's end: the unlocked-level count after a completion, the coins each
// end pays, and where the complete screen's Next leads.
#pragma once

enum class LevelEnd { Complete, Failed };
enum class NextStep { FollowingLevel, MainMenu };

namespace LevelRules {
// Only the first completion of the highest unlocked level raises the count, and never past the
// number of levels in the game.
int UnlockedAfterCompletion(int unlocked, int currentLevel, int levelsInGame);
// A failure pays a quarter of the level's reward, rounded toward zero.
int Payment(int levelReward, LevelEnd end);
// Next goes home after the last level, or when the stored count has run past the game's levels.
NextStep AfterNext(int unlocked, int currentLevel, int levelsInGame);
}  // namespace LevelRules
