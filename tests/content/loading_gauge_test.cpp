// The loading overlay's gauge: it fills a step a frame while the overlay is up and, nearly full,
// is done and hidden, while the overlay's boxes go on walking.
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "tests/frontend/main_scene_fixture.h"

namespace {

class LoadingGauge : public MainSceneFixture {};

TEST_F(LoadingGauge, FillsWhileTheOverlayIsUpThenGoes) {
  Launch();
  GameObject* gauge = GameObject::Find("Loading-Screen/Gauge");
  ASSERT_NE(gauge, nullptr);
  Image* fill = gauge->FindChild("Fill")->GetComponent<Image>();
  float before = fill->fillAmount;
  Frames(30);
  EXPECT_NEAR(fill->fillAmount, before + 0.3f, 0.02f) << "a step of 0.01 a frame";
  EXPECT_TRUE(gauge->activeSelf());
  // Past 0.95 the next check (every 0.1 s) completes it.
  Frames(80);
  EXPECT_FALSE(gauge->activeSelf());
  ASSERT_NE(GameObject::Find("Loading-Screen"), nullptr) << "the overlay itself stays its time";
  EXPECT_FLOAT_EQ(fill->fillAmount, 0) << "reset for the next time";
}

}  // namespace
