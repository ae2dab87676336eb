// Shared parts of the scrolling tests: an engine on the headless stage (virtual clock, 25
// frames per second so that a frame is exactly 40 ms, multitouch on, 160 dots per inch so that
// 0.04 inch is 6.4 pixels), a view port of a given content size, a thumb with a 20 × 20 skin,
// and an event log shared by several dispatchers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/desktop/NativeApplication.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/ui/Multitouch.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/Scroller.h"
#include "widgets/controls/supportClasses/IViewPort.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/resetForTests.h"
#include "widgets/system/DeviceCapabilities.h"

namespace widgetstest {

using Log = std::vector<std::string>;

// A view port whose content is a fixed size (contentWidth × contentHeight, from contentX,
// contentY), measured the way a container of children would be: its own size is the content
// size, at least the visible size it was given, and its visible size the given one or the
// content's.
class TestViewPort : public widgets::core::WidgetControl,
                     public virtual widgets::controls::supportClasses::IViewPort {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("widgetstest::TestViewPort",
                                      &WidgetControl::staticClassInfo(), host::ClassKind::Sealed);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  TestViewPort(double width, double height) : mContentWidth(width), mContentHeight(height) {}

  void setContentSize(double width, double height) {
    mContentWidth = width;
    mContentHeight = height;
    invalidate(INVALIDATION_FLAG_SIZE);
  }
  void setContentOrigin(double x, double y) {
    mContentX = x;
    mContentY = y;
    invalidate(INVALIDATION_FLAG_SIZE);
  }

  double visibleWidth() const override {
    return std::isnan(mVisibleWidth) ? mActualVisibleWidth : mVisibleWidth;
  }
  void setVisibleWidth(double v) override { setSame(mVisibleWidth, v); }
  double minVisibleWidth() const override { return mMinVisibleWidth; }
  void setMinVisibleWidth(double v) override { setSame(mMinVisibleWidth, v); }
  double maxVisibleWidth() const override { return mMaxVisibleWidth; }
  void setMaxVisibleWidth(double v) override { setSame(mMaxVisibleWidth, v); }
  double visibleHeight() const override {
    return std::isnan(mVisibleHeight) ? mActualVisibleHeight : mVisibleHeight;
  }
  void setVisibleHeight(double v) override { setSame(mVisibleHeight, v); }
  double minVisibleHeight() const override { return mMinVisibleHeight; }
  void setMinVisibleHeight(double v) override { setSame(mMinVisibleHeight, v); }
  double maxVisibleHeight() const override { return mMaxVisibleHeight; }
  void setMaxVisibleHeight(double v) override { setSame(mMaxVisibleHeight, v); }
  double contentX() const override { return mContentX; }
  double contentY() const override { return mContentY; }
  double horizontalScrollPosition() const override { return mHorizontal; }
  void setHorizontalScrollPosition(double v) override { mHorizontal = v; }
  double verticalScrollPosition() const override { return mVertical; }
  void setVerticalScrollPosition(double v) override { mVertical = v; }
  double horizontalScrollStep() const override { return std::min(actualWidth, actualHeight) / 10; }
  double verticalScrollStep() const override { return std::min(actualWidth, actualHeight) / 10; }

 protected:
  void draw() override {
    const double width = std::clamp(mContentWidth, mMinVisibleWidth, mMaxVisibleWidth);
    const double height = std::clamp(mContentHeight, mMinVisibleHeight, mMaxVisibleHeight);
    mActualVisibleWidth = std::isnan(mVisibleWidth) ? width : mVisibleWidth;
    mActualVisibleHeight = std::isnan(mVisibleHeight) ? height : mVisibleHeight;
    setSizeInternal(std::max(width, mActualVisibleWidth), std::max(height, mActualVisibleHeight),
                    false);
  }

 private:
  void setSame(double& field, double v) {
    if (field == v || (std::isnan(field) && std::isnan(v))) return;
    field = v;
    invalidate(INVALIDATION_FLAG_SIZE);
  }
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  double mContentWidth, mContentHeight;
  double mContentX = 0, mContentY = 0;
  double mVisibleWidth = kNaN, mVisibleHeight = kNaN;
  double mActualVisibleWidth = 0, mActualVisibleHeight = 0;
  double mMinVisibleWidth = 0, mMinVisibleHeight = 0;
  double mMaxVisibleWidth = std::numeric_limits<double>::infinity();
  double mMaxVisibleHeight = std::numeric_limits<double>::infinity();
  double mHorizontal = 0, mVertical = 0;
};

// A thumb of 20 × 20 without a label.
inline host::Ref<widgets::controls::Button> makeThumb() {
  auto thumb = host::make<widgets::controls::Button>();
  thumb->setDefaultSkin(host::make<engine::display::Quad>(20, 20, 0x404040));
  thumb->setHasLabelTextRenderer(false);
  return thumb;
}
inline host::Function thumbFactory() {
  return host::Function([]() -> host::Value { return host::Value(makeThumb()); });
}

// The scroller's bars get the thumbs above (the default thumb wants a label renderer).
inline void useTestThumbs(widgets::controls::Scroller& scroller) {
  scroller.horizontalScrollBarProperties()->setProperty("thumbFactory", thumbFactory());
  scroller.verticalScrollBarProperties()->setProperty("thumbFactory", thumbFactory());
}

class ScrollRoot : public engine::display::Sprite {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("widgetstest::ScrollRoot", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      &host::makeInstance<ScrollRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

class ScrollStageTest : public testing::Test {
 protected:
  static constexpr int32_t kDpi = 160;
  static constexpr double kFrameMs = 40;

  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    driver->stage()->setFrameRate(1000 / kFrameMs);
    engine::core::Engine::setMultitouchEnabled(true);
    engine =
        host::make<engine::core::Engine>(&ScrollRoot::staticClassInfo(), driver->stage().get());
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    engine->start();
    widgets::system::DeviceCapabilities::setDpi(kDpi);
  }
  void TearDown() override {
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::ui::Multitouch::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  engine::display::Stage& stage() { return *engine->stage(); }
  host::runtime::NativeInput& in() { return driver->input(); }
  void frame(int count = 1) { driver->runFrames(count); }

  // Records the event types into `log`, each prefixed.
  void record(engine::events::EventDispatcher& target, const std::vector<const char*>& types,
              const std::string& prefix = {}) {
    for (const char* type : types) {
      std::string entry = prefix + type;
      target.addEventListener(type, host::Function([this, entry] { log.push_back(entry); }));
    }
  }

  // A scroller of the given size at (x, y) on the stage over a view port of the content size,
  // validated once.
  host::Ref<widgets::controls::Scroller> addScroller(double x, double y, double width,
                                                     double height, double contentWidth,
                                                     double contentHeight) {
    auto scroller = host::make<widgets::controls::Scroller>();
    scroller->setX(x);
    scroller->setY(y);
    scroller->setSize(width, height);
    scroller->setViewPort(host::make<TestViewPort>(contentWidth, contentHeight));
    useTestThumbs(*scroller);
    stage().addChild(scroller);
    frame();
    return scroller;
  }

  std::unique_ptr<host::runtime::Headless> driver;
  host::Ref<engine::core::Engine> engine;
  Log log;
};

}  // namespace widgetstest
