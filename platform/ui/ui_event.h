// A widget's event (a button's onClick, a slider's onValueChanged): listeners run in the order
// they were added, each guarded so one that throws is logged and the others still run.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/world.h"

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // Listeners added or removed by a listener take effect from the next invocation.
  void Invoke(Component* owner, const char* callback, Args... args) {
    std::vector<Listener> snapshot = listeners_;
    for (auto& listener : snapshot) World::Guard(owner, callback, [&] { listener(args...); });
  }

 private:
  std::vector<Listener> listeners_;
};
