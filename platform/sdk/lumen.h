// Simulated Lumen SDK, the engine vendor's ad network: placements by name that the SDK loads by
// itself after Initialize and reports to its listeners, on the Lumen thread.
#pragma once

#include <string>

namespace lumen {

enum class ShowResult { Failed, Skipped, Finished };

class ILumenListener {
 public:
  virtual ~ILumenListener() = default;
  virtual void OnLumenAdsReady(const std::string& placementId) = 0;
  virtual void OnLumenAdsDidError(const std::string& message) = 0;
  virtual void OnLumenAdsDidStart(const std::string& placementId) = 0;
  virtual void OnLumenAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class Lumen {
 public:
  // Starts loading every placement; each one that fills is reported through OnLumenAdsReady,
  // one that does not through OnLumenAdsDidError, and is retried later. A second call does nothing.
  static void Initialize(const std::string& gameId, bool testMode);
  // The listener must stay alive until removed or until the SDKs stop.
  static void AddListener(ILumenListener* listener);
  static void RemoveListener(ILumenListener* listener);
  static bool IsInitialized();
  static bool IsReady(const std::string& placementId);
  // Shows a ready placement (DidStart, later DidFinish, then the placement reloads). A placement
  // that is not ready reports DidError and DidFinish with Failed.
  static void Show(const std::string& placementId);
  static std::string GameId();
  static bool TestMode();
};

}  // namespace lumen
