// The additional material's text form (the wall's "Mat" leaf), and that what the basket writes the
// wall report and the material lists read with the same quantities.

#include "MatArtikelSet.h"
#include "VidedudCatalogueFixture.h"
#include "VidedudMaterial.h"
#include "VidedudProjektDaten.h"
#include "VidedudReport.h"
#include "Zusatzmaterial.h"
#include "groundwork/MaterialList.h"

namespace videdudtest {

using gw::CMaterialPosition;

// Quantity and flags are read from the right, so article numbers keep '|', ',' and '*'; damaged items
// are left out, the others written back unchanged.
TEST(Zusatzmaterial, TextFormKeepsArticleNumbersWhole) {
  const struct {
    std::string text;
    std::vector<videdud::CZusatzPosition> read;
    std::string written;
  } cases[] = {
      {"12345|x*2*1", {{"12345|x", 2, 1}}, "12345|x*2*1"},
      {"A,B*1.5*0;a*b*3*4", {{"A,B", 1.5, 0}, {"a*b", 3, 4}}, "A,B*1.5*0;a*b*3*4"},
      {"x*1;*1*0;x**0;x*1*;x*y*0;x*1*-1;x*1*z;x*inf*0;a*1*0", {{"a", 1, 0}}, "a*1*0"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    const std::vector<videdud::CZusatzPosition> read = videdud::ZusatzPositionen(c.text);
    ASSERT_EQ(read.size(), c.read.size()) << c.text;
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].artikelNr, c.read[i].artikelNr) << c.text;
      EXPECT_EQ(read[i].menge, c.read[i].menge) << c.text;
      EXPECT_EQ(read[i].flags, c.read[i].flags) << c.text;
    }
    EXPECT_EQ(videdud::ZusatzText(read), c.written) << c.text;
  }
  // A number holding the separator could not be read back as itself.
  EXPECT_EQ(videdud::ZusatzText({{"1;2", 1, 0}, {"3", 2, 0}}), "3*2*0");
}

class ZusatzmaterialTest : public VidedudCatalogueTest {
 protected:
  void TearDown() override {
    gw::GetMaterialList().Clear();
    VidedudCatalogueTest::TearDown();
  }
};

TEST_F(ZusatzmaterialTest, WhatTheBasketWritesTheReportAndTheMaterialListsRead) {
  ASSERT_TRUE(videdud::SelectRailRecord());
  videdud::CVidedudProElement& wall = PlannedWall("");
  const std::string article = IfIwand::text(wall.material1.front().artikelNr);
  // The basket's set: read from the wall's text in the rail record (the unknown number left out), then
  // an edited quantity, written back.
  CMatArtikelSet set;
  videdud::ReadZusatzmaterial("99999999*2*0;" + article + "*2*1", set);
  ASSERT_EQ(videdud::WriteZusatzmaterial(set), article + "*2*1");
  MATLISTPOS pos = set.GetHeadPosition();
  set.GetNext(pos)->quantity = 2.5f;
  wall.zusatzmaterial = videdud::WriteZusatzmaterial(set);
  EXPECT_EQ(wall.zusatzmaterial, article + "*2.5*1");

  const std::vector<videdud::CReportRow> rows = videdud::WallReportRows(wall);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().artnr, article);
  EXPECT_EQ(rows.back().anzahl, 2.5);

  videdud::CVidedudProjektDaten& options = *videdud::ProjektDaten();
  const int form = options.Get(videdud::CVidedudProjektDaten::kListenform);
  for (int listenform : {0, 2}) {
    options.SetOutput(videdud::CVidedudProjektDaten::kListenform, listenform);
    gw::GetMaterialList().Clear();
    ASSERT_TRUE(videdud::MaterialOutput(false, false)) << listenform;
    std::vector<CMaterialPosition> articles;
    for (const CMaterialPosition& p : gw::GetMaterialList().Positions())
      for (const CMaterialPosition& item :
           p.kind == CMaterialPosition::kArticleSet ? p.items : std::vector{p})
        if (item.kind == CMaterialPosition::kArticle && item.articleNumber == article)
          articles.push_back(item);
    ASSERT_EQ(articles.size(), 1u) << listenform;
    EXPECT_FLOAT_EQ(articles[0].quantity, 2.5f) << listenform;
    EXPECT_EQ(articles[0].flags & 1u, 1u) << listenform;
  }
  options.SetOutput(videdud::CVidedudProjektDaten::kListenform, form);
}

}  // namespace videdudtest
