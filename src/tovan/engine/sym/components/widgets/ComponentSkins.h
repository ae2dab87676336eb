// What the component controls take from their content sprite: named skins (a missing
// required one, or one of the wrong kind, traced with the symbol and child names and left
// out), the text format of a text field, and the disposal of the sprite once the control has
// what it needs.
#pragma once

#include <string_view>

#include "engine/display/DisplayObject.h"
#include "engine/text/TextField.h"
#include "engine/textures/Texture.h"
#include "host/core/Value.h"
#include "host/text/TextFormat.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace tovan::engine::sym::components::widgets {

// The child of that name; when it is missing and `required`, a trace line names the symbol
// and the child.
host::Ref<::engine::display::DisplayObject> skinOf(const display::SymSprite& content,
                                                   std::string_view childName,
                                                   bool required = false);
// The texture of the nine-slice image (the image, with `image`) of that name, as a value;
// null, traced, when the child is missing or of another kind.
host::Value boxTextureOf(const display::SymSprite& content, std::string_view childName);
host::Value imageTextureOf(const display::SymSprite& content, std::string_view childName);
// Font, size and colour of the field, and with `style` its bold and italic flags.
host::Ref<host::text::TextFormat> formatOf(const ::engine::text::TextField& field, bool style);
// Takes the sprite off its parent and disposes it: skins already handed to the control stay
// drawable.
void disposeContent(const host::Ref<display::SymSprite>& content);

}  // namespace tovan::engine::sym::components::widgets
