// The eight configuration tables as typed records, parsed once after the
// start-up assets are loaded and read by every screen from then on.
#pragma once

#include <functional>
#include <string_view>

#include "com/quillmoth/data/ChapterCollection.h"
#include "com/quillmoth/data/ChapterNodeCollection.h"
#include "com/quillmoth/data/NewMosterCollection.h"
#include "com/quillmoth/data/NpcTalkCollection.h"
#include "com/quillmoth/data/ShopCollection.h"
#include "com/quillmoth/data/SkillCollection.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/TaskCollection.h"
#include "engine/filters/BlurFilter.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "host/core/Object.h"
#include "host/core/XML.h"

namespace com::quillmoth::data {

class BaseConfig : public host::Object {
 public:
  static constexpr int32_t FPS = 30;
  static constexpr int32_t mcFps = 5;
  static constexpr bool godMode = false;

  // The table registered under a name, or null (the start-up passes the
  // shared asset manager's getXml).
  using XmlLookup = std::function<host::Ref<host::XML>(std::string_view name)>;

  // A new grey filter (saturation -1) on every call.
  host::Ref<engine::filters::ColorMatrixFilter> grayMatrixFilter() const;
  // A new yellow glow (0xffff00, alpha 1, blur 1, resolution 0.5) on every call.
  host::Ref<engine::filters::BlurFilter> glowFilter() const;

  // The single instance, made on first use.
  static BaseConfig& get();

  // Parses "levelchapter", "levelconfig", "shop", "skill_otc", "soldier",
  // "newmonster", "npc" and "task", in this order, each fetched by name; a
  // table that is missing parses as empty.
  void init(const XmlLookup& getXml);

  host::Ref<ChapterCollection> chapterCollection;
  host::Ref<ShopCollection> shopCollection;
  host::Ref<ChapterNodeCollection> chapterNodeCollection;
  host::Ref<SkillCollection> skillCollection;
  host::Ref<SoldierCollection> soliderCollection;
  host::Ref<NewMosterCollection> newMonsterCollection;
  host::Ref<NpcTalkCollection> npcTalkCollection;
  host::Ref<TaskCollection> taskCollection;

  // internal:
  BaseConfig();
  // Drops the single instance; the next get() makes a fresh, empty one.
  static void resetForTests();
};

}  // namespace com::quillmoth::data
