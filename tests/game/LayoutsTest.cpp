/*
 * Feeds small XML levels to the enemy wave and block readers and checks what they keep. Entries
 * off the grid or naming an unknown soldier are dropped with one trace line each, and the rest of
 * the level still loads. Reading again replaces the earlier content, and a null document leaves it
 * empty. The wave reader looks soldiers up in the shared BaseConfig, so the fixture fills that
 * before each test.
 */
#include <gtest/gtest.h>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/userData/BlockData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "host/core/Trace.h"

namespace {

using com::quillmoth::data::BaseConfig;
using com::quillmoth::userData::BlockData;
using com::quillmoth::userData::EnemyFormationData;

// Knows soldiers 1 and 2 only, and resets the shared configuration on both sides so that no other
// test sees them.
struct Layouts : ::testing::Test {
  Layouts() {
    BaseConfig::resetForTests();
    BaseConfig::get().soliderCollection->initData(
        host::XML::parse("<r><m soliderid='1'/><m soliderid='2'/></r>"));
  }
  ~Layouts() override { BaseConfig::resetForTests(); }
};

TEST_F(Layouts, WavesInFileOrderWithEmptyWavesKept) {
  EnemyFormationData waves;
  waves.formatXml(host::XML::parse(R"(<mission>
    <wave id="1"><e id="1" x="3" y="0"/><e id="2" x="4" y="1"/></wave>
    <wave id="2"/>
    <wave id="5"><e id="2" x="7"/></wave>
  </mission>)"));
  ASSERT_EQ(waves.waves().size(), 3u);
  // The argument is a position in the file, not the wave's id: getWave(2) finds the wave with id
  // 5.
  const auto* first = waves.getWave(0);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[1]->id, 2);
  EXPECT_EQ((*first)[1]->x, 4);
  EXPECT_EQ((*first)[1]->y, 1);
  EXPECT_EQ((*first)[1]->waveId, 1);
  ASSERT_NE(waves.getWave(1), nullptr);
  EXPECT_TRUE(waves.getWave(1)->empty());
  EXPECT_EQ((*waves.getWave(2))[0]->y, 0);  // missing attribute
  EXPECT_EQ((*waves.getWave(2))[0]->waveId, 5);
  EXPECT_EQ(waves.getWave(3), nullptr);
  EXPECT_EQ(waves.getWave(-1), nullptr);

  waves.formatXml(nullptr);  // a new level replaces the waves
  EXPECT_TRUE(waves.waves().empty());
  EXPECT_EQ(waves.getWave(0), nullptr);
}

TEST_F(Layouts, EnemiesOffTheColumnsOrOfUnknownSoldiersAreSkippedWithALine) {
  host::TraceCapture capture;
  EnemyFormationData waves;
  waves.formatXml(host::XML::parse(R"(<m><w id="1">
    <e id="1" x="-1"/><e id="1" x="8"/><e id="9" x="2"/><e id="2" x="0"/>
  </w></m>)"));
  // Columns run from 0 to 7, so x = -1 and x = 8 fall out, and soldier 9 is unknown. Only the
  // fourth enemy is left.
  ASSERT_EQ(waves.getWave(0)->size(), 1u);
  EXPECT_EQ((*waves.getWave(0))[0]->id, 2);
  EXPECT_EQ(capture.lines().size(), 3u);
  for (const auto& line : capture.lines()) EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
}

TEST_F(Layouts, BlocksInsideTheGridOnly) {
  host::TraceCapture capture;
  BlockData blocks;
  blocks.formatXml(7, host::XML::parse(R"(<b>
    <k x="0" y="0" asset="1"/><k x="7" y="5" asset="2"/><k x="8" y="0"/><k x="0" y="6"/>
    <k x="-1" y="2"/><k y="3" asset="4"/>
  </b>)"));
  // Of six blocks, x = 8, y = 6 and x = -1 lie outside the 8 × 6 grid; the corner (7, 5) is still
  // inside.
  ASSERT_EQ(blocks.blocks().size(), 3u);
  EXPECT_EQ(blocks.blocks()[1]->x, 7);
  EXPECT_EQ(blocks.blocks()[1]->y, 5);
  EXPECT_EQ(blocks.blocks()[1]->asset, 2);
  EXPECT_EQ(blocks.blocks()[2]->x, 0);  // missing attribute
  // Every block carries the number given to formatXml().
  EXPECT_EQ(blocks.blocks()[2]->chapterNode, 7);
  EXPECT_EQ(capture.lines().size(), 3u);

  blocks.formatXml(8, nullptr);  // a level without a block file
  EXPECT_TRUE(blocks.blocks().empty());
}

}  // namespace
