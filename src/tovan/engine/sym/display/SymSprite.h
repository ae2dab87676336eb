// The sprite built from a "spr" symbol, and the base of symbol movie clips and particle
// systems: it remembers the symbol and record it came from, finds its named children by
// type and tints every image below it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/Sprite.h"
#include "host/core/Array.h"
#include "tovan/engine/sym/components/ISymComponent.h"

namespace engine::text {
class TextField;
}

namespace tovan::engine::sym::display {

class SymButton;
class SymImage;
class SymMovieClip;
class SymScale9Image;
class SymShapeImage;

class SymSprite : public ::engine::display::Sprite {
 public:
  SymSprite() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The symbol name; the record that placed the sprite in another symbol (null at top
  // level); the sprite's own child records. Written by the package, read by nobody inside.
  std::string classLink;
  host::Ref<host::Array> data;
  host::Ref<host::Array> spriteData;

  // The first direct child of that name when it is of the type, else null.
  virtual host::Ref<::engine::text::TextField> getTextField(std::string_view name) const;
  virtual host::Ref<SymButton> getButton(std::string_view name) const;
  virtual host::Ref<SymMovieClip> getMovie(std::string_view name) const;
  virtual host::Ref<SymSprite> getSprite(std::string_view name) const;
  virtual host::Ref<SymImage> getImage(std::string_view name) const;
  virtual host::Ref<SymScale9Image> getScale9Image(std::string_view name) const;
  virtual host::Ref<SymShapeImage> getShapeImage(std::string_view name) const;
  // Components are not kept by the sprite: the first does nothing, the second gives null.
  virtual void addComponent(const host::Ref<components::ISymComponent>& component);
  virtual host::Ref<components::ISymComponent> getComponent(std::string_view name) const;

  virtual uint32_t color() const { return _color; }
  // Stores the tint and multiplies it into every image below the sprite (0xFFFFFF undoes
  // it); quads that are not images keep their colour, images added later are not tinted.
  virtual void setColor(uint32_t value);

 protected:
  virtual void setDisplayColor(::engine::display::DisplayObject* display, uint32_t color);

  uint32_t _color = 0;

 private:
  template <class T>
  host::Ref<T> childOfType(std::string_view name) const;
};

}  // namespace tovan::engine::sym::display
