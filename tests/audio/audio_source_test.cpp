/*
 * Checks when an AudioSource counts as playing, where its time stands and how many voices it
 * holds. Most tests use the headless service, where nothing is heard and playback advances as the
 * test world is stepped, usually by 0.1 s a frame, so every end time can be worked out by hand.
 * The clip and the one-shots of a source are tracked separately, which is why isPlaying() and
 * oneShotsPlaying() are checked side by side. The last two tests install the Audio service
 * explicitly, with and without a device.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_info.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  // The world owns the object and its source; the returned reference is good only until the object
  // is destroyed.
  AudioSource& makeSource(float clipSeconds, bool loop = false) {
    SceneObject& o = tw->createObject("Speaker");
    auto* s = o.add<AudioSource>();
    s->clip = AudioClip::silence(clipSeconds);
    s->loop = loop;
    return *s;
  }
  test::TestWorld tw;
};

TEST_F(AudioSourceTest, HeadlessPlayStateFollowsTheClipLength) {
  struct Case {
    float length;
    bool loop;
    int frames;  // of 0.1 s
    bool playing;
  };
  // A clip ends on the frame that reaches its length: 0.5 s still plays after 4 frames (0.4 s) and
  // has stopped after 5. A looping clip never ends by itself, and a clip of length zero does not
  // count as playing even before the first frame.
  const Case cases[] = {
      {0.5f, false, 0, true},  {0.5f, false, 4, true},   {0.5f, false, 5, false},
      {0.5f, false, 9, false}, {0.5f, true, 5, true},    {0.5f, true, 50, true},
      {1.0f, false, 9, true},  {1.0f, false, 10, false}, {0.0f, false, 0, false},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no time or voices carry over from the one before.
    test::TestWorld w;
    SceneObject& o = w->createObject("Speaker");
    auto* s = o.add<AudioSource>();
    s->clip = AudioClip::silence(c.length);
    s->loop = c.loop;
    s->play();
    w.step(c.frames, 0.1f);
    EXPECT_EQ(s->isPlaying(), c.playing) << c.length << " s, loop " << c.loop << ", " << c.frames << " frames";
    EXPECT_TRUE(Audio::of(w.world()).headless());
  }
}

TEST_F(AudioSourceTest, PlayStateRunsOnRealTimeWhilePaused) {
  AudioSource& s = makeSource(0.5f);
  s.play();
  // Scale 0 freezes game time, yet the source still moves on by 3 * 0.1 = 0.3 s and ends at 0.5 s,
  // so sounds can run while the game is paused.
  tw->clock().setTimeScale(0);
  tw.step(3, 0.1f);
  EXPECT_NEAR(s.time(), 0.3f, 1e-4f);
  tw.step(2, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachOther) {
  AudioSource& s = makeSource(1.0f);
  auto step = AudioClip::silence(0.3f);
  s.play();
  s.playOneShot(step);
  tw.step(1, 0.1f);
  s.playOneShot(step);
  EXPECT_EQ(s.oneShotsPlaying(), 2u);
  EXPECT_TRUE(s.isPlaying());
  // The 0.3 s one-shots began at 0 and at 0.1 s. At 0.3 s the first is over and the second has 0.1
  // s left.
  tw.step(2, 0.1f);  // the first one-shot has ended
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  s.play();  // restarting the clip leaves one-shots alone
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  EXPECT_FLOAT_EQ(s.time(), 0);
  // Unlike play(), stop() ends the one-shots along with the clip.
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  // A one-shot alone does not make the source count as playing.
  s.playOneShot(step);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  // A null clip is ignored and adds no voice.
  s.playOneShot(nullptr);
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
}

TEST_F(AudioSourceTest, MuteKeepsPlayingAndUnmuteResumesWhereItGot) {
  AudioSource& s = makeSource(2.0f, true);
  s.play();
  tw.step(3, 0.1f);
  s.setMute(true);
  tw.step(5, 0.1f);
  EXPECT_TRUE(s.isPlaying());
  // Three frames before the mute and five during it: time goes on while muted, so unmuting does
  // not resume from 0.3 s.
  EXPECT_NEAR(s.time(), 0.8f, 1e-4f);
  s.setMute(false);
  tw.step(2, 0.1f);
  EXPECT_NEAR(s.time(), 1.0f, 1e-4f);
  // A non-looping clip ends on time even while muted.
  AudioSource& once = makeSource(0.4f);
  // Set through the field before play(), not through setMute(), so play() has to take the field
  // into account itself.
  once.mute = true;
  once.play();
  tw.step(3, 0.1f);
  EXPECT_TRUE(once.isPlaying());
  tw.step(1, 0.1f);
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(AudioSourceTest, LoopingWrapsTheTime) {
  AudioSource& s = makeSource(0.5f, true);
  s.play();
  tw.step(7, 0.1f);
  // 0.7 s into a 0.5 s loop is 0.2 s into its second pass.
  EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
  // Ending the loop lets the current pass finish: 0.2 s plus three frames reaches 0.5 s, and there
  // the clip stops.
  s.setLoop(false);
  tw.step(3, 0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, AssigningAClip) {
  AudioSource& s = makeSource(1.0f);
  auto calm = s.clip;
  auto chase = AudioClip::silence(1.0f);
  s.play();
  tw.step(2, 0.1f);
  s.setClip(calm);  // the same clip: playback goes on
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
  s.setClip(chase);  // another clip: the old one stops; play starts the new from its beginning
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  // With no clip, play() does nothing and the source stays silent.
  s.setClip(nullptr);
  s.play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ActivationPlaysAndDeactivationSilences) {
  // Created inactive, so that the clip and playOnActivate are in place before bringToLife()
  // activates the object.
  SceneObject& o = tw->createObject("Speaker", nullptr, false);
  auto* s = o.add<AudioSource>();
  s->clip = AudioClip::silence(1.0f);
  s->playOnActivate = true;
  tw->bringToLife(o);
  EXPECT_TRUE(s->isPlaying());
  s->playOneShot(AudioClip::silence(1.0f));
  o.setActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotsPlaying(), 0u);
  // The backend is asked as well, because a voice left behind there would go on even though the
  // source reports silence.
  EXPECT_EQ(Audio::of(tw.world()).backend().voiceCount(), 0u);
  // playOnActivate applies at each activation, not only the first.
  o.setActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceFreesItsVoices) {
  AudioSource& s = makeSource(1.0f, true);
  s.play();
  s.playOneShot(AudioClip::silence(1.0f));
  // One voice for the looping clip and one for the one-shot.
  EXPECT_EQ(Audio::of(tw.world()).backend().voiceCount(), 2u);
  s.object().destroy();
  // The count is read after a frame has passed, which gives the requested destruction time to take
  // effect.
  tw.step(1, 0.1f);
  EXPECT_EQ(Audio::of(tw.world()).backend().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, RegisteredFieldsAndOperations) {
  // Looked up by name, as data-driven code would do it, so renaming a registered field or
  // operation breaks this test.
  const TypeInfo* t = findType("AudioSource");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "loop", "volume", "mute", "playOnActivate"}) EXPECT_NE(t->findField(f), nullptr) << f;
  EXPECT_STREQ(t->findField("clip")->type->resourceKind, "AudioClip");
  ASSERT_NE(t->findOp("setMute"), nullptr);
  EXPECT_EQ(t->findOp("setMute")->arg, ArgKind::Bool);
  AudioSource& s = makeSource(1.0f);
  // Operations take the target as a Component pointer, hence the upcast before the call.
  t->findOp("play")->call(static_cast<Component*>(&s), OpArg{});
  EXPECT_TRUE(s.isPlaying());
  t->findOp("setMute")->call(static_cast<Component*>(&s), OpArg(true));
  EXPECT_TRUE(s.mute);
  t->findOp("stop")->call(static_cast<Component*>(&s), OpArg{});
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioService, DeviceBackendFallsBackOrPlays) {
  // OpenAL Soft's null driver needs no sound card; when even that is missing
  // the service must fall back to headless with a warning.
  setenv("ALSOFT_DRIVERS", "null", 1);
  test::TestWorld tw;
  Audio& a = Audio::install(tw.world(), true);
  // Either outcome is accepted, depending on the machine; the headless one must have left a
  // warning.
  if (a.headless()) {
    EXPECT_TRUE(tw.log().containsText("playing without sound"));
    return;
  }
  EXPECT_STREQ(a.backend().name(), "OpenAL");
  SceneObject& o = tw->createObject("Speaker");
  auto* s = o.add<AudioSource>();
  s->clip = AudioClip::silence(5.0f);
  s->play();
  EXPECT_TRUE(s->isPlaying());
  s->setMute(true);
  EXPECT_TRUE(s->isPlaying());
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  // Starting a voice without a clip must yield 0, the value for no voice.
  EXPECT_EQ(a.backend().start(nullptr, false, 1), 0);
}

TEST(AudioService, HeadlessWhenNoDeviceIsWanted) {
  test::TestWorld tw;
  // Headless by request is no failure, so unlike the fallback it must not warn.
  Audio& a = Audio::install(tw.world(), false);
  EXPECT_TRUE(a.headless());
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace kelto
