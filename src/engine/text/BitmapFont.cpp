/*
 * Builds a table of glyphs from a texture and its font XML, then arranges text with them in a box
 * of given width and height. Both createSprite and fillQuadBatch go through arrangeChars, which
 * breaks the text into lines in the font's native units, searches for a smaller size if asked to,
 * then aligns and scales the glyph positions. The lines and the result lie in one scratch object
 * shared by all fonts, so a returned list has to be used up before any font arranges text again.
 * Without a texture and XML, the font is built from embedded data.
 */
#include "engine/text/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/Image.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/TextureSmoothing.h"
#include "engine/utils/cleanMasterString.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/core/Utf16.h"
#include "host/core/Value.h"
#include "host/display/BitmapData.h"
#include "host/geom/Rectangle.h"
#include "host/utils/ByteArray.h"

namespace engine::text {

namespace {

#include "engine/text/MiniBitmapFontData.inc"

// The lines of the running layout, shared by all fonts: a layout is consumed before the next
// begins. The vectors keep their capacity, so a steady layout allocates nothing.
struct LayoutScratch {
  // Only the first lineCount entries belong to the layout; later ones are leftovers of earlier
  // layouts or a line that was begun but not committed.
  std::vector<std::vector<CharLocation>> lines;
  size_t lineCount = 0;
  std::vector<CharLocation> result;
  std::u16string codes;  // the text's code units

  // The line being filled; it counts as a line of the layout once committed.
  std::vector<CharLocation>& beginLine() {
    // Growing the outer vector can move the lines, so a reference from an earlier beginLine must
    // not be used after this call.
    if (lineCount == lines.size()) lines.emplace_back();
    std::vector<CharLocation>& line = lines[lineCount];
    line.clear();
    return line;
  }
  void commitLine() { ++lineCount; }
};

LayoutScratch& scratch() {
  static LayoutScratch s;
  return s;
}

// A number of the XML, NaN when the attribute is missing or no number.
double number(const host::XML& element, const char* attribute) {
  return host::parseFloat(element.attribute(attribute));
}

host::Ref<host::display::BitmapData> miniBitmapData() {
  auto bytes = host::make<host::utils::ByteArray>();
  for (uint32_t word : kBitmapData) bytes->writeUnsignedInt(word);
  bytes->uncompress();
  auto data = host::make<host::display::BitmapData>(MiniBitmapFont::BITMAP_WIDTH,
                                                    MiniBitmapFont::BITMAP_HEIGHT, true, 0);
  // setPixels reads from the current position, so it has to stand at the first pixel.
  bytes->setPosition(0);
  data->setPixels(
      host::geom::Rectangle(0, 0, MiniBitmapFont::BITMAP_WIDTH, MiniBitmapFont::BITMAP_HEIGHT),
      *bytes);
  bytes->clear();
  return data;
}

}  // namespace

// --- MiniBitmapFont ----------------------------------------------------------------------------

host::Ref<textures::Texture> MiniBitmapFont::texture() {
  host::Ref<host::display::BitmapData> data = miniBitmapData();
  host::Ref<textures::Texture> texture =
      textures::Texture::fromBitmapData(data, false, false, 1, "bgra", false);
  data->dispose();
  textures::ConcreteTexture* root = texture->root();
  // The pixels are unpacked anew from the embedded data on a restore, which is why the bitmap need
  // not be kept after the upload. The callback holds the root weakly, because a strong reference
  // stored in the root itself would keep it alive for good.
  root->setOnRestore(host::Function([weak = host::Weak<textures::ConcreteTexture>(root)] {
    if (textures::ConcreteTexture* t = weak.get()) {
      host::Ref<host::display::BitmapData> again = miniBitmapData();
      t->uploadBitmapData(again);
      again->dispose();
    }
  }));
  return texture;
}

host::Ref<host::XML> MiniBitmapFont::xml() { return host::XML::parse(kXmlData); }

// --- BitmapFont --------------------------------------------------------------------------------

BitmapFont::BitmapFont(const host::Ref<textures::Texture>& texture,
                       const host::Ref<host::XML>& fontXml) {
  host::Ref<textures::Texture> fontTexture = texture;
  host::Ref<host::XML> xml = fontXml;
  // The embedded font is used only when both arguments are null. A texture without XML gives a
  // font with no glyphs until addChar is called.
  if (!texture && !fontXml) {
    fontTexture = MiniBitmapFont::texture();
    xml = MiniBitmapFont::xml();
  }
  mTexture = fontTexture;
  // Has to exist before the XML is parsed, since the smoothing setting is kept in this image and
  // parseFontXml may change it.
  mHelperImage = host::make<display::Image>(mTexture);
  if (xml) parseFontXml(*xml);
}

const host::ClassInfo& BitmapFont::staticClassInfo() {
  static const host::ClassInfo info("engine.text::BitmapFont", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& BitmapFont::classInfo() const { return staticClassInfo(); }

// Releases the texture even when the caller passed it in. The glyphs are regions of that texture,
// so they cannot be drawn afterwards.
void BitmapFont::dispose() {
  if (mTexture) mTexture->dispose();
}

void BitmapFont::parseFontXml(const host::XML& fontXml) {
  // The XML measures in texture pixels; dividing by the texture scale gives points. At scale 2, a
  // size of 32 becomes 16.
  const double scale = mTexture->scale();
  const host::Ref<host::XMLList> infos = fontXml.child("info");
  const host::Ref<host::XMLList> commons = fontXml.child("common");
  if (infos->length() > 0) {
    const host::Ref<host::XML> infoElement = infos->at(0);
    const host::XML& info = *infoElement;
    mName = utils::cleanMasterString(info.attribute("face"));
    mSize = number(info, "size") / scale;
    if (info.attribute("smooth") == "0") setSmoothing(textures::TextureSmoothing::NONE);
  } else {
    mSize = std::numeric_limits<double>::quiet_NaN();
  }
  if (commons->length() > 0) {
    const host::Ref<host::XML> common = commons->at(0);
    mLineHeight = number(*common, "lineHeight") / scale;
    mBaseline = number(*common, "base") / scale;
  }
  // A missing size is as unusable as a zero one.
  if (!(mSize > 0)) {
    host::traceLine("[Engine] Warning: invalid font size in '" + mName + "' font.");
    // A negative size counts by its absolute value, so -24 becomes 24; zero or a missing size
    // becomes 16. The layout divides by mSize, so it must not stay zero.
    mSize = mSize < 0 ? -mSize : 16;
  }
  // Written as a negation so that NaN takes the fallback too. The baseline below is replaced only
  // when it is missing, so a base of 0 is kept.
  if (!(mLineHeight > 0)) mLineHeight = mSize;
  if (std::isnan(mBaseline)) mBaseline = mSize;

  const host::geom::Rectangle* frame = mTexture->frame();
  // Regions are shifted by the origin of the texture's frame: with a frame x of -2, a glyph at x
  // 10 is cut out at 8.
  const double frameX = frame ? frame->x : 0, frameY = frame ? frame->y : 0;
  const host::Ref<host::XMLList> chars = fontXml.child("chars")->child("char");
  for (const host::Ref<host::XML>& element : *chars) {
    const double id = host::parseInt(element->attribute("id"));
    host::geom::Rectangle region(
        number(*element, "x") / scale + frameX, number(*element, "y") / scale + frameY,
        number(*element, "width") / scale, number(*element, "height") / scale);
    // Unlike the region, a missing offset or advance does not drop the glyph but counts as 0.
    auto offset = [&](const char* name) {
      double value = number(*element, name) / scale;
      return std::isnan(value) ? 0.0 : value;
    };
    // A glyph without its code or region cannot be placed.
    if (std::isnan(id) || std::isnan(region.x) || std::isnan(region.y) ||
        std::isnan(region.width) || std::isnan(region.height)) {
      host::traceLine("[Engine] Warning: character without id or region in '" + mName + "' font.");
      continue;
    }
    host::Ref<textures::Texture> glyph = textures::Texture::fromTexture(mTexture, &region);
    const int code = host::toInt32(id);
    addChar(code, host::make<BitmapChar>(code, glyph, offset("xoffset"), offset("yoffset"),
                                         offset("xadvance")));
  }
  const host::Ref<host::XMLList> kernings = fontXml.child("kernings")->child("kerning");
  for (const host::Ref<host::XML>& element : *kernings) {
    const double first = host::parseInt(element->attribute("first"));
    const double second = host::parseInt(element->attribute("second"));
    const double amount = number(*element, "amount") / scale;
    if (std::isnan(first) || std::isnan(second) || std::isnan(amount)) continue;
    // The amount is stored with the second character of the pair, under the code of the first. The
    // glyphs must therefore be loaded before the kernings, and a pair whose second character has
    // no glyph is dropped.
    auto it = mChars.find(host::toInt32(second));
    if (it != mChars.end()) it->second->addKerning(host::toInt32(first), amount);
  }
}

host::Ref<BitmapChar> BitmapFont::getChar(int charID) const {
  auto it = mChars.find(charID);
  return it == mChars.end() ? nullptr : it->second;
}

void BitmapFont::addChar(int charID, const host::Ref<BitmapChar>& bitmapChar) {
  mChars[charID] = bitmapChar;
}

// With a vector passed in, the codes are appended to its contents, and the returned vector is a
// copy of the whole.
std::vector<int> BitmapFont::getCharIDs(std::vector<int>* result) const {
  std::vector<int> ids = result ? *result : std::vector<int>();
  for (const auto& entry : mChars) ids.push_back(entry.first);
  if (result) *result = ids;
  return ids;
}

// Spaces, tabs and line breaks pass even without a glyph, and an empty text gives true. The check
// runs per UTF-16 code unit, as the layout does.
bool BitmapFont::hasChars(std::string_view text) const {
  for (char16_t code : host::toUtf16(text)) {
    if (code != CHAR_SPACE && code != CHAR_TAB && code != CHAR_NEWLINE &&
        code != CHAR_CARRIAGE_RETURN && !getChar(code))
      return false;
  }
  return true;
}

const std::string& BitmapFont::smoothing() const { return mHelperImage->smoothing(); }
void BitmapFont::setSmoothing(std::string value) { mHelperImage->setSmoothing(std::move(value)); }

host::Ref<display::Sprite> BitmapFont::createSprite(double width, double height,
                                                    std::string_view text, double fontSize,
                                                    uint32_t color, std::string_view hAlign,
                                                    std::string_view vAlign, bool autoScale,
                                                    bool kerning) {
  auto sprite = host::make<display::Sprite>();
  // The loop reads the shared scratch result, so nothing in its body may start another layout.
  for (const CharLocation& location :
       arrangeChars(width, height, text, fontSize, hAlign, vAlign, autoScale, kerning)) {
    host::Ref<display::Image> image = location.char_->createImage();
    image->setX(location.x);
    image->setY(location.y);
    image->setScaleX(location.scale);
    image->setScaleY(location.scale);
    image->setColor(color);
    sprite->addChild(image);
  }
  return sprite;
}

void BitmapFont::fillQuadBatch(display::QuadBatch& quadBatch, double width, double height,
                               std::string_view text, double fontSize, uint32_t color,
                               std::string_view hAlign, std::string_view vAlign, bool autoScale,
                               bool kerning) {
  const std::vector<CharLocation>& locations =
      arrangeChars(width, height, text, fontSize, hAlign, vAlign, autoScale, kerning);
  // One image is reused for the whole text: the colour is set once, the rest for each glyph. The
  // next turn overwrites it, so the batch must take what it needs within addImage.
  mHelperImage->setColor(color);
  for (const CharLocation& location : locations) {
    mHelperImage->setTexture(location.char_->texture());
    // Without this the image would keep the size of the glyph before it.
    mHelperImage->readjustSize();
    mHelperImage->setX(location.x);
    mHelperImage->setY(location.y);
    mHelperImage->setScaleX(location.scale);
    mHelperImage->setScaleY(location.scale);
    quadBatch.addImage(*mHelperImage);
  }
}

const std::vector<CharLocation>& BitmapFont::arrangeChars(double width, double height,
                                                          std::string_view text, double fontSize,
                                                          std::string_view hAlign,
                                                          std::string_view vAlign, bool autoScale,
                                                          bool kerning) {
  LayoutScratch& s = scratch();
  s.result.clear();
  s.lineCount = 0;
  if (text.empty()) return s.result;
  host::toUtf16(text, s.codes);
  const std::u16string& codes = s.codes;
  // A negative size is a multiple of the native size: with mSize 16, -1 gives 16 and -2 gives 32.
  if (fontSize < 0) fontSize *= -mSize;

  double scale = 1, containerWidth = 0, containerHeight = 0, currentY = 0;
  // One pass at a size: true when the whole text was laid out.
  auto layOut = [&](double size) {
    s.lineCount = 0;
    // Glyph metrics stay in native units and the box is scaled instead. For a size of 32 with
    // mSize 16, scale is 2 and a width of 200 becomes a container width of 100.
    scale = size / mSize;
    containerWidth = width / scale;
    containerHeight = height / scale;
    currentY = 0;
    // Not even one line fits, so nothing is committed and this size gives an empty layout.
    if (!(mLineHeight <= containerHeight)) return false;
    int lastWhiteSpace = -1, lastCharID = -1;
    double currentX = 0;
    std::vector<CharLocation>* currentLine = &s.beginLine();
    const int numChars = static_cast<int>(codes.size());
    for (int i = 0; i < numChars; ++i) {
      bool lineFull = false;
      const int code = codes[i];
      // The plain pointer outlives the temporary reference because mChars holds the glyph.
      BitmapChar* glyph = getChar(code).get();
      if (code == CHAR_NEWLINE || code == CHAR_CARRIAGE_RETURN) {
        lineFull = true;
      } else if (!glyph) {
        host::traceLine("[Engine] Missing character: " + std::to_string(code));
      } else {
        if (code == CHAR_SPACE || code == CHAR_TAB) lastWhiteSpace = i;
        // lastCharID is -1 at the start of a line, so no kerning is carried over from the line
        // before.
        if (kerning) currentX += glyph->getKerning(lastCharID);
        CharLocation location{glyph, 1, currentX + glyph->xOffset(), currentY + glyph->yOffset()};
        currentLine->push_back(location);
        currentX += glyph->xAdvance();
        lastCharID = code;
        // The glyph's visible width decides, not its advance, so blank space after the last glyph
        // may reach past the edge.
        if (location.x + glyph->width() > containerWidth) {
          // A word wider than the box is not split while a smaller size can still be tried.
          if (autoScale && lastWhiteSpace == -1) return false;
          // Back to the last whitespace (or by one glyph), as far as the line holds glyphs.
          const int numCharsToRemove = lastWhiteSpace == -1 ? 1 : i - lastWhiteSpace;
          const int removable =
              std::min<int>(numCharsToRemove, static_cast<int>(currentLine->size()));
          currentLine->resize(currentLine->size() - removable);
          // A single glyph wider than the box ends the layout; otherwise the same glyph would be
          // tried again on each further line.
          if (currentLine->empty()) return false;
          // The loop's increment then resumes right after the whitespace. In "ab cd" with the
          // overflow at d (i = 4) and the space at 2, two glyphs go, i becomes 2 and the next line
          // starts with c. Without whitespace, i drops by one and the glyph that overflowed is
          // placed again.
          i -= numCharsToRemove;
          lineFull = true;
        }
      }
      // Tested after i was moved back, so a word that overflows at the end of the text still gets
      // its own line. A line break as the last character ends here, with no empty line added.
      if (i == numChars - 1) {
        s.commitLine();
        return true;
      }
      if (lineFull) {
        s.commitLine();
        // The whitespace at which the line was broken would otherwise count in the line's width
        // when it is aligned.
        if (lastWhiteSpace == i && !currentLine->empty()) currentLine->pop_back();
        // Room is needed for this line and the next. With a line height of 20 and a container
        // height of 50, a second line is begun at 20 (40 fits), but a third is not (60 does not).
        // The lines committed so far remain, so without auto-scaling the text is cut off there.
        if (currentY + 2 * mLineHeight > containerHeight) return false;
        currentLine = &s.beginLine();
        currentX = 0;
        currentY += mLineHeight;
        lastWhiteSpace = -1;
        lastCharID = -1;
      }
    }
    return false;
  };

  // Auto-scaling tries the size, then one point less each time, down to the first size not above
  // 3, and keeps the first at which the text fits. With glyphs that move the pen forward, a text
  // that fits at one size fits at every smaller one, so that size is found by halving the range
  // of steps: a few passes instead of one per point, which a font of a huge native size would
  // make billions of (and a size past 2^53 endless, as taking a point off no longer changes it).
  if (!layOut(fontSize) && autoScale && fontSize > 3 && std::isfinite(fontSize)) {
    double fits = std::ceil(fontSize - 3);  // steps down: the last size tried, or one that fits
    double fails = 0;                       // steps down to a size at which the text does not fit
    // The last size tried is above 2; past 2^53 the difference rounds and is kept at 3.
    const double last = fontSize - fits > 2 ? fontSize - fits : 3;
    auto sizeAt = [&](double step) { return std::max(fontSize - step, last); };
    double tried = 0;
    while (fits - fails > 1) {
      // For size 12, fits starts at 9 (size 3). Step 4 tries size 8; if that fits, step 2 tries
      // 10; if that fails, step 3 tries 9, and if it fits, 9 is kept.
      const double step = fails + std::floor((fits - fails) / 2);
      if (step <= fails || step >= fits) break;  // no whole step between them
      tried = step;
      if (layOut(sizeAt(step)))
        fits = step;
      else
        fails = step;
    }
    // The scratch holds the last size tried, which may be one that failed, so the chosen size is
    // laid out again. If no size fitted, this leaves the lines that fit at the smallest one.
    if (tried != fits) layOut(sizeAt(fits));
  }

  const double bottom = currentY + mLineHeight;
  // Offsets are cut to whole native units: a container height of 100 with the text's bottom at 59
  // gives 20 when centred, not 20.5. Any other vAlign value leaves the text at the top.
  int yOffset = 0;
  if (vAlign == "bottom")
    yOffset = host::toInt32(containerHeight - bottom);
  else if (vAlign == "center")
    yOffset = host::toInt32((containerHeight - bottom) / 2);
  for (size_t l = 0; l < s.lineCount; ++l) {
    const std::vector<CharLocation>& line = s.lines[l];
    if (line.empty()) continue;
    const CharLocation& last = line.back();
    // Taking off the glyph's own offset gives the pen position, and the advance then gives the
    // line's end. With x 52, offset 2 and advance 10, the line ends at 60, so centring it in 100
    // shifts it by 20.
    const double right = last.x - last.char_->xOffset() + last.char_->xAdvance();
    int xOffset = 0;
    if (hAlign == "right")
      xOffset = host::toInt32(containerWidth - right);
    else if (hAlign == "center")
      xOffset = host::toInt32((containerWidth - right) / 2);
    for (const CharLocation& location : line) {
      // Glyphs without an area, such as a blank space, have done their part by moving the pen and
      // are not drawn.
      if (!(location.char_->width() > 0 && location.char_->height() > 0)) continue;
      // Alignment and the font's own offsets are added in native units, then the sum is scaled to
      // the caller's units.
      s.result.push_back(CharLocation{location.char_, scale,
                                      scale * (location.x + xOffset + mOffsetX),
                                      scale * (location.y + yOffset + mOffsetY)});
    }
  }
  return s.result;
}

}  // namespace engine::text
