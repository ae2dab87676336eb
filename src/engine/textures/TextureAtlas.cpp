/*
 * Keeps a map from names to sub-textures of one shared texture and answers lookups from it. XML
 * elements are converted to points and pass through addRegion, the same way in as regions added by
 * hand. Single lookups go through find(), while prefix searches use a sorted name list that is
 * rebuilt on demand. Any change to the map must clear mNamesValid, or that list goes stale.
 */
#include "engine/textures/TextureAtlas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/utils/cleanMasterString.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/core/Value.h"

namespace engine::textures {

using host::geom::Rectangle;

namespace {

// Accepts "true" in any letter case. Other text, such as "1" or an empty string, counts as false.
// The cast to unsigned char is needed because tolower is undefined for negative values.
bool parseBool(std::string_view value) {
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "true";
}

// Atlas names are ASCII; letters compare by their lower-case form.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  // Comparison goes character by character, so "walk10" sorts before "walk2". Numbered frames need
  // leading zeros to come out in sequence.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

TextureAtlas::TextureAtlas(const host::Ref<Texture>& texture, const host::Ref<host::XML>& atlasXml)
    : mAtlasTexture(texture) {
  // Without XML the atlas starts empty. A virtual call made in a constructor runs this class's
  // version, so an override of parseAtlasXml in a subclass is not used here.
  if (atlasXml) parseAtlasXml(*atlasXml);
}

const host::ClassInfo& TextureAtlas::staticClassInfo() {
  static const host::ClassInfo info("engine.textures::TextureAtlas",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& TextureAtlas::classInfo() const { return staticClassInfo(); }

void TextureAtlas::dispose() { host::notNull(mAtlasTexture)->dispose(); }

void TextureAtlas::parseAtlasXml(const host::XML& atlasXml) {
  // The XML holds pixels while regions are in points, so every number is divided by this: x 128 at
  // scale 2 becomes 64.
  double scale = host::notNull(mAtlasTexture)->scale();
  host::Ref<host::XMLList> elements = atlasXml.child("SubTexture");
  for (const host::Ref<host::XML>& element : *elements) {
    std::string name = utils::cleanMasterString(element->attribute("name"));
    auto number = [&](const char* attribute) {
      return host::parseFloat(element->attribute(attribute)) / scale;
    };
    double x = number("x"), y = number("y"), width = number("width"), height = number("height");
    double frameX = number("frameX"), frameY = number("frameY");
    double frameWidth = number("frameWidth"), frameHeight = number("frameHeight");
    bool rotated = parseBool(element->attribute("rotated"));
    // This is a warning only. The region is still added under its name, with the not-a-number
    // values in it.
    if (std::isnan(x) || std::isnan(y) || std::isnan(width) || std::isnan(height))
      host::trace("[Engine] Texture atlas region '" + name +
                  "' lacks a number in x, y, width or height.");

    Rectangle region(x, y, width, height);
    Rectangle frame(frameX, frameY, frameWidth, frameHeight);
    // Comparisons with not-a-number are false, so an element without frame attributes gets no
    // frame. Passing the address of a local is fine because SubTexture copies it.
    addRegion(name, region, frameWidth > 0 && frameHeight > 0 ? &frame : nullptr, rotated);
  }
}

const SubTexture* TextureAtlas::find(std::string_view name) const {
  auto it = mSubTextures.find(name);
  return it == mSubTextures.end() ? nullptr : it->second.get();
}

host::Ref<Texture> TextureAtlas::getTexture(std::string_view name) const {
  // Returns the stored object itself and not a copy, so repeated calls share one sub-texture until
  // the name is replaced or removed.
  return host::Ref<Texture>(const_cast<SubTexture*>(find(name)));
}

std::vector<host::Ref<Texture>> TextureAtlas::getTextures(std::string_view prefix,
                                                          std::vector<host::Ref<Texture>>* result) {
  // Works on a copy of the caller's list, so the returned list also contains what was in `result`
  // before.
  std::vector<host::Ref<Texture>> out =
      result != nullptr ? *result : std::vector<host::Ref<Texture>>{};
  for (const std::string& name : getNames(prefix)) out.push_back(getTexture(name));
  if (result != nullptr) *result = out;
  return out;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix,
                                                std::vector<std::string>* result) {
  if (!mNamesValid) {
    mSubTextureNames.clear();
    for (const auto& entry : mSubTextures) mSubTextureNames.push_back(entry.first);
    // The map delivers names in byte order and the stable sort keeps it for names differing only
    // in case, so "Run" stays before "run".
    std::stable_sort(mSubTextureNames.begin(), mSubTextureNames.end(), lessIgnoringCase);
    mNamesValid = true;
  }
  std::vector<std::string> out = result != nullptr ? *result : std::vector<std::string>{};
  // A name shorter than the prefix cannot match, and an empty prefix matches every name.
  for (const std::string& name : mSubTextureNames)
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
  if (result != nullptr) *result = out;
  return out;
}

const Rectangle* TextureAtlas::getRegion(std::string_view name) const {
  const SubTexture* sub = find(name);
  // Points into the sub-texture, so it must not be used after that sub-texture is gone.
  return sub != nullptr ? &sub->region() : nullptr;
}

const Rectangle* TextureAtlas::getFrame(std::string_view name) const {
  const SubTexture* sub = find(name);
  // Null can mean either an unknown name or a region without a trim frame.
  return sub != nullptr ? sub->frame() : nullptr;
}

bool TextureAtlas::getRotation(std::string_view name) const {
  const SubTexture* sub = find(name);
  return sub != nullptr && sub->rotated();
}

void TextureAtlas::addRegion(std::string_view name, const Rectangle& region, const Rectangle* frame,
                             bool rotated) {
  // Assigning drops the atlas's reference to an earlier sub-texture of that name without disposing
  // it. Textures already handed out keep showing the old region.
  mSubTextures[std::string(name)] =
      host::make<SubTexture>(mAtlasTexture, &region, false, frame, rotated);
  mNamesValid = false;
}

void TextureAtlas::removeRegion(std::string_view name) {
  auto it = mSubTextures.find(name);
  if (it != mSubTextures.end()) {
    // The sub-texture was made without owning its parent, so this leaves the atlas texture and the
    // other regions intact.
    it->second->dispose();
    mSubTextures.erase(it);
  }
  mNamesValid = false;
}

}  // namespace engine::textures
