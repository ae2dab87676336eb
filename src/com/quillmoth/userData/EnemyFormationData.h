// A level's enemy waves, parsed from its "mission<id>_1" layout.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/userData/vo/FormationDataVo.h"
#include "host/core/Object.h"
#include "host/core/XML.h"

namespace com::quillmoth::userData {

class EnemyFormationData : public host::Object {
 public:
  using Wave = std::vector<host::Ref<vo::FormationDataVo>>;
  static constexpr int32_t COLUMNS = 8;

  // Replaces the waves with one per child element of xml (none for null), each
  // with one enemy per child element, in document order. An enemy outside the
  // eight columns, or of a soldier id the soldier table lacks, is left out
  // with an error line: it could never be built, hit or reach a fence.
  void formatXml(const host::Ref<host::XML>& xml);
  // The wave at waveIndex, or null past the last one (and for a negative index).
  const Wave* getWave(int32_t waveIndex) const;
  const std::vector<Wave>& waves() const { return _waves; }

 private:
  std::vector<Wave> _waves;
};

}  // namespace com::quillmoth::userData
