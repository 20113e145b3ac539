#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/log/log.h"

extern char** environ;

namespace {
UrlOpener opener = UrlOpener::Record;
std::vector<std::string> openedUrls;
bool quit = false;
int qualityLevel = 5;

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The code point of the UTF-8 sequence at `at`, advancing `at`; nullopt for a byte that does
// not start a well-formed sequence (a raw Latin-1 byte, a stray continuation byte, an overlong
// form).
std::optional<char32_t> NextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead > 0xF4 || length == 0 || at + length > text.size()) return std::nullopt;
  char32_t point = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  at += length;
  return point;
}

// Why the address is not opened; empty when it may be.
std::string RefusalReason(const std::string& url) {
  if (url.empty()) return "it is empty";
  if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://"))
    return "only http and https addresses are opened";
  for (size_t at = 0; at < url.size();) {
    std::optional<char32_t> point = NextCodePoint(url, at);
    if (!point) return "it is not valid UTF-8";
    // C0, DEL and C1 have no place in an address and could confuse the opener.
    if (*point < 0x20 || (*point >= 0x7F && *point <= 0x9F)) return "it holds a control character";
  }
  return {};
}

// The text with every byte outside printable ASCII, and the quote and backslash, escaped, so a
// refused address cannot write control sequences to the terminal or forge log lines.
std::string EscapeForLog(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void ReapWhenDone(pid_t child) {
  // The opener may hand off to a browser and exit at once, or stay; either way it is waited
  // for off the main loop, so it never lingers as a zombie and never stalls a frame.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (std::string reason = RefusalReason(url); !reason.empty()) {
    Debug::LogWarning("OpenURL refused \"" + EscapeForLog(url) + "\": " + reason);
    return false;
  }
  openedUrls.push_back(url);
  if (opener == UrlOpener::Record) return true;
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
      error != 0) {
    Debug::LogWarning("OpenURL could not start xdg-open for \"" + EscapeForLog(url) +
                      "\": " + std::strerror(error));
    return false;
  }
  ReapWhenDone(pid);
  return true;
}

void Application::SetUrlOpener(UrlOpener value) {
  opener = value;
}
const std::vector<std::string>& Application::OpenedUrls() {
  return openedUrls;
}

void Application::Quit() {
  quit = true;
}
bool Application::HasQuit() {
  return quit;
}

void Application::Reset() {
  quit = false;
  openedUrls.clear();
  QualitySettings::Reset();
  Screen::sleepTimeout = SleepTimeout::SystemSetting;
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
}

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> levels = {"Very Low", "Low",       "Medium",
                                                  "High",     "Very High", "Ultra"};
  return levels;
}

int QualitySettings::GetQualityLevel() {
  return qualityLevel;
}

void QualitySettings::SetQualityLevel(int index, bool) {
  int last = static_cast<int>(names().size()) - 1;
  qualityLevel = std::clamp(index, 0, last);
}

void QualitySettings::Reset() {
  qualityLevel = 5;
}
