/*
 * Tests a manifold with one inlet and several outlets: its stored block and master data, the
 * losses and sizes at its connections, and the choice and listing of its material. The inlet's
 * index decides which neighbours count as outlets, and supplySide decides whether material is
 * handled at all. Pipes, segments and the installation are put together by hand in the network
 * container, because the manifold looks them up there or through its neighbours. The name registry
 * is shared too, so the test using it clears it before and after.
 */
#include "ArticleDbImport.h"
#include "HzAnbindeverteiler.h"
#include "HzComponentTestSupport.h"
#include "MatArtikelSet.h"
#include "NameRegistry.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Anbindeverteiler;

// A manifold ready for use: values initialised and as many empty connections as asked for. The
// tests then set the neighbours by index.
class HzTestManifold : public Anbindeverteiler {
 public:
  explicit HzTestManifold(const std::vector<uint8_t>& block = {}, size_t connectionCount = 0)
      : Anbindeverteiler("", "", "", "", hzPipeList(block, "INSERT")) {
    initValues();
    for (size_t i = 0; i < connectionCount; ++i) connections.push_back(std::make_unique<mvkNetAnschluss>());
  }
};

// Builds a stored block: three floats in the first 12 bytes, then the set index in the next 4 if
// the size has room, the rest zero. The size must be at least 12, as the floats are copied without
// a check.
std::vector<uint8_t> hzManifoldBlock(size_t size, float dp, int32_t index) {
  std::vector<uint8_t> block(size, 0);
  const float values[3] = {1.5f, 0.25f, dp};
  std::memcpy(block.data(), values, 12);
  if (size >= 16) std::memcpy(block.data() + 12, &index, 4);
  return block;
}

TEST(HzAnbindeverteiler, StoredBlocksAndMasterData) {
  HzNetworkWorld world;
  HzTestManifold current(hzManifoldBlock(16, 300, 2));
  ASSERT_TRUE(current.readXData());
  EXPECT_EQ(current.setIndex, 2);
  EXPECT_EQ(current.dpManifold, 300.0f);
  HzTestManifold older(hzManifoldBlock(12, 300, 2));
  // Set beforehand to show that the 12-byte block, which has no index, resets it to -1 instead of
  // leaving the 5.
  older.setIndex = 5;
  ASSERT_TRUE(older.readXData());
  EXPECT_EQ(older.setIndex, -1);
  EXPECT_EQ(older.zetaOutlet, 0.25f);
  // A length other than the two known ones is refused, even though the beginning would be
  // readable.
  HzTestManifold other(hzManifoldBlock(20, 300, 2));
  EXPECT_FALSE(other.readXData());
  HzTestManifold fresh;
  // The fixed loss is scaled by 100 on its way in: "1.5" becomes 150.
  const HzStammdatensatz record = hzRecord({{"#ZVE", "2"}, {"#ZVA", "0,5"}, {"#DPP", "1.5"}}, "Verteiler");
  fresh.applyStammdaten(&record);
  EXPECT_EQ(fresh.zetaInlet, 2.0f);
  EXPECT_EQ(fresh.dpManifold, 150.0f);
  EXPECT_EQ(fresh.getTypeName(), "Verteiler");
  // A fixed loss goes to the apparatus, else the inlet's coefficient.
  fresh.calculate();
  EXPECT_EQ(fresh.calcValues->dpApparatus, 150.0f);
  // A fixed loss of 0 counts as none, which switches the calculation to the inlet's coefficient of
  // 2.
  fresh.dpManifold = 0;
  fresh.calculate();
  EXPECT_EQ(fresh.calcValues->zeta, 2.0f);
}

TEST(HzAnbindeverteiler, OutletsTakeTheOutletLossAndTheirSizes) {
  HzNetworkWorld world;
  HzTestManifold manifold({}, 3);
  HzTestRohr inlet, outletA, outletB;
  inlet.takeDn(32);
  outletA.takeDn(20);
  outletB.takeDn(20);
  HzTestManifold next({}, 2);
  manifold.neighbours[0] = &inlet;
  manifold.neighbours[1] = &outletA;
  manifold.neighbours[2] = &outletB;
  // Makes neighbour 0 the inlet and the other two outlets.
  manifold.inletIndex = 0;
  manifold.zetaOutlet = 0.7f;
  mvkNetContainer& network = *getHzNetContainer();
  network.anlagen.push_back(new heating::mvkNetAnlage());
  // The segments have to exist before resetCalcValues, which takes them from the neighbouring
  // pipes. The second outlet has none here, and that must do no harm.
  outletA.segment = network.anlagen[0]->createTeilstrecke({&outletA});
  inlet.segment = network.anlagen[0]->createTeilstrecke({&inlet});
  network.adoptSegments(*network.anlagen[0]);
  manifold.resetCalcValues();
  EXPECT_EQ(manifold.segments[1], outletA.segment);
  // The inlet's place stays empty and its segment gets no extra loss; the 0.7 goes to the outlet's
  // segment.
  EXPECT_EQ(manifold.segments[0], nullptr);
  EXPECT_EQ(outletA.segment->extraZeta, 0.7f);
  EXPECT_EQ(inlet.segment->extraZeta, 0.0f);
  // Outlets of other sizes than the inlet: no size for the calculation.
  EXPECT_EQ(manifold.adoptDimension(), 0);
  EXPECT_EQ(manifold.calcValues->dn2, 0);
  std::string text;
  EXPECT_EQ(manifold.getDimensionText(text), 20);
  // The outlet sizes come first, then the inlet's.
  EXPECT_EQ(text, "20/20xDN 32");
  // Now the three pipes agree on DN 20, so there is a size for the calculation.
  inlet.takeDn(20);
  EXPECT_EQ(manifold.adoptDimension(), 20);
  manifold.neighbours[2] = nullptr;
  EXPECT_EQ(manifold.adoptDimension(), -4);
}

TEST(HzAnbindeverteiler, TheCabinetSetChoiceTellsWhatIsMissing) {
  HzNetworkWorld world;
  NameRegistry& names = getHzConnectionSystemRegistry();
  names.clear();
  HzTestManifold manifold({}, 3);
  // On the return side editing stops at once with a message, the first of the three expected
  // below.
  manifold.supplySide = 0;
  EXPECT_EQ(manifold.editConnections(nullptr), 2);
  manifold.supplySide = 1;
  // The name is registered, but no manufacturer data stand behind it. The choice is therefore
  // dropped: the index goes to -1 and the calculation state falls from 3 to 2.
  manifold.setIndex = names.findOrAdd("Heizung.Weg.VerteilerSchrankSets");
  world.config.calcState = 3;
  EXPECT_EQ(manifold.editConnections(nullptr), 2);
  EXPECT_EQ(manifold.setIndex, -1);
  EXPECT_EQ(world.config.calcState, 2);
  std::vector<std::string> texts;
  for (const auto& [text, type] : world.ui.messages) texts.push_back(text);
  // The second call adds two messages, one for the reset manufacturer and one because no data are
  // left to choose from.
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "Material bitte am Vorlauf editieren.",
                "Gewählter Hersteller Heizung.Weg.VerteilerSchrankSets ist nicht mehr vorhanden!\nHersteller "
                "wird zurückgesetzt.",
                "Keine Verteilerdaten vorhanden !\n"}));
  names.clear();
  // The return side lists nothing.
  StLList list;
  const HzStammdatensatz record = hzRecord({});
  manifold.stammdaten = &record;
  manifold.supplySide = 0;
  manifold.addBillOfMaterials(list, 1.0);
  EXPECT_EQ(list.GetSize(), 0u);
  manifold.supplySide = 1;
  manifold.addBillOfMaterials(list, 1.0);
  EXPECT_EQ(list.GetSize(), 1u);
}

}  // namespace

namespace {

TEST(HzAnbindeverteiler, MaterialOnTheSupplySideOnlyAndNoCabinetForTwoPipes) {
  HzNetworkWorld world;
  CRohrNetzSystem system("Heizung");
  HzTestRohr in, out;
  in.pipeSystem = out.pipeSystem = &system;
  // One inlet and one outlet need no cabinet, so both sides end alike: no article, no set index,
  // no connection articles.
  for (int side : {0, 1}) {
    HzTestManifold manifold({}, 2);
    manifold.neighbours[0] = &in;
    manifold.neighbours[1] = &out;
    manifold.inletIndex = 0;
    manifold.supplySide = side;
    manifold.pipeSystem = &system;
    manifold.determineMaterial();
    EXPECT_EQ(manifold.pipeSystem, &system);
    EXPECT_EQ(manifold.articles->get()->table, nullptr) << side;
    EXPECT_EQ(manifold.setIndex, -1) << side;
    EXPECT_EQ(matdb::MatSet_GetHeadPosition(manifold.connectionArticles->get()), nullptr);
  }
  // Without a pipe system the error of the material determination.
  mvkNetContainer& network = *getHzNetContainer();
  network.anlagen.push_back(new heating::mvkNetAnlage());
  // The error goes to the report list of the current installation, so one must be set before the
  // material is determined.
  network.currentAnlage = network.anlagen.back();
  // This manifold has connections but no neighbours, hence no pipe from which to take a system.
  HzTestManifold lonely({}, 2);
  lonely.determineMaterial();
  ASSERT_EQ(network.currentAnlage->getReportList()->getCount(), 1u);
  EXPECT_NE(network.currentAnlage->getReportList()->getAt(0).text.find("Kein Rohrsystem gefunden"),
            std::string::npos);
  in.pipeSystem = out.pipeSystem = nullptr;
}

}  // namespace
