#include "bathplanner/IfIwand.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(BathPlannerVariants, DamagedLinesAreSkipped) {
  const std::string text =
      "# comment\n"
      "S|A|400|500|450|P|M|Modul A\r\n"
      "S|B|x|500|450|P|M|Modul B\n"   // not a number
      "S|C|400|500|-1|P|M|Modul C\n"  // negative
      "S||400|500|450|P|M|Modul D\n"  // no name
      "S|E|400|500|450|P|M\n"         // a field short
      "\n";
  std::vector<CIfIwandEinbauvariante> v = bathplanner::ParseVariants(text);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(IfIwand::text(v[0].name), "A");
  EXPECT_EQ(IfIwand::text(v[0].modulText), "Modul A");
  EXPECT_DOUBLE_EQ(v[0].abstand, 450);
  EXPECT_TRUE(bathplanner::ParseVariants(std::string("\0\xff|", 3)).empty());
}

TEST(BathPlannerVariants, TheInstalledFileServesEveryElementType) {
  for (const char* symbol :
       {"3DBAD_KER\\wch35x55", "3DBAD_KER\\WCBF", "3DBAD_KER\\wt35x25", "3DBAD_KER\\WTBF_60x40",
        "3DBAD_KER\\ur30x25", "3DBAD_KER\\bih35x55", "3DBAD_KER\\ARMATUR_DU", "3DBAD_KER\\ARMATUR_BW",
        "3DBAD_KER\\ARMATUR_KUE", "3DBAD_KER\\ARMATUR_SO", "3DBAD_KER\\ab45x35", "3DBAD_ACC\\BEFESTIGUNG"}) {
    std::vector<CIfIwandEinbauvariante> list;
    ASSERT_TRUE(IfIwand::getPossibleVariantenForSaniElem(list, symbol)) << symbol;
    const CIfIwandEinbauvariante* v = IfIwand::getEinbauVariante(symbol, IfIwand::text(list.front().name));
    ASSERT_NE(v, nullptr) << symbol;
    EXPECT_GT(v->abstand, 0) << symbol;
  }
  std::vector<CIfIwandEinbauvariante> list(1);
  EXPECT_FALSE(IfIwand::getPossibleVariantenForSaniElem(list, "3DBAD_KER\\unknown"));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(IfIwand::getEinbauVariante("3DBAD_KER\\wch35x55", "unknown"), nullptr);
}

struct Result {
  std::vector<CIfIwandReport> messages;
  std::vector<CIfIwandStListeItem> modules, m1, m2;
  double area = -1;
};

CIfIwandSettings Settings() {
  return {20, 5000, 0, 2600, 1500, 80, 0, 1, 1, 0, 0, 0, 2750, 100};
}

CIfIwand Wall(double width, double height, int32_t lage = 1) {
  CIfIwand w;
  w.lage = lage;
  w.id = 7;
  w.breite[0] = width;
  w.tiefe = 185;
  w.hoehe[0] = w.hoehe[1] = height;
  w.gueltig = 1;
  return w;
}

CIfIwandEinbauvariante Wc(double x2, int id) {
  CIfIwandEinbauvariante v = *IfIwand::getEinbauVariante("3DBAD_KER\\wch35x55", "WC UP-Spülkasten 112 cm");
  v.x2 = x2;
  v.einbauHoehe = 500;
  v.elementId = id;
  return v;
}

Result Create(const CIfIwandSettings& s, const CIfIwand& w, const std::vector<CIfIwandEinbauvariante>& v,
              const CIfIwand* shaft = nullptr) {
  Result r;
  IfIwand::create(r.messages, r.modules, r.m1, r.m2, r.area, s, w, shaft, v);
  return r;
}

std::map<std::string, double> Quantities(const std::vector<CIfIwandStListeItem>& rows) {
  std::map<std::string, double> q;
  for (const auto& row : rows) q[IfIwand::text(row.artikelNr)] += row.menge;
  return q;
}

// A 2000 x 1250 wall before a solid wall with one WC: uprights at 0, 500 (the WC), 666.7, 1333.3, 2000,
// one cross rail at the WC's height; boards over one face.
TEST(BathPlannerCreate, FrameModulesBoardsAndAreaFollowTheRule) {
  CIfIwandSettings s = Settings();
  s.schienen = 0;
  Result r = Create(s, Wall(2000, 1250), {Wc(500, 41)});
  EXPECT_TRUE(r.messages.empty());
  EXPECT_DOUBLE_EQ(r.area, 2.5);
  auto m1 = Quantities(r.m1), m2 = Quantities(r.m2), modules = Quantities(r.modules);
  EXPECT_NEAR(m1["QS-SCH-4040"], (2000 + 2000 + 5 * 1250 + 2000) / 1000.0, 1e-9);
  EXPECT_EQ(m1["QS-VB-90"], 2 * 5 + 5);
  EXPECT_DOUBLE_EQ(m2["QS-GKFI-125"], 2.5);  // m²
  EXPECT_DOUBLE_EQ(m2["QS-SP-5"], 2.5 * 0.4);
  EXPECT_EQ(modules["QS-MWC-112"], 1);

  // Free-standing: both faces clad; Aqua KS boards in pieces with waste.
  s.verkleidung = 1;
  s.beplankung = 2;
  Result free = Create(s, Wall(2000, 1250, 0), {});
  EXPECT_EQ(Quantities(free.m2)["QS-AKS-125"], 3);  // 5 m² · 1.1 / 2.5 m²
  // Equal input, equal lists.
  Result again = Create(s, Wall(2000, 1250, 0), {});
  ASSERT_EQ(again.m1.size(), free.m1.size());
  for (std::size_t i = 0; i < free.m1.size(); ++i) {
    EXPECT_EQ(again.m1[i].menge, free.m1[i].menge);
    EXPECT_EQ(again.m1[i].artikelNr.id, free.m1[i].artikelNr.id);
  }
}

TEST(BathPlannerCreate, MessagesForLongPartsAndElementsBeyondTheWall) {
  CIfIwandSettings s = Settings();
  s.maxStablaenge = 1800;
  Result r = Create(s, Wall(2000, 1150), {Wc(500, 41), Wc(2400, 42)});
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0].art, 1);
  EXPECT_EQ(r.messages[0].id, 42);
  EXPECT_EQ(r.messages[1].art, 2);
  EXPECT_NE(IfIwand::text(r.messages[1].text).find("2000 mm"), std::string::npos);
  // Invalid dimensions give an error, not a model.
  Result bad = Create(Settings(), Wall(std::nan(""), 1150), {});
  ASSERT_EQ(bad.messages.size(), 1u);
  EXPECT_EQ(bad.messages[0].art, 2);
  EXPECT_TRUE(bad.m1.empty());
}

TEST(BathPlannerCreate, ModelGoesIntoTheWorkingDrawing) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CIfIwand shaft = Wall(1000, 2750);
  Result r = Create(Settings(), Wall(2000, 1250), {Wc(500, 41)}, &shaft);
  cad::setWorkingDatabase(nullptr);
  EXPECT_DOUBLE_EQ(r.area, 2.5 + 2.75);
  cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForRead);
  int faces = 0, behind = 0;
  for (cad::ObjectId id : ms->entityIds()) {
    cad::ObjectPointer<cad::Face> face(id, cad::OpenMode::kForRead);
    if (face.openStatus() != cad::eOk) continue;
    ++faces;
    if (face->layer() == "A__VWÄNDE") ++behind;
  }
  EXPECT_EQ(faces, 2 * 5 + 1 + 1);  // two frames, the WC, the building wall
  EXPECT_EQ(behind, 1);
}

}  // namespace
