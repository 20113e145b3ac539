#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "platform/log/log.h"

namespace {
int fd = -1;
std::string path;
std::vector<AnalyticsEvent> events;
std::deque<std::string> unwritten;  // lines the disk has not taken yet, oldest first
bool failing = false;               // the last write failed; warned once for this run of failures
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

// Writes the kept lines in order and stops at the first the disk refuses.
void WriteUnwritten() {
  if (fd < 0) return;
  while (!unwritten.empty()) {
    if (Status written = WriteDurably(unwritten.front()); !written) {
      if (!failing)
        Debug::LogWarning(fmt::format(
            "analytics: {}; keeping events in memory and writing them when the disk takes them",
            written.Message()));
      failing = true;
      return;
    }
    unwritten.pop_front();
  }
  if (failing) Debug::Log(fmt::format("analytics: {} takes writes again; no event lost", path));
  failing = false;
}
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
  return {};
}

void Analytics::Close() {
  WriteUnwritten();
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
  unwritten.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  WriteUnwritten();
  return AnalyticsResult::Ok;
}

const std::vector<AnalyticsEvent>& Analytics::Events() {
  return events;
}

size_t Analytics::Unwritten() {
  return unwritten.size();
}

void Analytics::FailNext() {
  failNext = true;
}

void Analytics::Reset() {
  Close();
  events.clear();
  unwritten.clear();
  failing = false;
  failNext = false;
}
