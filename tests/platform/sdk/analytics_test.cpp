#include "platform/sdk/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::Reset();
    dir = fs::temp_directory_path() /
          ("analytics-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Analytics::Reset();
    fs::remove_all(dir);
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, EachEventIsOneParsableLineOnDiskAtOnce) {
  ASSERT_FALSE(Analytics::Open(dir.string()));
  EXPECT_EQ(Analytics::CustomEvent("User Completed Level: 3"), AnalyticsResult::Ok);
  // Read while still open: nothing waits in a buffer.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Analytics::CustomEvent("score", {{"points", 7}}), AnalyticsResult::Ok);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["event"], "User Completed Level: 3");
  EXPECT_TRUE(first["params"].empty());
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["event"], "score");
  EXPECT_TRUE(second["params"]["points"].is_number_integer());
  EXPECT_EQ(second["params"]["points"], 7);
}

TEST_F(AnalyticsTest, ReopeningAppendsToTheEventsOfEarlierRuns) {
  ASSERT_FALSE(Analytics::Open(dir.string()));
  Analytics::CustomEvent("first run");
  Analytics::Close();
  ASSERT_FALSE(Analytics::Open(dir.string()));
  Analytics::CustomEvent("second run");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first run");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "second run");
}

TEST_F(AnalyticsTest, ALineTornByACrashStaysAloneAndTheNextEventStillParses) {
  std::ofstream(dir / "analytics.jsonl") << "{\"event\":\"ok\",\"params\":{}}\n{\"event\":\"tor";
  ASSERT_FALSE(Analytics::Open(dir.string()));
  Analytics::CustomEvent("after crash");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "{\"event\":\"tor");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "after crash");
}

TEST_F(AnalyticsTest, EventsAreRecordedInMemoryEvenWithoutAFile) {
  EXPECT_EQ(Analytics::CustomEvent("offline"), AnalyticsResult::NotInitialized);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "offline");
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, ADirectoryThatCannotBeOpenedIsAnErrorNamingTheFile) {
  auto error = Analytics::Open((dir / "missing").string());
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr((dir / "missing" / "analytics.jsonl").string()));
}

TEST_F(AnalyticsTest, AnInjectedFailureThrowsOnceAndRecordsNothing) {
  ASSERT_FALSE(Analytics::Open(dir.string()));
  Analytics::FailNext();
  EXPECT_THROW(Analytics::CustomEvent("lost"), std::runtime_error);
  Analytics::CustomEvent("kept");
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "kept");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsTest, ParametersMustBeAnObject) {
  EXPECT_THROW(Analytics::CustomEvent("bad", nlohmann::json::array({1, 2})), std::invalid_argument);
  EXPECT_TRUE(Analytics::Events().empty());
}

}  // namespace
