/*
 * Counts frames and elapsed time while the panel is on the stage and turns them into three lines
 * of text. Being added to the stage starts the enter-frame listener and a fresh interval; being
 * removed stops it. Each frame adds to the two counters, and once they cover more than
 * UPDATE_INTERVAL the text is rebuilt and they restart from zero. The draw count is not measured
 * here but is the value setDrawCount stored last.
 */
#include "engine/core/StatsDisplay.h"

#include <cstdio>

#include "engine/core/RenderSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/Quad.h"
#include "engine/events/EnterFrameEvent.h"
#include "engine/events/Event.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "host/system/System.h"

namespace engine::core {

namespace {

// Fixed-point with one decimal below 100, none from 100 on (60 reads 60.0).
const char* valueFormat(double value) { return value < 100 ? "%.1f" : "%.0f"; }

}  // namespace

StatsDisplay::StatsDisplay()
    : mBackground(host::make<display::Quad>(50.0, 25.0, 0x0)),
      mTextField(host::make<text::TextField>(48, 25, "", text::BitmapFont::MINI,
                                             text::BitmapFont::NATIVE_SIZE, 0xFFFFFF)) {
  mTextField->setX(2);
  mTextField->setHAlign("left");
  mTextField->setVAlign("top");
  addChild(mBackground);
  addChild(mTextField);
  setBlendMode(display::BlendMode::NONE);
  addEventListener(events::Event::ADDED_TO_STAGE,
                   host::Function(this, &StatsDisplay::onAddedToStage));
  addEventListener(events::Event::REMOVED_FROM_STAGE,
                   host::Function(this, &StatsDisplay::onRemovedFromStage));
}

const host::ClassInfo& StatsDisplay::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.core::StatsDisplay", &display::Sprite::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("drawCount", &StatsDisplay::drawCount, &StatsDisplay::setDrawCount);
        t.add("fps", &StatsDisplay::fps, &StatsDisplay::setFps);
        t.add("memory", &StatsDisplay::memory, &StatsDisplay::setMemory);
      });
  return info;
}
const host::ClassInfo& StatsDisplay::classInfo() const { return staticClassInfo(); }

const std::string& StatsDisplay::text() const { return mTextField->text(); }

void StatsDisplay::onAddedToStage() {
  addEventListener(events::Event::ENTER_FRAME, host::Function(this, &StatsDisplay::onEnterFrame));
  mTotalTime = 0;
  mFrameCount = 0;
  update();
}

void StatsDisplay::onRemovedFromStage() {
  removeEventListener(events::Event::ENTER_FRAME,
                      host::Function(this, &StatsDisplay::onEnterFrame));
}

void StatsDisplay::onEnterFrame(events::EnterFrameEvent* event) {
  mTotalTime += event->passedTime();
  ++mFrameCount;
  // The test is strict: with frames of 0.125 s the fourth reaches exactly 0.5 and waits, the fifth
  // gives 5 / 0.625 = 8.0. The counters are cleared after update(), which divides them.
  if (mTotalTime > UPDATE_INTERVAL) {
    update();
    mFrameCount = 0;
    mTotalTime = 0;
  }
}

void StatsDisplay::update() {
  mFps = mTotalTime > 0 ? mFrameCount / mTotalTime : 0;
  mMemory = host::system::System::totalMemory() * 0.000000954;
  // After a timed interval 2 is taken off, so a stored 12 shows as 10. The update made on being
  // added has no time behind it and shows the count unchanged.
  const int drawCount = mTotalTime > 0 ? mDrawCount - 2 : mDrawCount;
  // Written on the stack: the text changes twice a second and needs no heap for it.
  char fps[64], memory[64], text[192];
  std::snprintf(fps, sizeof fps, valueFormat(mFps), mFps);
  std::snprintf(memory, sizeof memory, valueFormat(mMemory), mMemory);
  std::snprintf(text, sizeof text, "FPS: %s\nMEM: %s\nDRW: %d", fps, memory, drawCount);
  mTextField->setText(text);
}

void StatsDisplay::render(RenderSupport& support, double parentAlpha) {
  // Keeps quads collected earlier out of the panel's own batches.
  support.finishQuadBatch();
  Sprite::render(support, parentAlpha);
}

}  // namespace engine::core
