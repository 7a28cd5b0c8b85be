#pragma once

// Article sets: the material of one component as article handles with quantities and flags, bound to
// the set table of a loaded record whose rows define it.

#include "ArticleDb.h"
#include "MatPtrList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Item flags; the same bits are stored in column 2 of set tables.
inline constexpr uint32_t MAT_SET_TICKED = 0x1;
inline constexpr uint32_t MAT_SET_FIXED = 0x4;
inline constexpr uint32_t MAT_SET_KEEP_ON_BIND = 0x8;
inline constexpr uint32_t MAT_SET_NOT_REMOVABLE = 0x10;
inline constexpr uint32_t MAT_SET_HIDDEN = 0x1000;
inline constexpr uint32_t MAT_SET_BY_HAND = 0x20000;
inline constexpr uint32_t MAT_SET_CHANGED = 0x40000;
inline constexpr uint32_t MAT_SET_DEFAULT = 0x80000;
inline constexpr uint32_t MAT_SET_EXTRA = 0x100000;
inline constexpr uint32_t MAT_SET_MARK = 0x80000000;

// Row flags of a table-wide variant set table (column 5).
inline constexpr uint32_t MAT_ROW_VARIANT1 = 0x1;
inline constexpr uint32_t MAT_ROW_VARIANT2 = 0x2;

// One item of a set.
struct ARTICLEDB_API CArtikelSetItem {
  MATHANDLE article = 0;
  MATHANDLE definition = 0;  // the handle under which the item stands in its definition
  float quantity = 0;
  uint32_t flags = 0;

  // Short text of the article, else of the first article of the set group it stands for.
  int GetText(std::string& text) const;
  static void SetTicked(CArtikelSetItem* item, bool on);
};

// One definition row as the variant and grouped models hold it.
struct ARTICLEDB_API CMatArtikelSetItem {
  MATHANDLE article = 0;
  MATHANDLE definition = 0;
  float quantity = 0;
  uint32_t flags = 0;
  float value = 0;    // amount or variant value the row applies to; 0: always
  int32_t group = 0;  // group number (grouped model) or order number (variant model)
  uint32_t reserved = 0;
  uint8_t kind = 0;  // low nibble: alternative group, high nibble: option group
};

class CMatArtikelSet;
using MatAmountCallback = void (*)(CMatArtikelSet* set);

class ARTICLEDB_API CMatArtikelSet : public MatPtrList<CArtikelSetItem> {
 public:
  CMatArtikelSet();
  ~CMatArtikelSet();
  CMatArtikelSet(const CMatArtikelSet& other);
  CMatArtikelSet& operator=(const CMatArtikelSet& other);

  CArtikelSetItem* AddArticle(float quantity, MATHANDLE article, uint32_t flags);
  CArtikelSetItem* AddQuantity(MATHANDLE article, float quantity, int ticked);
  CMatArtikelSet& AddSet(const CMatArtikelSet& other);
  void RemoveAll();
  void Clear();
  CArtikelSetItem* FindArticle(MATHANDLE article) const;
  void RemoveArticlesOf(const CMatArtikelSet& other);
  float GetTotal() const;
  int GetMaxAmount() const;
  int GetMinAmount() const;
  void KeepTableArticles(CMatTableBody* table);
  void CheckModified();
  // The result of the last cell read.
  int ChangeSeries(int amount, int ignored);

  static int BindTable(CMatArtikelSet* set, CMatTableBody* table);
  static int LoadSet(CMatArtikelSet* set, MATHANDLE setKey);
  static int SubtractDefinition(CMatArtikelSet* set, int ignored);
  static int RemoveEmpty(CMatArtikelSet* set, int ignored);
  static int ChangeKey(CMatArtikelSet* set, CMatTableBody* table, MATHANDLE setKey);
  static int SetAmount(CMatArtikelSet* set, float amount);
  static int UpdateAmount(CMatArtikelSet* set, float amount);
  static int ChangeVariant(CMatArtikelSet* set, int variant1, int variant2);
  // Replaces items that stand for set groups by the groups' articles (quantities multiplied).
  static void ExpandSets(CMatArtikelSet* set);
  static void ExpandSetsOf(CMatArtikelSet* set, CMatTableBody* setTable);

  float amount = 0;
  CMatTableBody* table = nullptr;
  MATHANDLE setKey = 0;
  int32_t variant1 = 0;
  int32_t variant2 = 0;
  uint8_t unchanged = 1;
};

// One position of a variant set: its alternatives, ordered by order number.
class ARTICLEDB_API CMatArtListen {
 public:
  CMatArtikelSetItem* GetCurrent() const;

  int current = 0;
  MatPtrList<CMatArtikelSetItem> alternatives;
};

// A set loaded from a set table with two variant numbers.
class ARTICLEDB_API CMatArtikelSet2 : public CMatArtikelSet {
 public:
  CMatArtikelSet2();
  CMatArtikelSet2(CMatTableBody* table, MATHANDLE setKey, int variant1, int variant2);
  ~CMatArtikelSet2();
  CMatArtikelSet2(const CMatArtikelSet2&) = delete;
  CMatArtikelSet2& operator=(const CMatArtikelSet2&) = delete;

  void Load(CMatTableBody* table, MATHANDLE setKey, int variant1, int variant2);
  void RemoveAll();
  CMatArtikelSetItem* AddItem(MATHANDLE article, float quantity, uint8_t kind, uint32_t flags, int32_t order);
  CMatArtikelSetItem* AddExtra(MATHANDLE article, float quantity, uint32_t flags);
  CMatArtikelSetItem* SelectArticle(MATHANDLE definition);
  CMatArtikelSetItem* ApplyItem(const CArtikelSetItem* item);
  CMatArtikelSetItem* GetItemAt(int index) const;
  void ExportTo(CMatArtikelSet* set) const;
  void CheckModified();

  std::vector<std::unique_ptr<CMatArtListen>> positions;  // ordered by their first alternative's order
  MatPtrList<CMatArtikelSetItem> extras;
  uint8_t flag = 0;
};

// A set whose definition rows are sorted into alternatives, options and plain rows.
class ARTICLEDB_API CMatArtikelSetGroups : public CMatArtikelSet {
 public:
  CMatArtikelSetGroups();
  ~CMatArtikelSetGroups();
  CMatArtikelSetGroups(const CMatArtikelSetGroups&) = delete;
  CMatArtikelSetGroups& operator=(const CMatArtikelSetGroups&) = delete;

  void Build(const CMatArtikelSet& from);
  void LoadRows(CMatTableBody* table, MATHANDLE setKey);
  CMatArtikelSetItem* AddRow(MATHANDLE article, float quantity, float value, uint8_t kind, uint32_t flags,
                             int32_t group);
  void ApplyAmount(MatAmountCallback callback);
  CMatArtikelSetItem* FindArticle(MATHANDLE definition) const;
  CMatArtikelSetItem* FindGroupMember(const CMatArtikelSetItem* item, float amount) const;
  void SetTicked(CMatArtikelSetItem* item, bool on);
  // Rows: the alternatives (when any), the options (when any), then the visible plain rows.
  int GetRowText(std::string& text, int row) const;
  CMatArtikelSetItem* GetRowItem(int row, int choice) const;
  void Clear();

  MatPtrList<CMatArtikelSetItem> alternatives;  // sorted by kind, equal kinds in table order
  MatPtrList<CMatArtikelSetItem> options;
  MatPtrList<CMatArtikelSetItem> plainRows;
};

// The table when it still belongs to a loaded record, else null.
ARTICLEDB_API CMatTableBody* MatLiveTable(CMatTableBody* table);

// The article handles of every alternative of the position that holds the article.
ARTICLEDB_API void MatGetAlternatives(std::vector<uint32_t>& handles, const CMatArtikelSet* set,
                                      MATHANDLE article);
