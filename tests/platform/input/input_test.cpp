// Input as the game reads it: key edges per frame (including a tap between two frames), named
// buttons, axes fed by keys and by the backend, and key names both ways.
#include "platform/input/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using ::testing::ElementsAreArray;

// Plays the backend's part: feeds key, axis and mouse values into Input, calls BeginFrame, then
// reads what a game would see in that frame. Input is static state shared by the whole test
// program, so the fixture resets it before and after each test. Key edges and axis values run as
// tables, where one row is one test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, EveryKeyNameRoundTripsAndNamesAreDistinct) {
  std::set<std::string_view> names;
  // The loop leaves out value 0, and Count is the end marker, so a set of Count - 1 names proves
  // that no two keys share one.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    auto key = static_cast<KeyCode>(i);
    std::string_view name = Input::KeyName(key);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_EQ(Input::KeyFromName(name), key) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(KeyCode::Count) - 1);
  // Lookup is case-sensitive, and a name it does not know gives None instead of failing.
  EXPECT_EQ(Input::KeyFromName("escape"), KeyCode::None);
  EXPECT_EQ(Input::KeyFromName(""), KeyCode::None);
  EXPECT_EQ(Input::KeyFromName("Escape"), KeyCode::Escape);
}

// What happens to a key between frames, and what each following frame reads.
struct EdgeCase {
  std::string name;
  // An empty inner list is a frame before which nothing happened. Both lists need the same length,
  // since one reading is taken per entry.
  std::vector<std::vector<bool>> betweenFrames;  // SetKey calls before each frame
  std::vector<std::string> frames;               // per frame: "" or any of "held", "down", "up"
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins the states in the fixed order held, down, up, so the expected strings must use that order
// too, as in "held+down".
std::string Read(KeyCode key) {
  std::string read;
  auto add = [&](bool on, const char* what) {
    if (!on) return;
    if (!read.empty()) read += "+";
    read += what;
  };
  add(Input::GetKey(key), "held");
  add(Input::GetKeyDown(key), "down");
  add(Input::GetKeyUp(key), "up");
  return read;
}

class KeyEdges : public InputTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(KeyEdges, AreReportedOnTheRightFrames) {
  std::vector<std::string> read;
  for (const auto& calls : GetParam().betweenFrames) {
    // All calls of one entry land before a single BeginFrame, which is how a press and release
    // between two frames is made.
    for (bool down : calls) Input::SetKey(KeyCode::Space, down);
    Input::BeginFrame();
    read.push_back(Read(KeyCode::Space));
  }
  EXPECT_THAT(read, ElementsAreArray(GetParam().frames));
}

// In TapBetweenTwoFrames the key is already up when the first frame begins, yet that frame reads
// "held+down" and the release follows as "up" one frame later, so a quick tap is not lost.
// Releasing and pressing again within one gap reads as a new "held+down" with no "up" between. The
// row names become test names, so they must be unique and use letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyEdges,
    ::testing::Values(
        EdgeCase{"PressHoldRelease",
                 {{true}, {}, {}, {false}, {}},
                 {"held+down", "held", "held", "up", ""}},
        EdgeCase{"TapBetweenTwoFrames", {{true, false}, {}, {}}, {"held+down", "up", ""}},
        EdgeCase{"ReleaseAndPressAgainWhileHeld",
                 {{true}, {false, true}, {}},
                 {"held+down", "held+down", "held"}},
        EdgeCase{
            "TwoTapsInARow", {{true, false}, {true, false}, {}}, {"held+down", "held+down", "up"}},
        EdgeCase{"RepeatedDownIsOnePress", {{true}, {true}, {true}}, {"held+down", "held", "held"}},
        EdgeCase{"NothingPressed", {{}, {false}}, {"", ""}}),
    [](const auto& info) { return info.param.name; });

TEST_F(InputTest, ButtonsFollowTheirKeys) {
  Input::SetKey(KeyCode::LeftControl, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  // LeftControl was not released, so it is still held when Mouse0 goes down as well.
  Input::SetKey(KeyCode::Mouse0, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::IsKnownButton("Jump"));
  // An unknown button reads as not held, just like an idle one; IsKnownButton tells the two apart.
  EXPECT_FALSE(Input::IsKnownButton("Fly"));
  EXPECT_FALSE(Input::GetButton("Fly"));
}

struct AxisCase {
  std::string name;
  std::vector<KeyCode> keys;
  std::string axis;
  float fed;  // the backend's value for the axis
  float expected;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
  *os << c.name;
}

class Axes : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(Axes, CombineKeysAndTheBackendValue) {
  for (KeyCode key : GetParam().keys) Input::SetKey(key, true);
  Input::SetAxis(GetParam().axis, GetParam().fed);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis(GetParam().axis), GetParam().expected);
}

// A held key counts as a full 1, so W with a stick at 0.5 would make 1.5 and reads as 1. Mouse X
// is exempt from that limit and passes 3.5 through.
INSTANTIATE_TEST_SUITE_P(
    Values, Axes,
    ::testing::Values(AxisCase{"RightKey", {KeyCode::D}, "Horizontal", 0, 1},
                      // The left and right arrows turn; they do not step aside.
                      AxisCase{"LeftArrowTurns", {KeyCode::LeftArrow}, "Look X", 0, -1},
                      AxisCase{
                          "RightArrowAndStickClampToOne", {KeyCode::RightArrow}, "Look X", 0.5f, 1},
                      AxisCase{"ArrowsDoNotStrafe", {KeyCode::LeftArrow}, "Horizontal", 0, 0},
                      AxisCase{"UpArrowWalks", {KeyCode::UpArrow}, "Vertical", 0, 1},
                      AxisCase{"OppositeKeysCancel", {KeyCode::A, KeyCode::D}, "Horizontal", 0, 0},
                      AxisCase{"KeyAndStickClampToOne", {KeyCode::W}, "Vertical", 0.5f, 1},
                      AxisCase{"StickAlone", {}, "Vertical", -0.25f, -0.25f},
                      AxisCase{"MouseIsNotClamped", {}, "Mouse X", 3.5f, 3.5f},
                      AxisCase{"KeysDoNotMoveTheMouseAxis", {KeyCode::D}, "Mouse X", 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedUnknown) {
  EXPECT_EQ(Input::GetAxis("Sideways"), 0);
  EXPECT_FALSE(Input::IsKnownAxis("Sideways"));
  EXPECT_TRUE(Input::IsKnownAxis("Mouse ScrollWheel"));
}

TEST_F(InputTest, AnyKeyDownOnlyOnThePressFrameAndResetForgetsEverything) {
  Input::SetKey(KeyCode::Q, true);
  Input::SetMousePosition({3, 4});
  Input::SetAxis("Mouse Y", 2);
  Input::BeginFrame();
  EXPECT_TRUE(Input::anyKeyDown());
  // No key call comes before this frame: Q is still held, but its press belongs to the frame
  // before.
  Input::BeginFrame();
  EXPECT_FALSE(Input::anyKeyDown());
  Input::Reset();
  // Beginning a frame after the reset also shows that no earlier key, axis or mouse value was left
  // waiting to surface.
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  EXPECT_EQ(Input::mousePosition(), (Vector2{0, 0}));
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
}

}  // namespace
