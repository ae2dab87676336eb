// A text renderer for button tests while the real one is not built: it measures 10 points
// per character by 20 points, its baseline 16 points below its top, and draws nothing.
#pragma once

#include <string>

#include "widgets/core/ITextRenderer.h"
#include "widgets/core/WidgetControl.h"

namespace widgetstest {

class StubTextRenderer : public widgets::core::WidgetControl,
                         public virtual widgets::core::ITextRenderer {
 public:
  static constexpr double kCharWidth = 10;
  static constexpr double kLineHeight = 20;
  static constexpr double kBaseline = 16;

  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "widgetstest::StubTextRenderer", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
        [](host::PropertyTable& t) {
          t.add("text", &StubTextRenderer::text, &StubTextRenderer::setText);
          t.add("textFormat", &StubTextRenderer::textFormat, &StubTextRenderer::setTextFormat);
        });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  std::string text() const override { return mText; }
  void setText(const std::string& value) override {
    if (mText == value) return;
    mText = value;
    invalidate(INVALIDATION_FLAG_DATA);
  }
  bool wordWrap() const override { return false; }
  void setWordWrap(bool) override {}
  double baseline() const override { return kBaseline; }
  host::geom::Point measureText(host::geom::Point* result = nullptr) override {
    host::geom::Point size(kCharWidth * static_cast<double>(mText.size()), kLineHeight);
    if (result) *result = size;
    return size;
  }
  // A stand-in for a style property set by name from label properties.
  std::string textFormat() const { return mTextFormat; }
  void setTextFormat(const std::string& value) { mTextFormat = value; }

  // Installs the stub as the default text renderer.
  static void install() {
    widgets::core::WidgetControl::defaultTextRendererFactory = host::Function(
        []() -> host::Ref<StubTextRenderer> { return host::make<StubTextRenderer>(); });
  }

 protected:
  void draw() override {
    const host::geom::Point size = measureText();
    setSizeInternal(size.x, size.y, false);
  }

 private:
  std::string mText;
  std::string mTextFormat;
};

}  // namespace widgetstest
