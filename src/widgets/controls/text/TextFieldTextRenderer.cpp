/*
 * Shows text by laying it out in a native text field and copying that field's pixels into textured
 * image children. Setters store a value and raise an invalidation flag; on validation `draw` runs
 * `commit`, `autoSizeIfNeeded` and `layout`, which pass the values to the field, size the control
 * and fix the snapshot's pixel size. The pixels are copied later, by `refreshSnapshot`, on an
 * enter-frame event or when a texture is restored. `_needsNewTexture` links these steps: once
 * raised it stays up until a refresh has replaced the textures or the control is disposed. A
 * snapshot beyond the maximum texture size is cut into tiles.
 */
#include "widgets/controls/text/TextFieldTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/Texture.h"
#include "engine/utils/getNextPowerOfTwo.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/display/BitmapData.h"
#include "host/filters/BitmapFilter.h"
#include "host/geom/Matrix.h"
#include "host/gpu/GpuContext.h"

namespace widgets::controls::text {

using engine::core::Engine;
using engine::display::Image;
using engine::events::Event;
using host::Ref;
using host::Value;
using host::display::BitmapData;
using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

host::Ref<skins::IStyleProvider> TextFieldTextRenderer::globalStyleProvider;

namespace {
using host::kNaN;
// Magenta with alpha 0: fully transparent.
constexpr uint32_t kRendererClearColor = 0xFF00FF;

// Clamps a measured size to its bounds the way the control base does: the minimum first.
double clampToRendererBounds(double value, double minimum, double maximum) {
  // With contradictory bounds the result depends on this order: for a minimum of 50 and a maximum
  // of 30, a value of 40 gives 50, but 60 gives 30.
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// Pixels of a snapshot side: whole pixels with rectangle textures, else powers of two per
// tile.
int32_t snapshotSide(double pixels, bool rectangleTextures, int32_t maximum) {
  // The fraction is dropped, so 100.7 pixels give 100, and a side below one pixel gives 0, which
  // `refreshSnapshot` refuses to draw.
  if (rectangleTextures) return static_cast<int32_t>(pixels);
  if (pixels > maximum) {
    // Full tiles keep the maximum size and only the remainder is rounded up. With a maximum of
    // 2048, 5000 pixels hold 2 full tiles and 904 pixels more, so the side is 4096 + 1024 = 5120.
    const double tiles = std::trunc(pixels / maximum);
    return static_cast<int32_t>(tiles) * maximum +
           engine::utils::getNextPowerOfTwo(std::fmod(pixels, maximum));
  }
  return engine::utils::getNextPowerOfTwo(pixels);
}
}  // namespace

// NaN is unequal to every number, so the first `layout` finds the size changed and asks for a
// snapshot whatever the flags say.
TextFieldTextRenderer::TextFieldTextRenderer()
    : _previousActualWidth(kNaN), _previousActualHeight(kNaN) {
  setIsQuickHitAreaEnabled(true);
}

TextFieldTextRenderer::~TextFieldTextRenderer() = default;

const host::ClassInfo& TextFieldTextRenderer::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls.text::TextFieldTextRenderer", &WidgetControl::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        using R = TextFieldTextRenderer;
        t.add(host::Property{
            "text", host::PropertyType::String,
            [](const host::Object& o) -> Value { return Value(dynamic_cast<const R&>(o).text()); },
            [](host::Object& o, const Value& v) {
              // A null set by name is stored as an empty string, so `_text` needs no null state.
              // This is why the property has its own accessors instead of the plain getter and
              // setter used below.
              dynamic_cast<R&>(o).setText(v.isNullish() ? "" : v.toString());
            }});
        t.add("isHTML", &R::isHTML, &R::setIsHTML);
        t.add("textFormat", &R::textFormat, &R::setTextFormat);
        t.add("disabledTextFormat", &R::disabledTextFormat, &R::setDisabledTextFormat);
        t.add("styleSheet", &R::styleSheet, &R::setStyleSheet);
        t.add("embedFonts", &R::embedFonts, &R::setEmbedFonts);
        t.add("wordWrap", &R::wordWrap, &R::setWordWrap);
        t.add("snapToPixels", &R::snapToPixels, &R::setSnapToPixels);
        t.add("antiAliasType", &R::antiAliasType, &R::setAntiAliasType);
        t.add("background", &R::background, &R::setBackground);
        t.add("backgroundColor", &R::backgroundColor, &R::setBackgroundColor);
        t.add("border", &R::border, &R::setBorder);
        t.add("borderColor", &R::borderColor, &R::setBorderColor);
        t.add("condenseWhite", &R::condenseWhite, &R::setCondenseWhite);
        t.add("displayAsPassword", &R::displayAsPassword, &R::setDisplayAsPassword);
        t.add("gridFitType", &R::gridFitType, &R::setGridFitType);
        t.add("sharpness", &R::sharpness, &R::setSharpness);
        t.add("thickness", &R::thickness, &R::setThickness);
        t.add("maxTextureDimensions", &R::maxTextureDimensions, &R::setMaxTextureDimensions);
        t.add("nativeFilters", &R::nativeFilters, &R::setNativeFilters);
        t.add("useGutter", &R::useGutter, &R::setUseGutter);
        // Registered with a getter alone, since the value is computed from the field and cannot be
        // set.
        t.add("baseline", &R::baseline);
      });
  return info;
}
const host::ClassInfo& TextFieldTextRenderer::classInfo() const { return staticClassInfo(); }

void TextFieldTextRenderer::resetForTests() { globalStyleProvider = nullptr; }

// ---- properties

void TextFieldTextRenderer::setText(const std::string& value) {
  // An equal string raises no flag and so costs no new layout or snapshot.
  if (_text == value) return;
  _text = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

void TextFieldTextRenderer::setIsHTML(bool value) {
  // Counts as a data change because `commit` must assign the same string again through the field's
  // other text setter.
  if (_isHTML == value) return;
  _isHTML = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

void TextFieldTextRenderer::setTextFormat(const Ref<host::text::TextFormat>& value) {
  // The comparison is between references. Altering the format object already in use and setting it
  // again raises no flag; a different object is needed for the change to be seen. The disabled
  // format, the style sheet and the filter array follow the same rule.
  if (_textFormat == value) return;
  _textFormat = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextFieldTextRenderer::setDisabledTextFormat(const Ref<host::text::TextFormat>& value) {
  if (_disabledTextFormat == value) return;
  _disabledTextFormat = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextFieldTextRenderer::setStyleSheet(const Ref<host::text::StyleSheet>& value) {
  if (_styleSheet == value) return;
  _styleSheet = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextFieldTextRenderer::setEmbedFonts(bool v) { setStyleFlag(_embedFonts, v); }
void TextFieldTextRenderer::setWordWrap(bool v) { setStyleFlag(_wordWrap, v); }
void TextFieldTextRenderer::setAntiAliasType(const std::string& v) {
  setStyleString(_antiAliasType, v);
}
void TextFieldTextRenderer::setBackground(bool v) { setStyleFlag(_background, v); }
void TextFieldTextRenderer::setBackgroundColor(uint32_t v) { setStyleColor(_backgroundColor, v); }
void TextFieldTextRenderer::setBorder(bool v) { setStyleFlag(_border, v); }
void TextFieldTextRenderer::setBorderColor(uint32_t v) { setStyleColor(_borderColor, v); }
void TextFieldTextRenderer::setCondenseWhite(bool v) { setStyleFlag(_condenseWhite, v); }
void TextFieldTextRenderer::setDisplayAsPassword(bool v) { setStyleFlag(_displayAsPassword, v); }
void TextFieldTextRenderer::setGridFitType(const std::string& v) {
  setStyleString(_gridFitType, v);
}
void TextFieldTextRenderer::setSharpness(double v) { setStyleNumber(_sharpness, v); }
void TextFieldTextRenderer::setThickness(double v) { setStyleNumber(_thickness, v); }
void TextFieldTextRenderer::setUseGutter(bool v) { setStyleFlag(_useGutter, v); }

void TextFieldTextRenderer::setNativeFilters(const Ref<host::Array>& value) {
  if (_nativeFilters == value) return;
  _nativeFilters = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextFieldTextRenderer::setMaxTextureDimensions(int32_t value) {
  // Tiles of no pixels would never cover the snapshot, and the GPU cannot hold one larger
  // than its largest texture.
  if (value < 1) {
    throw host::ArgumentError("maxTextureDimensions must be at least 1. Received " +
                              std::to_string(value) + ".");
  }
  if (host::gpu::GpuContext* context = Engine::currentContext())
    value = std::min(value, context->maxTextureSize());
  Engine* engine = Engine::current();
  // Under this profile the snapshot sides are powers of two per tile, so the tile size has to be
  // one too: 1000 becomes 1024.
  if (engine && engine->profile() == "baselineConstrained")
    value = engine::utils::getNextPowerOfTwo(value);
  // Compared after the adjustments above, so a request that ends in the size already in use keeps
  // the present textures.
  if (_maxTextureDimensions == value) return;
  _maxTextureDimensions = value;
  // The existing textures were cut for the old tile size. The flag forces their replacement even
  // if the whole snapshot keeps its size, and the size invalidation makes `layout` work out the
  // sides again.
  _needsNewTexture = true;
  invalidate(INVALIDATION_FLAG_SIZE);
}

// Measured from the top of the visible text. When the gutter is drawn, its 2 units lie above the
// first line, so an ascent of 11 gives 13; without it the snapshot is shifted past the gutter and
// the answer is 11. Before initialization and after disposal it is 0.
double TextFieldTextRenderer::baseline() const {
  if (!_textField) return 0;
  return _textField->getLineMetrics(0).ascent + (_useGutter ? 2 : 0);
}

// ---- measuring and drawing

void TextFieldTextRenderer::initialize() {
  if (_textField) return;
  _textField = host::make<host::text::TextField>();
  // The field itself carries the content scale, which is why `measure` and `layout` divide its
  // width and height by the scale before comparing them with the control's units.
  const double scale = Engine::currentContentScaleFactor();
  _textField->setScaleX(scale);
  _textField->setScaleY(scale);
  _textField->setMouseWheelEnabled(false);
  _textField->setMouseEnabled(false);
  _textField->setSelectable(false);
  _textField->setMultiline(true);
}

// Can be called before the first validation: it initializes the control and commits pending values
// itself. The flags are left standing, so the next `draw` commits again. A given `result` is
// filled in as well as returned.
Point TextFieldTextRenderer::measureText(Point* result) {
  Point local;
  Point& out = result ? *result : local;
  if (!std::isnan(explicitWidth) && !std::isnan(explicitHeight)) {
    out.x = explicitWidth;
    out.y = explicitHeight;
    return out;
  }
  // Must come before the field test below, because `initialize` is what creates the field.
  if (!isInitialized()) initializeInternal();
  // A disposed renderer has no field left to measure.
  if (!_textField) {
    out.x = 0;
    out.y = 0;
    return out;
  }
  commit();
  return measure(&out);
}

void TextFieldTextRenderer::draw() {
  if (!_textField) return;
  const bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  commit();
  // An earlier `measureText` may have left this true. Clearing it makes `layout` skip its own
  // wrapping pass only when this very `draw` has measured.
  _hasMeasured = false;
  const bool resized = autoSizeIfNeeded();
  // A size change made by the automatic sizing did not exist when the flag was read above, so it
  // reaches `layout` through the returned value.
  layout(sizeInvalid || resized);
}

// Copies the stored values to the field. It reads the invalidation flags but does not clear them,
// so `measureText` and `draw` can both call it. The field must exist.
void TextFieldTextRenderer::commit() {
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  host::text::TextField& field = *_textField;
  if (stylesInvalid) {
    field.setAntiAliasType(_antiAliasType);
    field.setBackground(_background);
    field.setBackgroundColor(_backgroundColor);
    field.setBorder(_border);
    field.setBorderColor(_borderColor);
    field.setCondenseWhite(_condenseWhite);
    field.setDisplayAsPassword(_displayAsPassword);
    field.setGridFitType(_gridFitType);
    field.setSharpness(_sharpness);
    field.setThickness(_thickness);
    // An empty array takes away filters set earlier; skipping the call for null would leave them
    // on the field.
    field.setFilters(_nativeFilters ? _nativeFilters : host::make<host::Array>());
  }
  // The state flag counts here because enabling or disabling the control can select another text
  // format. The text is assigned again in each of these cases, after the format, so that it takes
  // on the format now in force.
  if (stylesInvalid || dataInvalid || stateInvalid) {
    field.setWordWrap(_wordWrap);
    field.setEmbedFonts(_embedFonts);
    // A style sheet takes precedence over both text formats, which are not passed on while one is
    // set.
    if (_styleSheet) {
      field.setStyleSheet(_styleSheet);
    } else {
      field.setStyleSheet(nullptr);
      if (!isEnabled() && _disabledTextFormat)
        field.setDefaultTextFormat(_disabledTextFormat);
      else if (_textFormat)
        field.setDefaultTextFormat(_textFormat);
    }
    if (_isHTML)
      field.setHtmlText(_text);
    else
      field.setText(_text);
  }
}

// Finds the size for the dimensions that have no explicit value and passes explicit ones through.
// The width is settled first, since the height of wrapped text depends on it. The measured size is
// only returned; applying it is left to `autoSizeIfNeeded`.
Point TextFieldTextRenderer::measure(Point* result) {
  Point local;
  Point& out = result ? *result : local;
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  const double scale = Engine::currentContentScaleFactor();
  const double offset = dimensionOffset();
  host::text::TextField& field = *_textField;
  field.setAutoSize(host::text::TextFieldAutoSize::LEFT);
  // The first reading needs the text's natural width, which wrapping would limit.
  field.setWordWrap(false);
  double newWidth = explicitWidth;
  if (needsWidth)
    newWidth = clampToRendererBounds(field.width() / scale - offset, minWidth(), maxWidth());
  // Wrapping is turned on only for a fixed width or text wider than the clamped one. With a scale
  // of 2 and an offset of 4, a field width of 408 is 408 / 2 - 4 = 200 units; if the maximum is
  // 150, the field is set to 154 and wraps.
  if (!needsWidth || field.width() / scale - offset > newWidth) {
    field.setWidth(newWidth + offset);
    field.setWordWrap(_wordWrap);
  }
  double newHeight = explicitHeight;
  if (needsHeight)
    newHeight = clampToRendererBounds(field.height() / scale - offset, minHeight(), maxHeight());
  // Automatic sizing must be off before the size is set, or the field would go on fitting itself
  // to the text. It gets the control's present size, not the one just measured.
  field.setAutoSize(host::text::TextFieldAutoSize::NONE);
  field.setWidth(actualWidth + offset);
  field.setHeight(actualHeight + offset);
  out.x = newWidth;
  out.y = newHeight;
  // Tells `layout` that the choice between wrapped and unwrapped text has been made already.
  _hasMeasured = true;
  return out;
}

bool TextFieldTextRenderer::autoSizeIfNeeded() {
  // With both dimensions explicit nothing is measured, so `layout` has to decide on wrapping
  // itself.
  if (!std::isnan(explicitWidth) && !std::isnan(explicitHeight)) return false;
  Point size;
  measure(&size);
  return setSizeInternal(size.x, size.y, false);
}

void TextFieldTextRenderer::layout(bool sizeInvalid) {
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const double scale = Engine::currentContentScaleFactor();
  const double offset = dimensionOffset();
  host::text::TextField& field = *_textField;
  // Same decision as in `measure`, but against the final width: the text is tried unwrapped and
  // wraps only if it does not fit. The width is set again afterwards because automatic sizing has
  // changed it.
  if (!_hasMeasured && _wordWrap) {
    field.setAutoSize(host::text::TextFieldAutoSize::LEFT);
    field.setWordWrap(false);
    if (field.width() / scale - offset > actualWidth) field.setWordWrap(true);
    field.setAutoSize(host::text::TextFieldAutoSize::NONE);
    field.setWidth(actualWidth + offset);
  }
  if (sizeInvalid) {
    field.setWidth(actualWidth + offset);
    field.setHeight(actualHeight + offset);
    Engine* engine = Engine::current();
    const bool rectangleTextures = !(engine && engine->profile() == "baselineConstrained");
    _snapshotWidth = snapshotSide(actualWidth * scale, rectangleTextures, _maxTextureDimensions);
    _snapshotHeight = snapshotSide(actualHeight * scale, rectangleTextures, _maxTextureDimensions);
    // The flag is only ever raised here. A replacement already asked for, for instance by a new
    // tile size, must survive until the refresh even if the sizes agree.
    if (!_needsNewTexture) {
      engine::textures::ConcreteTexture* root =
          _textSnapshot ? _textSnapshot->texture()->root() : nullptr;
      _needsNewTexture =
          !root || root->nativeWidth() != _snapshotWidth || root->nativeHeight() != _snapshotHeight;
    }
  }
  // Any of these makes the present pixels out of date. The actual size is compared separately
  // because the texture can keep its side while the text area changes: with power-of-two sides, 70
  // and 100 pixels both give 128.
  if (stylesInvalid || dataInvalid || stateInvalid || _needsNewTexture ||
      actualWidth != _previousActualWidth || actualHeight != _previousActualHeight) {
    _previousActualWidth = actualWidth;
    _previousActualHeight = actualHeight;
    const bool hasText = !_text.empty();
    // The field is not drawn here but on the enter-frame event, so the texture work stays out of
    // validation. Empty text asks for no snapshot.
    if (hasText)
      addEventListener(Event::ENTER_FRAME,
                       host::Function(this, &TextFieldTextRenderer::enterFrameHandler));
    if (_textSnapshot)
      _textSnapshot->setVisible(hasText && _snapshotWidth > 0 && _snapshotHeight > 0);
  }
}

// Runs once per request: it removes itself before refreshing, and `layout` adds it again when the
// pixels are next out of date.
void TextFieldTextRenderer::enterFrameHandler(Event*) {
  removeEventListener(Event::ENTER_FRAME,
                      host::Function(this, &TextFieldTextRenderer::enterFrameHandler));
  refreshSnapshot();
}

// The bitmap is not kept after a refresh, so lost pixels are recovered by drawing the field again.
// Each tile's root texture has this callback, and each call redraws the whole snapshot.
void TextFieldTextRenderer::texture_onRestore() { refreshSnapshot(); }

// Combines the areas the filters need around the bitmap, taking the smallest origin and the
// largest width and height. Entries that are not bitmap filters are passed over. For a 100 by 40
// bitmap and one filter reaching 4 pixels out on every side, the result is -4, -4, 108, 48.
Rectangle TextFieldTextRenderer::measureNativeFilters(const BitmapData& bitmap, Rectangle* result) {
  Rectangle local;
  Rectangle& out = result ? *result : local;
  double x = 0, y = 0, width = 0, height = 0;
  if (_nativeFilters) {
    for (const Value& value : _nativeFilters->items()) {
      auto filter = value.as<host::filters::BitmapFilter>();
      if (!filter) continue;
      const Rectangle area = bitmap.generateFilterRect(bitmap.rect(), filter.get());
      x = std::min(x, area.x);
      y = std::min(y, area.y);
      width = std::max(width, area.width);
      height = std::max(height, area.height);
    }
  }
  out.setTo(x, y, width, height);
  return out;
}

// Draws the field tile by tile, column after column, into a bitmap and hands each tile's pixels to
// its image, making images and textures where needed. After disposal the sides are 0 and the field
// is gone, so a late enter-frame or restore call ends at the first test.
void TextFieldTextRenderer::refreshSnapshot() {
  if (_snapshotWidth < 1 || _snapshotHeight < 1 || !_textField) return;
  ++_refreshCount;
  const double scale = Engine::currentContentScaleFactor();
  Matrix matrix;
  matrix.scale(scale, scale);
  // Filters can widen the bitmap beyond its tile, which would not fit next to a neighbour, so they
  // are measured only for a snapshot that is a single tile.
  const bool useNativeFilters = _nativeFilters && _nativeFilters->length() > 0 &&
                                _snapshotWidth <= _maxTextureDimensions &&
                                _snapshotHeight <= _maxTextureDimensions;
  // Without the gutter the drawing is moved by its 2 units, in pixels, so that it falls outside
  // the bitmap. At a scale of 2 the shift is 4, and the tile starting at pixel 2048 is drawn with
  // a translation of -2052.
  const double shift = _useGutter ? 0 : 2 * scale;
  const int32_t maximum = _maxTextureDimensions;
  const host::Function onRestore(this, &TextFieldTextRenderer::texture_onRestore);
  Ref<BitmapData> bitmap;
  size_t tileCount = 0;
  // Each step equals the tile just drawn: a width of 2560 with a maximum of 2048 gives tiles of
  // 2048 and 512. Both sides and the maximum are at least 1 here, so the loops advance and end.
  for (int32_t x = 0; x < _snapshotWidth; x += std::min(_snapshotWidth - x, maximum)) {
    const int32_t tileWidth = std::min(_snapshotWidth - x, maximum);
    for (int32_t y = 0; y < _snapshotHeight; y += std::min(_snapshotHeight - y, maximum)) {
      const int32_t tileHeight = std::min(_snapshotHeight - y, maximum);
      // Tiles of equal size share one bitmap. It has to be cleared first, since drawing
      // transparent text over it would leave the previous tile's pixels showing.
      if (bitmap && bitmap->width() == tileWidth && bitmap->height() == tileHeight) {
        bitmap->fillRect(bitmap->rect(), kRendererClearColor);
      } else {
        if (bitmap) bitmap->dispose();
        bitmap = host::make<BitmapData>(tileWidth, tileHeight, true, kRendererClearColor);
      }
      matrix.tx = -(x + shift);
      matrix.ty = -(y + shift);
      Rectangle clip(0, 0, actualWidth * scale, actualHeight * scale);
      bitmap->draw(*_textField, &matrix, nullptr, {}, &clip, false);
      _textSnapshotOffsetX = 0;
      _textSnapshotOffsetY = 0;
      if (useNativeFilters) {
        // `clip` is reused to receive the filter area; its value as a clipping rectangle is no
        // longer needed after the draw above.
        Rectangle area = measureNativeFilters(*bitmap, &clip);
        if (!bitmap->rect().equals(area)) {
          // Subtracting a negative origin moves the text inward, so the effect has room on the
          // left and top: an origin of -4 shifts it 4 pixels right. The same -4 is kept as the
          // snapshot's offset, which `render` uses to put the text back in place.
          matrix.tx -= area.x;
          matrix.ty -= area.y;
          Ref<BitmapData> widened =
              host::make<BitmapData>(static_cast<int>(area.width), static_cast<int>(area.height),
                                     true, kRendererClearColor);
          _textSnapshotOffsetX = area.x;
          _textSnapshotOffsetY = area.y;
          area.x = 0;
          area.y = 0;
          widened->draw(*_textField, &matrix, nullptr, {}, &area, false);
          bitmap->dispose();
          bitmap = widened;
        }
      }
      Ref<Image>* slot = nullptr;
      // The first tile lives in `_textSnapshot` and the others in `_textSnapshots`, one index
      // lower than their number among the extra tiles: when `tileCount` is 2, the slot is index 1.
      if (tileCount == 0) {
        slot = &_textSnapshot;
      } else {
        if (_textSnapshots.size() < tileCount) _textSnapshots.resize(tileCount);
        slot = &_textSnapshots[tileCount - 1];
      }
      Ref<Image>& image = *slot;
      // A tile without an image gets a texture of its own, whatever the flag says.
      if (!image || _needsNewTexture) {
        Ref<engine::textures::Texture> texture =
            engine::textures::Texture::fromBitmapData(bitmap, false, false, scale, "bgra", false);
        texture->root()->setOnRestore(onRestore);
        if (image) {
          // The replaced texture is freed here because the image is kept and only pointed at the
          // new one. Its size is then adjusted, as the new texture may have other dimensions.
          image->texture()->dispose();
          image->setTexture(texture);
          image->readjustSize();
        } else {
          image = host::make<Image>(texture);
          addChild(image);
        }
      } else {
        image->texture()->root()->uploadBitmapData(bitmap);
      }
      // Tile positions are counted in pixels and converted to the control's units. For the first
      // tile `render` sets the position again on every frame.
      image->setX(x / scale);
      image->setY(y / scale);
      ++tileCount;
    }
  }
  if (bitmap) bitmap->dispose();
  // Tiles the snapshot no longer has.
  for (size_t k = tileCount > 0 ? tileCount - 1 : 0; k < _textSnapshots.size(); ++k)
    disposeImage(_textSnapshots[k]);
  // With one tile the list is empty. Going from four tiles to two disposes indexes 1 and 2 above
  // and keeps one entry.
  _textSnapshots.resize(tileCount > 1 ? tileCount - 1 : 0);
  // Cleared only after the last tile, because every tile in the loop must see the same answer.
  _needsNewTexture = false;
}

// Takes the slot by reference and empties it, so a repeated call does nothing. The texture is
// disposed while the image still gives access to it.
void TextFieldTextRenderer::disposeImage(Ref<Image>& image) {
  if (!image) return;
  if (image->texture()) image->texture()->dispose();
  image->removeFromParent(true);
  image = nullptr;
}

void TextFieldTextRenderer::render(engine::core::RenderSupport& support, double parentAlpha) {
  if (_textSnapshot) {
    if (_snapToPixels) {
      // Worked out on each frame, so the text stays on whole pixels when an ancestor moves. For a
      // stage translation of 10.3 the correction is 10 - 10.3 = -0.3.
      const Matrix matrix = getTransformationMatrix(stage());
      _textSnapshot->setX(_textSnapshotOffsetX + host::Math::round(matrix.tx) - matrix.tx);
      _textSnapshot->setY(_textSnapshotOffsetY + host::Math::round(matrix.ty) - matrix.ty);
    } else {
      _textSnapshot->setX(_textSnapshotOffsetX);
      _textSnapshot->setY(_textSnapshotOffsetY);
    }
  }
  WidgetControl::render(support, parentAlpha);
}

// Can be called more than once: the images are already null the second time. The sides are zeroed
// and the field dropped so that a pending enter-frame call finds nothing to draw, and the base
// class comes last, after the tiles have left the display list.
void TextFieldTextRenderer::dispose() {
  disposeImage(_textSnapshot);
  for (Ref<Image>& image : _textSnapshots) disposeImage(image);
  _textSnapshots.clear();
  _textField = nullptr;
  _previousActualWidth = kNaN;
  _previousActualHeight = kNaN;
  _needsNewTexture = false;
  _snapshotWidth = 0;
  _snapshotHeight = 0;
  WidgetControl::dispose();
}

}  // namespace widgets::controls::text
