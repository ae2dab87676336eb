// The library's text renderer: read-only text laid out by a native text field that is never
// on any display list, drawn into bitmaps and shown as images (the snapshot). A snapshot
// wider or taller than maxTextureDimensions is cut into tiles, column by column; a one-tile
// snapshot whose pixel size stays the same is uploaded into its texture again instead of
// making a new one. The snapshot is refreshed at most once per frame, on the frame after a
// change, and only while the renderer is on the stage; after a lost GPU context each texture
// is drawn again.
//
// The native field keeps 2 units of space around its text; without useGutter the renderer
// trims it, so a field measuring 104 × 24 gives a renderer of 100 × 20.
//
// Ownership: the renderer owns its text field, its snapshot images and their textures. Text
// formats, style sheets and filters given to it stay shared with the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Array.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"
#include "host/text/StyleSheet.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"
#include "widgets/core/ITextRenderer.h"
#include "widgets/core/WidgetControl.h"

namespace engine::display {
class Image;
}
namespace host::display {
class BitmapData;
}

namespace widgets::controls::text {

class TextFieldTextRenderer : public core::WidgetControl, public virtual core::ITextRenderer {
 public:
  // The class-wide style provider of text renderers (null at first).
  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  TextFieldTextRenderer();
  ~TextFieldTextRenderer() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string text() const override { return _text; }
  // Null by name is stored as "".
  void setText(const std::string& value) override;
  virtual bool isHTML() const { return _isHTML; }
  virtual void setIsHTML(bool value);
  virtual host::text::TextFormat* textFormat() const { return _textFormat.get(); }
  virtual void setTextFormat(const host::Ref<host::text::TextFormat>& value);
  // The format while disabled, when set.
  virtual host::text::TextFormat* disabledTextFormat() const { return _disabledTextFormat.get(); }
  virtual void setDisabledTextFormat(const host::Ref<host::text::TextFormat>& value);
  // While set, the field gets no default format.
  virtual host::text::StyleSheet* styleSheet() const { return _styleSheet.get(); }
  virtual void setStyleSheet(const host::Ref<host::text::StyleSheet>& value);
  virtual bool embedFonts() const { return _embedFonts; }
  virtual void setEmbedFonts(bool value);
  // Wraps only when the natural width does not fit.
  bool wordWrap() const override { return _wordWrap; }
  void setWordWrap(bool value) override;
  // Places the first image on whole stage units when rendering; nothing is invalidated.
  virtual bool snapToPixels() const { return _snapToPixels; }
  virtual void setSnapToPixels(bool value) { _snapToPixels = value; }
  virtual const std::string& antiAliasType() const { return _antiAliasType; }
  virtual void setAntiAliasType(const std::string& value);
  virtual bool background() const { return _background; }
  virtual void setBackground(bool value);
  virtual uint32_t backgroundColor() const { return _backgroundColor; }
  virtual void setBackgroundColor(uint32_t value);
  virtual bool border() const { return _border; }
  virtual void setBorder(bool value);
  virtual uint32_t borderColor() const { return _borderColor; }
  virtual void setBorderColor(uint32_t value);
  virtual bool condenseWhite() const { return _condenseWhite; }
  virtual void setCondenseWhite(bool value);
  virtual bool displayAsPassword() const { return _displayAsPassword; }
  virtual void setDisplayAsPassword(bool value);
  virtual const std::string& gridFitType() const { return _gridFitType; }
  virtual void setGridFitType(const std::string& value);
  virtual double sharpness() const { return _sharpness; }
  virtual void setSharpness(double value);
  virtual double thickness() const { return _thickness; }
  virtual void setThickness(double value);
  // The largest side of one snapshot texture, in pixels. Below 1 is an ArgumentError; above
  // the GPU's largest texture it is lowered to that; under "baselineConstrained" it is raised
  // to a power of two.
  virtual int32_t maxTextureDimensions() const { return _maxTextureDimensions; }
  virtual void setMaxTextureDimensions(int32_t value);
  // Native bitmap filters for the field; they widen a one-tile snapshot.
  virtual host::Array* nativeFilters() const { return _nativeFilters.get(); }
  virtual void setNativeFilters(const host::Ref<host::Array>& value);
  virtual bool useGutter() const { return _useGutter; }
  virtual void setUseGutter(bool value);
  // The first line's ascent (plus 2 with useGutter); 0 without a text field.
  double baseline() const override;

  host::geom::Point measureText(host::geom::Point* result = nullptr) override;
  void render(engine::core::RenderSupport& support, double parentAlpha) override;
  void dispose() override;

  // internal:
  host::text::TextField* textField() const { return _textField.get(); }
  engine::display::Image* textSnapshot() const { return _textSnapshot.get(); }
  // The images of the tiles after the first.
  const std::vector<host::Ref<engine::display::Image>>& textSnapshots() const {
    return _textSnapshots;
  }
  int32_t snapshotWidth() const { return _snapshotWidth; }
  int32_t snapshotHeight() const { return _snapshotHeight; }
  // How many times the snapshot was drawn.
  int32_t refreshCount() const { return _refreshCount; }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void initialize() override;
  void draw() override;
  virtual void commit();
  virtual host::geom::Point measure(host::geom::Point* result = nullptr);
  virtual void layout(bool sizeInvalid);
  virtual bool autoSizeIfNeeded();
  virtual host::geom::Rectangle measureNativeFilters(const host::display::BitmapData& bitmap,
                                                     host::geom::Rectangle* result = nullptr);
  virtual void texture_onRestore();
  virtual void refreshSnapshot();
  virtual void enterFrameHandler(engine::events::Event* event);

 private:
  // 0 with useGutter, else 4: the field is that much larger than the control.
  double dimensionOffset() const { return _useGutter ? 0 : 4; }
  void disposeImage(host::Ref<engine::display::Image>& image);

  host::Ref<host::text::TextField> _textField;
  host::Ref<engine::display::Image> _textSnapshot;
  std::vector<host::Ref<engine::display::Image>> _textSnapshots;
  std::string _text;
  bool _isHTML = false;
  host::Ref<host::text::TextFormat> _textFormat;
  host::Ref<host::text::TextFormat> _disabledTextFormat;
  host::Ref<host::text::StyleSheet> _styleSheet;
  bool _embedFonts = false;
  bool _wordWrap = false;
  bool _snapToPixels = true;
  std::string _antiAliasType = "advanced";
  bool _background = false;
  uint32_t _backgroundColor = 0xFFFFFF;
  bool _border = false;
  uint32_t _borderColor = 0x000000;
  bool _condenseWhite = false;
  bool _displayAsPassword = false;
  std::string _gridFitType = "pixel";
  double _sharpness = 0;
  double _thickness = 0;
  int32_t _maxTextureDimensions = 2048;
  host::Ref<host::Array> _nativeFilters;
  bool _useGutter = false;
  int32_t _snapshotWidth = 0;
  int32_t _snapshotHeight = 0;
  bool _needsNewTexture = false;
  bool _hasMeasured = false;
  double _textSnapshotOffsetX = 0;
  double _textSnapshotOffsetY = 0;
  double _previousActualWidth;
  double _previousActualHeight;
  int32_t _refreshCount = 0;
};

}  // namespace widgets::controls::text
