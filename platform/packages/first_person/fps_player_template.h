// The template "FPS Player": the player object with its capsule, walker, head camera, weapon
// camera (night vision) and the weapon set. The root stands at the feet; the head is
// kEyeHeight above. Paths of its parts, for the game and the tests.
#pragma once

#include <string_view>

namespace fps_player {
constexpr std::string_view kTemplate = "FPS Player";
constexpr float kEyeHeight = 1.6f;
constexpr std::string_view kHead = "Head";
constexpr std::string_view kWeaponCamera = "Head/WeaponCamera";
constexpr std::string_view kWeapons = "Head/Weapons";
constexpr std::string_view kFlashLight = "Head/Weapons/FlashLight";
constexpr std::string_view kSpotLight = "Head/Weapons/FlashLight/SpotLight";
constexpr std::string_view kFireWoodTorch = "Head/Weapons/FireWoodTorch";
constexpr std::string_view kTorchLight = "Head/Weapons/FireWoodTorch/Flame";
constexpr std::string_view kKar98 = "Head/Weapons/Kar98";
// Weapon indices in weaponOrder.
constexpr int kFlashLightWeapon = 0;
constexpr int kTorchWeapon = 1;
constexpr int kKar98Weapon = 2;
}  // namespace fps_player
