/*
 * Checks the gain that playing sources end up with once bus volume, own volume, mute and window
 * focus are combined. The fixture starts one source on each bus, and its tests change the shared
 * Audio service and read playingGain() straight away, without stepping a frame. The store test
 * needs no sources: it passes one PreferencesStore through three worlds to imitate successive
 * starts of the program.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/store/preferences_store.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Three looping sources, one on each bus, playing at their own volume of 0.5.
class AudioMixTest : public ::testing::Test {
 protected:
  // The sources are already playing when a test begins, so every volume change has to reach live
  // voices and not just later ones.
  void SetUp() override {
    for (AudioBus b : {AudioBus::Music, AudioBus::Effects, AudioBus::Voice}) {
      auto* s = tw->createObject("Speaker").add<AudioSource>();
      s->clip = AudioClip::silence(2);
      s->loop = true;
      s->volume = 0.5f;
      s->bus = b;
      s->play();
      sources.push_back(s);
    }
  }
  Audio& audio() { return Audio::of(tw.world()); }
  // Returns null when no source is on the bus. gain() relies on SetUp having made one for each.
  AudioSource* on(AudioBus b) {
    for (AudioSource* s : sources)
      if (s->bus == b) return s;
    return nullptr;
  }
  float gain(AudioBus b) { return on(b)->playingGain(); }

  test::TestWorld tw;
  std::vector<AudioSource*> sources;
};

TEST_F(AudioMixTest, EachBusVolumeScalesOnlyItsOwnSourcesAtOnce) {
  struct Case {
    AudioBus bus;
    // The volume asked for; kept is what the service must store and use after clamping.
    int32_t set;
    int32_t kept;  // clamped to 0..100
  };
  for (Case c : {Case{AudioBus::Music, 40, 40}, Case{AudioBus::Effects, 0, 0}, Case{AudioBus::Voice, 150, 100},
                 Case{AudioBus::Music, -5, 0}}) {
    // Undoes the previous case, so the buses not under test are back at full volume and their gain
    // is the plain 0.5.
    audio().restoreDefaults();
    audio().setVolume(c.bus, c.set);
    // With Music set to 40, the Music gain becomes 0.5 * 40 / 100 = 0.2 while the other two stay
    // at 0.5. A request of 150 is kept as 100 and leaves the gain at 0.5.
    EXPECT_EQ(audio().volume(c.bus), c.kept);
    // Heard without waiting for a frame.
    for (AudioBus b : {AudioBus::Music, AudioBus::Effects, AudioBus::Voice})
      EXPECT_FLOAT_EQ(gain(b), b == c.bus ? 0.5f * static_cast<float>(c.kept) / 100.0f : 0.5f)
          << "set bus " << static_cast<int>(c.bus) << " to " << c.set << ", bus " << static_cast<int>(b);
  }
}

TEST_F(AudioMixTest, OneShotsAndNewVoicesFollowTheirBus) {
  audio().setVolume(AudioBus::Effects, 20);
  AudioSource* fx = on(AudioBus::Effects);
  // Stopping and playing again makes a new voice, which must start with the bus volume applied:
  // 0.5 * 20 / 100 = 0.1.
  fx->stop();
  fx->play();
  EXPECT_FLOAT_EQ(fx->playingGain(), 0.1f);
  fx->playOneShot(AudioClip::silence(1), 0.5f);
  EXPECT_EQ(fx->oneShotsPlaying(), 1u);
  // The source's own mute still wins over any mix.
  fx->setMute(true);
  EXPECT_FLOAT_EQ(fx->playingGain(), 0.0f);
}

TEST_F(AudioMixTest, LosingTheFocusSilencesEverythingOnlyWhileMutingIsOn) {
  ASSERT_TRUE(audio().muteOnFocusLoss()) << "on by default";
  audio().setFocused(false);
  for (AudioBus b : {AudioBus::Music, AudioBus::Effects, AudioBus::Voice}) EXPECT_FLOAT_EQ(gain(b), 0.0f);
  EXPECT_TRUE(on(AudioBus::Music)->isPlaying()) << "silenced, not stopped";
  // The window is still unfocused here. Switching the setting alone must bring the sound back at
  // once, and switching it on again must silence it.
  audio().setMuteOnFocusLoss(false);
  EXPECT_FLOAT_EQ(gain(AudioBus::Music), 0.5f);
  audio().setMuteOnFocusLoss(true);
  EXPECT_FLOAT_EQ(gain(AudioBus::Music), 0.0f);
  audio().setFocused(true);
  EXPECT_FLOAT_EQ(gain(AudioBus::Music), 0.5f);
}

TEST(AudioMixStore, TheMixComesBackAtTheNextStartAndDamagedValuesAreIgnored) {
  test::TestWorld first;
  PreferencesStore store("", first->log());
  Audio& a = Audio::of(first.world());
  // Attached before the changes below, so that each one is written to the store as it is made.
  a.persistTo(&store);
  a.setVolume(AudioBus::Music, 35);
  a.setVolume(AudioBus::Voice, 70);
  a.setMuteOnFocusLoss(false);
  EXPECT_EQ(store.getStringOr(Audio::kMusicVolumeKey), "35");

  test::TestWorld second;
  Audio& b = Audio::of(second.world());
  // Attaching also reads what is stored. Effects was never changed, so it comes back as the
  // default 100.
  b.persistTo(&store);
  EXPECT_EQ(b.volume(AudioBus::Music), 35);
  EXPECT_EQ(b.volume(AudioBus::Effects), 100);
  EXPECT_EQ(b.volume(AudioBus::Voice), 70);
  EXPECT_FALSE(b.muteOnFocusLoss());

  // Three kinds of damage: text that is no number, a number above 100, and a flag that is neither
  // 0 nor 1.
  store.setString(Audio::kEffectsVolumeKey, "loud");
  store.setString(Audio::kVoiceVolumeKey, "250");
  store.setString(Audio::kMuteOnFocusLossKey, "2");
  test::TestWorld third;
  Audio& c = Audio::of(third.world());
  c.persistTo(&store);
  EXPECT_EQ(c.volume(AudioBus::Effects), 100);
  EXPECT_EQ(c.volume(AudioBus::Voice), 100);
  EXPECT_TRUE(c.muteOnFocusLoss());
  EXPECT_TRUE(third.log().contains(LogLevel::Warning,
                                   "audio setting kelto.audio.effectsVolume has the unreadable value 'loud'; using 100"));
  // One warning for each damaged value; the stored Music volume of 35 is still valid and adds
  // none.
  EXPECT_EQ(third.log().countLevel(LogLevel::Warning), 3u);
}

}  // namespace
}  // namespace kelto
