#include "ads/reward_event.h"

#include <algorithm>

RewardEvent::SubscriptionId RewardEvent::Subscribe(Handler handler) {
  std::lock_guard lock(mutex);
  auto next = std::make_shared<List>(*entries);
  SubscriptionId id = nextId++;
  next->push_back({id, std::move(handler)});
  entries = std::move(next);
  return id;
}

void RewardEvent::Unsubscribe(SubscriptionId id) {
  std::lock_guard lock(mutex);
  auto found = std::find_if(entries->begin(), entries->end(),
                            [id](const Entry& entry) { return entry.id == id; });
  if (found == entries->end()) return;
  auto next = std::make_shared<List>(*entries);
  next->erase(next->begin() + (found - entries->begin()));
  entries = std::move(next);
}

void RewardEvent::Invoke() const {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard lock(mutex);
    snapshot = entries;
  }
  for (const auto& entry : *snapshot)
    if (entry.handler) entry.handler();
}

size_t RewardEvent::Count() const {
  std::lock_guard lock(mutex);
  return entries->size();
}

void RewardEvent::Clear() {
  std::lock_guard lock(mutex);
  entries = std::make_shared<const List>();
}
