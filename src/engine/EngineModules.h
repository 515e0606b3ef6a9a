#pragma once
// Entry points of the engine's service modules, called once from EngineTypes.cpp. Each module registers
// its component types and adds its systems to a new world.
namespace eng {

class World;

void registerPhysicsTypes();     // physics/PhysicsModule.cpp
void installPhysics(World& w);
void registerMotionTypes();      // motion/MotionModule.cpp
void installMotion(World& w);
void registerNavigationTypes();  // motion/NavigationModule.cpp
void installNavigation(World& w);
void registerMediaTypes();       // media/MediaModule.cpp
void installMedia(World& w);
void registerUiTypes();          // ui/UiModule.cpp
void installUi(World& w);
void installAdNetworks(World& w);  // platform/ads/AdNetworksModule.cpp

}  // namespace eng
