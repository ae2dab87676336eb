/*
 * Builds a level's waves from XML, checking each enemy against the grid's columns and the soldier
 * table, and hands them out by index. The soldier table must be filled before formatXml runs,
 * because enemies are dropped when their id isn't found there.
 */
#include "com/quillmoth/userData/EnemyFormationData.h"

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/TableReading.h"
#include "com/quillmoth/utils/Logger.h"

namespace com::quillmoth::userData {

void EnemyFormationData::formatXml(const host::Ref<host::XML>& xml) {
  _waves.clear();
  if (!xml) return;
  const auto* soldiers = data::BaseConfig::get().soliderCollection->dict();
  auto children = xml->elements();
  for (const auto& w : children->items()) {
    int32_t waveId = data::intAttribute(*w, "id");
    Wave wave;
    auto enemies = w->elements();
    for (const auto& e : enemies->items()) {
      auto f = host::make<vo::FormationDataVo>();
      f->waveId = waveId;
      f->id = data::intAttribute(*e, "id");
      f->x = data::intAttribute(*e, "x");
      f->y = data::intAttribute(*e, "y");
      if (f->x < 0 || f->x >= COLUMNS) {
        utils::Logger::error({"enemy outside the columns", waveId, f->id, f->x});
        continue;
      }
      if (!soldiers || !soldiers->count(f->id)) {
        utils::Logger::error({"enemy of an unknown soldier", waveId, f->id});
        continue;
      }
      wave.push_back(f);
    }
    // A wave is added even when all its enemies were dropped, so later waves keep their index.
    _waves.push_back(std::move(wave));
  }
}

const EnemyFormationData::Wave* EnemyFormationData::getWave(int32_t waveIndex) const {
  // The negative test must come first: cast to size_t, -1 would become a huge number. The returned
  // pointer holds only until the next formatXml.
  if (waveIndex < 0 || static_cast<size_t>(waveIndex) >= _waves.size()) return nullptr;
  return &_waves[static_cast<size_t>(waveIndex)];
}

}  // namespace com::quillmoth::userData
