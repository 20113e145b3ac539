// Simulated social SDK for app events, in the shape of its C# API; callbacks arrive on the
// social SDK's thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace social {

using InitDelegate = std::function<void()>;
using HideUnityDelegate = std::function<void(bool isGameShown)>;

class FB {
 public:
  static bool IsInitialized();
  // Answers after the initialisation latency (or as scripted) by calling onInit; IsInitialized
  // tells the outcome. onHideUnity is kept for the hide-game notifications.
  static void Init(InitDelegate onInit, HideUnityDelegate onHideUnity = nullptr,
                   const std::string& authResponse = "");
  static void ActivateApp();
  static void LogAppEvent(const std::string& logEvent,
                          std::optional<float> valueToSum = std::nullopt,
                          const std::map<std::string, std::string>& parameters = {});
  static int ActivationCount();
};

}  // namespace social
