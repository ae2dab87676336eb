// The engine's text display object. A field whose font name is a registered bitmap font
// composes its text from glyph quads in a quad batch; any other name draws the text with the
// host's native text field into a bitmap that becomes a texture shown by an image. Changes only
// mark the field; the work is done once, when it is rendered, measured or flattened.
//
// The class also keeps the registry of bitmap fonts, per engine instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/DisplayObjectContainer.h"
#include "host/core/Array.h"
#include "host/geom/Rectangle.h"

namespace host::display {
class BitmapData;
}
namespace engine::display {
class Image;
class QuadBatch;
class Sprite;
}  // namespace engine::display

namespace engine::text {

class BitmapFont;

class TextField : public display::DisplayObjectContainer {
 public:
  static constexpr const char* BITMAP_FONT_DATA_NAME = "engine.display.TextField.BitmapFonts";

  TextField(int width, int height, std::string_view text, std::string_view fontName = "Verdana",
            double fontSize = 12, uint32_t color = 0, bool bold = false);
  ~TextField() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void dispose() override;
  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                   bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  // Change the hit area (the field is never scaled by them).
  void setWidth(double value) override;
  void setHeight(double value) override;

  // Builds the contents when they are out of date.
  void redraw();

  // The bounds of the drawn text in local points.
  host::geom::Rectangle textBounds();
  const std::string& text() const { return mText; }
  void setText(std::string_view value);
  const std::string& fontName() const { return mFontName; }
  void setFontName(std::string_view value);
  double fontSize() const { return mFontSize; }
  void setFontSize(double value);
  uint32_t color() const { return mColor; }
  void setColor(uint32_t value);
  const std::string& hAlign() const { return mHAlign; }
  // ArgumentError "Invalid horizontal align: " and the value for an unknown one.
  void setHAlign(std::string_view value);
  const std::string& vAlign() const { return mVAlign; }
  void setVAlign(std::string_view value);
  bool border() const { return mBorder != nullptr; }
  void setBorder(bool value);
  bool bold() const { return mBold; }
  void setBold(bool value);
  bool italic() const { return mItalic; }
  void setItalic(bool value);
  bool underline() const { return mUnderline; }
  void setUnderline(bool value);
  bool kerning() const { return mKerning; }
  void setKerning(bool value);
  bool autoScale() const { return mAutoScale; }
  void setAutoScale(bool value);
  const std::string& autoSize() const { return mAutoSize; }
  void setAutoSize(std::string_view value);
  bool batchable() const { return mBatchable; }
  void setBatchable(bool value);
  // Native filters (glow, drop shadow) drawn with native text; a copy of the array is kept.
  host::Ref<host::Array> nativeFilters() const { return mNativeFilters; }
  // The null-reference error for null.
  void setNativeFilters(const host::Ref<host::Array>& value);
  bool isHtmlText() const { return mIsHtmlText; }
  void setIsHtmlText(bool value);

  // The texture format of native text: "bgraPacked4444" where the GPU offers it, else "bgra".
  static const std::string& defaultTextureFormat();
  static void setDefaultTextureFormat(std::string value);
  // Registers the font under `name` (its own name when empty); returns the name used.
  static std::string registerBitmapFont(const host::Ref<BitmapFont>& bitmapFont,
                                        std::string name = {});
  static void unregisterBitmapFont(const std::string& name, bool dispose = true);
  static host::Ref<BitmapFont> getBitmapFont(std::string_view name);

 protected:
  // Called on the native path after the text is set; nothing here.
  virtual void formatText(host::Object& textField, host::Object& textFormat);

 private:
  void onFlatten();
  void createRenderedContents();
  host::Ref<host::display::BitmapData> renderText(double scale, host::geom::Rectangle& bounds);
  void createComposedContents();
  void updateBorder();
  bool isHorizontalAutoSize() const;
  bool isVerticalAutoSize() const;
  void markDirty() { mRequiresRedraw = true; }

  double mFontSize;
  uint32_t mColor;
  std::string mText;
  std::string mFontName;
  std::string mHAlign = "center";
  std::string mVAlign = "center";
  bool mBold;
  bool mItalic = false;
  bool mUnderline = false;
  bool mAutoScale = false;
  std::string mAutoSize = "none";
  bool mKerning = true;
  host::Ref<host::Array> mNativeFilters;
  bool mRequiresRedraw = true;
  bool mIsRenderedText = false;
  bool mIsHtmlText = false;
  std::optional<host::geom::Rectangle> mTextBounds;
  bool mBatchable = false;
  host::geom::Rectangle mHitArea;
  host::Ref<display::Sprite> mBorder;
  host::Ref<display::Image> mImage;
  host::Ref<display::QuadBatch> mQuadBatch;
};

}  // namespace engine::text
