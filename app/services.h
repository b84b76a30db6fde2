// Every world service the game runs with, created in one place and in a fixed
// order, so wiring a new module is one edit here.
#pragma once

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

struct ServiceSetup {
  std::string assetsDir;
  // Folder of the preferences store; empty keeps it in memory.
  std::string prefsDir;
  PlatformBackend* backend = nullptr;
  // The family the run reports (`--platform`); unset: the machine's own.
  std::optional<PlatformFamily> platform;
};

// Resources, PreferencesStore, SceneManager, Display, Input (attached to the
// world, with the axes of assets/Settings/input_axes.yaml), Platform, then the
// modules that are built in: physics, navigation, audio, rendering (with the
// GL renderer when there is a window), UI. False, with an error in the log,
// when a windowed run cannot draw.
bool registerServices(World& world, const ServiceSetup& setup);

// Whether the renderer presents each frame itself (else the loop swaps).
bool presentsFrames(World& world);
// The last frame as PNG; false, logged, when it cannot be written.
bool writeScreenshot(World& world, const std::string& path);

// Names of the optional modules this binary has (for the start-up log line).
std::string builtInModules();

}  // namespace kelto
