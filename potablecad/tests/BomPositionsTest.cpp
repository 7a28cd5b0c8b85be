/*
 * Checks the bill-of-materials positions that components and pipe segments write into StLList
 * objects: article numbers, quantities, texts, sort keys and manufacturers. BomPositions loads a
 * test catalogue as record "KATA" and supplies one master data record; BomSegment adds a segment
 * with one pipe, and BomComponents a factory for parts with or without articles. A typical test
 * fills a part's two article sets, sets walkMarker as its multiplicity, calls addBillOfMaterials
 * with two empty lists and compares shortened entries. The current Mat record, the 1988
 * configuration and the master data manager are global, so the fixture sets them up before a part
 * is made, and the tests change them in place.
 */
#include "ArticleDb.h"
#include "Ausdehnungsgefaess.h"
#include "BauteilStammdaten.h"
#include "BomPositions.h"
#include "CaptureTestSupport.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "Druckminderer.h"
#include "Filter.h"
#include "Formstueck.h"
#include "Hausanschluss.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "Pumpe.h"
#include "PumpenKatalog.h"
#include "RohrNetzSystem.h"
#include "RohrTestSupport.h"
#include "StLList.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "Ventil.h"
#include "VenturiDuese.h"
#include "Verbraucher.h"
#include "Verteiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Article sets and set keys hold handles instead of strings; articlesOf turns them back into text
// for comparison.
MATHANDLE bomHandle(const char* text) {
  return MatStringToHandle(text);
}

// A pipe that gives its connection size and asks for protective sleeves.
class BomTestRohr : public Rohr {
 public:
  // The nominal size 20 shows up again in the generic bend positions, as the entry's nominalSize
  // and at the end of its article number.
  BomTestRohr() : Rohr("Rohr", "", "", "", std::make_unique<RESBUFCLASS>()) {
    initType();
    dimension.dn = 20;
  }
  // Answers requests 21 and 24 from the two fields below and leaves other requests to Rohr, so a
  // test can steer the bend and sleeve choice without a full pipe setup.
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override {
    if (request == 21) {
      // The size handle is written as a 32-bit value, so the caller's buffer must be an int32_t.
      // With a null argument the request still counts as answered.
      if (argument) *static_cast<int32_t*>(argument) = static_cast<int32_t>(size);
      return 1;
    }
    if (request == 24) return sleeves ? 1 : 0;
    return Rohr::queryConnection(request, argument, neighbour);
  }
  // Stays 0 until BomSegment::SetUp stores the handle of "P20".
  MATHANDLE size = 0;
  // Clearing this drops the "TK" or "TW" sleeves from the segment's articles while the bends stay.
  bool sleeves = true;
};

// The catalogue "KATA" of Stueckliste.txt as the module's catalogue record, and the component master
// data of the generic bends.
class BomPositions : public CaptureTestDrawing {
 protected:
  // The order matters: the drawing and its master data come first, then an emptied record list,
  // then the catalogue, and last the pipe system, which is loaded from a table of that catalogue.
  void SetUp() override {
    setUpCapture(
        "#NUM 1\n#BLK FIT_R90\n#BEZ Winkel 90\n#ALT W90\n#TYP Formstück\n#END\n"
        "#NUM 2\n#BLK FIT_R135\n#BEZ Winkel 45\n#ALT W45\n#TYP Formstück\n#END\n"
        "#NUM HA-1\n#BLK HA\n#BEZ Hausanschluss\n#TYP Hausanschluss\n#END\n");
    setBauteilStammdatenManager(&store_);
    // Without this a record left from before could take index 0, and the check on the next line
    // expects "KATA" to get it.
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("KATA", "Katalog GmbH", nullptr), 0);
    ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Stueckliste.txt"), 1);
    getC1988Config().catalogueId = "KATA";
    // Parts point to this record. Its number becomes the article number of a part's own position,
    // and its fileName decides whether that position names a manufacturer.
    record_.number = "HA-1";
    record_.fileName = "Katalog";
    CMatTableBody* table = nullptr;
    ASSERT_EQ(MatGetTable(table, nullptr, "Netz.Systeme.KS"), MAT_OK);
    system_ = std::make_unique<CRohrNetzSystem>("Netz");
    system_->Load(table);
  }
  // Undoes SetUp backwards: the pipe system goes before the records it was loaded from, and the
  // manager pointer is cleared before the base class tears down.
  void TearDown() override {
    system_.reset();
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    setBauteilStammdatenManager(nullptr);
    CaptureTestDrawing::TearDown();
  }

  // The part keeps a plain pointer to record_, so it must not outlive the fixture, and a later
  // change to record_ affects parts that already exist.
  std::unique_ptr<Hausanschluss> houseConnection(int dn) {
    auto part = makeComponent<Hausanschluss>(kTwHausanschluss);
    part->stammdaten = &record_;
    part->anschluss.dn = static_cast<int16_t>(dn);
    part->setTypeName("Hausanschluss");
    return part;
  }
  // Turns each entry into one line. The quantity is cut to four characters, so 2.0 becomes "2.00",
  // and an empty field leaves two blanks in a row, as in "KATA  Vormontiert:".
  static std::vector<std::string> describe(StLList& list) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.GetSize(); ++i) {
      const StLEntry& e = *list.GetAt(i);
      lines.push_back(std::to_string(e.quantity).substr(0, 4) + " " + e.unit + " " + e.manufacturer + " " +
                      e.manufacturerKey + " " + e.articleNumber + " " + e.text + " " + e.sortKey + " " +
                      std::to_string(e.alternative));
    }
    return lines;
  }
  // Walks the set from head to tail, so the result also checks the order of the articles. GetNext
  // moves pos on, and a zero pos ends the loop. Quantities are cut to three characters, 8.0 to
  // "8.0".
  static std::vector<std::string> articlesOf(const CMatArtikelSet& set) {
    std::vector<std::string> names;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      names.push_back(std::string(MatHandleToString(item->article)) + " " +
                      std::to_string(item->quantity).substr(0, 3));
    }
    return names;
  }

  BauteilStammdatensatz record_;
  std::unique_ptr<CRohrNetzSystem> system_;  // "Netz.Systeme.KS"
};

// The size ends the code, padded with zeros to six digits, or to five for kTwFormstueck, where the
// type name "Bogen" puts a B before it: size 20 gives ZZ18B00020 instead of ZZ1800020. An empty
// code means that this function supplies none; kTwStrangventil is such a type, yet its own listing
// code still gives the sort key ZZ07020, as a later test shows.
TEST(BomArticleCode, ByTypeCode) {
  struct Case {
    uint16_t typeCode;
    const char* typeName;
    int size;
    const char* code;
  } cases[] = {
      {kTwHausanschluss, "", 32, "ZZ03000032"},
      {kTwFormstueck, "Bogen", 20, "ZZ18B00020"},
      {kTwFormstueck, "", 20, "ZZ1800020"},
      {kTwAbschluss, "", 20, "ZZ16000020"},
      {kTwVenturiDuese, "", 15, "ZZ21000015"},
      {kTwEnthaertung, "", 25, "ZZ12000025"},
      {kTwStrangventil, "", 20, ""},
      {kTwStrangeingang, "", 20, ""},
      {kTwStrangausgang, "", 20, ""},
      {kTwMischer, "", 20, ""},
      {61, "", 20, ""},
      {kTwRohr, "", 20, ""},
      {67, "", 20, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bom::componentArticleCode(c.typeCode, c.typeName, c.size), c.code) << c.typeCode;
}

TEST_F(BomPositions, OwnPositionByMultiplicityAndFileThenItsArticles) {
  struct Case {
    uint16_t multiplicity;
    const char* fileName;
    double factor;
    float quantity;
    const char* manufacturer;
  } cases[] = {{0, "Katalog", 2.0, 2.0f, "Katalog GmbH"},
               {3, "Katalog", 1.0, 3.0f, "Katalog GmbH"},
               {1, "1988", 1.0, 1.0f, ""}};
  for (const Case& c : cases) {
    record_.fileName = c.fileName;
    auto part = houseConnection(32);
    part->walkMarker = c.multiplicity;
    part->materialText2 = "KATA";
    part->getArticleSet()->AddArticle(1.0f, bomHandle("A1"), 0);
    StLList components, articles;
    ASSERT_TRUE(part->addBillOfMaterials(components, articles, c.factor));
    ASSERT_EQ(components.GetSize(), 1u);
    const StLEntry& own = *components.GetAt(0);
    EXPECT_EQ(own.sortKey, "ZZ03000032");
    EXPECT_FLOAT_EQ(own.quantity, c.quantity);
    EXPECT_EQ(own.manufacturer, c.manufacturer);
    EXPECT_EQ(own.articleNumber, "HA-1");
    EXPECT_EQ(own.text, "Hausanschluss");
    EXPECT_EQ(own.dimensionText, formatDnText(32));
    EXPECT_EQ(own.nominalSize, 32);
    ASSERT_EQ(articles.GetSize(), 1u);
    EXPECT_FLOAT_EQ(articles.GetAt(0)->quantity, c.quantity);
  }
}

// The house connection has an article code but no master data; the other three have master data
// but a type whose code is empty. Either gap alone must stop the listing.
TEST_F(BomPositions, NoPositionWithoutMasterDataOrArticleCode) {
  auto withoutRecord = houseConnection(32);
  withoutRecord->stammdaten = nullptr;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
  parts.push_back(std::move(withoutRecord));
  for (int code : {kTwStrangeingang, kTwStrangausgang, kTwMischer}) {
    parts.push_back(makeComponent<mvkNetBauteil>(code));
    parts.back()->stammdaten = &record_;
  }
  for (auto& part : parts) {
    // The added article shows that the refusal covers the article list too, not just the part's
    // own position.
    part->getArticleSet()->AddArticle(1.0f, bomHandle("A1"), 0);
    StLList components, articles;
    EXPECT_FALSE(part->addBillOfMaterials(components, articles, 1.0)) << part->getType();
    EXPECT_EQ(components.GetSize() + articles.GetSize(), 0u) << part->getType();
  }
}

// The factor 2.0 doubles the article lines, so A2 goes from 2 to 4, while the "_VT" pre-text line
// keeps quantity 1. The result 3 matches the article lines without that pre-text, although the
// list has four entries.
TEST_F(BomPositions, ArticleLinesWithOnePreTextAndExpandedSets) {
  auto part = houseConnection(20);
  CMatArtikelSet* set = part->getArticleSet();
  set->setKey = bomHandle("SET1");
  set->AddArticle(1.0f, bomHandle("A1"), 0);
  set->AddArticle(1.0f, bomHandle("G1"), 0);
  ASSERT_EQ(MatCreateRecord("ANDR", "Andere GmbH", nullptr), 1);
  // Makes a record without the table "Dimensionen" current. The failed lookup below and the
  // successful one after getArticleInfo together show that the call switched to the record of the
  // catalogue.
  ASSERT_GE(MatSelectRecord("ANDR"), 0);
  CMatTableBody* table = nullptr;
  ASSERT_NE(MatGetTable(table, nullptr, "Dimensionen"), MAT_OK);
  StLList unused, articles;
  EXPECT_EQ(part->getArticleInfo(unused, articles, 2.0), 3);
  EXPECT_EQ(MatGetTable(table, nullptr, "Dimensionen"), MAT_OK);  // the catalogue's record is current
  EXPECT_EQ(unused.GetSize(), 0u);
  EXPECT_EQ(describe(articles), (std::vector<std::string>{
                                    "1.00 _VT Katalog GmbH KATA  Vormontiert: 07A1_0 0",
                                    "2.00 Stck Katalog GmbH KATA A1 Ventil DN 20 07A1_1 0",
                                    "4.00 m Katalog GmbH KATA A2 Rohrschelle A2_1 0",
                                    "2.00 Stck Katalog GmbH KATA A3 Dichtung A3_1 1",
                                }));
  // The group G1 no longer appears in the set; its members A2 and A3 stand in its place. Their
  // quantities are without the factor, so listing the set again with another factor does not
  // multiply twice.
  EXPECT_EQ(articlesOf(*set), (std::vector<std::string>{"A1 1.0", "A2 2.0", "A3 1.0"}));
}

// The part's own articles go to the first list and the connection material to the second; the
// result is the sum of both, 1 + 1 = 2. A part with two empty sets gives 0 and leaves the lists
// empty.
TEST_F(BomPositions, ArticleInfo2ListsEachSetApart) {
  auto part = houseConnection(20);
  part->getArticleSet()->AddArticle(1.0f, bomHandle("A1"), 0);
  part->getConnectionArticleSet()->AddArticle(1.0f, bomHandle("TK"), 0);
  StLList first, second;
  EXPECT_EQ(part->getArticleInfo2(first, second, 1.0), 2);
  ASSERT_EQ(first.GetSize(), 1u);
  EXPECT_EQ(first.GetAt(0)->articleNumber, "A1");
  ASSERT_EQ(second.GetSize(), 1u);
  EXPECT_EQ(second.GetAt(0)->articleNumber, "TK");
  StLList none;
  auto empty = houseConnection(20);
  EXPECT_EQ(empty->getArticleInfo2(none, none, 1.0), 0);
  EXPECT_EQ(none.GetSize(), 0u);
}

// Without pipes the note is empty. With no designations, differing sizes are joined in connection
// order and equal ones are named once: 25, 32, 25 gives three sizes, 25, 25, 25 gives one. A
// designation equal to the pipe's own size text adds nothing, while "X" is added as " auf X".
TEST_F(BomPositions, ConnectionMaterialNote) {
  const std::string header = "Ggf. weiteres Material für Verbindung(en):\n";
  const std::string d = formatDnText(20), e = formatDnText(25), f = formatDnText(32);
  struct Case {
    std::string designations;
    std::vector<int> sizes;  // one pipe per connection; 0: none
    std::string note;
  } cases[] = {
      {"", {0, 0}, ""},
      {";" + d + ";", {20, 25}, header + d + "\n - Objektanschluß" + e},
      {";X;", {20, 0}, header + d + " auf X\n"},
      {"", {25, 32, 25}, header + e + " - " + f + " - " + e},
      {"", {25, 25, 25}, header + e},
  };
  for (const Case& c : cases) {
    auto part = houseConnection(20);
    part->connectionDesignations = c.designations;
    std::vector<std::unique_ptr<Rohr>> pipes;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      // The connection is added even when no pipe follows, so that index i fits both the size list
      // and setNeighbour.
      addComponentConnection(*part);
      if (!c.sizes[i]) continue;
      pipes.push_back(makeTestRohr(c.sizes[i]));
      part->setNeighbour(static_cast<int>(i), pipes.back().get());
    }
    EXPECT_EQ(part->getConnectionMaterialText(), c.note) << c.designations;
    if (c.note.empty()) continue;
    StLList components, articles;
    ASSERT_TRUE(part->addBillOfMaterials(components, articles, 1.0));
    // The note follows the component's description after a line break, within the same position.
    EXPECT_EQ(components.GetAt(0)->text, "Hausanschluss\n" + c.note);
  }
}

// A segment of one pipe in the pipe system of the catalogue with two 45° and two 90° bends.
class BomSegment : public BomPositions {
 protected:
  // The base setup has to run first because it creates system_, which the pipe refers to here.
  void SetUp() override {
    BomPositions::SetUp();
    pipe_.size = bomHandle("P20");
    pipe_.pipeSystem = system_.get();
    segment_.addBauteil(&pipe_);
    segment_.location.ints[0] = 2;
    segment_.location.ints[1] = 2;
    segment_.calcRecord.mediumFlags = kTwKalt;
  }

  // Declared before segment_, which is given its address, so the pipe is destroyed after the
  // segment.
  BomTestRohr pipe_;
  mvkNetTeilstrecke segment_;
};

// Without a pipe system there are no bend articles to choose, so the bends are kept as counts: 2
// bends times walkMarker 3 gives 6 of each kind. The listing then turns the counts into generic
// positions, with texts from the master data set up by the fixture and no manufacturer.
TEST_F(BomSegment, GenericBendsWithoutBendArticles) {
  pipe_.pipeSystem = nullptr;
  pipe_.walkMarker = 3;
  segment_.determineSegmentMaterial();
  EXPECT_EQ(segment_.elbows90, 6);
  EXPECT_EQ(segment_.elbows135, 6);
  StLList list;
  EXPECT_TRUE(segment_.addBillOfMaterials(0, list, 0));
  ASSERT_EQ(list.GetSize(), 2u);
  for (const auto& [entry, number, text] :
       {std::tuple{list.GetAt(0), "ZZ16020", "Winkel 90"}, {list.GetAt(1), "ZZ16000020", "Winkel 45"}}) {
    EXPECT_FLOAT_EQ(entry->quantity, 6);
    EXPECT_EQ(entry->articleNumber, number);
    EXPECT_EQ(entry->nominalSize, 20);
    // rfind with position 0 tests for a prefix, so the text may go on after the two expected
    // lines.
    EXPECT_EQ(entry->text.rfind(std::string(text) + "\n(zusätzlich aus Teilstrecken)\n", 0), 0u)
        << entry->text;
    EXPECT_EQ(entry->manufacturer, "");
  }
}

// Cold water takes sleeve "TK", warm and mixed water take "TW". The 8 sleeves are two for each of
// the four bends, 2 + 2, gathered in one item. With bend articles found, the generic counts must
// be 0, or the bends would be listed twice.
TEST_F(BomSegment, BendArticlesWithSleevesByMedium) {
  struct Case {
    uint16_t medium;
    bool sleeves;
    std::vector<std::string> articles;
  } cases[] = {
      {kTwKalt, true, {"B45 2.0", "TK 8.0", "B90 2.0"}},
      {kTwWarm, true, {"B45 2.0", "TW 8.0", "B90 2.0"}},
      {kTwMisch, true, {"B45 2.0", "TW 8.0", "B90 2.0"}},
      {kTwKalt, false, {"B45 2.0", "B90 2.0"}},
  };
  for (const Case& c : cases) {
    segment_.calcRecord.mediumFlags = c.medium;
    pipe_.sleeves = c.sleeves;
    // The same segment is used for each case, so the call must replace the articles of the
    // previous case; if it added to them, B45 would rise from 2.0 to 4.0.
    segment_.determineSegmentMaterial();
    EXPECT_EQ(articlesOf(*segment_.getArticleSet()), c.articles) << c.medium;
    EXPECT_EQ(segment_.elbows90, 0);
    EXPECT_EQ(segment_.elbows135, 0);
  }
  // Lists what the last case left behind, the one without sleeves, so this part depends on the
  // order of the cases.
  StLList list;
  segment_.collectArticles(list);
  std::vector<std::string> numbers;
  for (size_t i = 0; i < list.GetSize(); ++i) numbers.push_back(list.GetAt(i)->articleNumber);
  EXPECT_EQ(numbers, (std::vector<std::string>{"B45", "B90"}));
  EXPECT_EQ(list.GetAt(0)->manufacturer, "Katalog GmbH");
  EXPECT_EQ(list.GetAt(0)->text, "Bogen 45° DN 20");
}

// A segment without a pipe keeps the articles and bend counts it had; the replacement done for a
// segment with a pipe must not empty it.
TEST_F(BomSegment, WithoutPipeNothingHappens) {
  mvkNetTeilstrecke empty;
  empty.getArticleSet()->AddArticle(1.0f, bomHandle("A1"), 0);
  empty.elbows90 = 1;
  empty.determineSegmentMaterial();
  EXPECT_EQ(articlesOf(*empty.getArticleSet()), (std::vector<std::string>{"A1 1.0"}));
  EXPECT_EQ(empty.elbows90, 1);
}

// Components with positions of their own, in the pipe system of the catalogue.
class BomComponents : public BomPositions {
 protected:
  // own puts "A1" into the part's article set, material puts "TK" into its connection set. With
  // both false the part can be listed just by its master data, as article "HA-1".
  template <typename Component>
  std::unique_ptr<Component> make(uint16_t code, bool own, bool material) {
    auto part = makeComponent<Component>(code);
    part->stammdaten = &record_;
    part->pipeSystem = system_.get();
    if (own) part->getArticleSet()->AddArticle(1.0f, bomHandle("A1"), 0);
    if (material) part->getConnectionArticleSet()->AddArticle(1.0f, bomHandle("TK"), 0);
    return part;
  }
  // Shortens an entry to its article number plus the first four characters of its sort key: A1
  // with 07A1... gives "A107A1", and the part's own position HA-1 with ZZ11... gives "HA-1ZZ11".
  // Pre-text lines show their whole sort key after "_VT".
  static std::vector<std::string> numbers(StLList& list) {
    std::vector<std::string> found;
    for (size_t i = 0; i < list.GetSize(); ++i) {
      const StLEntry& e = *list.GetAt(i);
      found.push_back(e.unit == "_VT" ? "_VT " + e.sortKey : e.articleNumber + e.sortKey.substr(0, 4));
    }
    return found;
  }
};

// Without a pipe system nothing is listed and systemKey stays. Without articles of its own the
// filter gets the master data position and systemKey becomes "1988". With them the articles
// replace that position, carry the manufacturer of armaturListe, and systemKey is kept.
TEST_F(BomComponents, ValveSeriesListsEachArticleOnce) {
  struct Case {
    bool pipeSystem, own, material, result;
    std::vector<std::string> first, second;
    const char* systemKey;
  } cases[] = {
      {false, true, true, false, {}, {}, "1988x"},
      {true, false, true, true, {"HA-1ZZ11"}, {"TKTK_1"}, "1988"},
      {true, true, true, true, {"A107A1"}, {"TKTK"}, "1988x"},
  };
  for (const Case& c : cases) {
    auto part = make<Filter>(kTwFilter, c.own, c.material);
    part->systemKey = "1988x";
    part->armaturListe.manufacturer = "Ventilbau";
    part->armaturListe.shortKey = "KATA";
    for (AnschlussDaten& anschluss : part->anschluss) {
      anschluss.dn = 20;
      anschluss.dimensionText = "DN 20";
    }
    if (!c.pipeSystem) part->pipeSystem = nullptr;
    StLList first, second;
    EXPECT_EQ(part->addBillOfMaterials(first, second, 1.0), c.result);
    EXPECT_EQ(numbers(first), c.first);
    EXPECT_EQ(numbers(second), c.second);
    EXPECT_EQ(part->systemKey, c.systemKey);
    if (c.own && c.result) {
      EXPECT_EQ(first.GetAt(0)->manufacturer, "Ventilbau");
      EXPECT_EQ(first.GetAt(0)->dimensionText, "DN 20");
      EXPECT_EQ(first.GetAt(0)->nominalSize, 20);
    }
  }
}

// Unlike the filter, the pressure reducer lists its own position in addition to its articles,
// after them, and puts the connection material into the first list as well.
TEST_F(BomComponents, PressureReducerListsItsArticlesOnceAndItsOwnPosition) {
  auto part = make<Druckminderer>(kTwDruckminderer, true, true);
  part->armaturListe.shortKey = "KATA";
  StLList first, second;
  EXPECT_TRUE(part->addBillOfMaterials(first, second, 1.0));
  EXPECT_EQ(numbers(first), (std::vector<std::string>{"A107A1", "TKTK", "HA-1ZZ04"}));
  EXPECT_EQ(second.GetSize(), 0u);
  EXPECT_EQ(part->systemKey, "1988");
}

TEST_F(BomComponents, TeeInlinerSetOrLargerConnectionFirst) {
  auto tee = make<Tstueck>(kTwTstueck, false, false);
  const int sizes[3] = {20, 25, 15};
  for (int i = 0; i < 3; ++i) tee->anschluss[i].dn = static_cast<int16_t>(sizes[i]);
  // Set for both halves of the test, so the change of stammdatenCode alone decides between the
  // ordinary position and the inliner set.
  getC1988Config().inlinerZirkulation = 1;
  std::strcpy(tee->stammdatenCode, "izab");  // not the inliner key
  StLList first, second;
  EXPECT_TRUE(tee->addBillOfMaterials(first, second, 1.0));
  ASSERT_EQ(first.GetSize(), 1u);
  EXPECT_EQ(first.GetAt(0)->sortKey, "ZZ19002715");
  // The second connection (25) is larger than the first (20). Whatever order the listing uses, the
  // first connection must still read 20 afterwards.
  EXPECT_EQ(tee->anschluss[0].dn, 20);

  // The code has to match as a whole: "izab" above begins with the same letters but gave the
  // ordinary position. Now a fixed text replaces the description, and walkMarker 2 gives the
  // quantity.
  std::strcpy(tee->stammdatenCode, "iz");
  StLList inliner, none;
  tee->walkMarker = 2;
  EXPECT_TRUE(tee->addBillOfMaterials(inliner, none, 1.0));
  ASSERT_EQ(inliner.GetSize(), 1u);
  EXPECT_EQ(inliner.GetAt(0)->text, "Inliner-Set\nbestehend aus Kopfstück und Fusstück");
  EXPECT_EQ(inliner.GetAt(0)->articleNumber, "HA-1");
  EXPECT_FLOAT_EQ(inliner.GetAt(0)->quantity, 2);
  EXPECT_EQ(inliner.GetAt(0)->nominalSize, 2265);
}

// A manifold with flag A set returns false although it has an article. One with a partner succeeds
// but lists nothing, while the partner lists the position in its own call. With articles, these
// stand in place of the master data position.
TEST_F(BomComponents, ManifoldFlagPartnerAndArticles) {
  auto marked = make<Verteiler>(kTwVerteiler, true, false);
  marked->setFlagA(1);
  auto paired = make<Verteiler>(kTwVerteiler, false, false);
  auto other = make<Verteiler>(kTwVerteiler, false, false);
  paired->partner = other.get();
  auto listed = make<Verteiler>(kTwVerteiler, true, true);
  struct Case {
    Verteiler* part;
    bool result;
    std::vector<std::string> first, second;
  } cases[] = {
      {marked.get(), false, {}, {}},
      {paired.get(), true, {}, {}},
      {other.get(), true, {"HA-1ZZ05"}, {}},
      {listed.get(), true, {"A107A1"}, {"TKTK"}},
  };
  for (const Case& c : cases) {
    StLList first, second;
    EXPECT_EQ(c.part->addBillOfMaterials(first, second, 1.0), c.result);
    EXPECT_EQ(numbers(first), c.first);
    EXPECT_EQ(numbers(second), c.second);
  }
}

// The pre-text stands directly before the article it belongs to, although no set key was given
// here. Without articles the part falls back to its master data position, with no pre-text.
TEST_F(BomComponents, FlowDividerPreTextsOfItsArticles) {
  auto part = make<VenturiDuese>(kTwVenturiDuese, true, true);
  StLList first, second;
  EXPECT_TRUE(part->addBillOfMaterials(first, second, 1.0));
  EXPECT_EQ(numbers(first), (std::vector<std::string>{"_VT 007A1", "A107A1"}));
  EXPECT_EQ(first.GetAt(0)->text, "Vormontiert:");
  EXPECT_EQ(first.GetAt(1)->manufacturer, "Katalog GmbH");
  EXPECT_EQ(numbers(second), (std::vector<std::string>{"TKTK"}));
  auto plain = make<VenturiDuese>(kTwVenturiDuese, false, false);
  StLList own, none;
  EXPECT_TRUE(plain->addBillOfMaterials(own, none, 1.0));
  EXPECT_EQ(numbers(own), (std::vector<std::string>{"HA-1ZZ21"}));
}

// The alternative designation of the master data becomes the position's text, but the part's type
// name and systemKey must read as before after the call.
TEST_F(BomComponents, ValveUnderItsAlternativeDesignationOrWithItsArticles) {
  record_.alternativeDesignation = "Schrägsitzventil";
  auto plain = make<Ventil>(kTwVentil, false, false);
  plain->setTypeName("Ventil");
  plain->systemKey = "Hersteller V";
  plain->articleSizes[0] = 20;
  StLList first, second;
  EXPECT_TRUE(plain->addBillOfMaterials(first, second, 1.0));
  ASSERT_EQ(first.GetSize(), 1u);
  EXPECT_EQ(first.GetAt(0)->text, "Schrägsitzventil");
  EXPECT_EQ(plain->getTypeName(), "Ventil");
  EXPECT_EQ(plain->systemKey, "Hersteller V");

  auto listed = make<Ventil>(kTwVentil, true, true);
  listed->materialText2 = "KATA";
  listed->systemKey = "Hersteller V";
  listed->anschluss[0].dn = listed->anschluss[1].dn = 20;
  StLList own, none;
  EXPECT_TRUE(listed->addBillOfMaterials(own, none, 1.0));
  EXPECT_EQ(numbers(own), (std::vector<std::string>{"A107A1", "TKTK"}));
  EXPECT_EQ(own.GetAt(0)->nominalSize, 20);
  // The nominal size of the valve belongs to its own article; the connection material in the same
  // list gets 0. The manufacturer comes from systemKey here.
  EXPECT_EQ(own.GetAt(1)->nominalSize, 0);
  EXPECT_EQ(own.GetAt(0)->manufacturer, "Hersteller V");
  EXPECT_EQ(none.GetSize(), 0u);
}

// The master data file "1988" leaves the manufacturer empty even though systemKey names one. The
// flow 0.001 is in m³/s and printed in m³/h: 0.001 * 3600 = 3.60. walkMarker 2 doubles the pump
// and its connection material alike.
TEST_F(BomComponents, PumpOfTheMasterDataThenItsArticles) {
  record_.fileName = "1988";
  auto pump = make<Pumpe>(kTwPumpe, false, true);
  pump->systemKey = "Pumpen AG";
  pump->head = 2.5;
  pump->flow = 0.001;
  pump->anschluss[0].dn = pump->anschluss[1].dn = 25;
  pump->walkMarker = 2;
  StLList first, second;
  EXPECT_TRUE(pump->addBillOfMaterials(first, second, 1.0));
  ASSERT_EQ(first.GetSize(), 1u);
  const StLEntry& own = *first.GetAt(0);
  EXPECT_EQ(own.sortKey, "ZZ08025");
  EXPECT_EQ(own.manufacturer, "");
  EXPECT_FLOAT_EQ(own.quantity, 2);
  EXPECT_NE(own.text.find("\nFörderhöhe 2.50 m\nDurchfluss 3.60 m³/h\n"), std::string::npos) << own.text;
  EXPECT_EQ(numbers(second), (std::vector<std::string>{"TKTK_1"}));
  EXPECT_FLOAT_EQ(second.GetAt(0)->quantity, 2);
}

// The accessory comes before the valve and takes its quantity from #ZBM and its article number
// from #ZBN. It stays at 2 although walkMarker is 3; just the valve itself is multiplied. Its
// manufacturer is the record's fileName, "Katalog", not the catalogue's full name.
TEST_F(BomComponents, RiserValveAccessoriesAndValvePosition) {
  for (auto [key, value] : {std::pair{"#ZBM", "2"}, {"#ZBE", "Stck"}, {"#ZBN", "Z-1"}, {"#ZBT", "Halter"}})
    record_.addAttribute(key, value);
  record_.accessoryFlag = 1;
  auto valve = make<Strangventil>(kTwStrangventil, false, false);
  valve->valveSize.dn = 20;
  valve->walkMarker = 3;
  valve->data.series = "Serie S";
  valve->data.valve = "V 20";
  StLList first, second;
  EXPECT_TRUE(valve->addBillOfMaterials(first, second, 1.0));
  ASSERT_EQ(first.GetSize(), 2u);
  EXPECT_EQ(first.GetAt(0)->articleNumber, "Z-1");
  EXPECT_FLOAT_EQ(first.GetAt(0)->quantity, 2);
  EXPECT_EQ(first.GetAt(0)->manufacturer, "Katalog");
  EXPECT_EQ(first.GetAt(1)->text, "Serie S, V 20");
  EXPECT_FLOAT_EQ(first.GetAt(1)->quantity, 3);
  EXPECT_EQ(first.GetAt(1)->sortKey, "ZZ07020");
  // Series and valve name are still set, yet without master data neither the valve nor the
  // accessory is listed.
  valve->stammdaten = nullptr;
  StLList none, nothing;
  EXPECT_FALSE(valve->addBillOfMaterials(none, nothing, 1.0));
  EXPECT_EQ(none.GetSize() + nothing.GetSize(), 0u);
}

// Here the accessory quantity is multiplied: 1.5 times walkMarker 2 gives 3. An ordinary draw-off
// point lists its own position first and its articles in the second list; a flushing point puts
// its own article in the first list in place of that position.
TEST_F(BomComponents, DrawOffPointAccessoriesAndFlushingPointMaterial) {
  for (auto [key, value] :
       {std::pair{"#ZBM", "1.5"}, {"#ZBE", "Stck"}, {"#ZBN", "Z-2"}, {"#ZBT", "Eckventil"}})
    record_.addAttribute(key, value);
  record_.accessoryFlag = 1;
  struct Case {
    int16_t kind;
    std::vector<std::string> first, second;
  } cases[] = {
      {Verbraucher::kOrdinary, {"Z-2", "HA-1ZZ01"}, {"A107A1", "TKTK_1"}},
      {Verbraucher::kFlushingPoint, {"Z-2", "A107A1"}, {"TKTK_1"}},
  };
  for (const Case& c : cases) {
    auto point = make<Verbraucher>(kTwVerbraucher, true, true);
    point->kind = c.kind;
    point->walkMarker = 2;
    StLList first, second;
    EXPECT_TRUE(point->addBillOfMaterials(first, second, 1.0));
    std::vector<std::string> found = numbers(first);
    // The accessory is compared by its bare article number, so its sort key is left out of this
    // check.
    if (!found.empty()) found[0] = first.GetAt(0)->articleNumber;
    EXPECT_EQ(found, c.first) << c.kind;
    EXPECT_EQ(numbers(second), c.second) << c.kind;
    EXPECT_FLOAT_EQ(first.GetAt(0)->quantity, 3) << c.kind;
  }
  // A Dose gives no positions, even with both article sets filled.
  auto box = make<Dose>(kTwDose, true, true);
  StLList first, second;
  EXPECT_FALSE(box->addBillOfMaterials(first, second, 1.0));
  EXPECT_EQ(first.GetSize() + second.GetSize(), 0u);
}

// The flush plate of a WC (kind 1) is listed from manufacturer "QUIL" under its description, read from
// the module's data file; the configured record is current again afterwards.
TEST_F(BomComponents, FlushPlateIsListedFromItsManufacturerUnderItsDescription) {
  const int quil = MatCreateRecord("QUIL", "Quillon", nullptr);
  ASSERT_GE(quil, 0);
  MatSelectRecord("QUIL");
  // Both records get the same articles, so A1 is found in either and the manufacturer fields show
  // which one was read.
  ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Stueckliste.txt"), 1);
  MatSelectRecord("KATA");
  const std::string plateFile = getModulePaths().supportFolder + "Spuelplatte.txt";
  // The text covers a byte order mark, a comment line and CRLF line ends. The two #TXT lines must
  // come out as one description joined by a line break.
  ostest::Touch(plateFile,
                "\xEF\xBB\xBF; Spülplatte\r\n#ANR A1\r\n#TXT Spülplatte weiß\r\n#TXT 3 bis 9 l\r\n");
  struct Case {
    int16_t kind;
    bool file;
    std::vector<std::string> flushPlate;  // the positions before the base's or the accessories'
  } cases[] = {
      {Verbraucher::kFlushPlate, true, {"_VT 07A1_0", "A107A1"}},
      {Verbraucher::kFlushPlate, false, {}},
      {Verbraucher::kFlushingPoint, true, {}},
      {Verbraucher::kOrdinary, true, {}},
  };
  for (const Case& c : cases) {
    if (!c.file) std::remove(plateFile.c_str());
    auto point = make<Verbraucher>(kTwVerbraucher, true, true);
    point->kind = c.kind;
    point->walkMarker = 2;
    StLList first, second;
    // The plate's quantity is walkMarker 2 times factor 1.5, that is 3, while the pre-text line
    // with the description stays at 1.
    EXPECT_TRUE(point->addBillOfMaterials(first, second, 1.5));
    std::vector<std::string> found = numbers(first);
    // Compares the leading entries and leaves out those that follow. Were fewer listed than
    // expected, resize would fill up with empty strings and the comparison would fail.
    found.resize(c.flushPlate.size());
    EXPECT_EQ(found, c.flushPlate) << c.kind;
    if (!c.flushPlate.empty()) {
      EXPECT_EQ(first.GetAt(0)->text, "Spülplatte weiß\n3 bis 9 l");
      EXPECT_FLOAT_EQ(first.GetAt(0)->quantity, 1);
      EXPECT_FLOAT_EQ(first.GetAt(1)->quantity, 3);
      EXPECT_EQ(first.GetAt(1)->text, "Ventil DN 20");
      for (size_t i : {0, 1}) {
        EXPECT_EQ(first.GetAt(i)->manufacturer, "Quillon");
        EXPECT_EQ(first.GetAt(i)->manufacturerKey, "QUIL");
      }
    }
    // The base's position is read from the configured record again.
    EXPECT_EQ(bom::currentRecordTexts().id, "KATA") << c.kind;
  }
  // Without that manufacturer's record nothing is listed for it.
  ostest::Touch(plateFile, "#ANR A1\n#TXT Spülplatte\n");
  // Drops "QUIL" together with "KATA", so the catalogue has to be created and imported anew before
  // the next part is listed.
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("KATA", "Katalog GmbH", nullptr), 0);
  ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/Stueckliste.txt"), 1);
  auto point = make<Verbraucher>(kTwVerbraucher, false, false);
  point->kind = Verbraucher::kFlushPlate;
  StLList first, second;
  point->addBillOfMaterials(first, second, 1.0);
  for (size_t i = 0; i < first.GetSize(); ++i) EXPECT_NE(first.GetAt(i)->manufacturerKey, "QUIL");
  std::remove(plateFile.c_str());
}

// For both types the connection material follows the own article in the first list and the second
// list stays empty. The calls go through the base class pointer, so the virtual choice of the
// listing is covered too.
TEST_F(BomComponents, FittingAndVesselListBothSetsInTheirList) {
  auto fitting = make<Formstueck>(kTwFormstueck, true, true);
  fitting->materialKind = 1;
  auto vessel = make<Ausdehnungsgefaess>(kTwAusdehnungsgefaess, true, true);
  for (mvkNetBauteil* part : std::initializer_list<mvkNetBauteil*>{fitting.get(), vessel.get()}) {
    part->walkMarker = 2;
    StLList first, second;
    EXPECT_TRUE(part->addBillOfMaterials(first, second, 1.0)) << part->getType();
    EXPECT_EQ(numbers(first), (std::vector<std::string>{"A107A1", "TKTK"})) << part->getType();
    EXPECT_FLOAT_EQ(first.GetAt(1)->quantity, 2) << part->getType();
    EXPECT_EQ(second.GetSize(), 0u);
  }
  // The articles are still in the vessel's sets, but without a pipe system none of them may be
  // listed.
  vessel->pipeSystem = nullptr;
  StLList first, second;
  EXPECT_FALSE(vessel->addBillOfMaterials(first, second, 1.0));
  EXPECT_EQ(first.GetSize(), 0u);
}

TEST_F(BomComponents, CataloguePumpDescribedByItsData) {
  auto pump = make<Pumpe>(kTwPumpe, false, false);
  auto manufacturer = std::make_unique<mvkPumpenHersteller>();
  manufacturer->name = "Hersteller P";
  // Points into the tree owned by manufacturer. Moving the unique_ptr into the catalogue later
  // does not move the pump itself, so the pointer stays valid.
  mvkPumpe* chosen = manufacturer->addSerie("Serie S")->addPump();
  chosen->name = "P 25";
  chosen->orderNumber = "4711";
  chosen->dn = 25;
  chosen->pressureRating = 10;
  chosen->tempMin = 2;
  chosen->tempMax = 95;
  chosen->addCurve()->flows = "0;1";
  pump->catalogue.manufacturers.push_back(std::move(manufacturer));
  StLList first, second;
  EXPECT_TRUE(pump->addBillOfMaterials(first, second, 1.0));
  ASSERT_EQ(first.GetSize(), 1u);
  const StLEntry& own = *first.GetAt(0);
  EXPECT_EQ(own.text.rfind(
                "Zirkulations-Umwälzpumpe:\nSerie: Serie S\nTyp: P 25\nBestellnummer: 4711,\nDN 25, PN 10,\n"
                "Temperatur 2 ... 95 ",
                0),
            0u)
      << own.text;
  // For a pump from the catalogue the order number serves as both article number and sort key, in
  // place of the master data number "HA-1" and a ZZ08 code.
  EXPECT_EQ(own.articleNumber, "4711");
  EXPECT_EQ(own.sortKey, "4711");
  EXPECT_EQ(own.manufacturer, "Hersteller P");
  EXPECT_EQ(own.dimensionText, "DN 25");
  EXPECT_EQ(own.nominalSize, 25);
}

}  // namespace
