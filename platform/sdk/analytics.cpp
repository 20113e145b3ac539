#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
int fd = -1;
std::string path;
std::vector<AnalyticsEvent> events;
bool failNext = false;

std::string SystemError() {
  return std::strerror(errno);
}

// Writes the whole text and forces it to disk, so an event is never lost to a crash.
void WriteDurably(const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(fmt::format("cannot write {}: {}", path, SystemError()));
    written += static_cast<size_t>(n);
  }
  if (::fdatasync(fd) != 0) {
    throw std::runtime_error(fmt::format("cannot flush {}: {}", path, SystemError()));
  }
}
}  // namespace

std::optional<std::string> Analytics::Open(const std::string& dataDir) {
  Close();
  path = dataDir + "/analytics.jsonl";
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return fmt::format("cannot open {}: {}", path, SystemError());
  struct stat info {};
  char last = '\n';
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) {
    const std::string error = fmt::format("cannot read {}: {}", path, SystemError());
    Close();
    return error;
  }
  if (last != '\n') {
    try {
      WriteDurably("\n");
    } catch (const std::runtime_error& e) {
      Close();
      return e.what();
    }
  }
  return std::nullopt;
}

void Analytics::Close() {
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
  WriteDurably(line.dump() + "\n");
  return AnalyticsResult::Ok;
}

const std::vector<AnalyticsEvent>& Analytics::Events() {
  return events;
}

void Analytics::FailNext() {
  failNext = true;
}

void Analytics::Reset() {
  Close();
  events.clear();
  failNext = false;
}
