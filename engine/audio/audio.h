// The world's audio: one back end (an OpenAL device, or headless bookkeeping
// when there is none) and the sources that use it, updated once a frame.
//
// Play state runs on real time, not game time: a paused game (time scale 0)
// keeps its music and sounds going, as a player hears it on a device.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace kelto {

class AudioSource;

class Audio : public Service {
 public:
  Audio(World& world, std::unique_ptr<AudioBackend> backend);
  ~Audio() override;

  // The world's Audio; created headless on first use when none was installed.
  static Audio& of(World& world);
  // Installs the world's Audio: with wantDevice, the OpenAL device, falling
  // back (with a warning) to headless when it cannot be opened.
  static Audio& install(World& world, bool wantDevice);

  AudioBackend& backend() { return *backend_; }
  bool headless() const { return headless_; }

  // Once a frame (FramePhase::BeforeStart, after the clock advanced).
  void update(float realDelta);

  // Internal, for AudioSource.
  void addSource(AudioSource& s);
  void removeSource(AudioSource& s);

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  bool headless_ = true;
  int hook_ = 0;
  std::vector<Handle<AudioSource>> sources_;
};

}  // namespace kelto
