#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/log/log.h"

namespace {
int fd = -1;  // set and closed on the main thread, while no writer runs
std::string path;
std::vector<AnalyticsEvent> events;
bool failNext = false;

std::string SystemError() {
  return std::strerror(errno);
}

// Writes the whole text and forces it to disk, so an event is never lost to a crash. On failure
// the file is cut back to where it was, so a half-written line never stays in it, and the
// failure is returned.
Status WriteDurably(const std::string& text) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return Status::Error("cannot inspect: " + SystemError(), path);
  Status written;
  size_t done = 0;
  while (written && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) written = Status::Error("cannot write: " + SystemError(), path);
    if (n > 0) done += static_cast<size_t>(n);
  }
  // A full disk may take the write and refuse it only here.
  if (written && ::fdatasync(fd) != 0)
    written = Status::Error("cannot flush: " + SystemError(), path);
  // Should even that fail, the torn tail stays and the retried line ends up after it.
  if (!written && ::ftruncate(fd, before.st_size) != 0)
    written = Status::Error(
        written.What() + ", and cannot cut the torn line back: " + SystemError(), path);
  return written;
}

// Writes the lines on a thread of its own: a write and its flush to disk take milliseconds,
// which the frame that sent the event must not wait for. Each request to write is a pass over
// every line accepted so far, in order, stopping at the first the disk refuses; that line and
// those after it wait for the next pass.
class Writer {
 public:
  // A file still open when the process exits must not leave a joinable thread behind.
  ~Writer() { Stop(); }

  void Start() {
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  // Accepts a line and asks for a pass.
  void Add(std::string line) {
    {
      std::lock_guard lock(mutex_);
      unwritten_.push_back(std::move(line));
      ++requested_;
    }
    wake_.notify_one();
  }

  // Asks for a pass and waits until it is done: every line accepted before is on disk, or
  // kept after the disk refused it.
  void Flush() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    const uint64_t wanted = ++requested_;
    wake_.notify_one();
    idle_.wait(lock, [&] { return done_ >= wanted; });
  }

  // Ends the thread after the passes asked for so far.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  size_t Unwritten() {
    std::lock_guard lock(mutex_);
    return unwritten_.size();
  }

  // With no thread running.
  void Clear() {
    unwritten_.clear();
    failing_ = false;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return requested_ > done_ || stopping_; });
      if (requested_ == done_) return;
      const uint64_t pass = requested_;
      // Only this thread removes lines, and a deque keeps its front in place as lines are
      // added at the back, so the front can be written with the lock let go.
      while (!unwritten_.empty()) {
        const std::string& line = unwritten_.front();
        lock.unlock();
        Status written = WriteDurably(line);
        lock.lock();
        if (!written) {
          if (!failing_)
            Debug::LogWarning(fmt::format(
                "analytics: {}; keeping events in memory and writing them when the disk takes "
                "them",
                written.Message()));
          failing_ = true;
          break;
        }
        unwritten_.pop_front();
      }
      if (failing_ && unwritten_.empty()) {
        Debug::Log(fmt::format("analytics: {} takes writes again; no event lost", path));
        failing_ = false;
      }
      done_ = pass;
      idle_.notify_all();
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> unwritten_;  // lines accepted but not on disk yet, oldest first
  uint64_t requested_ = 0;             // passes asked for
  uint64_t done_ = 0;                  // passes finished
  bool failing_ = false;  // the last write failed; warned once for this run of failures
  bool stopping_ = false;
};

Writer writer;
}  // namespace

Status Analytics::Open(const std::string& dataDir) {
  Close();
  path = dataDir + "/analytics.jsonl";
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return Status::Error("cannot open: " + SystemError(), path);
  struct stat info {};
  char last = '\n';
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) {
    Status unreadable = Status::Error("cannot read: " + SystemError(), path);
    Close();
    return unreadable;
  }
  if (last != '\n') {
    if (Status ended = WriteDurably("\n"); !ended) {
      Close();
      return ended;
    }
  }
  writer.Start();
  return {};
}

void Analytics::Close() {
  // The last pass tries once more the lines the disk refused.
  writer.Flush();
  writer.Stop();
  if (fd >= 0) ::close(fd);
  fd = -1;
}

AnalyticsResult Analytics::CustomEvent(std::string_view name, const nlohmann::json& parameters) {
  if (failNext) {
    failNext = false;
    throw std::runtime_error(fmt::format("analytics: CustomEvent \"{}\" failed", name));
  }
  if (!parameters.is_object() && !parameters.is_null()) {
    throw std::invalid_argument(
        fmt::format("analytics: the parameters of \"{}\" must be a JSON object", name));
  }
  AnalyticsEvent event{std::string(name),
                       parameters.is_null() ? nlohmann::json::object() : parameters};
  events.push_back(event);
  if (fd < 0) return AnalyticsResult::NotInitialized;
  const nlohmann::json line = {{"event", event.name}, {"params", event.parameters}};
  writer.Add(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  return AnalyticsResult::Ok;
}

void Analytics::Flush() {
  writer.Flush();
}

const std::vector<AnalyticsEvent>& Analytics::Events() {
  return events;
}

size_t Analytics::Unwritten() {
  return writer.Unwritten();
}

void Analytics::FailNext() {
  failNext = true;
}

void Analytics::Reset() {
  Close();
  events.clear();
  writer.Clear();
  failNext = false;
}
