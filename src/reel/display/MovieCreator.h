// Makes a new movie of one movie description at the library's frame rate.
#pragma once

#include "reel/display/SymbolCreator.h"
#include "reel/mold/MovieMold.h"

namespace reel::display {

class MovieCreator : public SymbolCreator {
 public:
  MovieCreator(host::Ref<mold::MovieMold> mold, double frameRate);
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<engine::display::DisplayObject> create(Library& library) override;

  host::Ref<mold::MovieMold> mold;
  double frameRate;
};

}  // namespace reel::display
