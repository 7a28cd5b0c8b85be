#include "PipeSystemRecord.h"

#include <vector>

namespace {

class ArticleSets : public PipeSystemRecord {
 public:
  // The consumer set loaded into a fresh set of that amount (items added by hand first).
  std::string Consumer(const char* consumerSet, int kind, int variant, int mode, float amount,
                       std::vector<const char*> sizes = {}, bool* result = nullptr) {
    CMatArtikelSet set;
    set.amount = amount;
    std::vector<MATHANDLE> handles;
    for (const char* size : sizes) handles.push_back(size ? H(size) : 0);
    bool loaded = pipe->LoadVerbraucherSet(&set, sizes.empty() ? nullptr : handles.data(), nullptr,
                                           consumerSet, kind, variant, mode);
    if (result) *result = loaded;
    return Describe(set);
  }
  // Items in order with their quantities.
  static void Add(CMatArtikelSet& set, std::initializer_list<const char*> articles) {
    for (const char* article : articles) set.AddArticle(7, H(article), 0);
  }
  static std::string Quantities(const CMatArtikelSet& set) {
    std::string out;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      out += Name(item->article) + " " + std::to_string(static_cast<int>(item->quantity)) + "; ";
    }
    return out;
  }
};

}  // namespace

TEST_F(ArticleSets, AnEmptyCellGivesFalseAndAnEmptySet) {
  struct Case {
    const char* consumerSet;
    int kind;
    int variant;
  };
  for (const Case& c : {Case{"WT", 0, 1}, Case{"WT", 2, 0}, Case{"WT", 5, 0}, Case{"WT", -1, 0},
                        Case{"WT", 0, -1}, Case{"gibtsnicht", 0, 0}, Case{"WT", 0, 9}}) {
    CMatArtikelSet set;
    set.AddArticle(2, H("ZUB"), 0)->flags = kSetItemByHand;
    EXPECT_FALSE(pipe->LoadVerbraucherSet(&set, nullptr, nullptr, c.consumerSet, c.kind, c.variant, 0))
        << c.consumerSet << " " << c.kind << " " << c.variant;
    EXPECT_EQ(Describe(set), c.kind < 0 || c.variant < 0 ? "ZUB 2 0x20000; " : "")
        << c.consumerSet << " " << c.kind << " " << c.variant;
  }
  // A system without consumer sets, and none at all.
  CRohrNetzSystem none("Rohrsys");
  none.Load(nullptr);
  CMatArtikelSet set;
  EXPECT_FALSE(none.LoadVerbraucherSet(&set, nullptr, nullptr, "WT", 0, 0, 0));
  CRohrNetzSystem wrongName("Anders");
  wrongName.Load(pex);
  EXPECT_FALSE(wrongName.LoadVerbraucherSet(&set, nullptr, nullptr, "WT", 0, 0, 0));
}

TEST_F(ArticleSets, AmountAndModeDecideWhatIsApplicable) {
  struct Case {
    float amount;
    int mode;
    const char* items;
  };
  // SET-WT-K: WS16 0x18, ROS, KAPPE3 0x40 (not at 3), STOP3 0x80 (only at 3), M2 0x400, M0 0xC00.
  const Case cases[] = {
      {1, 0, "WS16 1 0x18; ROS 2 0; KAPPE3 1 0x40; STOP3 1 0x1080; M2 1 0x1400; M0 1 0xc00; "},
      {3, 0, "WS16 1 0x18; ROS 2 0; KAPPE3 1 0x1040; STOP3 1 0x80; M2 1 0x1400; M0 1 0xc00; "},
      {1, 2, "WS16 1 0x18; ROS 2 0; KAPPE3 1 0x40; STOP3 1 0x1080; M2 1 0x400; M0 1 0x1c00; "},
      {3, 1, "WS16 1 0x18; ROS 2 0; KAPPE3 1 0x1040; STOP3 1 0x80; M2 1 0x1400; M0 1 0x1c00; "},
  };
  for (const Case& c : cases) {
    bool loaded = false;
    EXPECT_EQ(Consumer("WT", 0, 0, c.mode, c.amount, {}, &loaded), c.items) << c.amount << " " << c.mode;
    EXPECT_TRUE(loaded);
  }
}

TEST_F(ArticleSets, SizeDependentItemsTakeTheirRingVariant) {
  struct Case {
    const char* consumerSet;
    int variant;
    std::vector<const char*> sizes;  // a1, b1, a2, b2
    const char* items;
  };
  const Case cases[] = {
      // Two complete pairs split an item of two: one per pair, or one of two for the same variant.
      {"DU!Bad", 0, {"P16", "IG1/2", "P20", "IG3/4"}, "WS20x3/4 1 0x8; WS16 1 0x8; "},
      {"DU!Bad", 0, {"P16", "IG1/2", "P16", "AG1/2"}, "WS16 2 0x8; "},
      // One pair: the first size-dependent item by the pair.
      {"WT",
       0,
       {"P20", "IG1/2", nullptr, nullptr},
       "WS20 1 0x18; ROS 2 0; KAPPE3 1 0x40; STOP3 1 0x1080; "
       "M2 1 0x1400; M0 1 0xc00; "},
      // Without b1 by the size of a1.
      {"DU!Bad", 0, {"P20", nullptr, nullptr, nullptr}, "WS20 2 0x8; "},
      // Supply variant 4: the first by a1, every later one by b1.
      {"WT", 4, {"P20", "P16", nullptr, nullptr}, "WS20 1 0x8; EL16 1 0x8; "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Consumer(c.consumerSet, 0, c.variant, 0, 1, c.sizes), c.items)
        << c.consumerSet << " " << c.variant;
}

TEST_F(ArticleSets, LaterItemsTakeTheSecondPairAndMissingVariantsAreHidden) {
  // WT!Wand supply variant 1: WS16 0x8, WS16 0x28 (exact size only), EL16 0x8.
  CMatTableBody* definitions = Table("Rohrsys.ArtikelSetGruppen");
  const std::pair<const char*, uint32_t> rows[] = {{"WS16", 0x8}, {"WS16", 0x28}, {"EL16", 0x8}};
  int row = 0;
  for (auto [article, flags] : rows) {
    MatSetValueFloat(1, definitions, H("SET-NEU"), row, 0);
    MatSetValue(H(article), definitions, H("SET-NEU"), row, 1);
    MatSetValue(flags, definitions, H("SET-NEU"), row++, 2);
  }
  MatSetValue(H("SET-NEU"), Table("VerbraucherSets", pex), H("WT!Wand"), 0, 1);
  // The first by the pair (a1, b1), the later ones by (a2, b2) (the elbows have no second connection:
  // their start) ...
  EXPECT_EQ(Consumer("WT!Wand", 0, 1, 0, 1, {"P20", "IG1/2", "P20", "IG3/4"}),
            "WS20 1 0x8; WS20x3/4 1 0x28; EL16 1 0x8; ");
  // ... or by a2 alone; an exact size that is not there hides the item and clears its article.
  EXPECT_EQ(Consumer("WT!Wand", 0, 1, 0, 1, {"P20", "IG1/2", "P25", nullptr}),
            "WS20 1 0x8; - 1 0x1028; EL25 1 0x8; ");
}

TEST_F(ArticleSets, TheConnectionItemGivesThePairAndHandAddedItemsComeBack) {
  struct Case {
    const char* consumerSet;
    int variant;
    const char* pair;
  };
  // WS16 (P16, IG1/2) flagged 0x10; an item of one connection gives it twice.
  CMatTableBody* definitions = Table("Rohrsys.ArtikelSetGruppen");
  MatSetValueFloat(1, definitions, H("SET-EL"), 0, 0);
  MatSetValue(H("EL20"), definitions, H("SET-EL"), 0, 1);
  MatSetValue(uint32_t{0x10}, definitions, H("SET-EL"), 0, 2);
  MatSetValue(H("SET-EL"), Table("VerbraucherSets", pex), H("WT!Wand"), 0, 2);
  for (const Case& c : {Case{"WT", 2, "P16 IG1/2"}, Case{"WT!Wand", 2, "P20 P20"}, Case{"WC", 0, "- -"}}) {
    CMatArtikelSet set;
    set.AddArticle(2, H("ZUB"), 0)->flags = kSetItemByHand;
    set.AddArticle(1, H("ROS"), 0)->flags = kSetItemByHand;
    MATHANDLE pair[2] = {0, 0};
    ASSERT_TRUE(pipe->LoadVerbraucherSet(&set, nullptr, pair, c.consumerSet, 0, c.variant, 0));
    EXPECT_EQ(Name(pair[0]) + " " + Name(pair[1]), c.pair) << c.consumerSet;
    if (std::string(c.consumerSet) == "WT") {
      // Merged into the defined item where the database merges.
      EXPECT_EQ(Describe(set), "WS16 1 0x10; ROS 2 0; ZUB 2 0x20000; ");
      EXPECT_EQ(Name(set.setKey), "SET-WT-W");
      EXPECT_EQ(set.table, Table("Rohrsys.ArtikelSetGruppen"));
    }
  }
}

TEST_F(ArticleSets, ManifoldPartsFollowTheOutletCounts) {
  struct Case {
    std::initializer_list<const char*> items;
    int k1;
    int k2;
    const char* quantities;
    const char* connections;
  };
  const Case cases[] = {
      {{"GE3", "ER1", "KAP", "KH", "STB", "STR"},
       3,
       0,
       "GE3 1; ER1 0; KAP 0; KH 1; STB 3; STR 0; ",
       "P32 P20 P20 P20"},
      {{"GE3", "GE2", "ER2", "ER1", "KAP", "KH", "STB", "STR"},
       5,
       2,
       "GE3 1; GE2 1; ER2 1; ER1 0; KAP 0; KH 2; STB 5; STR 2; ",
       "P25 P16 P16 P16 P16 P16 P16 P16"},
      // No base element fits three outlets: extensions and a cap.
      {{"GE2", "ER1", "KAP", "KH"}, 3, 0, "GE2 0; ER1 3; KAP 1; KH 1; ", "- - - -"},
      {{"GE4", "ER4", "ER1", "KAP"}, 9, 4, "GE4 2; ER4 1; ER1 1; KAP 0; ", "- - - - - - - - - - - - - -"},
      // A body: to the start of its ring (the connections are those of the article it had), then on while
      // both sides stay within the counts.
      {{"VD-3-3", "ER2", "ER1", "KAP", "KH"},
       2,
       2,
       "VD-2-2 1; ER2 0; ER1 0; KAP 0; KH 2; ",
       "P32 P20 P20 P20 P20"},
      {{"VD-3-3", "ER2", "ER1", "KAP", "KH"},
       3,
       1,
       "VD-1-1 1; ER2 1; ER1 0; KAP 2; KH 2; ",
       "P32 P20 P20 P20 P20"},
      // Items of other types keep their quantities.
      {{"GE2", "ROS"}, 2, 0, "GE2 1; ROS 7; ", "P25 P16 P16"},
  };
  for (const Case& c : cases) {
    CMatArtikelSet set;
    Add(set, c.items);
    std::vector<MATHANDLE> connections(static_cast<size_t>(1 + c.k1 + c.k2) + 1, 0);
    connections.back() = 4711;  // must stay
    EXPECT_TRUE(pipe->UpdateManifoldSet(&set, connections.data(), c.k1, c.k2));
    EXPECT_EQ(Quantities(set), c.quantities) << c.k1 << " " << c.k2;
    std::string ends;
    for (size_t i = 0; i + 1 < connections.size(); ++i) ends += (i ? " " : "") + Name(connections[i]);
    EXPECT_EQ(ends, c.connections) << c.k1 << " " << c.k2;
    EXPECT_EQ(connections.back(), 4711u);
  }
}

TEST_F(ArticleSets, AnEmptyManifoldSetTakesItsAmountFromTheCounts) {
  struct Case {
    int k1;
    int k2;
    float amount;
  };
  for (const Case& c : {Case{2, 3, 2003}, Case{2, 0, 2}, Case{0, 4, 4}}) {
    CMatArtikelSet set;
    set.table = Table("Rohrsys.ArtikelSetGruppen");
    set.setKey = H("SET-WC-T");
    EXPECT_TRUE(pipe->UpdateManifoldSet(&set, nullptr, c.k1, c.k2));
    EXPECT_EQ(set.amount, c.amount) << c.k1 << " " << c.k2;
  }
  // Nothing to write when no main article was found; none past the counts.
  CMatArtikelSet parts;
  Add(parts, {"KH"});
  MATHANDLE one[2] = {0, 4711};
  EXPECT_TRUE(pipe->UpdateManifoldSet(&parts, one, 0, 0));
  EXPECT_EQ(Quantities(parts), "KH 0; ");
  EXPECT_EQ(one[1], 4711u);
  CMatArtikelSet body;
  Add(body, {"VD-3-3"});
  EXPECT_TRUE(pipe->UpdateManifoldSet(&body, one, 0, 0));
  EXPECT_EQ(Name(one[0]), "P32");
  EXPECT_EQ(one[1], 4711u);
  EXPECT_TRUE(pipe->UpdateManifoldSet(nullptr, one, 1, 1));
}

TEST_F(ArticleSets, AVariantManifoldTakesTheFirstCandidateThatReachesTheOutlets) {
  // The ring VA-A -> VA-B -> VA-C -> VA-D by sum key: VA-D 16 (two outlets), VA-A 32, VA-B 36, VA-C 40.
  struct Case {
    std::vector<const char*> wanted;  // outlets 1 to n
    const char* chosen;
    const char* connections;
  };
  const Case cases[] = {
      {{"P16", "P16"}, "VA-D", "P25 P16 P16"},
      {{"P16", "P16", "P16"}, "VA-A", "P25 P16 P16 P16"},
      {{"P20", "P16", "P16"}, "VA-B", "P25 P16 P20 P25"},  // smallest with smallest
      {{"P20", "P20", "P20"}, "VA-C", "P25 P20 P20 P20"},
      {{"P25", "P25", "P25"}, "VA-C", "P25 P20 P20 P20"},             // none reaches: the last
      {{"P16", "P16", "P16", "P16"}, "VA-C", "P25 P20 P20 P20 P16"},  // fewer outlets never fit
  };
  for (const Case& c : cases) {
    CMatArtikelSet one;
    one.AddArticle(1, H("VA-A"), 0);
    std::vector<MATHANDLE> connections{H("P25")};
    for (const char* outlet : c.wanted) connections.push_back(H(outlet));
    int n = static_cast<int>(c.wanted.size());
    EXPECT_TRUE(pipe->ChooseManifoldVariant(&one, nullptr, connections.data(), n, 0));
    EXPECT_EQ(Name(one.GetHead()->article), c.chosen) << c.wanted.size();
    std::string ends;
    for (MATHANDLE h : connections) ends += (ends.empty() ? "" : " ") + Name(h);
    EXPECT_EQ(ends, c.connections) << c.chosen;
  }

  // Through the manifold set: an extension gives the main article, the variant takes the outlets the
  // caller wants and gives its connections; nothing else changes.
  CMatArtikelSet set;
  Add(set, {"ER1", "VA-A", "KH"});
  MATHANDLE connections[4] = {H("P25"), H("P20"), H("P16"), H("P16")};
  EXPECT_TRUE(pipe->UpdateManifoldSet(&set, connections, 0, 3));
  EXPECT_EQ(Quantities(set), "ER1 3; VA-B 7; KH 0; ");
  EXPECT_EQ(Name(connections[0]) + " " + Name(connections[1]) + " " + Name(connections[2]) + " " +
                Name(connections[3]),
            "P25 P16 P20 P25");
}

TEST_F(ArticleSets, ManyConnectionsAndBrokenRingsStayWithinTheArrays) {
  // A variant of 20 outlets in a ring of two.
  CMatTableBody* ends = Table("Anschluesse");
  MatSetValue(H("P25"), ends, H("VA-X"), 0, 0);
  for (int i = 1; i <= 20; ++i) MatSetValue(H(i % 2 ? "P16" : "P20"), ends, H("VA-X"), i, 0);
  MatSetValue(H("VA-X"), Table("NextAnschluss"), H("VA-Y"), 0, 0);
  MatSetValue(H("VA-Y"), Table("NextAnschluss"), H("VA-X"), 0, 0);
  CMatArtikelSet one;
  one.AddArticle(1, H("VA-Y"), 0);
  std::vector<MATHANDLE> connections(16, H("P16"));
  connections.back() = 4711;
  EXPECT_TRUE(pipe->ChooseManifoldVariant(&one, nullptr, connections.data(), 14, 0));
  EXPECT_EQ(Name(one.GetHead()->article), "VA-X");
  EXPECT_EQ(Name(connections[14]), "P20");
  EXPECT_EQ(connections.back(), 4711u);

  // No successor: nothing changes.
  CMatArtikelSet lone;
  lone.AddArticle(1, H("GE2"), 0);
  EXPECT_TRUE(pipe->ChooseManifoldVariant(&lone, nullptr, connections.data(), 2, 0));
  EXPECT_EQ(Name(lone.GetHead()->article), "GE2");
  EXPECT_TRUE(pipe->ChooseManifoldVariant(&lone, nullptr, nullptr, 2, 0));
}

TEST_F(ArticleSets, AVariantSetTableSwitchesTheVariantAndKeepsItsQuantities) {
  // A set table whose column 3 holds variant numbers.
  CMatTableBody* variants = MatCreateTable(pex, "VarianteSets", MAT_STRUCT, 1);
  const uint32_t layout[] = {6,           MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT,
                             MAT_COL_INT, MAT_COL_INT,   MAT_COL_INT};
  MatSetStructDef(variants, layout);
  struct Case {
    std::initializer_list<const char*> items;
    const char* quantities;
    const char* connections;
  };
  const Case cases[] = {
      // A variant manifold is always chosen, whatever else the set holds.
      {{"VA-A", "GE3"}, "VA-B 7; GE3 7; ", "P25 P16 P20 P25 P16"},
      // Otherwise only the accessories follow; no side counts as having a base element.
      {{"GE3", "KAP", "KH", "STB"}, "GE3 7; KAP 1; KH 2; STB 3; ", "P32 P20 P20 P20 P20"},
  };
  for (const Case& c : cases) {
    CMatArtikelSet set;
    set.table = variants;
    Add(set, c.items);
    MATHANDLE connections[5] = {H("P25"), H("P20"), H("P16"), H("P16"), H("P16")};
    EXPECT_TRUE(pipe->UpdateManifoldSet(&set, connections, 3, 1));
    EXPECT_EQ(Quantities(set), c.quantities);
    std::string ends;
    for (MATHANDLE h : connections) ends += (ends.empty() ? "" : " ") + Name(h);
    EXPECT_EQ(ends, c.connections);
  }
}
