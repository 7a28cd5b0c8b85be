#pragma once
// One pipe system (a manufacturer's product range) of the material database: its tables resolved once,
// its tees and double branches sorted, the lookups of material determination (tees for three sizes,
// reducer chains, ring variants, zeta values) and the consumer and manifold article sets built on them.
// All values are 32-bit article handles; a "size" is the nominal size "Dimensionen" gives a connection.

#include "ArticleDb.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class CMatArtikelSet;

// One tee or branch: its article, its three connections (columns 0, 1, 2 of "Anschluesse") and their
// sizes (inch threads times 1000); mask and score belong to the tee search.
struct mmdTStueck {
  MATHANDLE article = 0;
  MATHANDLE connections[3] = {0, 0, 0};
  int32_t sizes[3] = {0, 0, 0};
  int mask = 0;
  int64_t score = 0;
};

// One double branch: as a tee, plus column 0 of its own table.
struct mmdDopAbzweig : mmdTStueck {
  uint32_t value = 0;
};

// One answered tee request: the wanted connections (big passage, branch, small passage), the tee chosen
// (a copy: a reload rebuilds the lists, the answers stay), its article and the result code.
struct quickAnschMaterial {
  MATHANDLE wanted[3] = {0, 0, 0};
  mmdTStueck tee;
  MATHANDLE article = 0;
  int result = 0;
};

// Zeta values of a branch (six of them) and of a run of fittings (their sum).
struct mmdZetaAbzweig {
  MATHANDLE handles[3] = {0, 0, 0};
  float values[6] = {0, 0, 0, 0, 0, 0};
};
struct mmdZetaFormteil {
  MATHANDLE handles[2] = {0, 0};
  float value = 0;
};

// Angle kinds of the tee search.
enum : int { kAngleTee = 2, kAngle30 = 3, kAngle45 = 4, kAngle67 = 5, kAngle87 = 6 };

// Article-set item flags read and written by the consumer and manifold sets.
enum : uint32_t {
  kSetItemAlternative = 0x1,
  kSetItemSizeDependent = 0x8,
  kSetItemGivesConnections = 0x10,
  kSetItemExactSize = 0x20,
  kSetItemNotAtAmount3 = 0x40,
  kSetItemOnlyAtAmount3 = 0x80,
  kSetItemMode2 = 0x400,
  kSetItemMode1 = 0x800,
  kSetItemModeBits = 0xC00,
  kSetItemNotApplicable = 0x1000,
  kSetItemByHand = 0x20000,
  kSetItemChanged = 0x40000,
};

// The most handles a walk along a ring of "NextAnschluss" visits.
inline constexpr int kMaxRingWalk = 334;

class CRohrNetzSystem {
 public:
  // The object of the process's list for that system table; a new one (created, loaded, appended)
  // when there is none.
  static CRohrNetzSystem* Get(CMatTableBody* systemTable, const char* name);
  // Deletes that object and takes it off the list; null deletes every object.
  static void Release(CRohrNetzSystem* object);

  explicit CRohrNetzSystem(std::string name);
  ~CRohrNetzSystem();
  CRohrNetzSystem(const CRohrNetzSystem&) = delete;
  CRohrNetzSystem& operator=(const CRohrNetzSystem&) = delete;

  // Resolves the tables and rebuilds the tee and branch lists.
  void Load(CMatTableBody* systemTable);

  bool IsCompatible(MATHANDLE a, MATHANDLE b) const;
  MATHANDLE FindRingVariantBySize(MATHANDLE start, MATHANDLE reference, bool exactOnly) const;
  MATHANDLE FindRingVariantForPair(MATHANDLE start, MATHANDLE a, MATHANDLE b, bool exactOnly) const;
  bool FindArticleBySize(MATHANDLE& article, CMatTableBody* articles, int32_t size) const;
  // pair: in and out (swapped so that pair[0] has the larger size); outPair: the article's connections.
  bool FindArticleForConnections(MATHANDLE& article, CMatTableBody* articles, MATHANDLE pair[2],
                                 MATHANDLE outPair[2], bool exactOnly, bool eccentric);
  // The reducers joining a and b go into the set (none needed when they are compatible); the fourth
  // argument is not read.
  bool FindReducers(CMatArtikelSet* set, MATHANDLE a, MATHANDLE b, int reserved, bool eccentric);
  // 1 exact hit, -1 a tee needing reducers, 0 none; out receives the tee's connections in the order of
  // the three given.
  int FindTee(MATHANDLE& article, bool branchFirst, MATHANDLE first, MATHANDLE second, MATHANDLE third,
              MATHANDLE out[3]);
  // The tee or branch (by the angle kind) for three connections taken in the tee's column order: 1 all
  // three mate, -1 the nearest that needs adapters, 0 none. out1 to out3 receive the tee's columns 0 to 2.
  int findTeeArticle(MATHANDLE& article, MATHANDLE connection1, MATHANDLE connection2, MATHANDLE connection3,
                     MATHANDLE& out1, MATHANDLE& out2, MATHANDLE& out3);
  // The first key of the table whose connection (column 0 of "Anschluesse") mates with the connection;
  // unless exactOnly, else the key of the smallest connection not below the connection's size that
  // reducers join to it. False (key 0) when none or without a connection.
  bool findKeyForConnection(MATHANDLE& key, CMatTableBody* table, MATHANDLE connection,
                            MATHANDLE& connectionArticle, bool exactOnly);

  const mmdZetaAbzweig* AddZetaAbzweig(MATHANDLE a, MATHANDLE b, MATHANDLE c, MATHANDLE keyArticle, int, int,
                                       bool variant);
  const mmdZetaAbzweig* LookupZetaAbzweig(MATHANDLE a, MATHANDLE b, MATHANDLE c, bool variant) const;
  const mmdZetaFormteil* AddZetaFormteil(MATHANDLE a, MATHANDLE b, const std::vector<MATHANDLE>& fittings,
                                         bool variant);
  const mmdZetaFormteil* LookupZetaFormteil(MATHANDLE a, MATHANDLE b, bool variant) const;

  MATHANDLE GetSetGroup(MATHANDLE article) const;
  // Columns 0 and 1 of "Anschluesse"; true only when both are there.
  bool GetArticleConnections(MATHANDLE article, MATHANDLE out[2]) const;
  bool HasArticleWithSleeve(const CMatArtikelSet& set) const;

  // Consumer set: sizes are a1, b1, a2, b2 (0 for none) or null; outPair receives the connections of the
  // item flagged 0x10. False (the set left empty) when the combination does not exist.
  bool LoadVerbraucherSet(CMatArtikelSet* set, const MATHANDLE* sizes, MATHANDLE* outPair,
                          const char* consumerSet, int installKind, int supplyVariant, int mode);
  // Manifold set for k1 and k2 outlets; connections (or null) receives 1 + k1 + k2 handles.
  bool UpdateManifoldSet(CMatArtikelSet* set, MATHANDLE* connections, int k1, int k2);
  // The variant of the one item's ring whose outlets reach the wanted ones (connections 1 to n).
  bool ChooseManifoldVariant(CMatArtikelSet* one, CMatArtikelSet* work, MATHANDLE* connections, int k1,
                             int k2);

  // "Materialien am Bauteil editieren" for a component's set; on IDOK the consumer-set name and the
  // installation kind go back. The second argument is not read.
  intptr_t editComponentMaterials(CMatArtikelSet* set, void* unused, std::string& consumerSet,
                                  int& installKind, int supplyVariant, int mode, bool lock,
                                  bool prefixFilter);

  // The operations above under the names the network modules' components call them by.
  bool findArticleForSizes(MATHANDLE& article, CMatTableBody* articles, MATHANDLE pair[2],
                           MATHANDLE outPair[2], bool exactOnly, bool eccentric) {
    return FindArticleForConnections(article, articles, pair, outPair, exactOnly, eccentric);
  }
  bool findNozzleArticle(MATHANDLE& article, CMatTableBody* articles, int32_t size) const {
    return FindArticleBySize(article, articles, size);
  }
  bool collectArticleIds(CMatArtikelSet* set, MATHANDLE a, MATHANDLE b, bool eccentric, int reserved) {
    return FindReducers(set, a, b, reserved, eccentric);
  }
  int collectArtikelSets(MATHANDLE& article, bool branchFirst, MATHANDLE first, MATHANDLE second,
                         MATHANDLE third, MATHANDLE out[3]) {
    return FindTee(article, branchFirst, first, second, third, out);
  }
  bool getArticleConnectionTypes(MATHANDLE article, MATHANDLE out[2]) const {
    return GetArticleConnections(article, out);
  }
  bool setHasSleeve(const CMatArtikelSet& set) const { return HasArticleWithSleeve(set); }
  // The article that stands for the handle in the pipe system: a set of the system's set definitions
  // ("<name>.ArtikelSetGruppen") is its first item's article; 0 for anything else.
  MATHANDLE findSystemArticle(MATHANDLE handle) const;
  bool loadVerbraucherSets(CMatArtikelSet* set, const MATHANDLE* sizes, MATHANDLE* outPair,
                           const char* consumerSet, int installKind, int supplyVariant, int mode) {
    return LoadVerbraucherSet(set, sizes, outPair, consumerSet, installKind, supplyVariant, mode);
  }
  bool addVerteilerArtikel(CMatArtikelSet* set, MATHANDLE* connections, int cold, int warm) {
    return UpdateManifoldSet(set, connections, cold, warm);
  }
  const mmdZetaAbzweig* loadZetaAbzweige(MATHANDLE a, MATHANDLE b, MATHANDLE c, MATHANDLE keyArticle,
                                         int first, int second, bool variant) {
    return AddZetaAbzweig(a, b, c, keyArticle, first, second, variant);
  }
  const mmdZetaFormteil* loadZetaFormteile(MATHANDLE a, MATHANDLE b, const std::vector<MATHANDLE>& fittings,
                                           bool variant) {
    return AddZetaFormteil(a, b, fittings, variant);
  }
  const mmdZetaAbzweig* lookupZetaAbzweig(MATHANDLE a, MATHANDLE b, MATHANDLE c, bool variant) const {
    return LookupZetaAbzweig(a, b, c, variant);
  }
  const mmdZetaFormteil* lookupZetaFormteil(MATHANDLE a, MATHANDLE b, bool variant) const {
    return LookupZetaFormteil(a, b, variant);
  }

  CMatTableBody* GetSystemTable() const { return systemTable_; }
  const std::string& GetName() const { return name_; }
  int GetAngleKind() const { return angleKind_; }
  void SetAngleKind(int kind) { angleKind_ = kind; }
  // The sorted tee list (kAngleTee) or branch list of an angle kind.
  const std::vector<std::unique_ptr<mmdTStueck>>& GetTees(int angleKind) const;
  const std::vector<std::unique_ptr<mmdDopAbzweig>>& GetDoubleBranches(int angleKind) const;

  // The size of a connection ("Dimensionen", column 0); 0 when it has none.
  int32_t SizeOf(MATHANDLE connection) const;
  // Column c of the article's "Anschluesse" row; 0 when it is missing.
  MATHANDLE ConnectionOf(MATHANDLE article, int column) const;
  // The ring successor ("NextAnschluss"); false when there is none.
  bool NextInRing(MATHANDLE handle, MATHANDLE& next) const;
  // The article's component kind ("Bauteiltypen", column 0); 0 when it has none.
  MATHANDLE ComponentKindOf(MATHANDLE article) const;
  // Whether "Anschlusstypen" (the system's own table, else the record's) lists the value for the row.
  bool ListsConnection(MATHANDLE row, MATHANDLE value) const { return RowLists(row, value); }

  // The answers of a four-connection tee choice by its three required connections and variant: a copy
  // of the double branch chosen, or none; kept across reloads as the tee answers are.
  using CrossKey = std::tuple<MATHANDLE, MATHANDLE, MATHANDLE, uint32_t>;
  std::map<CrossKey, std::optional<mmdDopAbzweig>> crossAnswers;

 private:
  struct Tables;
  // An article of a table with its columns 0 and 1 of "Anschluesse" (0 where missing; for a reducer the
  // second is the first when it has only one).
  struct ArticleEnds {
    MATHANDLE article = 0;
    MATHANDLE c0 = 0;
    MATHANDLE c1 = 0;
  };
  bool RowLists(MATHANDLE row, MATHANDLE value) const;
  const std::vector<ArticleEnds>& EndsOf(CMatTableBody* articles);
  const std::vector<ArticleEnds>& Reducers(bool eccentric);
  // The reducers (by position) whose end on that side (0: column 0) joins the connection, in table order.
  const std::vector<size_t>& ReducersJoining(bool eccentric, int side, MATHANDLE connection);
  int32_t TeeSize(MATHANDLE connection) const;
  bool ReducersBetween(MATHANDLE a, MATHANDLE b, bool eccentric);
  void Score(mmdTStueck& tee, const MATHANDLE wanted[3], const int32_t sizes[3]);
  // The tee search for the wanted connections in column order, through the caches; the tee chosen goes
  // to chosen (a copy).
  int SearchTee(const MATHANDLE wanted[3], mmdTStueck& chosen);
  static size_t ListIndex(int angleKind);

  std::string name_;
  CMatTableBody* systemTable_ = nullptr;
  std::unique_ptr<Tables> tables_;
  int angleKind_ = kAngleTee;
  std::vector<std::unique_ptr<mmdTStueck>> tees_[5];
  std::vector<std::unique_ptr<mmdDopAbzweig>> doubleBranches_[5];
  // Tee requests by (angle kind, big, branch, small).
  using TeeKey = std::tuple<int, MATHANDLE, MATHANDLE, MATHANDLE>;
  std::map<TeeKey, quickAnschMaterial> found_;
  std::map<TeeKey, quickAnschMaterial> failed_;
  // Whether a reducer chain joins two connections (the tee search asks the same pairs again and again).
  std::map<std::tuple<MATHANDLE, MATHANDLE, bool>, bool> reducerAnswers_;
  // Read once per Load: the tee search asks for the same rows, sizes and reducers again and again.
  mutable std::unordered_map<MATHANDLE, std::vector<MATHANDLE>> compatibleRows_;
  mutable std::unordered_map<MATHANDLE, int32_t> sizes_;
  mutable std::unordered_map<uint64_t, MATHANDLE> connections_;  // article << 16 | column
  std::unordered_map<CMatTableBody*, std::vector<ArticleEnds>> articleEnds_;
  std::vector<ArticleEnds> reducerEnds_[2];
  bool reducerEndsRead_[2] = {false, false};
  std::map<std::tuple<bool, int, MATHANDLE>, std::vector<size_t>> reducersJoining_;
  bool zetaAbzweigeLooked_ = false;
  bool zetaFormteileLooked_ = false;
  std::map<std::string, std::unique_ptr<mmdZetaAbzweig>> zetaAbzweige_;
  std::map<std::string, std::unique_ptr<mmdZetaFormteil>> zetaFormteile_;
};

// The pipe system as the network modules' components name it, and its list kept by the module.
using mvkRohrsystemDaten = CRohrNetzSystem;
inline CRohrNetzSystem* addArtikelSet(CMatTableBody* systemTable, const char* name) {
  return CRohrNetzSystem::Get(systemTable, name);
}
inline void clearArtikelSets(int) {
  CRohrNetzSystem::Release(nullptr);
}
