// The display-options panel: cycles the window mode and a target frame rate,
// switches vertical sync, shows each pending choice, and applies all three
// together. VeskVersion writes the build's version label into a text.
#pragma once

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class AudioClip;
class AudioSource;

class KeltoVeskPreferences : public Script {
 public:
  static constexpr std::array<int32_t, 4> framerates{30, 60, 120, 240};
  static constexpr int32_t kWindowModes = 4;

  Handle<AudioSource> m_source;
  std::shared_ptr<AudioClip> errorSound;
  std::shared_ptr<AudioClip> adjustSound;
  std::shared_ptr<AudioClip> applySound;
  Handle<UIText> windowMode;
  int32_t targetWindowMode = 0;
  Handle<UIText> targetFramerate;
  int32_t framerateTarget = 1;
  Handle<UIImage> vsyncToggle;
  bool useVsync = false;
  // What the display could not do, shown beside the vertical-sync choice
  // (empty while sync works), and how the last apply went.
  Handle<UIText> vsyncNote;
  Handle<UIText> appliedText;

  void onActivate() override;
  // Reads the display's settings as they are now into the panel.
  void refresh();
  void onUpdate() override;
  void applySettings();
  void toggleVsync();
  void toggleFramerate();
  void toggleScreenMode();
  // The same steps backwards (Left on an options row).
  void previousFramerate();
  void previousScreenMode();

 private:
  void stepScreenMode(int32_t by);
  void stepFramerate(int32_t by);
  void play(const std::shared_ptr<AudioClip>& clip);
  void showRate(const std::string& text);
  void showTableRate();
  void showWhatIsInEffect();
};

class VeskVersion : public Script {
 public:
  static const char* const currentVersion;
  Handle<UIText> textField;
  void onActivate() override;
};

}  // namespace kelto
