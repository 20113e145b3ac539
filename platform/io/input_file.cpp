#include "platform/io/input_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string TooBig(size_t limit) {
  return fmt::format("it is larger than the {} bytes allowed", limit);
}

std::string Position(std::string_view text, size_t offset) {
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return fmt::format("line {}, column {}", line, offset - lineStart + 1);
}

// A fault at byte `offset`, quoting the text from there.
Status At(std::string_view text, size_t offset, std::string_view reason) {
  offset = std::min(offset, text.size());
  std::string_view from = text.substr(offset);
  from = from.substr(0, from.find('\n'));
  if (from.empty()) return Status::Error(std::string(reason), Position(text, offset));
  return Status::Error(fmt::format("{} at \"{}\"", reason, Excerpt(from)), Position(text, offset));
}

// Checks what the JSON parser lets through or answers badly: a NUL byte ends its input early
// (so garbage after it would pass), depth is limited only by memory, and a number too large
// for a double is an exception of another family than syntax errors.
Status Prescan(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return At(text, i, "a NUL byte, which JSON text cannot hold");
    if (inString) {
      if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\0') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kJsonDepthLimit)
        return At(text, i, fmt::format("nested more than {} levels deep", kJsonDepthLimit));
    } else if (c == '}' || c == ']') {
      if (depth > 0) --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = text.find_first_not_of("0123456789+-.eE", i);
      if (end == std::string_view::npos) end = text.size();
      const std::string token(text.substr(i, end - i));
      if (std::isinf(std::strtod(token.c_str(), nullptr)))
        return At(text, i, "a number out of range (beyond a 64-bit float)");
      i = end - 1;
    }
  }
  return {};
}

// The parser's reason without its "[json.exception...] parse error at ...: " prefix and without
// the token it last read, which can be the whole rest of the file.
std::string Reason(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (auto bracket = what.find("] ");
      what.rfind("[json.exception.", 0) == 0 && bracket != what.npos)
    what.erase(0, bracket + 2);
  if (auto colon = what.find(": "); what.rfind("parse error", 0) == 0 && colon != what.npos)
    what.erase(0, colon + 2);
  if (auto last = what.find("; last read: '"); last != what.npos) {
    auto expected = what.rfind("'; expected ");
    std::string rest = expected != what.npos && expected > last ? what.substr(expected + 1) : "";
    what = what.substr(0, last) + rest;
  }
  return Excerpt(what);
}

}  // namespace

Result<std::optional<std::string>> ReadInputFile(const std::filesystem::path& path,
                                                 size_t maxBytes) {
  auto refused = [&path](std::string reason) {
    return Status::Error(std::move(reason), path.string());
  };
  // Non-blocking, so that opening a FIFO returns at once; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return std::optional<std::string>();
    return refused(fmt::format("cannot open it ({})", std::strerror(error)));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return refused(fmt::format("cannot inspect it ({})", std::strerror(error)));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return refused(fmt::format("it is {}, not a regular file", KindOf(info.st_mode)));
  }
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return refused(TooBig(maxBytes));
  }
  std::string text;
  text.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return refused(fmt::format("cannot read it ({})", std::strerror(error)));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return refused(TooBig(maxBytes));
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(text));
}

Result<nlohmann::json> ParseInputJson(std::string_view text) {
  if (Status prescan = Prescan(text); !prescan) return prescan;
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // `byte` counts the characters read, the offending one included; the message points at
    // the start of the word it belongs to (`tru` rather than the blank after it).
    size_t offset = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    while (offset > 0 &&
           std::string_view(" \t\r\n{}[],:").find(text[offset - 1]) == std::string_view::npos)
      --offset;
    return At(text, offset, Reason(e));
  } catch (const nlohmann::json::exception& e) {
    return Status::Error(Reason(e));
  }
}

std::string Excerpt(std::string_view text) {
  std::string out;
  size_t shown = 0;
  size_t i = 0;
  while (i < text.size() && shown < kExcerptLength) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A UTF-8 sequence counts as one character and is never cut.
    size_t length = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    if (i + length > text.size()) length = 1;
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02X}", c);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
    ++shown;
  }
  if (i < text.size()) out += "...";
  return out;
}

std::string ExcerptJson(const nlohmann::json& value) {
  return Excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
