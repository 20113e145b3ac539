#include "ads/ads_records.h"

#include "platform/reflect/class_info.h"

void AdIds::Describe(ClassBuilder<AdIds>& c) {
  c.Field("AdmobBannerId", &AdIds::AdmobBannerId)
      .Field("AdmobInterstitalId", &AdIds::AdmobInterstitalId)
      .Field("AdmobRewardedAdId", &AdIds::AdmobRewardedAdId)
      .Field("LumenAdId", &AdIds::LumenAdId)
      .Field("FacebookInterstitialId", &AdIds::FacebookInterstitialId)
      .Field("FacebookRewardedId", &AdIds::FacebookRewardedId)
      .Field("AdColonyAppId", &AdIds::AdColonyAppId)
      .Field("AdColonySimpleZoneId", &AdIds::AdColonySimpleZoneId)
      .Field("AdColonyRewardedZoneId", &AdIds::AdColonyRewardedZoneId);
}

void AdsDisplayProperties::Describe(ClassBuilder<AdsDisplayProperties>& c) {
  c.Field("FirstPriority", &AdsDisplayProperties::FirstPriority)
      .Field("SecondPriority", &AdsDisplayProperties::SecondPriority)
      .Field("ThirdPriority", &AdsDisplayProperties::ThirdPriority)
      .Field("FourthPriority", &AdsDisplayProperties::FourthPriority)
      .Field("FifthPriority", &AdsDisplayProperties::FifthPriority);
}

void RewardedAds::Describe(ClassBuilder<RewardedAds>& c) {
  c.Field("FirstPriority", &RewardedAds::FirstPriority)
      .Field("SecondPriority", &RewardedAds::SecondPriority)
      .Field("ThirdPriority", &RewardedAds::ThirdPriority)
      .Field("ForuthPriority", &RewardedAds::ForuthPriority)
      .Field("FifthPriority", &RewardedAds::FifthPriority);
}
