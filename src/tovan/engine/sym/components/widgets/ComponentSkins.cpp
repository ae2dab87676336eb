/*
 * Looks up named children of a symbol's content sprite and hands the component controls what they
 * need: a skin object, a texture wrapped as a value, or a text format. The texture functions go
 * through skinOf first, so a missing child and a child of the wrong kind give different trace
 * lines. A control calls disposeContent last, once its skins, textures and texts are taken.
 */
#include "tovan/engine/sym/components/widgets/ComponentSkins.h"

#include <string>

#include "host/core/Trace.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymScale9Image.h"

namespace tovan::engine::sym::components::widgets {

namespace {
void traceSkin(const display::SymSprite& content, std::string_view childName,
               std::string_view what) {
  host::traceLine("SymComponent: \"" + content.classLink + "\" " + std::string(what) + " \"" +
                  std::string(childName) + "\"; skipped");
}
}  // namespace

host::Ref<::engine::display::DisplayObject> skinOf(const display::SymSprite& content,
                                                   std::string_view childName, bool required) {
  host::Ref<::engine::display::DisplayObject> skin = content.getChildByName(childName);
  if (!skin && required) traceSkin(content, childName, "has no skin");
  return skin;
}

// Null tells the caller to leave the skin out. Returning right after the failed lookup keeps it to
// one trace line per child.
host::Value boxTextureOf(const display::SymSprite& content, std::string_view childName) {
  if (!skinOf(content, childName, true)) return host::Value(nullptr);
  auto box = content.getScale9Image(childName);
  if (!box) {
    traceSkin(content, childName, "has no nine-slice image");
    return host::Value(nullptr);
  }
  return host::Value(host::Ref<::engine::textures::Texture>(box->texture()));
}

host::Value imageTextureOf(const display::SymSprite& content, std::string_view childName) {
  if (!skinOf(content, childName, true)) return host::Value(nullptr);
  auto image = content.getImage(childName);
  if (!image) {
    traceSkin(content, childName, "has no image");
    return host::Value(nullptr);
  }
  return host::Value(host::Ref<::engine::textures::Texture>(image->texture()));
}

// Copies the field's values into a new format, which therefore outlives the field. Without
// `style`, bold and italic stay as the TextFormat constructor leaves them.
host::Ref<host::text::TextFormat> formatOf(const ::engine::text::TextField& field, bool style) {
  auto format =
      host::make<host::text::TextFormat>(field.fontName(), field.fontSize(), field.color());
  if (style) {
    format->setBold(field.bold());
    format->setItalic(field.italic());
  }
  return format;
}

// A null sprite is ignored.
void disposeContent(const host::Ref<display::SymSprite>& content) {
  if (content) content->removeFromParent(true);
}

}  // namespace tovan::engine::sym::components::widgets
