// The character screen: arrows that keep the browsed index inside the catalogue, buying with
// coins (and the dialog when short), choosing, the stage and camera while it is shown, and the
// prices and display objects the catalogue holds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/pref_catalogue.h"
#include "core/sound_manager.h"
#include "core/store_manager.h"
#include "frontend/button_shake.h"
#include "frontend/character_selection_ui_handler.h"
#include "frontend/selected_character_traits.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/reflect/config.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/print.h"

namespace {

// Plays the character screen inside the launched main scene: tests click its real buttons and then
// read the screen's fields, the traits catalogue, the stored values and which objects are active.
// Config overrides and stored values are set before LaunchToMenu, so the scene comes up with them.
// OpenScreen then leads from the main menu to the screen, where browsing begins at character 0.
// The stage and the selection camera are objects apart from the screen, so tests check separately
// that they go on and off with it.
class CharacterSelectionTest : public MainSceneFixture {
 protected:
  // The scene is torn down while the overrides still stand; clearing them afterwards keeps one
  // test's catalogue and prices out of the next.
  void TearDown() override {
    MainSceneFixture::TearDown();
    Config::Clear();
  }

  // A catalogue of `count` characters, priced by CostOfProduct entries of the same count.
  static void UseCatalogueOf(int count) {
    Json catalogue = Json::array();
    Json prices = Json::array();
    for (int i = 0; i < count; ++i) {
      catalogue.push_back({{"CharacterName", "Character " + std::to_string(i)},
                           {"CharacterInfo", "About " + std::to_string(i)}});
      // Prices rise by index: three characters cost 0, 100 and 200. Both tables get the same
      // length, so the report of a short price list stays out of these tests.
      prices.push_back(100 * i);
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_EQ(Config::Override("SelectedCharacterTraits._CharacterAttributes", catalogue),
              Status());
    ASSERT_EQ(Config::Override("StoreManager.CostOfProduct", prices), Status());
  }

  void OpenScreen() {
    Click("Main Menu/CharacterSelectionBtn");
    Frames(1);
  }

  // Dereferences what it finds without a check, so the screen has to be open first.
  static CharacterSelectionUIHandler& Screen() {
    return *GameObject::Find("Character Selection")->GetComponent<CharacterSelectionUIHandler>();
  }
  static SelectedCharacterTraits& Traits() { return *SelectedCharacterTraits::CharacterTraits; }
  // Counts hidden parents too: a button under an inactive parent is not shown.
  static bool Shown(const Ref<Button>& button) { return button->gameObject()->activeInHierarchy(); }
  static bool PriceShown() { return Active("Character Selection/Price"); }
  static int Coins() { return PlayerPrefs::GetInt("TotalCoinsEarned", 0); }
  static int Unlocked(int index) {
    return PlayerPrefs::GetInt(PrefKeys::UnlockedCharacterKey(index), 0);
  }
  // Reads the object's own flag, whatever its parents' state. An index outside the catalogue
  // throws from at().
  static bool DisplayActive(int index) {
    return Traits()._CharacterAttributes.at(index).CharacterObjectReference->activeSelf();
  }
};

struct ArrowCase {
  int catalogue;
  int index;
  bool left;
  bool right;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << "catalogue=" << testsupport::Printed(c.catalogue)
      << ", index=" << testsupport::Printed(c.index) << ", left=" << testsupport::Printed(c.left)
      << ", right=" << testsupport::Printed(c.right);
}

class CharacterArrowsTest : public CharacterSelectionTest,
                            public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(CharacterArrowsTest, ArrowsShowOnlyWhereThereIsACharacterToBrowseTo) {
  const ArrowCase& c = GetParam();
  UseCatalogueOf(c.catalogue);
  LaunchToMenu();
  OpenScreen();
  // Browsing starts at 0, so index clicks land on the character wanted; {5, 2} clicks twice.
  for (int step = 0; step < c.index; ++step) Click("Character Selection/RightBtn");
  EXPECT_EQ(Screen().GetCurrentSelectedCharacter(), c.index);
  EXPECT_EQ(Shown(Screen().LeftBtn), c.left);
  EXPECT_EQ(Shown(Screen().RightBtn), c.right);
}

// A single character has neither arrow, the two ends of a catalogue have one each, and a character
// in the middle has both.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CharacterArrowsTest,
    ::testing::Values(ArrowCase{1, 0, false, false}, ArrowCase{2, 0, false, true},
                      ArrowCase{2, 1, true, false}, ArrowCase{5, 0, false, true},
                      ArrowCase{5, 2, true, true}, ArrowCase{5, 4, true, false}),
    [](const auto& info) {
      // Gives names such as Of5At2. They must be unique within the suite, which the pair of
      // catalogue size and index ensures.
      return "Of" + std::to_string(info.param.catalogue) + "At" + std::to_string(info.param.index);
    });

TEST_F(CharacterSelectionTest, BrowsingBackAndForthShowsOneDisplayObjectAndItsTexts) {
  LaunchToMenu();
  OpenScreen();
  const int count = static_cast<int>(Traits()._CharacterAttributes.size());
  // Compares every display object with i == shown, so a leftover from the last character fails as
  // surely as a missing one.
  auto expectOnly = [&](int shown) {
    for (int i = 0; i < count; ++i) EXPECT_EQ(DisplayActive(i), i == shown) << "character " << i;
    EXPECT_EQ(Screen().CharacterName->text, Traits().ReturnCharacterName(shown));
    EXPECT_EQ(Screen().CharacterInfo->text, Traits().ReturnCharacterInfo(shown));
  };
  expectOnly(0);
  Click("Character Selection/RightBtn");
  Click("Character Selection/RightBtn");
  expectOnly(2);
  Click("Character Selection/LeftBtn");
  expectOnly(1);
}

TEST_F(CharacterSelectionTest, TheCatalogueHasAtLeastFourCharactersThatLookDifferent) {
  LaunchToMenu();
  const auto& catalogue = Traits()._CharacterAttributes;
  ASSERT_GE(catalogue.size(), 4u);
  // Sets drop duplicates, so a set as large as the catalogue proves that no two characters share
  // an object or a name.
  std::set<GameObject*> objects;
  std::set<std::string> names;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    objects.insert(catalogue[i].CharacterObjectReference.get());
    names.insert(catalogue[i].CharacterName);
    if (i == 0) continue;
    auto* previous = catalogue[i - 1].CharacterObjectReference->GetComponent<MeshRenderer>();
    auto* current = catalogue[i].CharacterObjectReference->GetComponent<MeshRenderer>();
    ASSERT_NE(current, nullptr);
    const Color a = previous->drawnMaterial().color;
    const Color b = current->drawnMaterial().color;
    // Neighbours in browsing order need a different mesh or a difference in red, green or blue;
    // alpha alone does not count.
    EXPECT_TRUE(previous->mesh != current->mesh || a.r != b.r || a.g != b.g || a.b != b.b)
        << "characters " << i - 1 << " and " << i << " look alike";
  }
  EXPECT_EQ(objects.size(), catalogue.size());
  EXPECT_EQ(objects.count(nullptr), 0u);
  EXPECT_EQ(names.size(), catalogue.size());
}

// The screen height, in pixels from the top, at which the selection camera shows a world point.
float ScreenY(const Camera& camera, Vector3 world) {
  // Splits the offset from the camera into its parts along the view direction and along the
  // camera's up axis. The point must lie in front of the camera, since the result divides by the
  // distance ahead.
  const Transform& eye = camera.transform();
  Vector3 offset = world - eye.position();
  float ahead = Vector3::Dot(offset, eye.forward());
  float above = Vector3::Dot(offset, eye.up());
  // Half the height of the view at distance 1, from the vertical field of view in degrees: 60
  // degrees gives tan(30°), about 0.577.
  float halfHeight = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180);
  float ndc = above / ahead / halfHeight;
  // Maps 1 to the top edge, 0 to the middle and -1 to the bottom edge. On a screen 720 pixels
  // high, 0.5 lands at (1 - 0.5) * 720 / 2 = 180.
  return (1 - ndc) * UiLayout::ScreenSize().y / 2;
}

// The screen's camera shows the stage and its sky, and none of the menu's camp far off, which
// would otherwise hang as a thin sliver of ground and pines at the edge of the picture.
TEST_F(CharacterSelectionTest, TheCameraReachesTheWholeStageAndNothingOfTheMenuCamp) {
  LaunchToMenu();
  OpenScreen();
  const Camera* camera = Traits().SelectionCamera->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  const Vector3 eye = camera->transform().position();
  // Adds half the diagonal of a unit box under the mesh's scale, an upper bound whatever the
  // rotation: a scale of (2, 2, 1) has magnitude 3 and adds 1.5.
  auto distance = [&](const MeshRenderer* mesh) {
    const Transform& at = mesh->transform();
    // Out to the farthest corner of its box.
    return Vector3::Distance(at.position(), eye) + at.lossyScale().Magnitude() / 2;
  };
  GameObject* stage = MenuHandler::menuHandler->CharacterSelection.get();
  ASSERT_NE(stage, nullptr);
  // Characters not being browsed are inactive, yet the camera must reach them as well once they
  // are shown.
  auto staged = stage->GetComponentsInChildren<MeshRenderer>(Inactive::Include);
  // Without this an empty stage would pass, as the loop below would check nothing.
  ASSERT_FALSE(staged.empty());
  // Depth along the view direction is at most the straight distance, so a mesh within this radius
  // is not cut by the far plane.
  for (const MeshRenderer* mesh : staged)
    EXPECT_LT(distance(mesh), camera->farClipPlane) << mesh->gameObject()->Path();
  GameObject* camp = GameObject::Find("Backdrop");
  ASSERT_NE(camp, nullptr);
  for (const MeshRenderer* mesh : camp->GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
    const Transform& at = mesh->transform();
    // Here half the diagonal is subtracted, giving the closest that any part of the box could be:
    // a centre 100 away with a scale of magnitude 40 counts as 80.
    float nearest = Vector3::Distance(at.position(), eye) - at.lossyScale().Magnitude() / 2;
    EXPECT_GT(nearest, camera->farClipPlane) << mesh->gameObject()->Path();
  }
}

// Each character stands whole with its head on its body, between the plate of its name and the
// plate of its description, where the plates cannot hide any of it.
TEST_F(CharacterSelectionTest, EveryCharacterStandsWholeBetweenItsNamePlateAndItsInfoPlate) {
  LaunchToMenu();
  OpenScreen();
  const Camera* camera = Traits().SelectionCamera->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  auto name = UiLayout::Find(*GameObject::Find("Character Selection/NamePlate"));
  auto info = UiLayout::Find(*GameObject::Find("Character Selection/InfoPlate"));
  // Both plates must have been laid out before their rectangles are read below.
  ASSERT_TRUE(name && info);
  // Positions and scales can be read from inactive objects, so every character is measured without
  // browsing to it.
  for (const CharacterAttributes& character : Traits()._CharacterAttributes) {
    const Transform& body = character.CharacterObjectReference->transform;
    GameObject* headObject = character.CharacterObjectReference->FindChild("Head");
    ASSERT_NE(headObject, nullptr) << character.CharacterName;
    const Transform* head = &headObject->transform;
    // The meshes are a unit high about their centre.
    float bodyTop = body.position().y + body.lossyScale().y / 2;
    // With its centre at height 1 and a scale of 2, a body runs from 0 to 2.
    float bodyBottom = body.position().y - body.lossyScale().y / 2;
    float headTop = head->position().y + head->lossyScale().y / 2;
    float headBottom = head->position().y - head->lossyScale().y / 2;
    // The head may sink into the body but must not leave a gap above it; the next check keeps its
    // underside above the body's own.
    EXPECT_LE(headBottom, bodyTop) << character.CharacterName << ": the head floats over the body";
    EXPECT_GT(headBottom, bodyBottom) << character.CharacterName;
    // The centre is also the base for nearZ, where copysign gives half the depth the sign of the
    // direction to the camera: with the camera at z = -5, the centre at 0 and a depth of 1, nearZ
    // is -0.5.
    Vector3 centre = body.position();
    // The bottom edge on the camera's side is the lowest on the screen.
    float nearZ = centre.z + std::copysign(body.lossyScale().z / 2,
                                           camera->transform().position().z - centre.z);
    // Screen heights grow downwards, so the head has to be at or below the plate's bottom edge, y
    // + height, and the feet at or above the top edge of the description plate.
    EXPECT_GE(ScreenY(*camera, {centre.x, headTop, centre.z}), name->rect.y + name->rect.height)
        << character.CharacterName << ": the name plate hides the head";
    EXPECT_LE(ScreenY(*camera, {centre.x, bodyBottom, nearZ}), info->rect.y)
        << character.CharacterName << ": the description plate hides the feet";
  }
}
// Character 1 gets two conflicting prices, 9 in the catalogue and 321 in the bank. Both the traits
// and the label must give the bank's.
TEST_F(CharacterSelectionTest, ShownPricesAreThoseTheCoinBankCharges) {
  ASSERT_EQ(Config::Override("SelectedCharacterTraits._CharacterAttributes[1].CharacterPrice", 9),
            Status());
  ASSERT_EQ(Config::Override("StoreManager.CostOfProduct[1]", 321), Status());
  LaunchToMenu();
  EXPECT_EQ(Traits().ReturnCharacterPrice(1), 321);
  OpenScreen();
  Click("Character Selection/RightBtn");
  EXPECT_EQ(Screen().CharacterCost->text, "321");
}

TEST_F(CharacterSelectionTest, AShortPriceListIsReportedNamingBothTables) {
  // Two prices cannot cover the shipped catalogue, which holds at least four characters.
  ASSERT_EQ(Config::Override("StoreManager.CostOfProduct", Json::array({0, 10})), Status());
  // Marked just before the launch, so that only lines logged from here on are searched.
  const uint64_t mark = Log::NextSequence();
  LaunchToMenu();
  bool reported = false;
  // One and the same line must name both tables; two lines naming one each would not do.
  for (const auto& line : Log::Since(mark))
    if (line.text.find("StoreManager.CostOfProduct") != std::string::npos &&
        line.text.find("SelectedCharacterTraits._CharacterAttributes") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);
  // The priced characters still carry their prices.
  EXPECT_EQ(Traits().ReturnCharacterPrice(1), 10);
}

// One purchase of character 1. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct BuyCase {
  const char* name;
  int balance;
  int price;
  bool bought;
};

void PrintTo(const BuyCase& c, std::ostream* os) {
  *os << c.name;
}

class CharacterBuyTest : public CharacterSelectionTest,
                         public ::testing::WithParamInterface<BuyCase> {};

TEST_P(CharacterBuyTest, BuyingTakesThePriceOrOpensTheDialogAndChangesNothing) {
  const BuyCase& c = GetParam();
  ASSERT_EQ(Config::Override("StoreManager.CostOfProduct[1]", c.price), Status());
  // FirstTimeEntry at 1 holds back the first-launch grant; otherwise a balance of 499 would become
  // 599 and pay for the 500.
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", c.balance}});
  OpenScreen();
  Click("Character Selection/RightBtn");
  // Confirms that character 1 starts out locked and priced, so the changes checked below come from
  // the click.
  ASSERT_TRUE(Shown(Screen().UnlockCharacterBtn));
  ASSERT_FALSE(Shown(Screen().SelectBtn));
  ASSERT_TRUE(PriceShown());

  Click("Character Selection/UnlockCharacterBtn");
  // A balance of 800 less a price of 500 leaves 300, while a refused purchase leaves 499 at 499.
  EXPECT_EQ(Coins(), c.bought ? c.balance - c.price : c.balance);
  EXPECT_EQ(Unlocked(1), c.bought ? 1 : 0);
  EXPECT_EQ(Unlocked(0), 0) << "another character was unlocked";
  EXPECT_EQ(Shown(Screen().SelectBtn), c.bought);
  EXPECT_EQ(Shown(Screen().UnlockCharacterBtn), !c.bought);
  EXPECT_EQ(PriceShown(), !c.bought);
  GameObject* dialog = GameObject::Find("Dialoug Popup");
  // The dialog must exist exactly when the purchase was refused; a success that still opened it
  // fails too.
  ASSERT_EQ(dialog != nullptr, !c.bought);
  if (dialog) {
    EXPECT_EQ(GameObject::Find("Dialoug Popup/DialougPanel/Heading")->GetComponent<Text>()->text,
              "Not Enough Coins");
    EXPECT_EQ(GameObject::Find("Dialoug Popup/DialougPanel/Message")->GetComponent<Text>()->text,
              "You do not have enough coins to buy this product.");
  }
}

// Covers both sides of the limit: an exact balance buys, one coin less does not, and a free
// character needs no coins at all.
INSTANTIATE_TEST_SUITE_P(Balances, CharacterBuyTest,
                         ::testing::Values(BuyCase{"FreeWithNoCoins", 0, 0, true},
                                           BuyCase{"ExactlyThePrice", 500, 500, true},
                                           BuyCase{"MoreThanThePrice", 800, 500, true},
                                           BuyCase{"OneCoinShort", 499, 500, false},
                                           BuyCase{"NoCoins", 0, 500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused purchase shakes the coin counter at once and then every five seconds while the
// screen is open, until a purchase goes through.
TEST_F(CharacterSelectionTest, AShortPurchaseShakesTheCoinCounterUntilABuyGoesThrough) {
  ASSERT_EQ(Config::Override("StoreManager.CostOfProduct[1]", 500), Status());
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", 100}});
  OpenScreen();
  GameObject* coins = Object("Character Selection/Coins");
  auto shaking = [coins] { return Tween::IsRunning(coins, TweenKind::ShakeRotation); };
  Click("Character Selection/RightBtn");
  // Browsing alone must not start the shake, so the shake seen next is the refusal's doing.
  EXPECT_FALSE(shaking());
  Click("Character Selection/UnlockCharacterBtn");
  ASSERT_NE(GameObject::Find("Dialoug Popup"), nullptr);
  EXPECT_TRUE(shaking()) << "at once";
  EXPECT_NE(coins->GetComponent<ButtonShake>(), nullptr);
  // Long enough for the first shake to end, so that a later one can be told apart from it.
  RunFor(1.1);
  EXPECT_FALSE(shaking());
  // Brings the time since the refusal to 1.1 + 4.0 = 5.1 seconds, just past the first repeat at
  // five.
  RunFor(4.0);
  EXPECT_TRUE(shaking()) << "five seconds after the refusal";
  // Lets the repeated shake run out as well before the second purchase.
  RunFor(1.1);

  // Written straight to the store; the next purchase reads it there, and 600 covers the price of
  // 500.
  PlayerPrefs::SetInt("TotalCoinsEarned", 600);
  Click("Dialoug Popup/DialougPanel/OkBtn");
  // Gives the dialog time to close before the screen is used again.
  RunFor(1.0);
  Click("Character Selection/UnlockCharacterBtn");
  ASSERT_EQ(Unlocked(1), 1);
  // Spans two repeat intervals, so a reminder still running would have come round again.
  RunFor(10.0);
  EXPECT_FALSE(shaking()) << "a purchase that went through ends the reminder";
  // The refusal added this component, so the purchase has to remove it and not merely stop the
  // current shake.
  EXPECT_EQ(coins->GetComponent<ButtonShake>(), nullptr);
}

TEST_F(CharacterSelectionTest, AnUnlockedCharacterOffersSelectInsteadOfAPrice) {
  // Character 2 holds the unlocking value 1 and character 3 holds 7, which must not unlock it.
  LaunchToMenu({{"UnlockedCharacter2", 1}, {"UnlockedCharacter3", 7}});
  OpenScreen();
  EXPECT_FALSE(Shown(Screen().SelectBtn)) << "character 0 is locked on a fresh install";
  Click("Character Selection/RightBtn");
  Click("Character Selection/RightBtn");
  EXPECT_TRUE(Shown(Screen().SelectBtn));
  EXPECT_FALSE(Shown(Screen().UnlockCharacterBtn));
  EXPECT_FALSE(PriceShown());
  // Only 1 unlocks: any other stored value counts as locked.
  Click("Character Selection/RightBtn");
  EXPECT_FALSE(Shown(Screen().SelectBtn));
  EXPECT_TRUE(PriceShown());
}

struct LeaveCase {
  const char* button;
  bool chooses;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << "button=" << testsupport::Printed(c.button)
      << ", chooses=" << testsupport::Printed(c.chooses);
}

class CharacterLeaveTest : public CharacterSelectionTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CharacterLeaveTest, LeavingRestoresTheMenuAndOnlySelectChoosesTheCharacter) {
  // Character 1 is unlocked because Select is offered only for unlocked characters.
  LaunchToMenu({{"UnlockedCharacter1", 1}});
  // This value is static and can carry over from an earlier test; without the reset, the Back case
  // could not expect 0.
  GameConstants::CurrentSelectedCharacter = 0;
  OpenScreen();
  EXPECT_TRUE(Active("Characters"));
  EXPECT_TRUE(Active("SelectionCamera"));
  EXPECT_FALSE(Active("Bg"));
  Click("Character Selection/RightBtn");

  Click(std::string("Character Selection/") + GetParam().button);
  // Both cases browse to character 1, but only Select carries that index into the game's choice.
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, GetParam().chooses ? 1 : 0);
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::CharacterSelection);
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_TRUE(Active("Bg"));
  EXPECT_FALSE(Active("Character Selection"));
  EXPECT_FALSE(Active("Characters"));
  EXPECT_FALSE(Active("SelectionCamera"));

  // Reopened within the same canvas, the screen shows the character browsed last.
  OpenScreen();
  // The browsed index is kept apart from the chosen one: after Back it is still 1 while the choice
  // stays 0.
  EXPECT_EQ(Screen().GetCurrentSelectedCharacter(), 1);
  EXPECT_TRUE(DisplayActive(1));
  EXPECT_TRUE(Active("Characters"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, CharacterLeaveTest,
                         ::testing::Values(LeaveCase{"SelectBtn", true},
                                           LeaveCase{"BackBtn", false}),
                         [](const auto& info) { return std::string(info.param.button); });

// The browsed index lives in the canvas's own screen, so a trip through a level must bring it back
// to 0, unlike reopening within one canvas.
TEST_F(CharacterSelectionTest, ANewMenuCanvasStartsBrowsingAtTheFirstCharacterAgain) {
  LaunchToMenu();
  OpenScreen();
  Click("Character Selection/RightBtn");
  Click("Character Selection/BackBtn");
  // A new canvas, as a player gets one: a level and back home.
  MenuHandler::menuHandler->StartGameplay();
  // Each change of canvas has to finish before the next step is taken.
  WaitForOverlay();
  MenuHandler::menuHandler->DisplayMainMenu();
  WaitForOverlay();
  // The stage is no part of the canvas, so replacing the canvas would not switch it off by itself.
  EXPECT_FALSE(Active("Characters")) << "the old canvas's screen left the stage on";
  OpenScreen();
  EXPECT_EQ(Screen().GetCurrentSelectedCharacter(), 0);
  EXPECT_EQ(Screen().CharacterName->text, Traits().ReturnCharacterName(0));
}

TEST_F(CharacterSelectionTest, TheRewardedVideoRewardAddsVideoRewardCoins) {
  // A value set here keeps the sums free of the shipped reward: 30 + 75 = 105, then 180. The
  // second call shows that the reward can be earned repeatedly.
  ASSERT_EQ(Config::Override("StoreManager.VideoReward", 75), Status());
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", 30}});
  OpenScreen();
  Screen().RewardedVideoCompleteAction();
  EXPECT_EQ(Coins(), 105);
  Screen().RewardedVideoCompleteAction();
  EXPECT_EQ(Coins(), 180);
}

TEST_F(CharacterSelectionTest, EveryButtonOfTheScreenPlaysTheClick) {
  // The order of clicks matters. Right and Left return to character 0, which is locked but free,
  // so buying it with no coins opens no dialog; Right then reaches the unlocked character 1, where
  // Select is offered.
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", 0}, {"UnlockedCharacter1", 1}});
  OpenScreen();
  AudioSource& click = *SoundManager::soundManager->ButtonAudioSource;
  for (const char* button :
       {"RightBtn", "LeftBtn", "UnlockCharacterBtn", "RightBtn", "SelectBtn"}) {
    // Silences the previous click, so isPlaying answers for this button alone.
    click.Stop();
    Click(std::string("Character Selection/") + button);
    EXPECT_TRUE(click.isPlaying()) << button;
  }
  // Select has closed the screen, so it is opened again for the Back button.
  OpenScreen();
  click.Stop();
  Click("Character Selection/BackBtn");
  EXPECT_TRUE(click.isPlaying()) << "BackBtn";
}

}  // namespace
