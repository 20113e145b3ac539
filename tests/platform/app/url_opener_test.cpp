/*
 * Opens links through the desktop opener, with a shell script in place of `xdg-open` that leaves
 * one file per call. The fixture puts the script's directory first on PATH and selects the desktop
 * opener; tests then call Application::OpenURL and read the files back. Because the script runs in
 * another process, results are polled for and never expected at once. Accepted links must arrive
 * unchanged and leave no zombie, while refused links must start nothing and log one escaped
 * warning.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/app/application.h"
#include "platform/log/log.h"

using ::testing::HasSubstr;

namespace {
namespace fs = std::filesystem;

// A stand-in `xdg-open` first on PATH: each call writes its arguments, NUL-terminated, to a file
// of its own in the test's directory.
class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; the directory is
    // cleared first in case an earlier process had the same id.
    dir = fs::temp_directory_path() / ("url-opener-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "calls");
    const fs::path opener = dir / "xdg-open";
    // The shell's printf repeats its format for each argument, so two arguments would show as two
    // NUL-terminated strings, and $$ (the shell's process id) names the file. The temporary stream
    // closes at the end of this statement, so the script is complete before anything runs it.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << (dir / "calls").string()
                          << "/call.$$\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    Application::Reset();
    Application::SetUrlOpener(UrlOpener::Desktop);
  }
  void TearDown() override {
    // Switching back to recording comes first, so nothing after it starts a process. The directory
    // goes last, once no child is left that could still write into it.
    Application::SetUrlOpener(UrlOpener::Record);
    Application::Reset();
    setenv("PATH", oldPath.c_str(), 1);
    WaitFor([] { return Children() == 0; });
    fs::remove_all(dir);
  }

  // Polls for a condition the opener's children bring about; false if it never came.
  static bool WaitFor(const std::function<bool()>& done) {
    // 1000 tries 10 ms apart give a child about ten seconds, and the condition is checked once
    // more after the last sleep.
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }

  // Returns the contents of the call files in directory order, which is unspecified, so tests with
  // several calls can rely only on the count.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& entry : fs::directory_iterator(dir / "calls")) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      calls.push_back(text.str());
    }
    return calls;
  }

  // Processes whose parent is this one, running or zombie.
  static int Children() {
    int children = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      // Skips entries that are not processes, and processes that ended during the scan.
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid ...: the command may hold blanks, so read after its last ')'.
      auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      // From "42 (my sh) Z 7 ..." this leaves " Z 7 ...", which reads as state Z and parent 7.
      std::istringstream rest(line.substr(close + 1));
      char state = 0;
      long parent = 0;
      rest >> state >> parent;
      if (parent == getpid()) ++children;
    }
    return children;
  }

  fs::path dir;
  std::string oldPath;
};

TEST_F(UrlOpenerTest, AnAcceptedLinkReachesTheOpenerAsOneArgumentExactlyAsGiven) {
  const std::string pwned = (fs::temp_directory_path() / "url-opener-pwned").string();
  // A file left by an earlier run would look as if a shell had run the link.
  fs::remove(pwned);
  const std::vector<std::string> links = {
      "https://play.google.com/store/apps/details?id=com.tavrick.nightcamp",
      "HTTPS://Example.COM/Upper",  // the scheme in any case
      "Http://example.com/mixed",
      "https://example.com/a b?x=1&y=2;$(touch " + pwned + ")`touch " + pwned + "`|cat>'\"*",
      "https://example.com/caf\xc3\xa9/\xe2\x82\xac",  // UTF-8 letters, not control characters
  };
  for (const std::string& link : links) {
    SCOPED_TRACE(link);
    // Emptied for each link, so the single file found below belongs to this one.
    fs::remove_all(dir / "calls");
    fs::create_directories(dir / "calls");
    ASSERT_TRUE(Application::OpenURL(link));
    // The shell creates the file before printf fills it, so the file's existence alone does not
    // mean that the arguments are there.
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 1 && !Calls()[0].empty(); }));
    EXPECT_EQ(Calls()[0], link + '\0');  // one argument, byte for byte
    EXPECT_EQ(Application::OpenedUrls().back(), link);
  }
  EXPECT_FALSE(fs::exists(pwned)) << "a shell ran the link";
}

TEST_F(UrlOpenerTest, EveryOpenerIsReapedSoNoZombieIsLeftAfterAHundredLinks) {
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(Application::OpenURL("https://example.com/" + std::to_string(i)));
  // A hundred files show that every opener ran; the wait after it shows that each was also reaped,
  // since Children counts zombies too.
  ASSERT_TRUE(WaitFor([&] { return Calls().size() == 100; }));
  EXPECT_TRUE(WaitFor([] { return Children() == 0; }))
      << Children() << " opener processes are left (zombies)";
}

struct RefusedLink {
  const char* what;
  std::string url;
  std::string logged;  // as the warning shows it
  std::string reason;
};

TEST_F(UrlOpenerTest, RefusesWhatIsNotAPlainWebAddressAndLogsItEscaped) {
  // The C1 links are split into two literals because a hex escape takes every hex digit that
  // follows: "\x9b2J" would be read as the single escape 0x9b2.
  const std::vector<RefusedLink> cases = {
      {"empty", "", "", "it is empty"},
      {"file", "file:///etc/passwd", "file:///etc/passwd", "only http and https"},
      {"javascript", "javascript:alert(1)", "javascript:alert(1)", "only http and https"},
      {"blank before the scheme", " https://a.com", " https://a.com", "only http and https"},
      {"C0 newline", "https://a.com/\nforged line", "https://a.com/\\x0aforged line",
       "control character"},
      {"C0 escape", "https://a.com/\x1b[2J", "https://a.com/\\x1b[2J", "control character"},
      {"DEL", "https://a.com/\x7f", "https://a.com/\\x7f", "control character"},
      {"C1 encoded in UTF-8",
       "https://a.com/\xc2\x9b"
       "2J",
       "https://a.com/\\xc2\\x9b2J", "control character"},
      {"C1 raw",
       "https://a.com/\x9b"
       "2J",
       "https://a.com/\\x9b2J", "not valid UTF-8"},
      {"quote and backslash", "javascript:\"\\", "javascript:\\\"\\\\", "only http and https"},
  };
  for (const RefusedLink& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the call, so the lines read back are those this link caused.
    const uint64_t from = Log::NextSequence();
    EXPECT_FALSE(Application::OpenURL(c.url));
    std::vector<LogLine> lines = Log::Since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    // Including the closing quote and colon makes this match the whole escaped link, not just its
    // beginning.
    EXPECT_THAT(lines[0].text, HasSubstr("OpenURL refused \"" + c.logged + "\": "));
    EXPECT_THAT(lines[0].text, HasSubstr(c.reason));
    // Printable ASCII only. As an unsigned char, a raw 0x9b is reported as 155 rather than as a
    // negative number.
    for (unsigned char byte : lines[0].text) EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << int(byte);
  }
  EXPECT_TRUE(Application::OpenedUrls().empty());
  // An opener started by mistake would write its file a moment later, so it gets time to show up
  // before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
