// The loading overlay's boxes: each lit box is a fill gauge that fills from empty while it is
// lit and, nearly full, is done and hidden; the next time round it fills again.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/image.h"
#include "tests/frontend/main_scene_fixture.h"

namespace {

class LoadingGauge : public MainSceneFixture {
 protected:
  static GameObject* Lit(int box) {
    return GameObject::Find("Loading-Screen/Box" + std::to_string(box) + "/Filled");
  }
  static GameObject* GaugeOf(int box) { return Lit(box)->FindChild("Gauge"); }
  static float FillOf(int box) {
    return GaugeOf(box)->FindChild("Fill")->GetComponent<Image>()->fillAmount;
  }
};

TEST_F(LoadingGauge, EachLitBoxFillsWhileLitThenIsDoneAndFillsAgainNextTime) {
  Launch();
  ASSERT_NE(Lit(0), nullptr);
  // The walk starts half a second in, lighting box 1: from then on each box has half a second.
  for (int i = 0; i < 120 && !Lit(1)->activeSelf(); ++i) Frames(1);
  ASSERT_TRUE(Lit(1)->activeSelf());
  for (int box : {1, 2}) {
    SCOPED_TRACE("box " + std::to_string(box));
    ASSERT_TRUE(Lit(box)->activeSelf());
    EXPECT_LT(FillOf(box), 0.1f) << "a box lights empty";
    RunFor(0.2);
    EXPECT_NEAR(FillOf(box), 0.5f, 0.06f) << "half full halfway through its fill";
    EXPECT_TRUE(GaugeOf(box)->activeSelf());
    RunFor(0.25);
    EXPECT_FALSE(GaugeOf(box)->activeSelf()) << "full, done and hidden before the next lights";
    EXPECT_FLOAT_EQ(FillOf(box), 0) << "reset for the next time";
    EXPECT_TRUE(Lit(box)->activeSelf()) << "the box itself stays lit its half second";
    RunFor(0.05);
  }
  // Box 2 has gone dark (box 3 is lit): its gauge is back in place and, when the indicator's
  // next round lights the box again, fills anew.
  ASSERT_TRUE(Lit(3)->activeSelf());
  ASSERT_FALSE(Lit(2)->activeSelf());
  EXPECT_TRUE(GaugeOf(2)->activeSelf());
  Lit(2)->SetActive(true);
  EXPECT_FLOAT_EQ(FillOf(2), 0);
  Frames(3);
  EXPECT_GT(FillOf(2), 0);
}

}  // namespace
