// A multicast callback list in the style of the SDKs' C# events: `+=` subscribes, `=` replaces.
// Safe to change from one thread while another raises it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  SdkEvent& operator+=(Handler handler) {
    std::lock_guard lock(mutex);
    if (handler) handlers.push_back(std::move(handler));
    return *this;
  }

  // Delegate-style assignment: the handler becomes the only one (nullptr clears).
  SdkEvent& operator=(Handler handler) {
    std::lock_guard lock(mutex);
    handlers.clear();
    if (handler) handlers.push_back(std::move(handler));
    return *this;
  }

  void Clear() {
    std::lock_guard lock(mutex);
    handlers.clear();
  }

  // Calls every handler in subscription order. The list is copied first, so a handler may
  // subscribe, clear or dispose its own object without invalidating the loop.
  void Invoke(Args... args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex);
      copy = handlers;
    }
    for (auto& handler : copy) handler(args...);
  }

 private:
  mutable std::mutex mutex;
  std::vector<Handler> handlers;
};
