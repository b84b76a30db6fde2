/*
 * Checks how sound files become AudioClip objects, first from bytes in memory and then through
 * Resources by path. The decode tests build WAV data with pcmWav and compare rate, channels,
 * frames and sample values, or expect null plus an error text for damaged data. The loading tests
 * write files into a temporary asset directory and look at both the returned clip and the world's
 * log. The last test loads a list of sounds from the shipped assets and bounds their lengths.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"
#include "tests/support/wav_bytes.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

using test::pcmWav;

TEST(AudioClipDecode, WavFormats) {
  struct Case {
    const char* name;
    std::string bytes;
    int rate, channels;
    size_t frames;
    float length;
  };
  // Length is frames divided by rate, and a frame holds one sample for each channel: 11025 / 22050
  // gives 0.5 s, and 44100 stereo frames at 44100 Hz last 1.0 s, not 2. The trailing 3 in the last
  // row is the WAV format tag for float samples.
  const Case cases[] = {
      {"16-bit mono", pcmWav(22050, 1, 16, 11025), 22050, 1, 11025, 0.5f},
      {"8-bit mono", pcmWav(22050, 1, 8, 2205), 22050, 1, 2205, 0.1f},
      {"16-bit stereo", pcmWav(44100, 2, 16, 44100), 44100, 2, 44100, 1.0f},
      {"float mono", pcmWav(8000, 1, 32, 4000, 3), 8000, 1, 4000, 0.5f},
  };
  for (const Case& c : cases) {
    std::string err;
    auto clip = AudioClip::fromWav(c.bytes, err);
    ASSERT_NE(clip, nullptr) << c.name << ": " << err;
    EXPECT_EQ(clip->sampleRate, c.rate) << c.name;
    EXPECT_EQ(clip->channels, c.channels) << c.name;
    EXPECT_EQ(clip->frameCount(), c.frames) << c.name;
    EXPECT_NEAR(clip->length(), c.length, 1e-6f) << c.name;
  }
  std::string err;
  auto ramp = AudioClip::fromWav(pcmWav(22050, 1, 16, 4), err);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->samples[3], 300);
  auto eight = AudioClip::fromWav(pcmWav(22050, 1, 8, 4), err);
  ASSERT_NE(eight, nullptr);
  // 8-bit 128 is silence, 131 is three steps up: about 3 << 8 in 16 bits.
  EXPECT_NEAR(eight->samples[0], 0, 2);
  // 3 << 8 is 768, so anything from 766 to 770 passes; the slack leaves room for different ways of
  // widening 8 bits to 16.
  EXPECT_NEAR(eight->samples[3], 3 << 8, 2);
}

TEST(AudioClipDecode, BrokenBytesAreRefused) {
  std::string good = pcmWav(22050, 1, 16, 100);
  // The cases fail at different depths: no data at all, no RIFF header, a file cut off early, then
  // complete files whose format tag or channel count is not supported.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound"},
      {"header only", good.substr(0, 20)},
      {"bad format tag", pcmWav(22050, 1, 16, 100, 0x77)},
      {"six channels", pcmWav(22050, 6, 16, 100)},
  };
  for (auto& [name, bytes] : cases) {
    std::string err;
    EXPECT_EQ(AudioClip::fromWav(bytes, err), nullptr) << name;
    // A refusal must also give a reason, which callers need for a useful log message.
    EXPECT_FALSE(err.empty()) << name;
  }
  std::string err;
  // The text opens with the real Ogg signature, so looking at the first four bytes alone is not
  // enough to refuse it.
  EXPECT_EQ(AudioClip::fromOgg("OggS but not really", err), nullptr);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(AudioClip::fromOgg("", err), nullptr);
}

// Gives each test an asset directory of its own and a Resources that reads from it.
class AudioClipLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep parallel runs and neighbouring tests out of
    // each other's files.
    assets = fs::temp_directory_path() / ("kelto_audio_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(assets);
    fs::create_directories(assets / "Audio");
    res = std::make_unique<Resources>(assets.string(), tw->log());
  }
  void TearDown() override { fs::remove_all(assets); }
  void write(const std::string& rel, const std::string& bytes) {
    // The stream is a temporary, so it is closed at the end of the statement and the bytes are on
    // disk before a load follows. The parent directory must already exist.
    std::ofstream(assets / rel, std::ios::binary) << bytes;
  }
  // Declared before res so that it is destroyed after it: res was given this world's log.
  test::TestWorld tw;
  fs::path assets;
  std::unique_ptr<Resources> res;
};

TEST_F(AudioClipLoading, WavAndOggByPath) {
  write("Audio/step.wav", pcmWav(22050, 1, 16, 2205));
  fs::copy_file(fs::path(KELTO_AUDIO_FIXTURES) / "beep.ogg", assets / "Audio/beep.ogg");
  // Resource paths carry no extension; the same form of path finds a .wav here and an .ogg below.
  auto step = res->load<AudioClip>("Audio/step");
  ASSERT_NE(step, nullptr);
  EXPECT_NEAR(step->length(), 0.1f, 1e-6f);
  EXPECT_EQ(step->path(), "Audio/step");
  auto beep = res->load<AudioClip>("Audio/beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->sampleRate, 22050);
  EXPECT_EQ(beep->channels, 1);
  EXPECT_NEAR(beep->length(), 0.5f, 0.01f);
  // The fixture is a 660 Hz tone, not silence.
  int16_t peak = 0;
  for (int16_t s : beep->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_GT(peak, 4000);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

TEST_F(AudioClipLoading, BrokenAndMissingFilesAreLoggedNotFatal) {
  write("Audio/broken.wav", "RIFF....WAVEjunk");
  // 200 bytes without the Ogg signature, so this fails on content and not for being empty.
  write("Audio/broken2.ogg", std::string(200, '\x01'));
  EXPECT_EQ(res->load<AudioClip>("Audio/broken"), nullptr);
  EXPECT_TRUE(tw.log().containsText("Audio/broken.wav is not a sound that can be played"));
  EXPECT_EQ(res->load<AudioClip>("Audio/broken2"), nullptr);
  EXPECT_TRUE(tw.log().containsText("Audio/broken2.ogg is not a sound that can be played"));
  EXPECT_EQ(res->load<AudioClip>("Audio/nothing"), nullptr);
}

TEST(ShippedAudio, EverySoundOfTheGameLoads) {
  test::TestWorld tw;
  Resources res(KELTO_SHIPPED_ASSETS, tw->log());
  const char* paths[] = {
      "Audio/Footsteps/stone_1", "Audio/Footsteps/grass_2",
      "Audio/Footsteps/metal_1", "Audio/shard_pickup",
      "Audio/streak_1",          "Audio/streak_2",
      "Audio/streak_3",          "Audio/run_on",
      "Audio/run_off",           "Audio/death",
      "Audio/extra_life",        "Audio/ui_adjust",
      "Audio/ui_apply",          "Audio/ui_error",
      "Audio/Music/calm",        "Audio/Music/chase",
  };
  for (const char* p : paths) {
    auto clip = res.load<AudioClip>(p);
    ASSERT_NE(clip, nullptr) << p;
    // The bounds catch a clip that decodes to almost nothing or to far too much; the two music
    // loops are then held to their lengths within a millisecond.
    EXPECT_GT(clip->length(), 0.02f) << p;
    EXPECT_LT(clip->length(), 6.0f) << p;
  }
  EXPECT_NEAR(res.load<AudioClip>("Audio/Music/calm")->length(), 4.8f, 1e-3f);
  EXPECT_NEAR(res.load<AudioClip>("Audio/Music/chase")->length(), 3.2f, 1e-3f);
}

}  // namespace
}  // namespace kelto
