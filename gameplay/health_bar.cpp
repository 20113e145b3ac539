/*
 * Refreshes the bar's visibility and fill on every LateUpdate, reading the level's state and the
 * player's health anew.
 */
#include "gameplay/health_bar.h"

#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/image.h"

REGISTER_CLASS(HealthBar);

void HealthBar::LateUpdate() {
  LevelManager* level = MissionSteps::Level();
  const bool shown = level && level->playing();
  SetActive(Bar, shown);
  FPSPlayer* player = FPSPlayer::player.get();
  // The test on maxHealth rules out dividing by zero; without a player the fill keeps its last
  // value.
  if (Image* fill = Fill.get(); fill && player && player->maxHealth > 0)
    fill->fillAmount = player->health / player->maxHealth;
}
