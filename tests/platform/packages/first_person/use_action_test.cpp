// The use action: "PickUpItem" goes only to the object straight in front, within reach.
#include "tests/platform/packages/first_person/first_person_fixture.h"

namespace fpstest {
namespace {

// Boxes stand around a player at the origin who looks along +z, and each box under test counts the
// calls it receives. Calling UseAction directly gives the number of receivers as its result, which
// is compared with the counts; one test goes through the key and the frame loop instead.
class UseActionTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
  }
  // A small box at eye height, `ahead` metres in front and `aside` to the right.
  static UseRecorder* Item(float ahead, float aside = 0, const char* name = "Item") {
    GameObject* item = Box(name, {aside, fps_player::kEyeHeight, ahead}, {0.4f, 0.4f, 0.4f});
    return item->AddComponent<UseRecorder>();
  }
  FPSPlayer* player = nullptr;
};

struct PlaceCase {
  const char* name;
  float ahead;
  float aside;
  int received;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class UsePlacement : public UseActionTest, public ::testing::WithParamInterface<PlaceCase> {};

// A box centred at 2.6 m has its near face at 2.4 m and is reached; at 2.8 m the face is at 2.6 m,
// past the limit. The box 1.5 m aside spans 1.3 to 1.7 m, clear of the line ahead.
TEST_P(UsePlacement, ReachesOnlyWhatIsInFrontWithinUseDistance) {
  UseRecorder* item = Item(GetParam().ahead, GetParam().aside);
  EXPECT_EQ(player->UseAction(), GetParam().received) << GetParam().name;
  EXPECT_EQ(item->uses, GetParam().received) << GetParam().name;
}

// useDistance is 2.5 m; the box's near face is 0.2 m short of its centre.
INSTANTIATE_TEST_SUITE_P(Places, UsePlacement,
                         ::testing::Values(PlaceCase{"close ahead", 1, 0, 1},
                                           PlaceCase{"face at the limit", 2.6f, 0, 1},
                                           PlaceCase{"just out of reach", 2.8f, 0, 0},
                                           PlaceCase{"behind", -1.5f, 0, 0},
                                           PlaceCase{"to the side", 1, 1.5f, 0}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and spaces are the only other characters the cases use.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(UseActionTest, UseKeySendsToTheObjectInFrontOnce) {
  UseRecorder* item = Item(1.5f);
  // The key stays down for all three frames, so the use must follow the press and not the held
  // state.
  Input::SetKey(KeyCode::E, true);
  Frames(3);
  EXPECT_EQ(item->uses, 1) << "one press, one use";
}

TEST_F(UseActionTest, OnlyTheNearestObjectReceivesIt) {
  // Both boxes lie on the line of sight and within reach, with faces at 0.8 and 1.8 m, so only the
  // order along the line decides.
  UseRecorder* near = Item(1, 0, "Near");
  UseRecorder* far = Item(2, 0, "Far");
  player->UseAction();
  EXPECT_EQ(near->uses, 1);
  EXPECT_EQ(far->uses, 0);
}

TEST_F(UseActionTest, AWallInBetweenBlocksIt) {
  // Fills z from 0.7 to 0.9, in front of the item's face at 1.3. The item is within reach, so only
  // the wall can stop the use.
  Box("Wall", {0, 1, 0.8f}, {4, 4, 0.2f});
  UseRecorder* item = Item(1.5f);
  EXPECT_EQ(player->UseAction(), 0);
  EXPECT_EQ(item->uses, 0);
}

TEST_F(UseActionTest, PassesThroughTriggerVolumesThatDoNotTakeIt) {
  GameObject* zone = Box("Zone", {0, 1, 1}, {4, 4, 0.5f});
  // Being a trigger is what lets the use through; a solid box in this place would block it as the
  // wall does.
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  UseRecorder* item = Item(1.8f);
  EXPECT_EQ(player->UseAction(), 1);
  EXPECT_EQ(item->uses, 1);
}

TEST_F(UseActionTest, FollowsWhereTheCameraLooks) {
  UseRecorder* above = Item(0, 0, "Above");
  above->transform().SetLocalPosition({0, fps_player::kEyeHeight + 1.5f, 0.01f});
  EXPECT_EQ(player->UseAction(), 0);
  // The default limits stop at 80 degrees, short of the straight up look that -90 asks for.
  player->walker->maxPitch = 90;
  player->walker->minPitch = -90;
  player->walker->LookTo(0, -90);
  // No frame has run since LookTo, so the camera must already have turned.
  EXPECT_EQ(player->UseAction(), 1);
  EXPECT_EQ(above->uses, 1);
}

}  // namespace
}  // namespace fpstest
