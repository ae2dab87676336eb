// A texture cut into three bands along one direction by the sizes of the first two bands:
// three sub-textures sharing the texture's storage, with frames at trimmed edges. Complete
// when constructed.
//
// Ownership: holds the texture without owning it.
#pragma once

#include <string>

#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"

namespace widgets::textures {

class Scale3Textures : public host::Object {
 public:
  static constexpr const char* DIRECTION_HORIZONTAL = "horizontal";
  static constexpr const char* DIRECTION_VERTICAL = "vertical";
  static constexpr const char* SECOND_REGION_ERROR =
      "The size of the second region must be greater than zero.";
  static constexpr const char* SUM_REGIONS_ERROR =
      "The combined size of the first and second regions must not be greater than the texture "
      "size.";
  static constexpr const char* FIRST_REGION_ERROR =
      "The size of the first region must be a number not below zero.";
  static constexpr const char* DIRECTION_ERROR = "Invalid direction: ";

  // Sizes in the texture's pixels. ArgumentError for a null texture, a second size not
  // greater than zero (NaN included), a negative or NaN first size, a direction other than
  // "horizontal" and "vertical" (the message ends with the direction), or bands longer than
  // the texture.
  Scale3Textures(const host::Ref<engine::textures::Texture>& texture, double firstRegionSize,
                 double secondRegionSize, const std::string& direction = DIRECTION_HORIZONTAL);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  engine::textures::Texture* texture() const { return _texture.get(); }
  // In points.
  double firstRegionSize() const { return _firstRegionSize; }
  double secondRegionSize() const { return _secondRegionSize; }
  const std::string& direction() const { return _direction; }
  engine::textures::Texture* first() const { return _first.get(); }
  engine::textures::Texture* second() const { return _second.get(); }
  engine::textures::Texture* third() const { return _third.get(); }

 private:
  host::Ref<engine::textures::Texture> _texture;
  double _firstRegionSize;
  double _secondRegionSize;
  std::string _direction;
  host::Ref<engine::textures::Texture> _first, _second, _third;
};

}  // namespace widgets::textures
