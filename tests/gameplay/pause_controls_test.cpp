// The controls a player is told about: the pause screen lists every row of the controls table,
// and the README's Controls table shows the same rows, so neither falls behind the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "content/controls.h"
#include "gameplay_fixture.h"
#include "platform/ui/text.h"

namespace {

// A missing list, row or Text component yields a placeholder instead of a null access, so the
// failed comparison names the row, for example "(no Keys 3)".
std::string Label(GameObject* list, const std::string& name) {
  GameObject* row = list ? list->FindChild(name) : nullptr;
  Text* text = row ? row->GetComponent<Text>() : nullptr;
  return text ? text->text : "(no " + name + ")";
}

class PauseControls : public gameplaytest::GameplayTest {};

TEST_F(PauseControls, ThePauseScreenListsEveryControl) {
  Spawn(0);
  GameObject* list = canvas->FindChild("PauseMenu/Dialog/Controls");
  ASSERT_NE(list, nullptr);
  const std::vector<Control>& controls = GameControls();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(controls.empty());
  // Rows are matched by position: control 0 must appear as "Action 0", "Keys 0" and "Pad 0".
  for (size_t i = 0; i < controls.size(); ++i) {
    std::string row = std::to_string(i);
    EXPECT_EQ(Label(list, "Action " + row), controls[i].action);
    EXPECT_EQ(Label(list, "Keys " + row), controls[i].keyboardAndMouse);
    EXPECT_EQ(Label(list, "Pad " + row), controls[i].gamepad);
  }
}

TEST(ReadmeControls, ShowTheSameRowsAsTheGame) {
  // Without the variable the README is looked for in the working directory.
  const char* source = std::getenv("NIGHTCAMP_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  size_t section = readme.find("## Controls");
  ASSERT_NE(section, std::string::npos);
  for (const Control& control : GameControls()) {
    // The match is exact, with single spaces around each bar, so padding the README's columns for
    // alignment breaks it. The search starts at the heading, so text above it does not count.
    std::string row = std::string("| ") + control.action + " | " + control.keyboardAndMouse +
                      " | " + control.gamepad + " |";
    EXPECT_NE(readme.find(row, section), std::string::npos) << "README lacks the row " << row;
  }
}

}  // namespace
