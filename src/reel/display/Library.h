// A loaded animation library as its users see it: the names of its movie and
// image symbols, and new displays made by symbol name. Nested movies and
// images of a movie's layers come from the same library.
#pragma once

#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/textures/Texture.h"

namespace reel::display {

class Movie;

class Library : public virtual host::Object {
 public:
  virtual std::vector<std::string> movieSymbols() const = 0;
  virtual std::vector<std::string> imageSymbols() const = 0;
  virtual bool isNamespaced() const = 0;
  // A new movie; an image symbol throws the host's type-conversion error.
  virtual host::Ref<Movie> createMovie(const std::string& symbol) = 0;
  // A new image; a movie symbol throws "<symbol> is not an Image".
  virtual host::Ref<engine::display::Image> createImage(const std::string& symbol) = 0;
  // The image symbol's region texture itself, shared by all its images.
  virtual host::Ref<engine::textures::Texture> getImageTexture(const std::string& symbol) = 0;
  // A new display of any symbol; "No such id '<name>'" for an unknown name.
  virtual host::Ref<engine::display::DisplayObject> createDisplayObject(
      const std::string& name) = 0;
  // Releases the atlases' textures; afterwards every call but isNamespaced
  // throws "This Library has been disposed".
  virtual void dispose() = 0;
};

}  // namespace reel::display
