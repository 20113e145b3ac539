#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/log/log.h"

extern char** environ;

namespace {
UrlOpener opener = UrlOpener::Record;
std::vector<std::string> openedUrls;
bool quit = false;
int qualityLevel = 5;

bool IsWebAddress(const std::string& url) {
  auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // Control characters have no place in an address and could confuse the opener.
  return std::none_of(url.begin(), url.end(),
                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning("OpenURL refused \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  openedUrls.push_back(url);
  if (opener == UrlOpener::Desktop) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      Debug::LogWarning("OpenURL: could not start xdg-open");
      return false;
    }
    // Reap it without blocking the frame for long: the opener hands off and exits quickly.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
  }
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
