/*
 * Owns the eight table collections and fills them through a lookup passed in by the caller. The
 * collections are created empty together with the instance, so their pointers are set before init
 * runs, but the records arrive only with init.
 */
#include "com/quillmoth/data/BaseConfig.h"

namespace com::quillmoth::data {

namespace {
// A function-local static is built on first use, so no start-up order between files matters.
host::Ref<BaseConfig>& instanceSlot() {
  static host::Ref<BaseConfig> instance;
  return instance;
}
}  // namespace

BaseConfig::BaseConfig()
    : chapterCollection(host::make<ChapterCollection>()),
      shopCollection(host::make<ShopCollection>()),
      chapterNodeCollection(host::make<ChapterNodeCollection>()),
      skillCollection(host::make<SkillCollection>()),
      soliderCollection(host::make<SoldierCollection>()),
      newMonsterCollection(host::make<NewMosterCollection>()),
      npcTalkCollection(host::make<NpcTalkCollection>()),
      taskCollection(host::make<TaskCollection>()) {}

// The slot keeps ownership; do not hold the returned reference across resetForTests.
BaseConfig& BaseConfig::get() {
  auto& slot = instanceSlot();
  if (!slot) slot = host::make<BaseConfig>();
  return *slot;
}

void BaseConfig::init(const XmlLookup& getXml) {
  // Calling an empty std::function would throw, so without a lookup each table is passed as null.
  auto table = [&](std::string_view name) { return getXml ? getXml(name) : nullptr; };
  chapterCollection->initData(table("levelchapter"));
  chapterNodeCollection->initData(table("levelconfig"));
  shopCollection->iniData(table("shop"));
  skillCollection->initData(table("skill_otc"));
  soliderCollection->initData(table("soldier"));
  newMonsterCollection->iniData(table("newmonster"));
  npcTalkCollection->iniData(table("npc"));
  taskCollection->iniData(table("task"));
}

host::Ref<engine::filters::ColorMatrixFilter> BaseConfig::grayMatrixFilter() const {
  auto filter = host::make<engine::filters::ColorMatrixFilter>();
  filter->adjustSaturation(-1);
  return filter;
}

host::Ref<engine::filters::BlurFilter> BaseConfig::glowFilter() const {
  return engine::filters::BlurFilter::createGlow(0xffff00, 1, 1, 0.5);
}

void BaseConfig::resetForTests() { instanceSlot() = nullptr; }

}  // namespace com::quillmoth::data
