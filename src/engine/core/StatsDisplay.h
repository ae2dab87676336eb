// A small panel on top of the engine stage: frames per second, memory in use (megabytes) and
// the draw calls of the previous frame, in the mini bitmap font. Only the engine root makes
// one (showStatsAt) and hands it the frame's draw count after every render.
#pragma once

#include "engine/display/Sprite.h"

namespace engine::display {
class Quad;
}
namespace engine::events {
class EnterFrameEvent;
}
namespace engine::text {
class TextField;
}

namespace engine::core {

class StatsDisplay : public display::Sprite {
 public:
  static constexpr double UPDATE_INTERVAL = 0.5;

  StatsDisplay();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Draws what is batched before the panel, then the panel.
  void render(RenderSupport& support, double parentAlpha) override;

  int drawCount() const { return mDrawCount; }
  void setDrawCount(int value) { mDrawCount = value; }
  double fps() const { return mFps; }
  void setFps(double value) { mFps = value; }
  double memory() const { return mMemory; }
  void setMemory(double value) { mMemory = value; }

  // internal:
  // The text shown, for tests.
  const std::string& text() const;

 private:
  void onAddedToStage();
  void onRemovedFromStage();
  void onEnterFrame(events::EnterFrameEvent* event);
  void update();

  host::Ref<display::Quad> mBackground;
  host::Ref<text::TextField> mTextField;
  int mFrameCount = 0;
  double mTotalTime = 0;
  double mFps = 0;
  double mMemory = 0;
  int mDrawCount = 0;
};

}  // namespace engine::core
