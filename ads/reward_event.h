// The reward notification list: subscribers may join or leave from any thread while the main
// loop raises it, because every change swaps in a fresh copy of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class RewardEvent {
 public:
  using Handler = std::function<void()>;
  using SubscriptionId = uint64_t;

  // Returns the id that unsubscribes this handler; 0 is never returned.
  SubscriptionId Subscribe(Handler handler);
  // Unknown ids (already removed, or 0) are ignored.
  void Unsubscribe(SubscriptionId id);
  // Calls every handler subscribed when the raise began, once each, in subscription order.
  void Invoke() const;
  size_t Count() const;
  void Clear();

 private:
  struct Entry {
    SubscriptionId id = 0;
    Handler handler;
  };
  using List = std::vector<Entry>;

  mutable std::mutex mutex;
  std::shared_ptr<const List> entries = std::make_shared<const List>();
  SubscriptionId nextId = 1;
};
