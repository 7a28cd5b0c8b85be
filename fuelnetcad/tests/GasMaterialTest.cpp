#include "GasMaterial.h"
#include "GasNetBauteil.h"
#include "GasTestKatalog.h"

#include "ArticleDb.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

TEST(GasDesignations, ConnectionTypesOfSizeAndKind) {
  struct Case {
    int size, kind;
    const char* expected;
  } cases[] = {
      {50, -1, "2IG"},
      {65, -1, "Flansch_DIN_PN16!65"},
      {33, 3, "Flansch_DIN_PN10!40"},
      {18, 0, "?IG"},
      {1200, 6, "Flansch_DIN_PN40!1200"},
      {15, 1, "1/2AG"},
      {8, 0, "1/4IG"},
      {5, 2, "Flansch_DIN_PN6!10"},
      {1000, 5, "Flansch_DIN_PN25!1000"},
      {50, 7, ""},
      {50, -2, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GasFlanschBezeichnung(c.size, c.kind), c.expected) << c.size << " " << c.kind;

  std::vector<int> codes = {99};
  std::vector<std::string> texts = {"alt"};
  GasAnschlussArtenListe(codes, texts);
  EXPECT_EQ(codes, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts.front(), "Standard");
  EXPECT_EQ(texts.back(), "Flansch PN 40");
}

TEST(GasDesignations, ArticleChoice) {
  struct Case {
    std::vector<std::string> candidates;
    const char *chosen, *expected;
  } cases[] = {
      {{"A1", "A2"}, "A2", "A2"}, {{"A1", "A2"}, "A9", "A1"}, {{"A1", "A2"}, "", "A1"}, {{}, "A2", ""}};
  for (const Case& c : cases) EXPECT_EQ(GasArtikelWahl(c.candidates, c.chosen), c.expected) << c.chosen;
}

// Two components joined at one connection each, on the catalogue "GAS1" and its pipe system.
class GasMaterialRules : public ::testing::Test {
 protected:
  void SetUp() override {
    CMatTableBody* system = gastest::gasTestKatalog("GasMaterial.txt", boxes_);
    ASSERT_NE(system, nullptr);
    own_ = join(a_, b_);
    a_.setRohrsystemDaten(CRohrNetzSystem::Get(system, "Gas"));
  }
  void TearDown() override {
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
  }
  // Connection 0 of a and connection 0 of b face each other.
  static mvkNetAnschluss* join(mvkNetBauteil& a, mvkNetBauteil& b) {
    auto first = std::make_unique<mvkNetAnschluss>();
    auto second = std::make_unique<mvkNetAnschluss>();
    first->neighbour = &b;
    second->neighbour = &a;
    mvkNetAnschluss* raw = first.get();
    a.addAnschluss(std::move(first));
    b.addAnschluss(std::move(second));
    return raw;
  }
  static MATHANDLE H(const char* text) {
    MATHANDLE handle = MatStringToHandle(text);
    return handle ? handle : MatAddString(text);
  }

  os::RecordingMessageBoxHost boxes_;
  mvkNetRohr a_, b_;
  mvkNetAnschluss* own_ = nullptr;
};

TEST_F(GasMaterialRules, TransitionsAtAConnection) {
  struct Case {
    const char *own, *other;
    const char* article;  // of the one article position; null: none
    const char* text;     // of the one text position; null: none
    bool done;
  } cases[] = {
      {"P15", "P15", nullptr, nullptr, true},
      {"P15", "P20", "U20-15", nullptr, true},
      {"P15", "FL50", nullptr, "P15 - FL50", false},
      {"", "P15", nullptr, " - P15", false},
  };
  for (const Case& c : cases) {
    a_.getConnectionArticles().RemoveAll();
    own_->typeName = c.own;
    b_.getAnschluss(0)->typeName = c.other;
    own_->materialDone = !c.done;
    gasUebergangAmAnschluss(&a_, 0, "GAS1");
    StLList& list = a_.getConnectionArticles();
    EXPECT_EQ(list.GetSize(), c.article || c.text ? 1u : 0u) << c.own << " " << c.other;
    EXPECT_EQ(GasAnschlussMaterialErledigt(&a_, 0), c.done) << c.own << " " << c.other;
    if (list.GetSize() != 1 || !(c.article || c.text)) continue;
    const StLEntry& position = *list.GetAt(0);
    EXPECT_EQ(position.quantity, 1.0f);
    EXPECT_TRUE(position.IsPieceUnit()) << position.unit;
    if (c.article) {
      EXPECT_EQ(position.articleNumber, c.article);
      EXPECT_EQ(position.manufacturerKey, "GAS1");
    } else {
      EXPECT_EQ(position.text, std::string(getLangText("Übergangsstück")) + "\n" + c.text);
      EXPECT_EQ(position.articleNumber, "");
      EXPECT_EQ(position.manufacturer, "");
    }
  }
  // No counterpart: nothing happens.
  mvkNetRohr alone;
  alone.addAnschluss(std::make_unique<mvkNetAnschluss>());
  gasUebergangAmAnschluss(&alone, 0, "GAS1");
  EXPECT_EQ(alone.getConnectionArticles().GetSize(), 0u);
}

TEST_F(GasMaterialRules, ArticlesWithPassiveProtectionAndSets) {
  struct Case {
    const char* article;
    int passive;
    std::vector<std::string> numbers;  // of the own positions
    const char* ownType;               // of connection 0 afterwards
  } cases[] = {
      {"HAHN15", 1, {"HAHN15PS"}, "P20"},
      {"HAHN15", 0, {"HAHN15"}, "P15"},
      // No variant with passive protection: the plain article; no connection row: the neighbour's type.
      {"HAHN20", 1, {"HAHN20"}, "NB"},
      {"SETH", 0, {"HAHN15", "DICHT"}, "P15"},
  };
  for (const Case& c : cases) {
    a_.getOwnArticles().RemoveAll();
    own_->typeName = "alt";
    b_.getAnschluss(0)->typeName = "NB";
    gasArtikelPfad(&a_, H(c.article), 1.0, "GAS1", c.passive);
    std::vector<std::string> numbers;
    for (size_t i = 0; i < a_.getOwnArticles().GetSize(); ++i)
      numbers.push_back(a_.getOwnArticles().GetAt(i)->articleNumber);
    EXPECT_EQ(numbers, c.numbers) << c.article;
    EXPECT_EQ(own_->typeName, c.ownType) << c.article;
  }
  // The set's second item is an alternative of quantity 2.
  const StLEntry& seal = *a_.getOwnArticles().GetAt(1);
  EXPECT_EQ(seal.quantity, 2.0f);
  EXPECT_EQ(seal.alternative, 1);
}

TEST_F(GasMaterialRules, ConnectionTypesFromAnArticle) {
  own_->typeName = "alt";
  b_.getAnschluss(0)->typeName = "NB";
  EXPECT_FALSE(GasAnschlussTypenAusArtikel(0, &a_, "GAS1"));
  EXPECT_EQ(own_->typeName, "NB");
  EXPECT_TRUE(GasAnschlussTypenAusArtikel(H("U20-15"), &a_, "GAS1"));
  EXPECT_EQ(own_->typeName, "P20");
  // A catalogue without the table changes nothing.
  EXPECT_FALSE(GasAnschlussTypenAusArtikel(H("HAHN15"), &a_, "XXXX"));
  EXPECT_EQ(own_->typeName, "P20");
  EXPECT_FALSE(GasAnschlussTypenAusArtikel(H("HAHN15"), nullptr, "GAS1"));
  EXPECT_EQ(GasAnschlussTypenText(&a_), "P20");
  // A row shorter than the component's connections: the rest take their counterparts' types.
  mvkNetRohr c, d;
  join(a_, c);
  mvkNetAnschluss* third = join(a_, d);
  d.getAnschluss(0)->typeName = "ND";
  EXPECT_FALSE(GasAnschlussTypenAusArtikel(H("HAHN15"), &a_, "GAS1"));
  EXPECT_EQ(own_->typeName, "P15");
  EXPECT_EQ(a_.getAnschluss(1)->typeName, "P15");
  EXPECT_EQ(third->typeName, "ND");
  EXPECT_EQ(GasAnschlussTypenText(&a_), "P15 - P15 - ND");

  GasAnschluesseMaterialErledigt(&a_, true);
  EXPECT_TRUE(GasAnschlussMaterialErledigt(&a_, 0));
  EXPECT_FALSE(GasAnschlussMaterialErledigt(&a_, 3));
  EXPECT_FALSE(GasAnschlussMaterialErledigt(nullptr, 0));
}

TEST_F(GasMaterialRules, ShortTextsOfArticleSets) {
  std::string text;
  GasArtikelKurztexteFuellen(H("HAHN15"), text);
  EXPECT_EQ(text, "Kein Kurztext zu HAHN15 gefunden!");
  EXPECT_TRUE(GasIstArtikelSet(H("SETH")));
  GasArtikelKurztexteFuellen(H("SETH"), text);
  EXPECT_EQ(text, "Kein Kurztext zu HAHN15 gefunden!\n  Kein Kurztext zu DICHT gefunden!");
  EXPECT_EQ(GasArtikelSetGruppen(0), nullptr);
}

TEST(GasPartsListTexts, ListFormIsOneLine) {
  struct Case {
    const char *text, *extra, *key, *manufacturer, *number;
    bool listForm;
    const char *textOut, *manufacturerOut, *numberOut;
  } cases[] = {
      {"a\nb:c\r", "", "GAS1", "", "N1", true, "a|b®c ", "GAS1", "N1"},
      {"Hahn Ggf. mit Zubehör", "DN 20", "", "Hersteller", "N2", true, "Hahn  DN 20", "Hersteller", "N2"},
      {"Ggf. alles", "", "", "", "N3", true, "Ggf. alles", "", ""},
      {"a\nb\r", "x", "", "", "N4", false, "a\nb ", "", ""},
  };
  for (const Case& c : cases) {
    StLEntry position;
    position.text = c.text;
    position.dimensionText = c.extra;
    position.manufacturerKey = c.key;
    position.manufacturer = c.manufacturer;
    position.articleNumber = c.number;
    GasStuecklistenText(&position, c.listForm);
    EXPECT_EQ(position.text, c.textOut) << c.text;
    EXPECT_EQ(position.manufacturer, c.manufacturerOut) << c.text;
    EXPECT_EQ(position.articleNumber, c.numberOut) << c.text;
  }
  GasStuecklistenText(nullptr, true);
}

}  // namespace
}  // namespace fuelnet
