// Footsteps by the ground's surface number, and the stage music's calm and
// chase states with muting while the game is stopped.
#include <gtest/gtest.h>

#include <set>

#include "actors/kelto_enemy_behavior_base.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "presentation/kelto_fs_system.h"
#include "presentation/kelto_stage_music.h"
#include "tests/game/recording_audio.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;

TEST(FootstepSurface, NumberFromTheLastTwoCharactersOfTheName) {
  // The last two characters are read as one number, so " 3" gives 3 and "-1" gives -1. Text that
  // is not wholly a number, such as "0x", gives 0, and so does a name shorter than two characters:
  // "7" is 0, not 7.
  struct Case {
    const char* name;
    int32_t surface;
  } cases[] = {
      {"Ground07", 7}, {"Roof12", 12}, {"Tile 3", 3}, {"Deck-1", -1}, {"Deck+4", 4}, {"Grass", 0},
      {"GroundAB", 0}, {"Floor0x", 0}, {"7", 0},     {"", 0},       {"05", 5},     {"Pad  ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeltoFSSystem::surfaceNumberOf(c.name), c.surface) << c.name;
}

// A walker over ground tiles; surface type i plays clip i.
class FootstepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = &test::recordAudio(f.world());
    auto& walker = f.world().createObject("Walker");
    // The walker sits on a layer outside the mask set below, which admits layer 0.
    walker.setLayer(8);
    steps = walker.add<KeltoFSSystem>();
    steps->source = walker.add<AudioSource>();
    steps->layerMask = LayerSet::only(0);
    for (int i = 0; i < 8; ++i) {
      clips.push_back(AudioClip::silence(0.3f));
      // One clip per surface type, so the clip that starts identifies the surface that was chosen.
      // There are eight types, numbered 0 to 7.
      steps->m_surfaceTypes.push_back({"surface " + std::to_string(i), {clips.back()}});
    }
  }
  // Tiles are 4 units wide, so those placed 10 apart leave gaps and a walker stands over one at
  // most.
  SceneObject& ground(const std::string& name, Vec3 at, int layer = 0) {
    auto& o = f.world().createObject(name);
    o.setLayer(layer);
    o.node().setPosition(at);
    o.add<BoxCollider>()->size = {4, 0.2f, 4};
    return o;
  }
  // The surface whose clip the next step plays, or -1 when none plays.
  int stepOn(Vec3 at) {
    steps->node().setPosition(at);
    size_t before = audio->started.size();
    steps->checkSurface();
    // Exactly one new sound counts as a step. A return of -2 means a sound did start but is not
    // one of the fixture's clips.
    if (audio->started.size() != before + 1) return -1;
    for (size_t i = 0; i < clips.size(); ++i)
      if (clips[i] == audio->started.back()) return static_cast<int>(i);
    return -2;
  }

  GameFixture f;
  test::RecordingAudioBackend* audio = nullptr;
  KeltoFSSystem* steps = nullptr;
  std::vector<std::shared_ptr<AudioClip>> clips;
};

TEST_F(FootstepTest, TheGroundBelowPicksTheSurfaceSounds) {
  ground("Metal07", {0, 0, 0});
  ground("GrassAB", {10, 0, 0});
  // Number 99 lies beyond the eight surface types, so the step falls back to surface 0, the same
  // result as for a name without a number.
  ground("Lava99", {20, 0, 0});
  ground("Stone03", {30, 0, 0}, 5);  // not a ground layer
  ground("Ceiling02", {10, 5, 0});   // above the walker: rays only go down
  EXPECT_EQ(stepOn({0, 1, 0}), 7);
  EXPECT_EQ(stepOn({10, 1, 0}), 0) << "two letters";
  EXPECT_EQ(stepOn({40, 1, 0}), 0) << "no ground below";
  EXPECT_EQ(stepOn({20, 1, 0}), 0) << "a surface the level has no sounds for";
  EXPECT_EQ(stepOn({30, 1, 0}), 0) << "ground on another layer is not seen";
  EXPECT_EQ(stepOn({0, 50, 0}), 7) << "no length limit";
}

TEST_F(FootstepTest, StepsOverlapAndDrawFromTheSurfacesSounds) {
  ground("Grass02", {0, 0, 0});
  auto other = AudioClip::silence(0.3f);
  steps->m_surfaceTypes[2].soundEffects.push_back(other);
  steps->node().setPosition({0, 1, 0});
  std::set<AudioClip*> heard;
  // With 64 draws, a random pick between two sounds is very unlikely to miss either of them. The
  // world is not stepped in the loop, so the 0.3 s clips are still playing when the overlap is
  // counted.
  for (int i = 0; i < 64; ++i) {
    steps->checkSurface();
    heard.insert(audio->started.back().get());
  }
  EXPECT_EQ(heard, (std::set<AudioClip*>{clips[2].get(), other.get()}));
  EXPECT_GT(steps->source->oneShotsPlaying(), 1u) << "one-shots overlap";
  // An empty sound list must start nothing at all; it does not fall back to surface 0 as an
  // unknown number does.
  steps->m_surfaceTypes[2].soundEffects.clear();
  size_t before = audio->started.size();
  steps->checkSurface();
  EXPECT_EQ(audio->started.size(), before) << "a surface without sounds is silent";
}

// The music over a running game; enemies are plain behaviours whose chase
// flag the test sets.
class StageMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = &test::recordAudio(f.world());
    f.startManager();
    auto& o = f.world().createObject("Music");
    music = o.add<KeltoStageMusic>();
    music->source = o.add<AudioSource>();
    music->source->loop = true;
    // A minute is far longer than the few seconds a test steps through, so neither clip ends or
    // loops while its play time is being checked.
    calm = AudioClip::silence(60.0f);
    chase = AudioClip::silence(60.0f);
    music->safeMusic = calm;
    music->chaseMusic = chase;
  }
  // Every call adds another enemy to the world, so keep the reference when its flag must change
  // later.
  KeltoEnemyBehaviorBase& enemy() { return *f.world().createObject("Enemy").add<KeltoEnemyBehaviorBase>(); }
  AudioSource& source() { return *music->source; }
  void step(int frames = 1) { f.tw().step(frames); }

  GameFixture f;
  test::RecordingAudioBackend* audio = nullptr;
  KeltoStageMusic* music = nullptr;
  std::shared_ptr<AudioClip> calm, chase;
};

TEST_F(StageMusicTest, ALevelWithoutEnemiesPlaysTheCalmMusic) {
  // With no enemy ever made the list itself does not exist, which the music has to treat as nobody
  // chasing.
  ASSERT_FALSE(KeltoEnemyBehaviorBase::enemiesInPlay.has_value());
  step(10);
  EXPECT_EQ(source().clip, calm);
  EXPECT_TRUE(source().isPlaying());
  // The recorder notes each start, so a single entry after ten frames shows that the music is not
  // started again every frame.
  EXPECT_EQ(audio->started, std::vector<std::shared_ptr<AudioClip>>{calm}) << "started once";
}

TEST_F(StageMusicTest, ChaseMusicWhileAnyEnemyChasesCalmFromItsStartAfterTheLast) {
  KeltoEnemyBehaviorBase& a = enemy();
  KeltoEnemyBehaviorBase& b = enemy();
  step(30);
  a.aggro = true;
  step();
  EXPECT_EQ(source().clip, chase);
  EXPECT_TRUE(music->chasing());
  step(30);
  // Both flags change between two steps, so there is no frame without a chaser and no reason to
  // fall back to the calm music.
  b.aggro = true;
  a.aggro = false;  // one gives up while the other still chases
  step(30);
  EXPECT_EQ(source().clip, chase);
  // The chase began on the single step and ran through two batches of 30, which makes 61 frames,
  // or 61/60 s. A restart when the second enemy took over would leave about half a second.
  EXPECT_NEAR(source().time(), 61.0f / 60.0f, 0.05f) << "the chase music was not restarted";
  b.aggro = false;
  step();
  EXPECT_EQ(source().clip, calm);
  EXPECT_NEAR(source().time(), 0.0f, 0.05f) << "calm music from its beginning";
  // Three starts in all: calm at first, chase once although two enemies took turns, then calm
  // again.
  EXPECT_EQ(audio->started, (std::vector<std::shared_ptr<AudioClip>>{calm, chase, calm}));
}

TEST_F(StageMusicTest, PauseMutesWithoutStoppingAndResumeIsHeardWhereItGotTo) {
  enemy().aggro = true;
  step(30);
  ASSERT_EQ(source().clip, chase);
  // The play position just before the pause; the check after resuming measures from here.
  float before = source().time();
  KeltoGameManager::singleton->doPause(true);
  step();
  EXPECT_TRUE(source().mute);
  EXPECT_TRUE(source().isPlaying());
  step(59);
  KeltoGameManager::singleton->doPause(false);
  step();
  EXPECT_FALSE(source().mute);
  EXPECT_EQ(source().clip, chase);
  // The clip ran on through 1 + 59 muted frames and the one that unmuted it, 61 in all. A source
  // that had really paused would be about a second behind.
  EXPECT_NEAR(source().time(), before + 61.0f / 60.0f, 0.05f) << "played on silently";
  KeltoGameManager::singleton->doCutscene(true);
  step();
  EXPECT_TRUE(source().mute) << "a cutscene mutes as well";
}

}  // namespace
}  // namespace kelto
