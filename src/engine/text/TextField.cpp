// Sections: construction and properties; the font registry; the bitmap-font path; the native
// path; border, bounds and hit tests.
#include "engine/text/TextField.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "engine/errors/AbstractClassError.h"
#include "engine/events/Event.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextFieldAutoSize.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/Texture.h"
#include "engine/utils/HAlign.h"
#include "engine/utils/RectangleUtil.h"
#include "engine/utils/VAlign.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/geom/Matrix.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace engine::text {

using host::Ref;
using host::geom::Rectangle;

// The class holds only constants, so making an instance throws.
TextFieldAutoSize::TextFieldAutoSize() { throw errors::AbstractClassError(); }

namespace {

// One value is shared by every field. createRenderedContents reads it each time it makes a
// texture, so a new format applies to textures made afterwards.
std::string& defaultFormatStorage() {
  // Native text goes into 16-bit packed textures where the GPU offers them; this GPU layer
  // keeps every format as 8-bit RGBA, so plain "bgra" is the format.
  static std::string format = "bgra";
  return format;
}

// All text fields draw through this one native field. It still has the settings of its last user,
// so renderText sets each property it relies on before it measures anything.
host::text::TextField& nativeTextField() {
  static const Ref<host::text::TextField> field = host::make<host::text::TextField>();
  return *field;
}

}  // namespace

// --- Construction and properties ---------------------------------------------------------------

TextField::TextField(int width, int height, std::string_view text, std::string_view fontName,
                     double fontSize, uint32_t color, bool bold)
    : mFontSize(fontSize), mColor(color), mText(text), mBold(bold), mHitArea(0, 0, width, height) {
  // Goes through the setter rather than the initializer list, because the setter also registers
  // the mini font on demand and picks the drawing path.
  setFontName(fontName);
  addEventListener(events::Event::FLATTEN, host::Function(this, &TextField::onFlatten));
}

TextField::~TextField() = default;

const host::ClassInfo& TextField::staticClassInfo() {
  // Access by property name runs through the same setters as direct calls, so alignment checks and
  // dirty marking apply there too.
  static const host::ClassInfo info(
      "engine.text::TextField", &display::DisplayObjectContainer::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("text", &TextField::text, &TextField::setText);
        t.add("fontName", &TextField::fontName, &TextField::setFontName);
        t.add("fontSize", &TextField::fontSize, &TextField::setFontSize);
        t.add("color", &TextField::color, &TextField::setColor);
        t.add("hAlign", &TextField::hAlign, &TextField::setHAlign);
        t.add("vAlign", &TextField::vAlign, &TextField::setVAlign);
        t.add("border", &TextField::border, &TextField::setBorder);
        t.add("bold", &TextField::bold, &TextField::setBold);
        t.add("italic", &TextField::italic, &TextField::setItalic);
        t.add("underline", &TextField::underline, &TextField::setUnderline);
        t.add("kerning", &TextField::kerning, &TextField::setKerning);
        t.add("autoScale", &TextField::autoScale, &TextField::setAutoScale);
        t.add("autoSize", &TextField::autoSize, &TextField::setAutoSize);
        t.add("batchable", &TextField::batchable, &TextField::setBatchable);
        t.add("isHtmlText", &TextField::isHtmlText, &TextField::setIsHtmlText);
      });
  return info;
}
const host::ClassInfo& TextField::classInfo() const { return staticClassInfo(); }

void TextField::onFlatten() {
  if (mRequiresRedraw) redraw();
}

// The base class draws the children, and redraw is what creates or refills them, so it has to come
// first.
void TextField::render(core::RenderSupport& support, double parentAlpha) {
  if (mRequiresRedraw) redraw();
  DisplayObjectContainer::render(support, parentAlpha);
}

// The border comes after the contents because both paths may write a new size into mHitArea. The
// flag is cleared last: if building throws, the field stays dirty and the next call tries again.
void TextField::redraw() {
  if (!mRequiresRedraw) return;
  if (mIsRenderedText)
    createRenderedContents();
  else
    createComposedContents();
  updateBorder();
  mRequiresRedraw = false;
}

// The image's texture was made by this field in createRenderedContents, so it is released here. A
// bitmap font's glyph texture belongs to the font and is not this method's concern. The handler
// has to name the same object and method as in the constructor to be found.
void TextField::dispose() {
  removeEventListener(events::Event::FLATTEN, host::Function(this, &TextField::onFlatten));
  if (mImage && mImage->texture()) mImage->texture()->dispose();
  if (mQuadBatch) mQuadBatch->dispose();
  DisplayObjectContainer::dispose();
}

void TextField::setText(std::string_view value) {
  if (value != mText) {
    mText = value;
    markDirty();
  }
}

// The drawing path is chosen here and not again at redraw, so a bitmap font must be registered
// before its name is set. Setting the same name a second time returns early and leaves the choice
// as it was. With no current engine, "mini" throws the null-reference error from the registry,
// while other names take the native path.
void TextField::setFontName(std::string_view value) {
  if (value == mFontName) return;
  if (value == BitmapFont::MINI && !getBitmapFont(BitmapFont::MINI))
    registerBitmapFont(host::make<BitmapFont>());
  mFontName = value;
  markDirty();
  mIsRenderedText = !getBitmapFont(mFontName);
}

#define HK_SIMPLE_SETTER(Name, member, Type) \
  void TextField::Name(Type value) {         \
    if (value != member) {                   \
      member = value;                        \
      markDirty();                           \
    }                                        \
  }
// Each line expands to a full setter that marks the field only on a real change: setFontSize(12)
// on a field of size 12 keeps the built contents.
HK_SIMPLE_SETTER(setFontSize, mFontSize, double)
HK_SIMPLE_SETTER(setColor, mColor, uint32_t)
HK_SIMPLE_SETTER(setBold, mBold, bool)
HK_SIMPLE_SETTER(setItalic, mItalic, bool)
HK_SIMPLE_SETTER(setUnderline, mUnderline, bool)
HK_SIMPLE_SETTER(setKerning, mKerning, bool)
HK_SIMPLE_SETTER(setAutoScale, mAutoScale, bool)
HK_SIMPLE_SETTER(setIsHtmlText, mIsHtmlText, bool)
#undef HK_SIMPLE_SETTER

void TextField::setAutoSize(std::string_view value) {
  if (value != mAutoSize) {
    mAutoSize = value;
    markDirty();
  }
}

void TextField::setHAlign(std::string_view value) {
  // The check comes before any change, so after the error the field still has its former
  // alignment.
  if (!utils::HAlign::isValid(value))
    throw host::ArgumentError("Invalid horizontal align: " + std::string(value));
  if (value != mHAlign) {
    mHAlign = value;
    markDirty();
  }
}

void TextField::setVAlign(std::string_view value) {
  if (!utils::VAlign::isValid(value))
    throw host::ArgumentError("Invalid vertical align: " + std::string(value));
  if (value != mVAlign) {
    mVAlign = value;
    markDirty();
  }
}

// No redraw is needed, as the glyphs stay the same. If there is no quad batch yet,
// createComposedContents passes the stored value on when it builds one.
void TextField::setBatchable(bool value) {
  mBatchable = value;
  if (mQuadBatch) mQuadBatch->setBatchable(value);
}

void TextField::setNativeFilters(const Ref<host::Array>& value) {
  // Adding to or removing from the caller's array later has no effect here. Null throws, so
  // filters are taken away by passing an empty array.
  mNativeFilters = host::make<host::Array>(host::notNull(value)->items());
  markDirty();
}

void TextField::setWidth(double value) {
  // Lasts only while this direction is not auto-sized; otherwise the next redraw replaces it with
  // the measured size. With vertical auto-size alone, the width set here is where lines wrap.
  mHitArea.width = value;
  markDirty();
}

void TextField::setHeight(double value) {
  mHitArea.height = value;
  markDirty();
}

bool TextField::isHorizontalAutoSize() const {
  return mAutoSize == TextFieldAutoSize::HORIZONTAL ||
         mAutoSize == TextFieldAutoSize::BOTH_DIRECTIONS;
}

bool TextField::isVerticalAutoSize() const {
  return mAutoSize == TextFieldAutoSize::VERTICAL ||
         mAutoSize == TextFieldAutoSize::BOTH_DIRECTIONS;
}

void TextField::formatText(host::Object&, host::Object&) {}

// --- The font registry -------------------------------------------------------------------------

namespace {

// The registry is kept in the current engine's context data and is created on first access, even
// by a lookup. Each engine therefore has its own fonts, and a font registered under one is not
// found while another is current.
host::PlainObject& fontRegistry() {
  core::Engine* engine = core::Engine::current();
  if (engine == nullptr) throw host::runtime_errors::nullReference();
  host::PlainObject& data = engine->contextData();
  host::Value fonts = data.getProperty(TextField::BITMAP_FONT_DATA_NAME);
  if (!fonts.isObject()) {
    fonts = host::Value(host::make<host::PlainObject>());
    data.setProperty(TextField::BITMAP_FONT_DATA_NAME, fonts);
  }
  return *fonts.as<host::PlainObject>();
}

}  // namespace

const std::string& TextField::defaultTextureFormat() { return defaultFormatStorage(); }
void TextField::setDefaultTextureFormat(std::string value) {
  defaultFormatStorage() = std::move(value);
}

// A name already in use is taken over by the new font; no dispose call is made for the font it
// replaces.
std::string TextField::registerBitmapFont(const Ref<BitmapFont>& bitmapFont, std::string name) {
  if (name.empty()) name = host::notNull(bitmapFont)->name();
  fontRegistry().setProperty(name, host::Value(bitmapFont));
  return name;
}

void TextField::unregisterBitmapFont(const std::string& name, bool dispose) {
  host::PlainObject& fonts = fontRegistry();
  if (!fonts.hasProperty(name)) return;
  // Disposing the font also disposes its texture. Pass false for a font that is still in use
  // elsewhere, for instance under a second name.
  if (dispose)
    if (Ref<BitmapFont> font = fonts.getProperty(name).as<BitmapFont>()) font->dispose();
  fonts.deleteProperty(name);
}

Ref<BitmapFont> TextField::getBitmapFont(std::string_view name) {
  // Answers null here instead of letting fontRegistry throw, so that fields with native text can
  // be constructed before an engine exists.
  if (core::Engine::current() == nullptr) return nullptr;
  host::PlainObject& fonts = fontRegistry();
  if (!fonts.hasProperty(name)) return nullptr;
  return fonts.getProperty(name).as<BitmapFont>();
}

// --- The bitmap-font path ----------------------------------------------------------------------

void TextField::createComposedContents() {
  // Reached when the field last drew native text and was then given a bitmap font. The texture is
  // reached through the image, so it is disposed before the image is let go.
  if (mImage) {
    removeChild(mImage);
    if (mImage->texture()) mImage->texture()->dispose();
    mImage->dispose();
    mImage = nullptr;
  }
  if (!mQuadBatch) {
    mQuadBatch = host::make<display::QuadBatch>();
    mQuadBatch->setTouchable(false);
    addChild(mQuadBatch);
  } else {
    mQuadBatch->reset();
  }
  Ref<BitmapFont> font = getBitmapFont(mFontName);
  // Happens when the font was unregistered after the field took its name. The field stays dirty,
  // so registering the font again lets the next redraw succeed.
  if (!font) throw host::Error("Bitmap font not registered: " + mFontName);

  double width = mHitArea.width, height = mHitArea.height;
  std::string hAlign = mHAlign, vAlign = mVAlign;
  // An auto-sized direction is laid out with the largest 32-bit integer as its limit. Alignment
  // has to be left or top then, since centring in that width would put the text about a billion
  // points away. Only the local copies change, so the chosen alignment returns once auto-size is
  // off.
  if (isHorizontalAutoSize()) {
    width = 2147483647;
    hAlign = "left";
  }
  if (isVerticalAutoSize()) {
    height = 2147483647;
    vAlign = "top";
  }
  font->fillQuadBatch(*mQuadBatch, width, height, mText, mFontSize, mColor, hAlign, vAlign,
                      mAutoScale, mKerning);
  mQuadBatch->setBatchable(mBatchable);

  // The hit area starts at 0 and ends at the text's far edge, so the offset counts too: x 2 and
  // width 50 give 52. This overwrites the size set earlier, which does not come back when
  // auto-size is turned off. Without auto-size the bounds are cleared, and textBounds measures
  // them when asked.
  if (mAutoSize != TextFieldAutoSize::NONE) {
    mTextBounds = mQuadBatch->getBounds(mQuadBatch.get());
    if (isHorizontalAutoSize()) mHitArea.width = mTextBounds->x + mTextBounds->width;
    if (isVerticalAutoSize()) mHitArea.height = mTextBounds->y + mTextBounds->height;
  } else {
    mTextBounds.reset();
  }
}

// --- The native path ---------------------------------------------------------------------------

void TextField::createRenderedContents() {
  if (mQuadBatch) {
    removeChild(mQuadBatch);
    mQuadBatch->dispose();
    mQuadBatch = nullptr;
  }
  // renderText writes its result through a reference, so the optional must hold a rectangle first.
  if (!mTextBounds) mTextBounds = Rectangle();
  const double scale = core::Engine::currentContentScaleFactor();
  Ref<host::display::BitmapData> bitmap = renderText(scale, *mTextBounds);
  // The bitmap is in pixels and the hit area in points. A width of 100 at scale 2 gives 200 pixels
  // and 100 points again; 33 at scale 1.5 gives 49.5, cut to 49 pixels, and so about 32.67 points.
  mHitArea.width = bitmap->width() / scale;
  mHitArea.height = bitmap->height() / scale;

  Ref<textures::Texture> texture =
      textures::Texture::fromBitmapData(bitmap, false, false, scale, defaultTextureFormat());
  // After a lost context the text is drawn again into the same texture.
  textures::ConcreteTexture* root = texture->root();
  // The texture holds this callback and the field holds the texture through its image, so strong
  // references would form a cycle and keep them all alive. The scale is captured because the
  // existing texture was sized with it, and the new bitmap has to match.
  root->setOnRestore(
      host::Function([self = host::Weak<TextField>(this),
                      weakRoot = host::Weak<textures::ConcreteTexture>(root), scale] {
        TextField* field = self.get();
        textures::ConcreteTexture* target = weakRoot.get();
        if (!field || !target) return;
        if (!field->mTextBounds) field->mTextBounds = Rectangle();
        Ref<host::display::BitmapData> again = field->renderText(scale, *field->mTextBounds);
        target->uploadBitmapData(again);
        again->dispose();
      }));
  bitmap->dispose();

  if (!mImage) {
    mImage = host::make<display::Image>(texture);
    mImage->setTouchable(false);
    addChild(mImage);
  } else {
    // The old texture is released before the image takes the new one. The new one may have other
    // dimensions, hence the readjusted size.
    if (mImage->texture()) mImage->texture()->dispose();
    mImage->setTexture(texture);
    mImage->readjustSize();
  }
}

// Works in pixels throughout: sizes are multiplied by the scale on entry and the reported bounds
// divided by it at the end. It leaves mHitArea alone, which lets the restore callback use it as
// well. The caller owns the returned bitmap and disposes it.
Ref<host::display::BitmapData> TextField::renderText(double scale, Rectangle& resultTextBounds) {
  double width = mHitArea.width * scale, height = mHitArea.height * scale;
  std::string hAlign = mHAlign, vAlign = mVAlign;
  if (isHorizontalAutoSize()) {
    width = 2147483647;
    hAlign = "left";
  }
  if (isVerticalAutoSize()) {
    height = 2147483647;
    vAlign = "top";
  }
  auto format = host::make<host::text::TextFormat>(mFontName, mFontSize * scale, mColor);
  format->setBold(mBold);
  format->setItalic(mItalic);
  format->setUnderline(mUnderline);
  format->setAlign(hAlign);
  format->setKerning(mKerning);

  host::text::TextField& field = nativeTextField();
  // The format goes in before the text, as it applies to text set afterwards. The shrinking loop
  // below sets the text again for the same reason.
  field.setDefaultTextFormat(format);
  field.setWidth(width);
  field.setHeight(height);
  field.setAntiAliasType("advanced");
  field.setSelectable(false);
  field.setMultiline(true);
  field.setWordWrap(true);
  if (mIsHtmlText)
    field.setHtmlText(mText);
  else
    field.setText(mText);
  field.setEmbedFonts(true);
  // An empty array is set when there are no filters, or those of the previously drawn field would
  // remain.
  field.setFilters(mNativeFilters ? mNativeFilters : host::make<host::Array>());
  // A size of zero with embedded fonts suggests that the font is not embedded, so the field falls
  // back to the system's fonts.
  if (field.textWidth() == 0 || field.textHeight() == 0) field.setEmbedFonts(false);

  // Runs before shrinking and measuring, so whatever an override changes is counted in the final
  // size.
  formatText(field, *format);
  if (mAutoScale) {
    // Shrinks the text until it fits, down to a size of 5 (the loop ends at 4).
    double size = field.defaultTextFormat()->size().value_or(12);
    // The 4 pixels are the 2 on each side that the offsets below also allow for. In an auto-sized
    // direction the limit is around two billion, so in practice only a fixed direction makes the
    // text shrink.
    const double maxWidth = std::trunc(field.width() - 4);
    const double maxHeight = std::trunc(field.height() - 4);
    while (field.textWidth() > maxWidth || field.textHeight() > maxHeight) {
      if (size <= 4) break;
      Ref<host::text::TextFormat> shrunk = field.defaultTextFormat();
      // The size is applied before it is lowered, so the first pass repeats the current one.
      // Starting from 7, the passes set 7, 6 and 5, then the check stops at 4. Text that starts at
      // 4 or less is left as it is.
      shrunk->setSize(size--);
      field.setDefaultTextFormat(shrunk);
      if (mIsHtmlText)
        field.setHtmlText(mText);
      else
        field.setText(mText);
    }
  }

  const double textWidth = field.textWidth(), textHeight = field.textHeight();
  // Measured after shrinking, then rounded up to whole pixels: a text width of 50.2 gives 56. The
  // native field is resized too, so that it matches the bitmap it is drawn into.
  if (isHorizontalAutoSize()) {
    width = std::ceil(textWidth + 5);
    field.setWidth(width);
  }
  if (isVerticalAutoSize()) {
    height = std::ceil(textHeight + 4);
    field.setHeight(height);
  }
  // A bitmap needs at least one pixel each way, which a field of width or height 0 would not give.
  if (width < 1) width = 1;
  if (height < 1) height = 1;

  // Where the text starts within the bitmap. For a width of 100 and text 60 wide, left gives 2,
  // center 20 and right 38. The local alignments are used, since auto-size may have replaced the
  // field's own.
  double textOffsetX = 0, textOffsetY = 0;
  if (hAlign == "left")
    textOffsetX = 2;
  else if (hAlign == "center")
    textOffsetX = (width - textWidth) / 2;
  else if (hAlign == "right")
    textOffsetX = width - textWidth - 2;
  if (vAlign == "top")
    textOffsetY = 2;
  else if (vAlign == "center")
    textOffsetY = (height - textHeight) / 2;
  else if (vAlign == "bottom")
    textOffsetY = height - textHeight - 2;

  // Room for the filters' margins on the side the text is aligned to.
  double filterOffsetX = 0, filterOffsetY = 0;
  if (mNativeFilters && mNativeFilters->length() > 0) {
    Rectangle unionRect;
    bool first = true;
    // Each filter covers the text's box, widened by its blur and moved by its distance along its
    // angle, which is in degrees. A property the filter lacks counts as 0, so a glow without a
    // distance is not moved. The first box replaces the empty start value instead of being joined
    // with it.
    for (const host::Value& filter : mNativeFilters->items()) {
      auto read = [&](const char* name) {
        host::Object* object = filter.objectPointer();
        return object && object->hasProperty(name) ? object->getProperty(name).toNumber() : 0.0;
      };
      const double marginX = read("blurX") * 1.33, marginY = read("blurY") * 1.33;
      const double angle = read("angle") * M_PI / 180, distance = read("distance");
      Rectangle rect(distance * std::cos(angle) - marginX / 2,
                     distance * std::sin(angle) - marginY / 2, textWidth + marginX,
                     textHeight + marginY);
      unionRect = first ? rect : unionRect.union_(rect);
      first = false;
    }
    // A blurX of 6 without distance puts the left edge at -3.99, so left-aligned text moves right
    // by 3.99. A shadow 4 to the right without blur moves right-aligned text left by 4. Centred
    // text is not moved.
    if (hAlign == "left" && unionRect.x < 0)
      filterOffsetX = -unionRect.x;
    else if (hAlign == "right" && unionRect.x > 0)
      filterOffsetX = -(unionRect.right() - textWidth);
    if (vAlign == "top" && unionRect.y < 0)
      filterOffsetY = -unionRect.y;
    else if (vAlign == "bottom" && unionRect.y > 0)
      filterOffsetY = -(unionRect.bottom() - textHeight);
  }

  auto bitmap =
      host::make<host::display::BitmapData>(host::toInt32(width), host::toInt32(height), true, 0x0);
  // The native field aligns lines horizontally itself, so x has only the filter shift. Vertical
  // alignment is done here by moving the whole field. The 2 is taken off because the field already
  // leaves that gap above its text: top gives 0, and a centred offset of 20.5 is cut to 20 and
  // gives 18.
  host::geom::Matrix matrix(1, 0, 0, 1, filterOffsetX,
                            filterOffsetY + host::toInt32(textOffsetY) - 2);
  bitmap->drawWithQuality(field, &matrix, nullptr, {}, nullptr, false, "medium");
  field.setText("");

  resultTextBounds.setTo((textOffsetX + filterOffsetX) / scale,
                         (textOffsetY + filterOffsetY) / scale, textWidth / scale,
                         textHeight / scale);
  return bitmap;
}

// --- Border, bounds and hit tests --------------------------------------------------------------

void TextField::setBorder(bool value) {
  // The sprite's existence is the border flag. No redraw is requested: the strips are placed at
  // once from the current hit area, and a pending redraw places them again.
  if (value && !mBorder) {
    mBorder = host::make<display::Sprite>();
    addChild(mBorder);
    for (int i = 0; i < 4; ++i) mBorder->addChild(host::make<display::Quad>(1.0, 1.0));
    updateBorder();
  } else if (!value && mBorder) {
    mBorder->removeFromParent(true);
    mBorder = nullptr;
  }
}

void TextField::updateBorder() {
  if (!mBorder) return;
  const double width = mHitArea.width, height = mHitArea.height;
  auto side = [this](int index) {
    return host::refCast<display::Quad>(mBorder->getChildAt(index));
  };
  // The indexes are the order in which setBorder added the quads; nothing else tells the four
  // apart.
  Ref<display::Quad> top = side(0), right = side(1), bottom = side(2), left = side(3);
  top->setWidth(width);
  top->setHeight(1);
  bottom->setWidth(width);
  bottom->setHeight(1);
  left->setWidth(1);
  left->setHeight(height);
  right->setWidth(1);
  right->setHeight(height);
  // The strips lie inside the hit area: at a width of 100 the right one covers 99 to 100.
  right->setX(width - 1);
  bottom->setY(height - 1);
  for (const Ref<display::Quad>& quad : {top, right, bottom, left}) quad->setColor(mColor);
}

Rectangle TextField::textBounds() {
  if (mRequiresRedraw) redraw();
  // Reached for bitmap fonts without auto-size, where redraw clears the bounds. The result is kept
  // until the next redraw.
  if (!mTextBounds && mQuadBatch) mTextBounds = mQuadBatch->getBounds(mQuadBatch.get());
  return mTextBounds.value_or(Rectangle());
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  // Bounds are read from the contents, which are made on demand.
  auto* self = const_cast<TextField*>(this);
  if (mRequiresRedraw) self->redraw();
  // Taken after the redraw, which may have resized the hit area. The result is the field's whole
  // box in the target space, not just the area covered by text.
  host::geom::Matrix matrix = getTransformationMatrix(targetSpace);
  Rectangle result = utils::RectangleUtil::getBounds(mHitArea, matrix);
  if (resultRect) *resultRect = result;
  return result;
}

// The hit area alone decides, so empty space around the glyphs counts and the field itself is
// returned, never a child. Visibility and touchability matter only for touches.
Ref<display::DisplayObject> TextField::hitTest(const host::geom::Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  return mHitArea.containsPoint(localPoint) ? Ref<DisplayObject>(this) : nullptr;
}

}  // namespace engine::text
