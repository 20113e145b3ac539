// The event windows of a scenario run: what was logged, shown, requested, opened, played and
// sent since the last `mark`, carried across restarts and crashes of the app.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/sdk_hub.h"

class EventWindows {
 public:
  enum class Source { Url, Movie, Analytics, SocialEvent };

  // Opens a new window for every source.
  void Mark();
  // Around a relaunch: sources that belong to the process start again empty, so what they
  // held is carried over.
  void BeforeRelaunch();
  void AfterRelaunch();

  std::vector<std::string> Items(Source source) const;
  std::vector<std::string> LogLines() const;
  uint64_t Shown(AdNetwork network, AdFormat format) const;
  uint64_t Requests(AdNetwork network, AdFormat format) const;

 private:
  struct Window {
    std::vector<std::string> carried;
    size_t offset = 0;
  };
  std::map<Source, Window> windows_;
  uint64_t logFrom_ = 0;
  std::map<std::pair<AdNetwork, AdFormat>, std::pair<uint64_t, uint64_t>> adBase_;
};
