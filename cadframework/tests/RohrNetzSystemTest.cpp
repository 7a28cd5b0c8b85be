#include "PipeSystemRecord.h"

#include <vector>

namespace {

using Fittings = PipeSystemRecord;

std::vector<std::string> articlesOf(const std::vector<std::unique_ptr<mmdTStueck>>& list) {
  std::vector<std::string> names;
  for (const auto& tee : list) names.push_back(PipeSystemRecord::Name(tee->article));
  return names;
}

// A void table below the parent holding the keys.
CMatTableBody* voidTable(CMatTableBody* parent, const char* name, std::initializer_list<const char*> keys) {
  CMatTableBody* table = MatCreateTable(parent, name, MAT_VOID, 1);
  for (const char* key : keys) MatAddKey(table, PipeSystemRecord::H(key));
  return table;
}

// Rows of a one-column handle struct table.
void handleRows(CMatTableBody* table, const char* key, std::initializer_list<const char*> values) {
  int row = 0;
  for (const char* value : values)
    MatSetValue(PipeSystemRecord::H(value), table, PipeSystemRecord::H(key), row++, 0);
}

}  // namespace

TEST_F(Fittings, TeesSortBySizesWithInchThreadsTimesAThousand) {
  EXPECT_EQ(articlesOf(pipe->GetTees(kAngleTee)),
            (std::vector<std::string>{"T16", "T20-16-20", "T20", "T25", "T32-20-25", "T32", "TZ"}));
  const mmdTStueck& inch = *pipe->GetTees(kAngleTee).back();
  EXPECT_EQ(std::vector<int32_t>(inch.sizes, inch.sizes + 3), (std::vector<int32_t>{15000, 15000, 15000}));
  EXPECT_EQ(articlesOf(pipe->GetTees(kAngle45)), std::vector<std::string>{"A45-25"});
  EXPECT_TRUE(pipe->GetTees(kAngle30).empty());
  // Any other angle kind reads the tees.
  EXPECT_EQ(&pipe->GetTees(9), &pipe->GetTees(kAngleTee));

  // Two inches of 50: 50000 x 65536 passes 2^31, the key wraps below zero and the tee sorts first.
  MatSetValue(static_cast<int32_t>(50), Table("Dimensionen"), H("IG2"), 0, 0);
  MatAddKey(Table("Zollanschluesse"), H("IG2"));
  handleRows(Table("Anschluesse"), "TZ2", {"IG2", "IG2", "IG2"});
  MatAddKey(Table("T-Stueck", pex), H("TZ2"));
  pipe->Load(pex);
  EXPECT_EQ(articlesOf(pipe->GetTees(kAngleTee)).front(), "TZ2");
}

TEST_F(Fittings, CompatibilityReadsBothRowsAndTheSystemsOwnTable) {
  struct Case {
    const char* a;
    const char* b;
    bool compatible;
  };
  const Case topLevel[] = {{"P16", "P16", true},  {"AG1/2", "IG1/2", true},  {"IG1/2", "AG1/2", true},
                           {"P16", "P20", false}, {"IG1/2", "IG3/4", false}, {"P16", "nix", false}};
  for (const Case& c : topLevel)
    EXPECT_EQ(pipe->IsCompatible(H(c.a), H(c.b)), c.compatible) << c.a << " " << c.b;
  EXPECT_FALSE(pipe->IsCompatible(0, H("P16")));
  EXPECT_FALSE(pipe->IsCompatible(H("P16"), 0));

  // The system's table replaces the top-level one.
  CMatTableBody* own = MatCreateTable(pex, "Anschlusstypen", MAT_STRUCT, 1);
  const uint32_t oneHandle[] = {1, MAT_COL_HANDLE};
  MatSetStructDef(own, oneHandle);
  handleRows(own, "P16", {"P20"});
  pipe->Load(pex);
  EXPECT_TRUE(pipe->IsCompatible(H("P20"), H("P16")));
  EXPECT_FALSE(pipe->IsCompatible(H("P16"), H("P16")));
}

TEST_F(Fittings, RingVariantBySize) {
  struct Case {
    const char* start;
    const char* reference;
    bool exactOnly;
    const char* expected;
  };
  const Case cases[] = {
      {"WS16", "P20", false, "WS20"},    // first exact size (sizes of the first connection)
      {"WS16", "P16", false, "WS16"},    // the start is processed last
      {"WS16", "P18", false, "WS20"},    // the smallest above, first on ties
      {"WS16", "P18", true, "-"},        // no exact size
      {"WS16", "P25", false, "WS20"},    // all below: the largest, first on ties
      {"WS16", "P25", true, "-"},        //
      {"EL16", "P25", false, "EL25"},    //
      {"WS16", "nix", false, "-"},       // a reference without size
      {"AG1/2", "P32", false, "AG1/2"},  // a broken ring gives the start
      {"ohne", "P16", false, "ohne"},    // no ring at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(pipe->FindRingVariantBySize(H(c.start), H(c.reference), c.exactOnly)), c.expected)
        << c.start << " " << c.reference << " " << c.exactOnly;
}

TEST_F(Fittings, RingWalksStopAfter334Handles) {
  // N0 -> N1 -> ... -> N399 -> N0, all of size 10 except N334 (98) and N335 (99).
  CMatTableBody* next = Table("NextAnschluss");
  CMatTableBody* sizes = Table("Dimensionen");
  for (int i = 0; i < 400; ++i) {
    std::string name = "N" + std::to_string(i), following = "N" + std::to_string((i + 1) % 400);
    MatSetValue(H(following.c_str()), next, H(name.c_str()), 0, 0);
    MatSetValue(static_cast<int32_t>(i == 334 ? 98 : i == 335 ? 99 : 10), sizes, H(name.c_str()), 0, 0);
  }
  MatSetValue(static_cast<int32_t>(99), sizes, H("W99"), 0, 0);
  // The 334th handle is looked at, the 335th never: no exact hit, N334 is the largest.
  EXPECT_EQ(Name(pipe->FindRingVariantBySize(H("N0"), H("W99"), false)), "N334");
  EXPECT_EQ(pipe->FindRingVariantBySize(H("N0"), H("W99"), true), 0u);
  // A walk that runs into a loop behind its start ends all the same.
  MatSetValue(H("N1"), next, H("N2"), 0, 0);
  EXPECT_EQ(Name(pipe->FindRingVariantBySize(H("N0"), H("W99"), false)), "N1");
  EXPECT_EQ(Name(pipe->FindRingVariantForPair(H("N0"), H("P16"), H("P16"), false)), "N0");
}

TEST_F(Fittings, RingVariantForAPair) {
  struct Case {
    const char* a;
    const char* b;
    bool exactOnly;
    const char* expected;
  };
  const Case cases[] = {
      {"P20", "IG3/4", false, "WS20x3/4"},  // compatible on both sides
      {"P16", "AG1/2", false, "WS16"},      // the start itself, last
      {"P18", "IG1/2", false, "WS20"},      // the smallest excess: 2 against 7
      {"P18", "IG1/2", true, "-"},          //
      {"P32", "IG1", false, "WS16"},        // nothing large enough: the start
      {"P32", "IG1", true, "-"},            //
      {"nix", "IG1", false, "-"},           // a size missing
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(pipe->FindRingVariantForPair(H("WS16"), H(c.a), H(c.b), c.exactOnly)), c.expected)
        << c.a << " " << c.b << " " << c.exactOnly;
}

TEST_F(Fittings, ArticlesBySizeAndForTwoConnections) {
  CMatTableBody* reducers = Table("ReduzierungenUebergaenge", pex);
  struct BySize {
    int32_t size;
    const char* expected;
  };
  for (const BySize& c :
       {BySize{25, "R25-20"}, BySize{22, "R25-20"}, BySize{17, "R18-16"}, BySize{40, "-"}}) {
    MATHANDLE article = 0;
    EXPECT_EQ(pipe->FindArticleBySize(article, reducers, c.size), c.expected[0] != '-') << c.size;
    EXPECT_EQ(Name(article), c.expected) << c.size;
  }

  struct ForPair {
    const char* a;
    const char* b;
    bool exactOnly;
    const char* expected;
    const char* pair;  // the caller's pair afterwards
    const char* ends;  // the article's connections
  };
  const ForPair cases[] = {
      {"P16", "P20", false, "R20-16", "P20 P16", "P20 P16"},  // swapped: the larger size first
      {"P20", "P16", true, "R20-16", "P20 P16", "P20 P16"},
      // No exact article: the smallest excess whose ends reduce to the pair (R25-18, then R18-16).
      {"P25", "P16", false, "R25-18", "P25 P16", "P25 P18"},
      {"P25", "P16", true, "-", "P25 P16", "- -"},
      {"P16", "nix", false, "-", "P16 nix", "- -"},
  };
  for (const ForPair& c : cases) {
    MATHANDLE pair[2] = {H(c.a), H(c.b)}, ends[2] = {0, 0}, article = 0;
    EXPECT_EQ(pipe->FindArticleForConnections(article, reducers, pair, ends, c.exactOnly, false),
              c.expected[0] != '-');
    EXPECT_EQ(Name(article), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(Name(pair[0]) + " " + Name(pair[1]), c.pair) << c.a << " " << c.b;
    EXPECT_EQ(Name(ends[0]) + " " + Name(ends[1]), c.ends) << c.a << " " << c.b;
  }
}

TEST_F(Fittings, ReducersOnePairOrAGreedyChain) {
  struct Case {
    const char* a;
    const char* b;
    bool found;
    const char* added;
  };
  const Case cases[] = {
      {"P16", "P16", true, ""},                                      // compatible: none needed
      {"P16", "P20", true, "R20-16 1 0; "},                          // one reducer, either order
      {"P25", "P16", true, "R25-20 1 0; R20-16 1 0; "},              // a pair, before the greedy chain
      {"P32", "P16", true, "R32-25 1 0; R25-18 1 0; R18-16 1 0; "},  // greedy: nearest size, then exact
      {"P16", "IG1/2", false, ""},                                   //
      {"P16", "nix", false, ""},                                     //
  };
  for (const Case& c : cases) {
    CMatArtikelSet set;
    EXPECT_EQ(pipe->FindReducers(&set, H(c.a), H(c.b), 0, false), c.found) << c.a << " " << c.b;
    EXPECT_EQ(Describe(set), c.added) << c.a << " " << c.b;
    EXPECT_EQ(pipe->FindReducers(nullptr, H(c.a), H(c.b), 0, false), c.found) << c.a << " " << c.b;
  }
  // No eccentric reducers in this system.
  EXPECT_FALSE(pipe->FindReducers(nullptr, H("P20"), H("P16"), 0, true));
  EXPECT_FALSE(pipe->FindReducers(nullptr, 0, H("P16"), 0, false));
}

TEST_F(Fittings, AChainOfElevenReducersAtMost) {
  // S1 ... S13 of sizes 1 to 13; the eccentric reducers join each to the next.
  CMatTableBody* eccentric = MatCreateTable(pex, "ReduzierungenExzentrisch", MAT_VOID, 1);
  for (int i = 1; i <= 13; ++i) {
    std::string s = "S" + std::to_string(i);
    MatSetValue(static_cast<int32_t>(i), Table("Dimensionen"), H(s.c_str()), 0, 0);
    handleRows(Table("Anschlusstypen"), s.c_str(), {s.c_str()});
    if (i == 1) continue;
    std::string reducer = "RS" + std::to_string(i), smaller = "S" + std::to_string(i - 1);
    handleRows(Table("Anschluesse"), reducer.c_str(), {s.c_str(), smaller.c_str()});
    MatAddKey(eccentric, H(reducer.c_str()));
  }
  pipe->Load(pex);
  CMatArtikelSet set;
  set.AddArticle(1, H("vorher"), 0);
  EXPECT_FALSE(pipe->FindReducers(&set, H("S13"), H("S1"), 0, true));
  EXPECT_EQ(Describe(set), "vorher 1 0; ");
  EXPECT_TRUE(pipe->FindReducers(&set, H("S12"), H("S1"), 0, true));
  EXPECT_EQ(set.GetCount(), 12u);
  EXPECT_EQ(Name(set.GetHead()->article), "vorher");
  EXPECT_FALSE(pipe->FindReducers(nullptr, H("S12"), H("S1"), 0, false));
}

TEST_F(Fittings, TeeDetermination) {
  struct Case {
    bool branchFirst;
    const char* first;
    const char* second;
    const char* third;
    int result;
    const char* article;
    const char* out;
  };
  const Case cases[] = {
      // Exact hits: with the branch first the tee's columns 1, 0, 2 (1, 2, 0 when the passages swap).
      {true, "P20", "P32", "P25", 1, "T32-20-25", "P20 P32 P25"},
      {true, "P20", "P25", "P32", 1, "T32-20-25", "P20 P25 P32"},
      // Branch last: columns 0, 2, 1; passages of equal size swap (2, 0, 1).
      {false, "P32", "P25", "P20", 1, "T32-20-25", "P32 P25 P20"},
      {false, "P20", "P20", "P16", 1, "T20-16-20", "P20 P20 P16"},
      {false, "P16", "P16", "P16", 1, "T16", "P16 P16 P16"},
      // Inch threads compare in thousandths: only the inch tee is large enough.
      {false, "IG1/2", "IG1/2", "IG1/2", 1, "TZ", "IG1/2 IG1/2 IG1/2"},
      // No exact tee: the smallest excess among those joined by reducers.
      {false, "P25", "P25", "P16", -1, "T25", "P25 P25 P25"},
      // Nothing large enough.
      {false, "IG1", "IG1", "IG1", 0, "-", "- - -"},
      {false, "P16", "P16", "0", 0, "-", "- - -"},
  };
  for (const Case& c : cases) {
    MATHANDLE out[3] = {1, 1, 1}, article = 1;
    auto h = [](const char* name) { return std::string(name) == "0" ? 0 : H(name); };
    EXPECT_EQ(pipe->FindTee(article, c.branchFirst, h(c.first), h(c.second), h(c.third), out), c.result)
        << c.first << " " << c.second << " " << c.third;
    EXPECT_EQ(Name(article), c.article) << c.first << " " << c.second << " " << c.third;
    EXPECT_EQ(Name(out[0]) + " " + Name(out[1]) + " " + Name(out[2]), c.out)
        << c.first << " " << c.second << " " << c.third;
  }
}

TEST_F(Fittings, ATeeWithASmallBranchIsNoCandidate) {
  // P20x is as large as 25 and takes P20.
  MatSetValue(static_cast<int32_t>(25), Table("Dimensionen"), H("P20x"), 0, 0);
  handleRows(Table("Anschlusstypen"), "P20x", {"P20x", "P20"});
  CMatTableBody* only = MatCreateTable(Table("Rohrsys.Systeme"), "NUR-T20", MAT_VOID, 1);
  voidTable(only, "T-Stueck", {"T20"});
  CRohrNetzSystem system("Rohrsys");
  system.Load(only);
  MATHANDLE out[3], article = 0;
  EXPECT_EQ(system.FindTee(article, false, H("P20"), H("P20"), H("P20x"), out), 0);
  EXPECT_EQ(system.FindTee(article, false, H("P20"), H("P20"), H("P20"), out), 1);
  EXPECT_EQ(Name(article), "T20");
}

TEST_F(Fittings, PlainTeesComeFromTheCaches) {
  MATHANDLE out[3], article = 0;
  // Answered once, a plain tee stays the answer even when the table changes.
  EXPECT_EQ(pipe->FindTee(article, false, H("P20"), H("P20"), H("P20"), out), 1);
  EXPECT_EQ(Name(article), "T20");
  MatDeleteKey(Table("T-Stueck", pex), H("T20"));
  MatAddKey(Table("T-Stueck", pex), H("TZ1"));
  handleRows(Table("Anschluesse"), "TZ1", {"IG1", "IG1", "IG1"});
  pipe->Load(pex);
  EXPECT_EQ(pipe->FindTee(article, false, H("P20"), H("P20"), H("P20"), out), 1);
  EXPECT_EQ(Name(article), "T20");
  EXPECT_EQ(Name(out[2]), "P20");
  // An angled request is searched every time.
  pipe->SetAngleKind(kAngle45);
  EXPECT_EQ(pipe->FindTee(article, false, H("P20"), H("P20"), H("P20"), out), -1);
  EXPECT_EQ(Name(article), "A45-25");
}

TEST_F(Fittings, AFailedRequestFailsAgainOnlyForItsAngleKind) {
  MATHANDLE out[3], article = 0;
  // A 45° branch for 32 does not exist; the tee of the same connections does.
  pipe->SetAngleKind(kAngle45);
  EXPECT_EQ(pipe->FindTee(article, false, H("P32"), H("P32"), H("P32"), out), 0);
  pipe->SetAngleKind(kAngleTee);
  EXPECT_EQ(pipe->FindTee(article, false, H("P32"), H("P32"), H("P32"), out), 1);
  EXPECT_EQ(Name(article), "T32");

  // A plain tee that failed fails again from the cache, even after a tee came in.
  EXPECT_EQ(pipe->FindTee(article, false, H("IG1"), H("IG1"), H("IG1"), out), 0);
  MatAddKey(Table("T-Stueck", pex), H("TZ1"));
  handleRows(Table("Anschluesse"), "TZ1", {"IG1", "IG1", "IG1"});
  pipe->Load(pex);
  EXPECT_EQ(pipe->FindTee(article, false, H("IG1"), H("IG1"), H("IG1"), out), 0);
  CRohrNetzSystem fresh("Rohrsys");
  fresh.Load(pex);
  EXPECT_EQ(fresh.FindTee(article, false, H("IG1"), H("IG1"), H("IG1"), out), 1);
}

TEST_F(Fittings, ZetaValuesUnderTheirTextKeys) {
  const mmdZetaAbzweig* plain = pipe->AddZetaAbzweig(H("P20"), H("P20"), H("P16"), H("T20"), 7, 8, false);
  const mmdZetaAbzweig* variant = pipe->AddZetaAbzweig(H("P20"), H("P20"), H("P16"), H("T20"), 0, 0, true);
  const mmdZetaAbzweig* missing = pipe->AddZetaAbzweig(H("P16"), H("P16"), H("P16"), H("T16"), 0, 0, false);
  EXPECT_EQ(std::vector<float>(plain->values, plain->values + 6),
            (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
  EXPECT_EQ(std::vector<float>(variant->values, variant->values + 6),
            (std::vector<float>{1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f}));
  EXPECT_EQ(std::vector<float>(missing->values, missing->values + 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(pipe->LookupZetaAbzweig(H("P20"), H("P20"), H("P16"), false), plain);
  EXPECT_EQ(pipe->LookupZetaAbzweig(H("P20"), H("P20"), H("P16"), true), variant);
  EXPECT_EQ(pipe->LookupZetaAbzweig(H("P16"), H("P20"), H("P20"), false), nullptr);
  // The key is the text "%d;%s;%s;%s": handles whose texts join alike share it.
  EXPECT_EQ(pipe->LookupZetaAbzweig(H("P20;P20"), H("P16"), H(""), false), nullptr);
  const mmdZetaAbzweig* joined = pipe->AddZetaAbzweig(H("a;b"), H("c"), H("d"), H("T20"), 0, 0, false);
  EXPECT_EQ(pipe->LookupZetaAbzweig(H("a"), H("b;c"), H("d"), false), joined);
  // A second record of a key replaces the first in place.
  EXPECT_EQ(pipe->AddZetaAbzweig(H("P20"), H("P20"), H("P16"), H("T16"), 0, 0, false), plain);
  EXPECT_EQ(plain->values[0], 0.0f);

  const mmdZetaFormteil* sum =
      pipe->AddZetaFormteil(H("P25"), H("P16"), {H("R20-16"), H("R25-20"), H("R32-25")}, false);
  const mmdZetaFormteil* variantSum =
      pipe->AddZetaFormteil(H("P25"), H("P16"), {H("R20-16"), H("R25-20")}, true);
  EXPECT_FLOAT_EQ(sum->value, 0.75f);
  EXPECT_FLOAT_EQ(variantSum->value, 1.05f);
  EXPECT_EQ(pipe->LookupZetaFormteil(H("P25"), H("P16"), false), sum);
  EXPECT_EQ(pipe->LookupZetaFormteil(H("P16"), H("P25"), false), nullptr);
}

TEST_F(Fittings, SetGroupsConnectionsAndSleeves) {
  EXPECT_EQ(Name(pipe->GetSetGroup(H("T16"))), "GRP-T");
  EXPECT_EQ(Name(pipe->GetSetGroup(H("T20"))), "T20");
  MATHANDLE ends[2];
  EXPECT_TRUE(pipe->GetArticleConnections(H("R20-16"), ends));
  EXPECT_EQ(Name(ends[0]) + " " + Name(ends[1]), "P20 P16");
  EXPECT_FALSE(pipe->GetArticleConnections(H("EL16"), ends));
  CMatArtikelSet set;
  set.AddArticle(1, H("KH"), 0);
  EXPECT_FALSE(pipe->HasArticleWithSleeve(set));
  set.AddArticle(1, H("STB"), 0);
  EXPECT_TRUE(pipe->HasArticleWithSleeve(set));
}

TEST_F(Fittings, OneObjectPerSystemTable) {
  CMatTableBody* cu = Table("Rohrsys.Systeme.CU");
  CRohrNetzSystem* first = CRohrNetzSystem::Get(pex, "Rohrsys");
  EXPECT_EQ(CRohrNetzSystem::Get(pex, "anders"), first);
  EXPECT_EQ(first->GetName(), "Rohrsys");
  CRohrNetzSystem* copper = CRohrNetzSystem::Get(cu, "Rohrsys");
  EXPECT_NE(copper, first);
  EXPECT_EQ(copper->GetSystemTable(), cu);
  EXPECT_TRUE(copper->GetTees(kAngleTee).empty());
  CRohrNetzSystem::Release(first);
  EXPECT_NE(CRohrNetzSystem::Get(pex, "Rohrsys"), nullptr);
  EXPECT_EQ(CRohrNetzSystem::Get(cu, "Rohrsys"), copper);
  CRohrNetzSystem::Release(nullptr);
  // Without a system table only the top-level tables are there.
  CRohrNetzSystem none("Rohrsys");
  none.Load(nullptr);
  EXPECT_EQ(none.SizeOf(H("P20")), 20);
  MATHANDLE out[3], article = 0;
  EXPECT_EQ(none.FindTee(article, false, H("P20"), H("P20"), H("P20"), out), 0);
  EXPECT_FALSE(none.FindReducers(nullptr, H("P20"), H("P16"), 0, false));
}

TEST_F(Fittings, DamagedTablesGiveTheEmptyAnswers) {
  // A ring that runs into a loop behind its start, a body whose ring never comes back.
  CMatTableBody* next = Table("NextAnschluss");
  MatSetValue(H("VD-Y"), next, H("VD-X"), 0, 0);
  MatSetValue(H("VD-Y"), next, H("VD-Y"), 0, 0);
  MatSetValue(H("VERTEILER_VD"), Table("Bauteiltypen"), H("VD-X"), 0, 0);
  CMatArtikelSet manifold;
  manifold.AddArticle(0, H("VD-X"), 0);
  EXPECT_TRUE(pipe->UpdateManifoldSet(&manifold, nullptr, 2, 2));
  EXPECT_EQ(Describe(manifold), "VD-Y 1 0; ");
  EXPECT_EQ(Name(pipe->FindRingVariantBySize(H("VD-X"), H("P16"), false)), "VD-Y");

  // The next handles as texts: the walk meets handles no table knows and ends at its start.
  ASSERT_EQ(MatRenameTable(next, "NextAlt"), MAT_OK);
  CMatTableBody* texts = MatCreateTable(nullptr, "NextAnschluss", MAT_STRING, 1);
  MatSetValue("WS20", texts, H("WS16"), 0, 0);
  pipe->Load(pex);
  EXPECT_EQ(Name(pipe->FindRingVariantBySize(H("WS16"), H("P20"), false)), "WS16");
  EXPECT_EQ(Name(pipe->FindRingVariantForPair(H("WS16"), H("P20"), H("IG1/2"), true)), "WS16");

  // Without the connections of the articles no tee fits, no reducer joins and no set gives a pair.
  ASSERT_EQ(MatRenameTable(Table("Anschluesse"), "AnschluesseAlt"), MAT_OK);
  pipe->Load(pex);
  MATHANDLE out[3], article = 0, pair[2] = {0, 0};
  EXPECT_EQ(pipe->FindTee(article, false, H("P20"), H("P20"), H("P20"), out), 0);
  EXPECT_FALSE(pipe->FindReducers(nullptr, H("P20"), H("P16"), 0, false));
  CMatArtikelSet set;
  EXPECT_TRUE(pipe->LoadVerbraucherSet(&set, nullptr, pair, "WT", 0, 2, 0));
  EXPECT_EQ(Name(pair[0]) + " " + Name(pair[1]), "- -");
}
