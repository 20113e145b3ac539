// How the scenario runner reaches the player: the first-person package fills these in when its
// player is built; an empty hook means no player in the running scene can do that.
#pragma once

#include <functional>

struct PlayerHooks {
  static inline std::function<void()> kill;
  static inline std::function<void(int weapon)> selectWeapon;
};
