// What the popups of the chapter map share: the image a finished touch ended on, building and
// presenting a popup's picture from its loaded package, and closing on a named button.
#pragma once

#include <string>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::sym::display {
class SymImage;
class SymSprite;
}  // namespace tovan::engine::sym::display

namespace com::quillmoth::ui::chapter {

// The click of every button.
void clickSound();
// The symbol image a touch of `view` ended on; null for another phase or object.
tovan::engine::sym::display::SymImage* endedImage(engine::display::DisplayObject& view,
                                                  engine::events::TouchEvent* e);
// Adds the package's sprite to the view. Without the package or the sprite it logs, removes and
// disposes the view, and answers null.
host::Ref<tovan::engine::sym::display::SymSprite> addPackageSprite(BaseView& view,
                                                                   const std::string& package,
                                                                   const std::string& sprite);
// A touch ending on the image `button`: the click, then the view leaves and is disposed.
bool closeOnImage(BaseView& view, engine::events::TouchEvent* e, const std::string& button);

}  // namespace com::quillmoth::ui::chapter
