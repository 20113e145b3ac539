// The banner advert's strip lies where its view was created to sit, on wide and narrow screens,
// so the painter draws it and the pointer meets it there.
#include "platform/ui/ui_overlays.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/app/application.h"
#include "platform/sdk/admob.h"
#include "tests/platform/sdk/sdk_fixture.h"
#include "tests/support/ui_canvas.h"

namespace {

class BannerStripTest : public SdkTest {
 protected:
  void TearDown() override {
    Screen::width = 1280;
    Screen::height = 720;
    SdkTest::TearDown();
  }
};

struct PlaceCase {
  admob::AdPosition position;
  ScreenRect wide;    // on 1280x720, the canvas's own size
  ScreenRect narrow;  // on 800x600, scaled to 0.625 and centred across the width
};

TEST_F(BannerStripTest, TheStripSitsWhereTheBannerViewWasPlaced) {
  using enum admob::AdPosition;
  const PlaceCase cases[] = {
      {Top, {256, 0, 768, 64}, {160, 0, 480, 40}},
      {Bottom, {256, 656, 768, 64}, {160, 560, 480, 40}},
      {TopLeft, {0, 0, 768, 64}, {0, 0, 480, 40}},
      {TopRight, {512, 0, 768, 64}, {320, 0, 480, 40}},
      {BottomLeft, {0, 656, 768, 64}, {0, 560, 480, 40}},
      {BottomRight, {512, 656, 768, 64}, {320, 560, 480, 40}},
      {Center, {256, 328, 768, 64}, {160, 280, 480, 40}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    auto banner = std::make_shared<admob::BannerView>("unit", admob::AdSize::Banner, c.position);
    banner->LoadAd(admob::AdRequest::Builder().Build());
    Advance(1);
    banner->Show();
    ASSERT_EQ(SdkHub::OnScreen().size(), 1u);
    EXPECT_EQ(SdkHub::OnScreen()[0].position, c.position);
    Screen::width = 1280;
    Screen::height = 720;
    EXPECT_EQ(testsupport::BannerStrip(), c.wide);
    Screen::width = 800;
    Screen::height = 600;
    EXPECT_EQ(testsupport::BannerStrip(), c.narrow);
    banner->Destroy();
    EXPECT_EQ(testsupport::BannerStrip(), std::nullopt);
  }
}

}  // namespace
