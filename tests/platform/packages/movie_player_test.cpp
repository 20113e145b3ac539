// The full-screen movie player: lengths by file, the record of what was played, and how long a
// movie counts as playing.
#include "platform/packages/movie_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Plays registered movies by file name and checks the returned length, the record of files played
// and the state of the movie on screen. Setup registers two movies with their lengths in seconds,
// and the tests move time on with RunFor. The record is cleared on both sides of each test, so
// none sees another's movies.
class MoviePlayerTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    Movies::ClearPlayed();
    Movies::Register("tavrick.mp4", 3.5);
    Movies::Register("quorin.mp4", 2);
  }
  void TearDown() override {
    Movies::ClearPlayed();
    PackageTest::TearDown();
  }
};

TEST_F(MoviePlayerTest, PlayingReturnsTheLengthAndRecordsTheFileInOrder) {
  EXPECT_DOUBLE_EQ(Handheld::PlayFullScreenMovie("tavrick.mp4"), 3.5);
  EXPECT_DOUBLE_EQ(Handheld::PlayFullScreenMovie("quorin.mp4"), 2);
  EXPECT_DOUBLE_EQ(Handheld::PlayFullScreenMovie("tavrick.mp4"), 3.5);
  EXPECT_THAT(Movies::Played(), ElementsAre("tavrick.mp4", "quorin.mp4", "tavrick.mp4"));
}

TEST_F(MoviePlayerTest, MovieCountsAsPlayingForItsLengthOfUnscaledTime) {
  Handheld::PlayFullScreenMovie("tavrick.mp4");
  // Stops scaled time, so only a clock that ignores timeScale can end the movie. After 3.4 of its
  // 3.5 seconds it still plays; the last 0.1 ends it.
  Time::timeScale = 0;
  EXPECT_TRUE(Movies::IsPlaying());
  RunFor(3.4);
  EXPECT_TRUE(Movies::IsPlaying());
  RunFor(0.1);
  EXPECT_FALSE(Movies::IsPlaying());
}

TEST_F(MoviePlayerTest, CurrentMovieReportsHowFarItHasPlayed) {
  EXPECT_FALSE(Movies::Current());
  Handheld::PlayFullScreenMovie("quorin.mp4");
  RunFor(0.5);
  ASSERT_TRUE(Movies::Current());
  EXPECT_EQ(Movies::Current()->file, "quorin.mp4");
  EXPECT_DOUBLE_EQ(Movies::Current()->seconds, 2);
  // Progress is a fraction of the length: 0.5 of 2 seconds gives 0.25.
  EXPECT_NEAR(Movies::Current()->progress, 0.25, 1e-3);
  // A second movie replaces the first on screen.
  Handheld::PlayFullScreenMovie("tavrick.mp4");
  EXPECT_EQ(Movies::Current()->file, "tavrick.mp4");
  EXPECT_NEAR(Movies::Current()->progress, 0, 1e-9);
  RunFor(3.5);
  EXPECT_FALSE(Movies::Current());
}

TEST_F(MoviePlayerTest, UnknownMovieIsAnErrorThatPlaysNothing) {
  // The length returned for an unregistered file is 0, and the failed call leaves no trace in the
  // record.
  EXPECT_EQ(Handheld::PlayFullScreenMovie("wicko.mp4"), 0);
  EXPECT_THAT(Movies::Played(), IsEmpty());
  EXPECT_FALSE(Movies::IsPlaying());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("no movie \"wicko.mp4\""));
}

}  // namespace
