#include "ads/AdsManager.h"
#include "engine/core/Describe.h"
#include "game/GameModules.h"

namespace game {

void registerAdsTypes() {
  // The networks' own position types are the settings' types; scene files name them.
  eng::registerEnum<eng::AudienceBannerPosition>({{"custom", eng::AudienceBannerPosition::Custom},
                                                  {"top", eng::AudienceBannerPosition::Top},
                                                  {"bottom", eng::AudienceBannerPosition::Bottom}});
  eng::registerEnum<eng::AdmobAdPosition>({{"top", eng::AdmobAdPosition::Top},
                                           {"bottom", eng::AdmobAdPosition::Bottom},
                                           {"topLeft", eng::AdmobAdPosition::TopLeft},
                                           {"topRight", eng::AdmobAdPosition::TopRight},
                                           {"bottomLeft", eng::AdmobAdPosition::BottomLeft},
                                           {"bottomRight", eng::AdmobAdPosition::BottomRight},
                                           {"center", eng::AdmobAdPosition::Center}});
  eng::registerEnum<eng::OrvidBannerPosition>({{"topLeft", eng::OrvidBannerPosition::TopLeft},
                                               {"topCenter", eng::OrvidBannerPosition::TopCenter},
                                               {"topRight", eng::OrvidBannerPosition::TopRight},
                                               {"bottomLeft", eng::OrvidBannerPosition::BottomLeft},
                                               {"bottomCenter", eng::OrvidBannerPosition::BottomCenter},
                                               {"bottomRight", eng::OrvidBannerPosition::BottomRight},
                                               {"center", eng::OrvidBannerPosition::Center}});
  eng::Registrar<AdsManager>::add("AdsManager");
}

void resetAdsState() {
  AdsManager::resetShared();
}

}  // namespace game
