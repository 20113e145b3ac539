/*
 * Tests the analytics log, which appends each event as one JSON line to analytics.jsonl and also
 * keeps it in memory. CustomEvent only hands the event over and the writing happens apart from it,
 * so a test calls Flush or Close before it looks at the file. The state is static, hence the Reset
 * around each test, and each test has a directory of its own. The later tests make the disk refuse
 * or stall, by a file size limit, a full tmpfs and a blocked pipe, and check that events are
 * neither lost, repeated nor reordered.
 */
#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "platform/log/log.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::Reset();
    // The process id and the test name keep parallel runs apart; anything left under the same name
    // by an earlier run is removed before the test starts.
    dir = fs::temp_directory_path() /
          ("analytics-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Reset comes before the deletion, so that the log is no longer in use when its directory
    // goes.
    Analytics::Reset();
    fs::remove_all(dir);
  }
  // A missing file gives an empty list. A last line without a newline still counts, so a
  // half-written event would show up here.
  std::vector<std::string> Lines() const {
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, EachEventIsOneParsableLineOnDiskOnFlush) {
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  EXPECT_EQ(Analytics::CustomEvent("User Completed Level: 3"), AnalyticsResult::Ok);
  // Read while still open: once the writer has caught up, nothing waits in a buffer.
  Analytics::Flush();
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Analytics::CustomEvent("score", {{"points", 7}}), AnalyticsResult::Ok);
  Analytics::Flush();

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["event"], "User Completed Level: 3");
  // The caller passed no parameters, but the key must still be there: reading a missing key from a
  // const JSON value is not allowed.
  EXPECT_TRUE(first["params"].empty());
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["event"], "score");
  // Checked apart from the value, because 7.0 would also compare equal to 7.
  EXPECT_TRUE(second["params"]["points"].is_number_integer());
  EXPECT_EQ(second["params"]["points"], 7);
}

TEST_F(AnalyticsTest, ReopeningAppendsToTheEventsOfEarlierRuns) {
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  Analytics::CustomEvent("first run");
  // There was no Flush, so Close itself has to write out the waiting event.
  Analytics::Close();
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  Analytics::CustomEvent("second run");
  Analytics::Flush();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first run");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "second run");
}

TEST_F(AnalyticsTest, ALineTornByACrashStaysAloneAndTheNextEventStillParses) {
  // The temporary stream closes at the end of the statement, so the file is complete before Open
  // sees it. It ends in the middle of a line; without a newline put in first, the next event would
  // be glued to the torn one and neither would parse.
  std::ofstream(dir / "analytics.jsonl") << "{\"event\":\"ok\",\"params\":{}}\n{\"event\":\"tor";
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  Analytics::CustomEvent("after crash");
  Analytics::Flush();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "{\"event\":\"tor");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "after crash");
}

TEST_F(AnalyticsTest, EventsAreRecordedInMemoryEvenWithoutAFile) {
  // The result tells the caller that no file is open, but the event is still kept in memory.
  EXPECT_EQ(Analytics::CustomEvent("offline"), AnalyticsResult::NotInitialized);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "offline");
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, ADirectoryThatCannotBeOpenedIsAnErrorNamingTheFile) {
  // Open does not create the missing directory; it returns an error that carries the full path.
  Status error = Analytics::Open((dir / "missing").string());
  ASSERT_FALSE(error);
  EXPECT_THAT(error.Message(), HasSubstr((dir / "missing" / "analytics.jsonl").string()));
}

std::vector<std::string> WarningsSince(uint64_t sequence) {
  std::vector<std::string> lines;
  for (const LogLine& line : Log::Since(sequence))
    if (line.level == LogLevel::Warning) lines.push_back(line.text);
  return lines;
}

std::vector<std::string> EventNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  // Parsing throws on a broken line, so this also catches an event that was only partly written.
  for (const auto& line : lines) names.push_back(nlohmann::json::parse(line)["event"]);
  return names;
}

// Sends events while the disk refuses writes, then lets it take them again: every event reaches
// the file once, in order, with one warning for the whole run of failures, and nothing throws.
void SendThroughAnOutage(const fs::path& dir, const std::function<void(bool)>& diskRefuses,
                         std::vector<std::string> lines) {
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  EXPECT_EQ(Analytics::CustomEvent("before"), AnalyticsResult::Ok);
  // The file must exist and hold this event before the outage starts, since one of the callers
  // derives its limit from the file's size.
  Analytics::Flush();
  diskRefuses(true);
  const uint64_t logStart = Log::NextSequence();
  for (int i = 0; i < 10; ++i)
    // Each larger than a page, so that no event fits in space the file already holds.
    EXPECT_NO_THROW(
        Analytics::CustomEvent("during " + std::to_string(i), {{"n", std::string(5000, 'n')}}));
  Analytics::Flush();
  // Flush has to return although nothing could be written, leaving all ten events waiting.
  EXPECT_EQ(Analytics::Unwritten(), 10u);
  std::vector<std::string> warnings = WarningsSince(logStart);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr((dir / "analytics.jsonl").string()));
  diskRefuses(false);
  // Taken normally while ten older events still wait; it must line up behind them.
  EXPECT_EQ(Analytics::CustomEvent("after"), AnalyticsResult::Ok);
  Analytics::Flush();
  EXPECT_EQ(Analytics::Unwritten(), 0u);
  Analytics::Close();
  std::vector<std::string> expected = {"before"};
  for (int i = 0; i < 10; ++i) expected.push_back("during " + std::to_string(i));
  expected.push_back("after");
  std::ifstream in(dir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(EventNames(lines), expected);
}

TEST_F(AnalyticsTest, WritesTheDiskRefusesAreKeptAndWrittenInOrderLater) {
  // A file size limit makes the kernel refuse writes for any user, like a full disk.
  struct sigaction ignore {
  }, previous{};
  // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
  // an error the writer can handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit original{};
  getrlimit(RLIMIT_FSIZE, &original);
  SendThroughAnOutage(dir,
                      [&](bool refuse) {
                        rlimit limit = original;
                        // Ten bytes of room let the kernel accept the start of an event and refuse
                        // the rest, so a partial write has to be dealt with as well. Only the soft
                        // limit changes, which any user may raise again up to the hard one.
                        limit.rlim_cur = refuse ? fs::file_size(dir / "analytics.jsonl") + 10
                                                : original.rlim_cur;
                        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                      },
                      {});
  // The limit and the signal action belong to the whole process and would affect later tests. A
  // fatal assertion inside the helper returns only from there, so these calls still run.
  setrlimit(RLIMIT_FSIZE, &original);
  sigaction(SIGXFSZ, &previous, nullptr);
}

TEST_F(AnalyticsTest, EveryEventReachesTheFileOnceAFullDiskHasSpaceAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs to fill needs root";
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const fs::path filler = disk / "filler";
  SendThroughAnOutage(disk,
                      [&](bool full) {
                        if (!full) {
                          // Deleting the filler gives its pages back, which ends the outage.
                          fs::remove(filler);
                          return;
                        }
                        std::ofstream out(filler, std::ios::binary);
                        const std::string block(4096, 'f');
                        // 64 blocks of 4096 bytes make 256 KiB, four times the size of the mount,
                        // so the loop ends when a write fails. Flushing each block makes the
                        // stream notice that at once.
                        for (int i = 0; i < 64 && out; ++i)
                          out.write(block.data(), block.size()), out.flush();
                      },
                      {});
  // A lazy unmount succeeds even if something on it is still open, so TearDown does not run into a
  // mounted directory.
  umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(AnalyticsTest, AnInjectedFailureThrowsOnceAndRecordsNothing) {
  ASSERT_EQ(Analytics::Open(dir.string()), Status());
  // Arms a failure for one call only: "lost" must reach neither memory nor file, and "kept" goes
  // through as usual.
  Analytics::FailNext();
  EXPECT_THROW(Analytics::CustomEvent("lost"), std::runtime_error);
  Analytics::CustomEvent("kept");
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "kept");
  Analytics::Flush();
  EXPECT_EQ(Lines().size(), 1u);
}

// A write and its flush to disk can take many milliseconds, which the frame that sends the
// event must not wait for. Here the disk never answers: the file is a pipe that nobody drains,
// so a write to it waits until the test reads; the event is still taken at once, and written
// as soon as the pipe has room.
TEST_F(AnalyticsTest, AnEventIsTakenAtOnceWhileTheDiskIsStuck) {
  const fs::path file = dir / "analytics.jsonl";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << std::strerror(errno);
  // The reader has to come first: opening a pipe for writing without blocking fails while nobody
  // has it open for reading.
  const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  const int filler = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0) << std::strerror(errno);
  const std::string block(4096, 'f');
  // Stops when the full pipe refuses a block, so whatever Analytics writes next has to wait.
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  ::close(filler);
  ASSERT_EQ(Analytics::Open(dir.string()), Status());

  // Runs on another thread so that the test can limit its wait and then free the pipe itself, even
  // if the call blocks.
  auto sent = std::async(std::launch::async, [] { return Analytics::CustomEvent("stuck"); });
  const bool returned = sent.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Drained either way, so that a call that does wait can end.
  std::string drained;
  char buffer[4096];
  pollfd readable{reader, POLLIN, 0};
  // Reads past the filler until the event's name appears, and gives up after 20 seconds without
  // data instead of hanging.
  while (drained.find("stuck") == std::string::npos && ::poll(&readable, 1, 20000) == 1) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) drained.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_TRUE(returned) << "CustomEvent waited for the disk";
  EXPECT_EQ(sent.get(), AnalyticsResult::Ok);
  EXPECT_THAT(drained, HasSubstr("{\"event\":\"stuck\""));
  // The log is shut down while the reader is still open, because writing to a pipe without a
  // reader raises SIGPIPE.
  Analytics::Reset();
  ::close(reader);
}

TEST_F(AnalyticsTest, ParametersMustBeAnObject) {
  // The array is rejected before anything is recorded, so the list in memory stays empty.
  EXPECT_THROW(Analytics::CustomEvent("bad", nlohmann::json::array({1, 2})), std::invalid_argument);
  EXPECT_TRUE(Analytics::Events().empty());
}

}  // namespace
