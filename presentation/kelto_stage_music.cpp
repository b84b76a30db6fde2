/*
 * Picks the music each update from the enemies in play: one with aggro set is enough for the chase
 * clip. Muting follows the game state separately, and the choice of clip does not depend on it.
 */
#include "presentation/kelto_stage_music.h"

#include "actors/kelto_enemy_behavior_base.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

void KeltoStageMusic::onUpdate() {
  AudioSource* s = source.get();
  if (s) s->setMute(!KeltoGameManager::isGoing());
  aggro_ = false;
  if (const auto& enemies = KeltoEnemyBehaviorBase::enemiesInPlay)
    for (const KeltoEnemyBehaviorBase* e : *enemies)
      if (e->aggro) {
        aggro_ = true;
        break;
      }
  const std::shared_ptr<AudioClip>& wanted = aggro_ ? chaseMusic : safeMusic;
  // Only a change of clip starts playback; without this check play would be called every update.
  if (s && s->clip != wanted) {
    s->setClip(wanted);
    s->play();
  }
}

KELTO_COMPONENT(KeltoStageMusic, Script) {
  t.field("source", &KeltoStageMusic::source, "the audio source the music plays on");
  t.field("safeMusic", &KeltoStageMusic::safeMusic, "played while no enemy chases");
  t.field("chaseMusic", &KeltoStageMusic::chaseMusic, "played while any enemy chases");
}

}  // namespace kelto
