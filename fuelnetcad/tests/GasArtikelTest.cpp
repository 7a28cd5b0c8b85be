#include "GasMaterial.h"
#include "GasTestDrawing.h"
#include "GasTestKatalog.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include "ArticleDb.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fuelnet {
namespace {

using Texts = std::vector<std::string>;

// The catalogue "GAS1" (tests/data/GasArtikel.txt) and its pipe system "Gassys.Systeme.ST".
class GasArtikelTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    ASSERT_NE(systemTable_ = gastest::gasTestKatalog("GasArtikel.txt", boxes_), nullptr);
    system_ = CRohrNetzSystem::Get(systemTable_, "Gas");
  }
  void TearDown() override {
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    GasTestDrawing::TearDown();
  }
  static MATHANDLE H(const char* text) {
    if (!*text) return 0;
    MATHANDLE handle = MatStringToHandle(text);
    return handle ? handle : MatAddString(text);
  }
  static std::string Name(MATHANDLE handle) {
    const char* text = handle ? MatHandleToString(handle) : nullptr;
    return text ? text : "-";
  }
  static CMatTableBody* table(const char* path) {
    CMatTableBody* found = nullptr;
    return MatGetTable(found, nullptr, path) == MAT_OK ? found : nullptr;
  }
  // The answer of the tee search as "result article: out1 out2 out3".
  std::string tee(const char* first, const char* second, const char* third) {
    MATHANDLE article = 1, out[3] = {1, 1, 1};
    const int result =
        system_->findTeeArticle(article, H(first), H(second), H(third), out[0], out[1], out[2]);
    return std::to_string(result) + " " + Name(article) + ": " + Name(out[0]) + " " + Name(out[1]) + " " +
           Name(out[2]);
  }

  os::RecordingMessageBoxHost boxes_;
  CMatTableBody* systemTable_ = nullptr;
  CRohrNetzSystem* system_ = nullptr;
};

TEST_F(GasArtikelTest, TeesExactFirstElseTheSmallestExcessThatReducersJoin) {
  struct Case {
    int kind;
    const char *first, *second, *third;
    const char* expected;
  } cases[] = {
      // All three mate.
      {kAngleTee, "P25", "P20", "P20", "1 T25-20-20: P25 P20 P20"},
      {kAngleTee, "P20", "P20", "P20", "1 T20: P20 P20 P20"},
      // X25 takes P20: exact, although the later A45N (sizes sort it behind) exceeds by 2 only.
      {kAngle45, "P20", "P20", "P20", "1 A45X: P20 P20 X25"},
      // Adapters: those with a mating connection first (TQ exceeds less but P22 joins nothing); of the
      // equal T20 and T20B the first.
      {kAngleTee, "P20", "P20", "P15", "-1 T20: P20 P20 P20"},
      // The connections in their order: only T25 is large enough at the third.
      {kAngleTee, "P20", "P20", "P25", "-1 T25: P25 P25 P25"},
      // No candidate mates anywhere: all of them, the smallest excess.
      {kAngleTee, "P15", "P15", "P15", "-1 TQ: P22 P20 P15"},
      // Too small everywhere, an empty list, a connection missing.
      {kAngleTee, "P32", "P32", "P32", "0 -: - - -"},
      {kAngle30, "P20", "P20", "P20", "0 -: - - -"},
      {kAngleTee, "P20", "P20", "", "0 -: - - -"},
  };
  for (const Case& c : cases) {
    system_->SetAngleKind(c.kind);
    EXPECT_EQ(tee(c.first, c.second, c.third), c.expected)
        << c.kind << " " << c.first << " " << c.second << " " << c.third;
  }
}

TEST_F(GasArtikelTest, TPiecesAnswerFromTheCachesInTheirOrder) {
  EXPECT_EQ(tee("P25", "P20", "P20"), "1 T25-20-20: P25 P20 P20");
  EXPECT_EQ(tee("P32", "P32", "P32"), "0 -: - - -");
  // The tables change: T25-20-20 goes, a tee for 32 comes.
  CMatTableBody* tees = table("Gassys.Systeme.ST.T-Stueck");
  ASSERT_NE(tees, nullptr);
  MatDeleteKey(tees, H("T25-20-20"));
  CMatTableBody* connections = table("Anschluesse");
  for (int column = 0; column < 3; ++column) MatSetValue(H("P32"), connections, H("T32"), column, 0);
  MatAddKey(tees, H("T32"));
  system_->Load(systemTable_);
  // The same requests in the same order: the answers of before.
  EXPECT_EQ(tee("P25", "P20", "P20"), "1 T25-20-20: P25 P20 P20");
  EXPECT_EQ(tee("P32", "P32", "P32"), "0 -: - - -");
  // Another order is another request.
  EXPECT_EQ(tee("P20", "P25", "P20"), "-1 T25: P25 P25 P25");
  // Branches are searched every time: a failed 45° request says nothing about the tee.
  system_->SetAngleKind(kAngle45);
  EXPECT_EQ(tee("P25", "P25", "P25"), "0 -: - - -");
  system_->SetAngleKind(kAngleTee);
  EXPECT_EQ(tee("P25", "P25", "P25"), "1 T25: P25 P25 P25");
  CRohrNetzSystem fresh("Gas");
  fresh.Load(systemTable_);
  MATHANDLE article = 0, out[3];
  EXPECT_EQ(fresh.findTeeArticle(article, H("P32"), H("P32"), H("P32"), out[0], out[1], out[2]), 1);
  EXPECT_EQ(Name(article), "T32");
}

TEST_F(GasArtikelTest, KeysForAConnection) {
  struct Case {
    const char* table;
    const char* connection;
    bool exactOnly;
    const char* expected;  // key and its connection
  } cases[] = {
      {"Gassys.Systeme.ST.Endbauteile", "P15", false, "E15 P15"},
      // A mating key further down wins over a nearer size.
      {"Gassys.Systeme.ST.Endbauteile", "P20", false, "EX X25"},
      {"Gassys.Systeme.ST.Endbauteile", "P20", true, "EX X25"},
      // By size: the smallest excess that reducers join, not the first.
      {"Gas.Endbauteile", "P20", false, "E25 P25"},
      {"Gas.Endbauteile", "P15", false, "E25 P25"},
      {"Gas.Endbauteile", "P20", true, "- -"},
      {"Gas.Endbauteile", "P32", true, "E32 P32"},
      // No reducer reaches P22.
      {"Gas.Endbauteile", "P22", false, "- -"},
      {"Gas.Endbauteile", "", false, "- -"},
      {"Gas.Fehlt", "P15", false, "- -"},
  };
  for (const Case& c : cases) {
    MATHANDLE key = 1, connection = 0;
    const bool found =
        system_->findKeyForConnection(key, table(c.table), H(c.connection), connection, c.exactOnly);
    EXPECT_EQ(found, key != 0) << c.table << " " << c.connection;
    EXPECT_EQ(Name(key) + " " + (found ? Name(connection) : "-"), c.expected)
        << c.table << " " << c.connection << " " << c.exactOnly;
  }
}

// A tee whose three connections lead to pipes takes the tee for their types, in connection order.
TEST_F(GasArtikelTest, ATeeBetweenPipesTakesItsTeeArticle) {
  mvkNetApplication::getInstance()->openDrawing(&db);
  std::vector<std::unique_ptr<mvkGasRohr>> pipes;
  mvkGasAbzweig tee;
  tee.manifold = 0;
  tee.setRohrsystemDaten(system_);
  for (const char* type : {"P25", "P20", "P20"}) {
    auto own = std::make_unique<mvkNetAnschluss>();
    auto back = std::make_unique<mvkNetAnschluss>();
    pipes.push_back(std::make_unique<mvkGasRohr>());
    own->neighbour = pipes.back().get();
    back->neighbour = &tee;
    back->typeName = type;
    tee.addAnschluss(std::move(own));
    pipes.back()->addAnschluss(std::move(back));
  }
  ASSERT_TRUE(tee.determineMaterial());
  StLList& own = tee.getOwnArticles();
  ASSERT_EQ(own.GetSize(), 1u);
  EXPECT_EQ(own.GetAt(0)->articleNumber, "T25-20-20");
  EXPECT_EQ(own.GetAt(0)->text, "T-Stück 25/20/20");
  Texts types;
  for (int i = 0; i < 3; ++i) types.push_back(tee.getAnschluss(i)->typeName);
  EXPECT_EQ(types, (Texts{"P25", "P20", "P20"}));
  EXPECT_EQ(tee.getConnectionArticles().GetSize(), 0u);
}

TEST_F(GasArtikelTest, PositionsOfAnArticleSet) {
  // The user catalogue holds the same tables, its manufacturer name included.
  ASSERT_EQ(MatCreateRecord("USER", "Eigene Artikel", nullptr), 1);
  ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/GasArtikel.txt"), 1);
  struct Item {
    const char* article;
    float quantity;
    uint32_t flags;
  };
  struct Case {
    const char* catalogue;
    std::vector<Item> items;
    double factor;
    bool expandGasSets;
    Texts expected;  // quantity unit manufacturer ID number text sort key alternative
  } cases[] = {
      {"GAS1", {{"SCHELLE", 2, 0}}, 1.5, false, {"3.00|m|Gas GmbH|GAS1|SCHELLE|Rohrschelle|07SCHELLE|0"}},
      {"GAS1",
       {{"DICHT", 1, 1}, {"DICHT", 2, 1}},
       1,
       false,
       {"3.00|Stck|Gas GmbH|GAS1|DICHT|Kein Kurztext verfügbar|DICHT|1"}},
      {"GAS1",
       {{"DICHT", 1, 2}},
       1,
       false,
       {"1.00|Stck|Gas GmbH|GAS1|DICHT|Kein Kurztext verfügbar|DICHT|0"}},
      {"GAS1", {{"DICHT", 0, 0}}, 1, false, {}},
      {"GAS1", {{"DICHT", 1, 0}}, 0, false, {}},
      {"GAS1", {}, 1, true, {}},
      // The record's sets always, the gas sets on request.
      {"GAS1",
       {{"SATZ", 2, 0}},
       1,
       false,
       {"4.00|m|Gas GmbH|GAS1|SCHELLE|Rohrschelle|07SCHELLE|0",
        "2.00|Stck|Gas GmbH|GAS1|DICHT|Kein Kurztext verfügbar|DICHT|1"}},
      {"GAS1", {{"GSATZ", 1, 0}}, 1, true, {"1.00|Stck|Gas GmbH|GAS1|DICHT|Kein Kurztext verfügbar|DICHT|0"}},
      {"GAS1",
       {{"GSATZ", 1, 0}},
       1,
       false,
       {"1.00|Stck|Gas GmbH|GAS1|GSATZ|Kein Kurztext verfügbar|GSATZ|0"}},
      // No manufacturer for the user catalogue, nor without "ArtikelInfo1" (not the last call's).
      {"USER", {{"SCHELLE", 1, 0}}, 1, false, {"1.00|m||USER|SCHELLE|Rohrschelle|07SCHELLE|0"}},
      {"GAS1", {{"SCHELLE", 1, 0}}, 1, false, {"1.00|m|Gas GmbH|GAS1|SCHELLE|Rohrschelle|07SCHELLE|0"}},
      {"XXXX", {{"SCHELLE", 1, 0}}, 1, false, {"1.00|Stck||XXXX|SCHELLE|Rohrschelle|SCHELLE|0"}},
  };
  for (const Case& c : cases) {
    // The articles of the catalogue's record (GAS1's for one that is not loaded).
    ASSERT_EQ(MatSetCurrentRecord(std::string(c.catalogue) == "USER" ? "USER" : "GAS1"), MAT_OK);
    CMatArtikelSet set;
    for (const Item& item : c.items) set.AddArticle(item.quantity, H(item.article), item.flags);
    StLList list;
    GasArtikelSetInStueckliste(c.catalogue, &set, list, c.factor, c.expandGasSets);
    Texts positions;
    for (size_t i = 0; i < list.GetSize(); ++i) {
      const StLEntry& p = *list.GetAt(i);
      char quantity[32];
      std::snprintf(quantity, sizeof quantity, "%.2f", p.quantity);
      positions.push_back(std::string(quantity) + "|" + p.unit + "|" + p.manufacturer + "|" +
                          p.manufacturerKey + "|" + p.articleNumber + "|" + p.text + "|" + p.sortKey + "|" +
                          std::to_string(p.alternative));
    }
    EXPECT_EQ(positions, c.expected) << c.catalogue << " " << (c.items.empty() ? "" : c.items[0].article);
  }
}

}  // namespace
}  // namespace fuelnet
