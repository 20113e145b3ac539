/*
 * Answers what happened since the last mark without clearing any source: Mark notes how long each
 * list is, the next log sequence number and the ad counters, and the readers return what came
 * after. A relaunch has to be bracketed, BeforeRelaunch while the old lists still stand and
 * AfterRelaunch once they have been reset, so that Items can join the saved part to the new one.
 */
#include "app/scenario_events.h"

#include "ads/ads_status.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/packages/movie_player.h"
#include "platform/sdk/analytics.h"

namespace {
constexpr EventWindows::Source kSources[] = {EventWindows::Source::Url, EventWindows::Source::Movie,
                                             EventWindows::Source::Analytics,
                                             EventWindows::Source::SocialEvent};

std::vector<std::string> Read(EventWindows::Source source) {
  std::vector<std::string> items;
  switch (source) {
    case EventWindows::Source::Url:
      return Application::OpenedUrls();
    case EventWindows::Source::Movie:
      return Movies::Played();
    case EventWindows::Source::Analytics:
      for (const auto& event : Analytics::Events()) items.push_back(event.name);
      return items;
    case EventWindows::Source::SocialEvent:
      for (const auto& event : SdkHub::SocialEvents()) items.push_back(event.name);
      return items;
  }
  return items;
}
}  // namespace

void EventWindows::Mark() {
  // Drops the carried items too, so nothing from before the mark survives in the window.
  for (Source source : kSources) windows_[source] = {{}, Read(source).size()};
  logFrom_ = Log::NextSequence();
  for (AdNetwork network : AdsStatus::kNetworks)
    for (AdFormat format : AdsStatus::kFormats)
      adBase_[{network, format}] = {SdkHub::Shown(network, format),
                                    SdkHub::Requests(network, format)};
}

void EventWindows::BeforeRelaunch() {
  // Items already includes what earlier relaunches carried, so repeated relaunches add up: 2
  // carried and 3 new become 5 carried.
  for (Source source : kSources) windows_[source].carried = Items(source);
}

void EventWindows::AfterRelaunch() {
  for (Source source : kSources) windows_[source].offset = Read(source).size();
}

std::vector<std::string> EventWindows::Items(Source source) const {
  auto it = windows_.find(source);
  if (it == windows_.end()) return {};
  std::vector<std::string> items = it->second.carried;
  std::vector<std::string> now = Read(source);
  // A list shorter than its offset adds nothing; without this test the iterator would start past
  // the end.
  if (it->second.offset < now.size())
    items.insert(items.end(), now.begin() + static_cast<long>(it->second.offset), now.end());
  return items;
}

std::vector<std::string> EventWindows::LogLines() const {
  std::vector<std::string> lines;
  for (const auto& line : Log::Since(logFrom_)) lines.push_back(line.text);
  return lines;
}

uint64_t EventWindows::Shown(AdNetwork network, AdFormat format) const {
  auto it = adBase_.find({network, format});
  // Without a mark the base is 0, which gives the full count.
  return SdkHub::Shown(network, format) - (it == adBase_.end() ? 0 : it->second.first);
}

uint64_t EventWindows::Requests(AdNetwork network, AdFormat format) const {
  auto it = adBase_.find({network, format});
  return SdkHub::Requests(network, format) - (it == adBase_.end() ? 0 : it->second.second);
}
