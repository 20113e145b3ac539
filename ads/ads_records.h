// The ad manager's editor records: one platform's identifier set and the two five-slot
// priority orders (interstitial placements and rewarded videos), each with its own numbering.
#pragma once

#include <string>

#include "platform/reflect/describe.h"

struct AdIds {
  RECORD(AdIds);
  std::string AdmobBannerId;
  std::string AdmobInterstitalId;
  std::string AdmobRewardedAdId;
  std::string LumenAdId;
  std::string FacebookInterstitialId;
  std::string FacebookRewardedId;
  std::string AdColonyAppId;
  std::string AdColonySimpleZoneId;
  std::string AdColonyRewardedZoneId;

  static void Describe(ClassBuilder<AdIds>& c);
};

struct AdsDisplayProperties {
  RECORD(AdsDisplayProperties);
  enum class AdPriority { Admob = 0, Lumen = 1, Facebook = 2, AdColony = 3, Tappx = 4 };

  AdPriority FirstPriority = AdPriority::Admob;
  AdPriority SecondPriority = AdPriority::Lumen;
  AdPriority ThirdPriority = AdPriority::Facebook;
  AdPriority FourthPriority = AdPriority::AdColony;
  AdPriority FifthPriority = AdPriority::Tappx;

  static void Describe(ClassBuilder<AdsDisplayProperties>& c);
};

struct RewardedAds {
  RECORD(RewardedAds);
  // Numbered apart from AdsDisplayProperties::AdPriority: the same name is a different value.
  enum class AdPriority { Lumen = 0, AdColony = 1, Facebook = 2, Admob = 3, Tappx = 4 };

  AdPriority FirstPriority = AdPriority::Lumen;
  AdPriority SecondPriority = AdPriority::AdColony;
  AdPriority ThirdPriority = AdPriority::Facebook;
  AdPriority ForuthPriority = AdPriority::Admob;
  AdPriority FifthPriority = AdPriority::Tappx;

  static void Describe(ClassBuilder<RewardedAds>& c);
};

DECLARE_ENUM_NAMES(AdsDisplayProperties::AdPriority,
                   {{AdsDisplayProperties::AdPriority::Admob, "Admob"},
                    {AdsDisplayProperties::AdPriority::Lumen, "Lumen"},
                    {AdsDisplayProperties::AdPriority::Facebook, "Facebook"},
                    {AdsDisplayProperties::AdPriority::AdColony, "AdColony"},
                    {AdsDisplayProperties::AdPriority::Tappx, "Tappx"}});

DECLARE_ENUM_NAMES(RewardedAds::AdPriority, {{RewardedAds::AdPriority::Lumen, "Lumen"},
                                             {RewardedAds::AdPriority::AdColony, "AdColony"},
                                             {RewardedAds::AdPriority::Facebook, "Facebook"},
                                             {RewardedAds::AdPriority::Admob, "Admob"},
                                             {RewardedAds::AdPriority::Tappx, "Tappx"}});
