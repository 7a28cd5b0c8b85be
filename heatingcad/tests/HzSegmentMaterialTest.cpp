/*
 * Checks which material a segment adds for its counted bends and which its components add
 * themselves. The fixture loads one pipe system with bend and sleeve articles and one without, and
 * builds a segment from a valve and a pipe. addBendMaterials has to run before
 * addSegmentPositions: it either finds articles or leaves a number of bends, and the second call
 * turns both into list positions.
 */
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "HeizungConfig.h"
#include "HzMaterialTestSupport.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "HzTestBauteil.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A pipe answering its size (130), whether it carries sleeves (55) and its DN text (36); or another
// component recording its own positions.
class HzBendBauteil : public HzTestBauteil {
 public:
  explicit HzBendBauteil(uint16_t code) : HzTestBauteil(code) {
    record.dn = 20;
    record.name = "20x1";
  }
  // The code decides the type behind value: int32_t for 130, std::string for 36. Code 55 answers
  // through the return value alone and leaves value untouched.
  int accessValue(int code, void* value, int) override {
    if (typeCode != kHzRohr) return 0;
    if (code == 130) return *static_cast<int32_t*>(value) = size, 1;
    if (code == 55) return sleeve ? 1 : 0;
    if (code == 36) return *static_cast<std::string*>(value) = "Cu DN20", 1;
    return 0;
  }
  // Hands out the component's own record whichever neighbour asks; the pointer is valid as long as
  // the component.
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return &record; }
  // Uses the factor as the quantity, so a test can see from the list who added a position and with
  // which factor.
  void addBillOfMaterials(StLList& list, double factor) override {
    list.AddPosition(static_cast<float>(factor), "Stck", "", "", "own", "", "", 0, "", 0);
  }
  HzRohrDimension record;
  int32_t size = 0;
  bool sleeve = false;
};

// The pipe systems "PX" (90° bend "B90" of D20, sleeves "ST20" cold and "SW20" warm) and "PY" (no bends).
constexpr char kHzBendSystems[] =
    "\xEF\xBB\xBF[MMD1]\n"
    "[MMTB]\n(*Dimensionen*)(**)I,1\n(*D20*) 20\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschlusstypen*)(**)S,1\nStrucDef=1,H\n(*D20*)[1] (*D20*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschluesse*)(**)S,1\nStrucDef=1,H\n(*B90*) {\n (*D20*)\n (*D20*)\n}\n"
    "(*ST20*) {\n (*D20*)\n (*D20*)\n}\n(*SW20*) {\n (*D20*)\n (*D20*)\n}\n[Ende_MMTB]\n"
    "[MMTB]\n(*Mat*)(**)V,1\n[MMTB]\n(*Systeme*)(*Mat*)V,1\nDefaultitem(*PX*)\n(*PX*)\n(*PY*)\n"
    "[MMTB]\n(*PX*)(*Systeme*)V,1\n"
    "[MMTB]\n(*Bogen 90°*)(*PX*)V,1\n(*B90*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Schutztüllen, kalt*)(*PX*)V,1\n(*ST20*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Schutztüllen, warm*)(*PX*)V,1\n(*SW20*)\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n"
    "[MMTB]\n(*PY*)(*Systeme*)V,1\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n";

class HzSegmentMaterial : public HzMaterialWorld {
 protected:
  void SetUp() override {
    HzMaterialWorld::SetUp();
    importArticles(kHzBendSystems);
    withBends = &loadPipeSystem("Mat.Systeme.PX");
    withoutBends = &loadPipeSystem("Mat.Systeme.PY");
    // A minimal master data file. Its number 90 and its description come back as article number
    // and text of the general bend position.
    ostest::Touch(dir_.path() + "/heizung.tec",
                  "#NUM 90\n#DEF FIT_R90\n#BLK FIT_R90\n#BEZ Bogen 90 Grad\n#TYP Formstueck\n#END\n");
    // The store is global, so the previous one is kept and put back in TearDown.
    savedStore_ = setHzStammdaten(std::make_unique<HzStammdaten>());
    ASSERT_NE(getHzStammdaten()->addFile("heizung", dir_.path() + "/heizung.tec"), nullptr);
    // The handle exists only after the articles are imported; 0 would mean that "D20" is unknown.
    pipe.size = static_cast<int32_t>(MatStringToHandle("D20"));
    ASSERT_NE(pipe.size, 0);
    valve.pieceCount = 2;
    segment.addComponent(&valve);
    segment.addComponent(&pipe);
    // Two 90° bends, counted.
    segment.pipeRecord.bends[1] = 2;
    // Takes the two bytes from bends + 2 on, directly behind the count; memcpy puts the 16-bit
    // value there without any need for alignment.
    const uint16_t marker = 0x55AA;
    std::memcpy(segment.pipeRecord.bends + 2, &marker, sizeof marker);
  }
  void TearDown() override {
    setHzStammdaten(std::move(savedStore_));
    HzMaterialWorld::TearDown();
  }

  CRohrNetzSystem* withBends = nullptr;
  CRohrNetzSystem* withoutBends = nullptr;
  // Both are declared before the segment, so they are destroyed after it, which matters because it
  // holds their addresses.
  HzBendBauteil valve{kHzAbsperrventil};
  HzBendBauteil pipe{kHzRohr};
  mvkNetTeilstrecke segment;

 private:
  std::unique_ptr<HzStammdaten> savedStore_;
};

}  // namespace

// Without a bend table no article is found, so the bends stay in bends90: 2 recorded, doubled to
// 4. addSegmentPositions turns them into one position with the quantity 4, not multiplied by the
// factor 3.
TEST_F(HzSegmentMaterial, BendsWithoutArticleBecomeOneGeneralPosition) {
  pipe.pipeSystem = withoutBends;  // no bend table
  pipe.neighbours[0] = &valve;
  segment.addBendMaterials();
  EXPECT_EQ(segment.bends90, 4);  // the segment is fed twice
  EXPECT_EQ(segment.bends45, 0);
  EXPECT_TRUE(hzMatItems(segment.articles->get()).empty());
  StLList list;
  segment.addSegmentPositions(list, 3.0);
  ASSERT_EQ(list.GetSize(), 1u);
  const StLEntry& bends = *list.GetAt(0);
  EXPECT_EQ(bends.quantity, 4);
  EXPECT_EQ(bends.articleNumber, "90");
  EXPECT_EQ(bends.text,
            "Bogen 90 Grad\n(zusätzlich aus Teilstrecken)\nGgf. weiteres Material für Verbindung(en):\nCu "
            "DN20 - Cu "
            "DN20\n");
  EXPECT_EQ(bends.dimensionText, "20x1");
  EXPECT_EQ(bends.nominalSize, 20);
  EXPECT_EQ(bends.sortKey, "ZZ16000020");
}

TEST_F(HzSegmentMaterial, BendArticlesAndTheSidesSleeves) {
  pipe.pipeSystem = withBends;
  pipe.sleeve = true;
  const struct {
    int32_t side;
    std::vector<std::string> items;
  } cases[] = {{0, {"B90 4", "ST20 8"}}, {1, {"B90 4", "SW20 8"}}, {-1, {"B90 4", "SW20 8"}}};
  // The same segment is computed again for each side, and the numbers must not add up. Each of the
  // 4 bends has two ends, which makes 8 sleeves: cold ones for side 0, warm ones for 1 and -1.
  for (const auto& c : cases) {
    segment.calcValues.side = c.side;
    segment.addBendMaterials();
    EXPECT_EQ(hzMatItems(segment.articles->get()), c.items) << c.side;
    EXPECT_EQ(segment.bends90, 0) << c.side;
    // The system was set on the pipe only; the valve takes it over during the call.
    EXPECT_EQ(valve.pipeSystem, withBends);
  }
  pipe.sleeve = false;
  segment.addBendMaterials();
  EXPECT_EQ(hzMatItems(segment.articles->get()), std::vector<std::string>{"B90 4"});

  StLList list;
  segment.addSegmentPositions(list, 3.0);
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetAt(0)->quantity, 4);  // the factor is not applied
  EXPECT_EQ(list.GetAt(0)->articleNumber, "B90");
  EXPECT_EQ(list.GetAt(0)->sortKey, "B90");
}

TEST_F(HzSegmentMaterial, ComponentsAddTheirOwnPositionsOnlyForAChosenSelection) {
  // Clears the bend counts, so that the list can hold positions of components only.
  segment.pipeRecord = {};
  HzBendBauteil done(kHzAbsperrventil);
  done.processed = 1;
  segment.addComponent(&done);
  for (const bool chosen : {false, true}) {
    // The content of the handle does not matter here, only that the selection is not empty. A
    // single position with the quantity 2, the factor, is then expected, and the component already
    // processed adds none.
    config.chosenHandles = chosen ? std::vector<std::string>{"2A"} : std::vector<std::string>{};
    StLList list;
    segment.addBillOfMaterials(list, 2.0);
    ASSERT_EQ(list.GetSize(), chosen ? 1u : 0u) << chosen;
    if (chosen) {
      EXPECT_EQ(list.GetAt(0)->quantity, 2);
    }
  }
}
