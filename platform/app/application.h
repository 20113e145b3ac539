// Application services: identity, reachability, links, quit, screen sleep, quality, cursor.
#pragma once

#include <string>
#include <vector>

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

enum class UrlOpener { Record, Desktop };

class Application {
 public:
  // Neutral until the game sets its own identity at start-up.
  static inline std::string identifier = "com.example.game";
  static inline std::string productName = "Game";
  static inline std::string version = "1.0";
  static inline NetworkReachability internetReachability =
      NetworkReachability::ReachableViaLocalAreaNetwork;

  // Accepts only http and https addresses (the scheme in any case) of valid UTF-8 without
  // control characters; anything else is refused with a warning that shows it escaped. Every
  // accepted address is recorded; with the desktop opener it is also handed to xdg-open as one
  // argument (posix_spawn, never a shell), and the child is reaped when it exits.
  static bool OpenURL(const std::string& url);
  static void SetUrlOpener(UrlOpener opener);
  static const std::vector<std::string>& OpenedUrls();

  static void Quit();
  static bool HasQuit();

  static void Reset();
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

struct Screen {
  static inline int sleepTimeout = SleepTimeout::SystemSetting;
  static inline int width = 1280;
  static inline int height = 720;
  static inline bool fullScreen = false;
};

class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static void Reset();
};

enum class CursorLockMode { None, Locked, Confined };

struct Cursor {
  static inline CursorLockMode lockState = CursorLockMode::None;
  static inline bool visible = true;
};
