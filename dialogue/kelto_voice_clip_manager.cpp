#include "dialogue/kelto_voice_clip_manager.h"

#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/store/resources.h"

namespace kelto {

std::string KeltoVoiceClipManager::lang = KeltoVoiceClipManager::kDefaultLang;
KELTO_STATIC_RESET({ KeltoVoiceClipManager::lang = KeltoVoiceClipManager::kDefaultLang; });

std::string KeltoVoiceClipManager::basePath(const std::string& loadPath) {
  return "Audio/" + lang + "/" + loadPath + " " + lang;
}

std::string KeltoVoiceClipManager::sequenceSuffix(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "-%02d", number);
  return buf;
}

void KeltoVoiceClipManager::loadClips() {
  std::string base = basePath(loadPath);
  loadedClips.clear();
  auto* resources = world().service<Resources>();
  auto load = [&](const std::string& path) -> std::shared_ptr<AudioClip> {
    return resources ? resources->load<AudioClip>(path) : nullptr;
  };
  // The sequence has no gaps: the first number that does not load ends it.
  for (int n = 1;; ++n) {
    std::shared_ptr<AudioClip> clip = load(base + sequenceSuffix(n));
    if (!clip) break;
    loadedClips.push_back(std::move(clip));
  }
  if (!loadedClips.empty()) {
    world().log().info(object().name() + "  VOICE: " + std::to_string(loadedClips.size()) + " lines loaded from " +
                       base + sequenceSuffix(1) + " on");
    return;
  }
  world().log().info(object().name() + "  VOICE: No sequence. Attempting loading single audio clip.");
  if (std::shared_ptr<AudioClip> single = load(base)) {
    loadedClips.push_back(std::move(single));
    world().log().info(object().name() + "  VOICE: 1 line loaded from " + base);
    return;
  }
  world().log().error(object().name() + "  VOICE: No clips available at path " + loadPath + object().whereInFile());
}

void KeltoVoiceClipManager::playLine(size_t index) {
  AudioSource* s = source.get();
  if (!s) return;
  s->setClip(loadedClips[index]);
  s->play();
}

void KeltoVoiceClipManager::playVoice(int32_t voiceIndex) {
  if (AudioSource* s = source.get()) s->stop();
  if (voiceIndex >= 0 && static_cast<size_t>(voiceIndex) < loadedClips.size())
    playLine(static_cast<size_t>(voiceIndex));
}

void KeltoVoiceClipManager::playRandomVoice() {
  if (AudioSource* s = source.get()) s->stop();
  if (loadedClips.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, loadedClips.size() - 1);
  playLine(pick(rng_));
}

KELTO_COMPONENT(KeltoVoiceClipManager, Script) {
  t.field("loadPath", &KeltoVoiceClipManager::loadPath,
          "lines are Audio/ENG/<loadPath> ENG-01, -02 ... (or that path alone for one line)");
  t.field("loadedClips", &KeltoVoiceClipManager::loadedClips, "the lines loaded before the first frame, in order");
  t.field("source", &KeltoVoiceClipManager::source, "plays the lines; portraits watch it");
  t.op("playVoice", &KeltoVoiceClipManager::playVoice, "stops the line playing and plays line N (from 0)");
  t.op("playRandomVoice", &KeltoVoiceClipManager::playRandomVoice, "stops the line playing and plays one at random");
}

}  // namespace kelto
