/*
 * Registers the ad position enums and ad components with the engine under text names, and puts the
 * shared ad state back to that of a fresh run. The two functions are independent: registration
 * fills the engine's type tables, while the reset works only through static members and so needs
 * no live manager.
 */
#include "ads/AdmobEvent.h"
#include "ads/AdsButtoncalling.h"
#include "ads/AdsManager.h"
#include "ads/ApplovinCustomEvents.h"
#include "ads/ChartboostEvent.h"
#include "ads/OrvidAdsEventListener.h"
#include "engine/core/Describe.h"
#include "game/GameModules.h"

namespace game {

void registerAdsTypes() {
  // The networks' own position types are the settings' types; scene files name them.
  eng::registerEnum<eng::AudienceBannerPosition>({{"custom", eng::AudienceBannerPosition::Custom},
                                                  {"top", eng::AudienceBannerPosition::Top},
                                                  {"bottom", eng::AudienceBannerPosition::Bottom}});
  // Names belong to one enum each: "top" is listed here and for Audience Network, but the Orvid
  // table has "topCenter" instead, so a position's text can't be moved between networks unchecked.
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
  // The name is a separate literal, so renaming the class in C++ leaves the registered name as it
  // was.
  eng::Registrar<AdsManager>::add("AdsManager");
  eng::Registrar<AdmobEvent>::add("AdmobEvent");
  eng::Registrar<OrvidAdsEventListener>::add("OrvidAdsEventListener");
  eng::Registrar<ApplovinCustomEvents>::add("ApplovinCustomEvents");
  eng::Registrar<ChartboostEvent>::add("ChartboostEvent");
  eng::Registrar<AdsButtoncalling>::add("AdsButtoncalling");
}

void resetAdsState() {
  // Called statically because going through instance() would create a manager from the template
  // when none exists.
  AdsManager::resetShared();
  // These components keep static instances of their own, apart from AdsManager::Instance, so each
  // is cleared here by name.
  AdmobEvent::instance.reset();
  ChartboostEvent::instance.reset();
}

}  // namespace game
