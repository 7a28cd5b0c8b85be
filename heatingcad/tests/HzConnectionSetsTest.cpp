/*
 * Tests how the article set that connects a radiator is loaded, fitted to the pipe sizes and
 * searched for its connection fitting, and how a tee with four connections is chosen. The material
 * data is one text, imported by the fixture, from which the pipe system "PX" is loaded; "QX" has
 * neither consumer sets nor tees and serves for the empty answers. Names become handles before
 * each call and are turned back into names for the comparison, so the expected values can be read
 * against that text.
 */
#include "HzConnectionSets.h"
#include "HzMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A pipe system "Mat"/"PX": the rings V and W of sizes 15, 18, 22, 28 (the size of their first
// connection), the chain O15 -> O18 that ends, the keys D20 and D35 of no article, and the connection
// fittings B1 (elbow), R1 ("R") and T1 (tee, connections D15, D18, D22).
constexpr char kHzSetSystem[] =
    "\xEF\xBB\xBF[MMD1]\n"
    "[MMTB]\n(*Dimensionen*)(**)I,1\n(*D15*) 15\n(*D18*) 18\n(*D20*) 20\n(*D22*) 22\n(*D28*) 28\n(*D35*) 35\n"
    "(*O15*) 15\n(*O18*) 18\n(*E15*) 15\n(*F15*) 15\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschluesse*)(**)S,1\nStrucDef=1,H\n"
    "(*V15*) {\n (*D15*)\n}\n(*V18*) {\n (*D18*)\n}\n(*V22*) {\n (*D22*)\n}\n(*V28*) {\n (*D28*)\n}\n"
    "(*W15*) {\n (*D15*)\n}\n(*W18*) {\n (*D18*)\n}\n(*W22*) {\n (*D22*)\n}\n(*W28*) {\n (*D28*)\n}\n"
    "(*T1*) {\n (*D15*)\n (*D18*)\n (*D22*)\n}\n(*B1*) {\n (*D15*)\n (*D18*)\n}\n"
    "(*K1*) {\n (*D22*)\n (*D22*)\n (*D15*)\n}\n(*K2*) {\n (*D28*)\n (*D28*)\n (*D22*)\n}\n[Ende_MMTB]\n"
    "[MMTB]\n(*Anschlusstypen*)(**)S,1\nStrucDef=1,H\n(*D15*)[1] (*D15*)\n(*E15*)[1] (*D15*)\n"
    "(*D22*)[1] (*D22*)\n(*D28*)[1] (*D28*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*NextAnschluss*)(**)H,1\n(*V15*) (*V18*)\n(*V18*) (*V22*)\n(*V22*) (*V28*)\n(*V28*) (*V15*)\n"
    "(*W15*) (*W18*)\n(*W18*) (*W22*)\n(*W22*) (*W28*)\n(*W28*) (*W15*)\n(*O15*) (*O18*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Bauteiltypen*)(**)H,1\n(*B1*) (*ANBINDE_FORMSTUECK_B*)\n(*R1*) (*ANBINDE_FORMSTUECK_R*)\n"
    "(*T1*) (*ANBINDE_FORMSTUECK_T*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*Mat*)(**)V,1\n"
    "[MMTB]\n(*ArtikelSetGruppen*)(*Mat*)S,1\nStrucDef=3,F,H,I\n(*SET-A*) {\n 1 (*V15*) 0x8\n 1 (*B1*) "
    "0x10\n}\n"
    "[Ende_MMTB]\n"
    "[MMTB]\n(*Systeme*)(*Mat*)V,1\nDefaultitem(*PX*)\n(*PX*)\n(*QX*)\n"
    "[MMTB]\n(*PX*)(*Systeme*)V,1\n"
    "[MMTB]\n(*VerbraucherSets*)(*PX*)S,1\nStrucDef=2,H,H\n(*SHKO*) {\n (*SET-A*) (**)\n (**) (*SET-A*)\n}\n"
    "[Ende_MMTB]\n"
    "[MMTB]\n(*DoppelAbzweig*)(*PX*)I,1\n(*K1*) 0\n(*K2*) 0\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n"
    "[MMTB]\n(*QX*)(*Systeme*)V,1\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n";

class HzConnectionSets : public HzMaterialWorld {
 protected:
  // The articles must be imported before the system that refers to them can be loaded.
  CRohrNetzSystem& pipeSystem() {
    importArticles(kHzSetSystem);
    return loadPipeSystem("Mat.Systeme.PX");
  }
  static MATHANDLE handle(const char* name) { return MatStringToHandle(name); }
  static void add(CMatArtikelSet& set, const char* article, uint32_t flags) {
    set.AddArticle(1, handle(article), flags);
  }
  // "article quantity" of each item, "-" behind an inactive one.
  static std::vector<std::string> items(CMatArtikelSet& set) {
    // An item switched off stays in the set and is only flagged, so it is listed with a mark
    // instead of being left out.
    std::vector<std::string> shown;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      shown.push_back(hzMatName(item->article) + " " + std::to_string(static_cast<int>(item->quantity)) +
                      (item->flags & kSetItemNotApplicable ? "-" : ""));
    }
    return shown;
  }
};

// A size-dependent item moves along its ring until the size is enough. For D20, V15 passes V18 (18
// is too small) and stops at V22. With D15 and D35 the larger, 35, counts; no member reaches it,
// so the largest, V28, is taken. An item that must match exactly gets quantity 0 when it does not,
// as 22 is not 20, while W22 keeps its 1.
TEST_F(HzConnectionSets, SizeItemsFollowTheirRingToTheRequiredSizeAndTheSetQuantity) {
  CRohrNetzSystem& system = pipeSystem();
  const struct {
    const char *key1, *key2;
    std::vector<std::string> items;
  } cases[] = {
      {"D20", nullptr, {"V22 0", "W22 1", "O15 1", "D15 1", "D18 1-", "D22 1-", "D28 1-", "D35 1"}},
      {"D15", "D35", {"V28 0", "W28 1", "O15 1", "D15 1", "D18 1-", "D22 1-", "D28 1-", "D35 1"}},
  };
  for (const auto& c : cases) {
    matdb::ArtikelSet set;
    add(*set, "V15", kSetItemSizeDependent | kSetItemExactSize);
    add(*set, "W15", kSetItemSizeDependent);
    add(*set, "O15", kSetItemSizeDependent);  // its chain ends: left alone
    // Items of the set quantities (here 2), the keys standing in for articles.
    add(*set, "D15", kSetItemMode1 | kSetItemNotApplicable);
    add(*set, "D18", kSetItemMode2);
    add(*set, "D22", kSetItemModeBits);
    add(*set, "D28", kSetItemOnlyAtAmount3);
    add(*set, "D35", kSetItemNotAtAmount3 | kSetItemNotApplicable);
    set->amount = 2;
    // A second key of 0 means that the first alone sets the size.
    heating::hzAdaptConnectionSet(system, *set, handle(c.key1), c.key2 ? handle(c.key2) : 0);
    EXPECT_EQ(items(*set), c.items) << c.key1;
  }
}

TEST_F(HzConnectionSets, TheFirstActiveConnectionFittingDecides) {
  CRohrNetzSystem& system = pipeSystem();
  // Values unlike the expected handles, so a pair the function left alone can be told from one it
  // wrote or cleared.
  const MATHANDLE keep[2] = {7, 8};
  const struct {
    std::vector<std::pair<const char*, uint32_t>> items;
    // With tee set, the pair is the first and third connection of the tee: T1 has D15, D18 and D22
    // and gives D15 and D22. Without it, the elbow B1 gives its two, D15 and D18. An elbow where a
    // tee is wanted, or the "R" fitting, is found but leaves the pair as it was.
    bool tee, found;
    MATHANDLE pair[2];
  } cases[] = {
      {{{"T1", kSetItemGivesConnections | kSetItemNotApplicable}, {"R1", kSetItemGivesConnections}},
       false,
       true,
       {keep[0], keep[1]}},
      {{{"B1", 0}, {"T1", kSetItemGivesConnections}}, true, true, {handle("D15"), handle("D22")}},
      {{{"B1", kSetItemGivesConnections}}, false, true, {handle("D15"), handle("D18")}},
      {{{"B1", kSetItemGivesConnections}}, true, true, {keep[0], keep[1]}},
      {{{"T1", 0}}, false, false, {0, 0}},
  };
  for (const auto& c : cases) {
    matdb::ArtikelSet set;
    for (const auto& [article, flags] : c.items) add(*set, article, flags);
    // Starts from the marker values for each case. If no active item carries the gives-connections
    // flag, as with T1 and flags 0, the function returns false and sets both entries to 0.
    MATHANDLE pair[2] = {keep[0], keep[1]};
    EXPECT_EQ(heating::hzFindConnectionFitting(system, *set, pair, c.tee), c.found);
    EXPECT_EQ(pair[0], c.pair[0]);
    EXPECT_EQ(pair[1], c.pair[1]);
  }
  // The search by kind ignores the gives-connections flag but respects the switched-off one: B1
  // and T1 are found with flags 0, while R1 is passed over and its kind yields 0.
  matdb::ArtikelSet set;
  add(*set, "R1", kSetItemNotApplicable);
  add(*set, "B1", 0);
  add(*set, "T1", 0);
  EXPECT_EQ(heating::hzFindFittingOfKind(system, *set, 0), handle("B1"));
  EXPECT_EQ(heating::hzFindFittingOfKind(system, *set, 1), 0u);
  EXPECT_EQ(heating::hzFindFittingOfKind(system, *set, 2), handle("T1"));
}

// R and C pick row and column in the consumer set. "SHKO" holds SET-A at row 0, column 0 and at
// row 1, column 1, so R00 with C01 meets an empty place and loads nothing. A column of −1, a
// system without consumer sets and an empty identifier fail as well.
TEST_F(HzConnectionSets, AStoredIdentifierLoadsItsSetOrNothing) {
  importArticles(kHzSetSystem);
  const struct {
    const char* identifier;
    bool loaded;
  } cases[] = {
      {"Mat.Systeme.PX#SHKO#R00#C00#Unten", true},
      {"Mat.Systeme.PX#SHKO#R01#C01#Unten#AR", true},
      {"Mat.Systeme.PX#SHKO#R00#C01#Unten", false},  // no set for that row and kind
      {"Mat.Systeme.PX#SHKO#R00#C-1#Unten", false},
      {"Mat.Systeme.QX#SHKO#R00#C00#Unten", false},
      {"", false},
  };
  for (const auto& c : cases) {
    matdb::ArtikelSet set;
    EXPECT_EQ(heating::hzApplySetIdentifier("Mat", c.identifier, *set), c.loaded) << c.identifier;
    if (c.loaded) {
      EXPECT_EQ(items(*set), (std::vector<std::string>{"V15 1", "B1 1"})) << c.identifier;
    }
  }
  CRohrNetzSystem::Release(nullptr);
}

// Four keys are reduced to the three a tee needs: the first, the third, and the larger of the
// second and fourth. The answer K1 has D22, D22 and D15, so both side places come back as D15,
// whatever key of that size was asked for.
TEST_F(HzConnectionSets, TheTeeOfFourConnectionsFitsTheRequiredThree) {
  CRohrNetzSystem& system = pipeSystem();
  const auto choose = [&](std::initializer_list<const char*> names, std::vector<std::string> expected) {
    // The array starts without values, yet the refused case expects cleared names, so the function
    // must write all four entries even when it returns 0.
    MATHANDLE keys[4], out[4], article = 0;
    size_t i = 0;
    for (const char* name : names) keys[i++] = handle(name);
    const int result = heating::hzChooseTeeFitting(system, keys, 0, article, out);
    std::vector<std::string> shown{std::to_string(result), hzMatName(article)};
    for (MATHANDLE key : out) shown.push_back(hzMatName(key));
    EXPECT_EQ(shown, expected);
  };
  choose({"D22", "F15", "D22", "E15"}, {"-1", "K1", "D22", "D15", "D22", "D15"});
  // The answer is stored under the three required keys, which shows which of the equal pair was
  // used.
  EXPECT_EQ(system.crossAnswers.count({handle("D22"), handle("D22"), handle("E15"), 0}), 1u)
      << "equal second and fourth: the fourth is required";
  choose({"D22", "D35", "D22", "D15"},
         {"-1", "K1", "D22", "D15", "D22", "D15"});  // none reaches 35: the first
  choose({"D22", "D15", "D22", ""}, {"0", "-", "-", "-", "-", "-"});

  CRohrNetzSystem& empty = loadPipeSystem("Mat.Systeme.QX");
  MATHANDLE keys[4] = {handle("D22"), handle("D15"), handle("D22"), handle("D15")}, out[4], article = 0;
  EXPECT_EQ(heating::hzChooseTeeFitting(empty, keys, 0, article, out), 0);
  // A search without result is remembered too, as an entry without a value, and the repeated call
  // again gives 0.
  ASSERT_EQ(empty.crossAnswers.size(), 1u);
  EXPECT_FALSE(empty.crossAnswers.begin()->second.has_value());
  EXPECT_EQ(heating::hzChooseTeeFitting(empty, keys, 0, article, out), 0);
}

// Row and kind are the numbers behind R and C, and the kind may be negative. The optional ending
// gives the variant: none is 0, AL is 1 and AR is 2. An empty text yields zeros instead of an
// error.
TEST(HzSetIdentifier, FieldsRowKindAndSide) {
  const struct {
    const char* text;
    int row, kind, variant;
  } cases[] = {
      {"Mat.Systeme.PX#SHKO#R03#C12#Unten", 3, 12, 0},
      {"Mat.Systeme.PX#V-Set#R00#C7#Unten#AL", 0, 7, 1},
      {"Mat.Systeme.PX#V-Set#R01#C-1#Unten#AR", 1, -1, 2},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const heating::HzSetIdentifier split = heating::hzSplitSetIdentifier(c.text);
    EXPECT_EQ(split.row, c.row) << c.text;
    EXPECT_EQ(split.kind, c.kind) << c.text;
    EXPECT_EQ(split.variant, c.variant) << c.text;
  }
  EXPECT_EQ(heating::hzSplitSetIdentifier(cases[0].text).consumerSet, "SHKO");
  EXPECT_EQ(heating::hzSplitSetIdentifier(cases[0].text).position, "Unten");
}

}  // namespace
