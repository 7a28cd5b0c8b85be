/*
 * Keeps lists of articles with quantities and matches them against definitions stored in tables.
 * CMatArtikelSet holds the working items; CMatArtikelSet2 reads a definition as positions with
 * alternatives, and CMatArtikelSetGroups sorts it into alternatives, options and plain rows. The
 * set's functions build one of these models from the set's table and key, change it and write the
 * outcome back into the set. In both models key 0 means that the table's keys are the articles
 * themselves, while any other key has rows that name articles in column 1. The tables are only
 * read here, and their bare pointers go through MatLiveTable first.
 */
#include "MatArtikelSet.h"
#include "MatModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

bool HoldsTable(const MatTableList& list, const CMatTableBody* table) {
  // Compares addresses only and never reads through table, which may already be gone. Sub-tables
  // are searched to any depth.
  for (const auto& t : list)
    if (t.get() == table || HoldsTable(t->subTables, table)) return true;
  return false;
}

}  // namespace

// A set keeps a bare table pointer; after its record was released the pointer names nothing, so it is
// compared against the loaded records before anything reads through it.
CMatTableBody* MatLiveTable(CMatTableBody* table) {
  if (!table) return nullptr;
  // Tables in deletedTables count as live as well, since the record still holds them.
  for (const auto& record : MatFrame::Get().records)
    if (record && (HoldsTable(record->tables, table) || HoldsTable(record->deletedTables, table)))
      return table;
  return nullptr;
}

namespace {

CMatTableBody* LiveTable(CMatTableBody* table) {
  return MatLiveTable(table);
}

// out changes only on success. A caller that declares its variable outside the row loop therefore
// still has the previous row's value after a failed read.
bool ReadFloat(CMatTableBody* table, MATHANDLE key, int row, int column, float& out) {
  float value = 0;
  if (MatGetValueFloat(value, table, key, row, column) != MAT_OK) return false;
  out = value;
  return true;
}

// Raw 32-bit cell; an empty handle cell reads as 0.
bool ReadCellOrZero(CMatTableBody* table, MATHANDLE key, int row, int column, uint32_t& out) {
  uint32_t value = 0;
  int result = MatGetValue(value, table, key, row, column);
  // An empty cell is a success with value 0; any other failure leaves out alone, as ReadFloat
  // does.
  if (result == MAT_EMPTY_CELL)
    value = 0;
  else if (result != MAT_OK)
    return false;
  out = value;
  return true;
}

// Truncation that stays defined for NaN and values outside the integer range.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  // As a float 2147483647 rounds up to 2147483648, the first value that no longer fits, so >=
  // catches exactly what the cast could not hold.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Column 3 holds either floats or raw integers. Readers choose by this test, because the bits of
// one make no sense as the other.
bool FloatColumn3(CMatTableBody* table) {
  return MatGetColumnType(table, 3) == MAT_COL_FLOAT;
}

// Every row of one key (key != 0) or of every key in table order; a row ends the key when its column 0
// yields no float. The visitor answers false to stop.
void ForEachRow(CMatTableBody* table, MATHANDLE key,
                const std::function<bool(MATHANDLE key, int row, float quantity)>& visit) {
  if (!table) return;
  // Answers true when the key has run out of rows and false when the visitor asked to stop, which
  // also ends the walk over the remaining keys.
  auto rowsOf = [&](MATHANDLE k) {
    for (int row = 0;; ++row) {
      float quantity = 0;
      if (!ReadFloat(table, k, row, 0, quantity)) return true;
      if (!visit(k, row, quantity)) return false;
    }
  };
  if (key) {
    rowsOf(key);
    return;
  }
  // Keys are collected before the first visit, so no table position is held while the visitor
  // runs.
  std::vector<MATHANDLE> keys;
  for (MATPOS pos = MatGetFirstKeyPos(table); pos;) keys.push_back(MatGetNextKey(table, pos));
  for (MATHANDLE k : keys)
    if (!rowsOf(k)) return;
}

std::unique_ptr<CArtikelSetItem> CopyOf(const CArtikelSetItem& item) {
  return std::make_unique<CArtikelSetItem>(item);
}

// The first match in list order wins. The pointer returned still belongs to the list and ends with
// its item.
template <typename T, typename P>
T* FindIn(const MatPtrList<T>& list, P predicate) {
  for (MATLISTPOS pos = list.GetHeadPosition(); pos;)
    if (T* item = list.GetNext(pos); predicate(*item)) return item;
  return nullptr;
}

template <typename T, typename F>
void ForEach(const MatPtrList<T>& list, F f) {
  for (MATLISTPOS pos = list.GetHeadPosition(); pos;) f(*list.GetNext(pos));
}

void CopyItems(const CMatArtikelSet& from, CMatArtikelSet& to) {
  ForEach(from, [&](const CArtikelSetItem& item) { to.AddTail(CopyOf(item)); });
}

// article and definition start out equal. Kind, group and value keep their defaults until the
// caller sets them.
std::unique_ptr<CMatArtikelSetItem> NewDefinitionItem(MATHANDLE article, float quantity, uint32_t flags) {
  auto item = std::make_unique<CMatArtikelSetItem>();
  item->article = article;
  item->definition = article;
  item->quantity = quantity;
  item->flags = flags;
  return item;
}

// An item made from a row of the set table, added at the end of the set.
void AppendRow(CMatArtikelSet& set, const CMatArtikelSetItem& row) {
  // Appends directly instead of using AddArticle, so an article that is already in the set gets a
  // second item rather than a larger quantity.
  auto item = std::make_unique<CArtikelSetItem>();
  item->article = row.article;
  item->definition = row.definition;
  item->quantity = row.quantity;
  item->flags = row.flags;
  set.AddTail(std::move(item));
}

std::string ShortText(MATHANDLE article) {
  // The temporary item lends its GetText, so a group without a text of its own falls back here in
  // the same way.
  CArtikelSetItem item;
  item.article = article;
  item.definition = article;
  std::string text;
  item.GetText(text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Items

int CArtikelSetItem::GetText(std::string& text) const {
  // An article without a short text may be a group: the text then comes from the article in row 0,
  // column 1 of its ArtikelSetGruppen entry. If a lookup on that way fails, its status is
  // returned.
  int result = MatGetKurzText(text, article);
  if (result == MAT_OK) return result;
  CMatTableBody* groups = nullptr;
  result = MatGetTable(groups, nullptr, "ArtikelSetGruppen");
  if (result != MAT_OK) return result;
  uint32_t first = 0;
  result = MatGetValue(first, groups, article, 0, 1);
  if (result != MAT_OK) return result;
  return MatGetKurzText(text, first);
}

void CArtikelSetItem::SetTicked(CArtikelSetItem* item, bool on) {
  if (!item) return;
  if (on)
    item->flags |= MAT_SET_TICKED;
  else
    item->flags &= ~MAT_SET_TICKED;
}

// ---------------------------------------------------------------------------------------------------
// The set

CMatArtikelSet::CMatArtikelSet() = default;
CMatArtikelSet::~CMatArtikelSet() = default;

CMatArtikelSet::CMatArtikelSet(const CMatArtikelSet& other) : MatPtrList<CArtikelSetItem>() {
  *this = other;
}

CMatArtikelSet& CMatArtikelSet::operator=(const CMatArtikelSet& other) {
  // Emptying the list first would destroy the source when a set is assigned to itself.
  if (this == &other) return *this;
  RemoveAllItems();
  // Items are duplicated because each list owns its own; the table pointer below is merely shared.
  CopyItems(other, *this);
  amount = other.amount;
  table = other.table;
  setKey = other.setKey;
  unchanged = other.unchanged;
  variant1 = other.variant1;
  variant2 = other.variant2;
  return *this;
}

// Adds to a visible item only if both its article and its definition are this article, so an item
// exchanged for another article is left alone. On such a merge 2 and 3 become 5 and the flags
// argument is ignored; callers that need the flags set them on the returned item, which the set
// owns.
CArtikelSetItem* CMatArtikelSet::AddArticle(float quantity, MATHANDLE article, uint32_t flags) {
  CArtikelSetItem* same = FindIn(*this, [&](const CArtikelSetItem& item) {
    return !(item.flags & MAT_SET_HIDDEN) && item.article == article && item.definition == article;
  });
  if (same) {
    same->quantity += quantity;
    return same;
  }
  auto item = std::make_unique<CArtikelSetItem>();
  item->article = article;
  item->definition = article;
  item->quantity = quantity;
  item->flags = flags;
  return GetAt(AddTail(std::move(item)));
}

CArtikelSetItem* CMatArtikelSet::AddQuantity(MATHANDLE article, float quantity, int ticked) {
  return AddArticle(quantity, article, ticked ? MAT_SET_TICKED : 0);
}

// Merges items with the same article and exactly the same flags. The same article ticked in one
// set and unticked in the other stays as two items.
CMatArtikelSet& CMatArtikelSet::AddSet(const CMatArtikelSet& other) {
  // Works from a copy, so that the quantities being read are not the ones being raised.
  if (&other == this) {
    CMatArtikelSet copy(other);
    return AddSet(copy);
  }
  ForEach(other, [&](const CArtikelSetItem& add) {
    CArtikelSetItem* same = FindIn(*this, [&](const CArtikelSetItem& item) {
      return item.article == add.article && item.flags == add.flags;
    });
    if (same)
      same->quantity += add.quantity;
    else
      AddTail(CopyOf(add));
  });
  return *this;
}

void CMatArtikelSet::RemoveAll() {
  RemoveAllItems();
}

// Unlike RemoveAll this also unbinds the set from its table and key; amount and variants stay.
void CMatArtikelSet::Clear() {
  RemoveAllItems();
  table = nullptr;
  setKey = 0;
}

CArtikelSetItem* CMatArtikelSet::FindArticle(MATHANDLE article) const {
  return FindIn(*this, [&](const CArtikelSetItem& item) { return item.article == article; });
}

void CMatArtikelSet::RemoveArticlesOf(const CMatArtikelSet& other) {
  // Handles are collected first, so a set can be passed to itself without being changed during the
  // walk. Each entry of other removes one item: an article listed twice there removes up to two
  // here.
  std::vector<MATHANDLE> handles;
  ForEach(other, [&](const CArtikelSetItem& item) { handles.push_back(item.article); });
  for (MATHANDLE handle : handles)
    if (CArtikelSetItem* item = FindArticle(handle)) RemoveAt(Find(item));
}

// Hidden items count too. ChangeVariant takes a total of 0 as a set in which nothing has been
// chosen yet.
float CMatArtikelSet::GetTotal() const {
  float total = 0;
  ForEach(*this, [&](const CArtikelSetItem& item) { total += item.quantity; });
  return total;
}

namespace {

// Amount values of the definition with their row flags.
void ForEachAmount(const CMatArtikelSet& set, const std::function<void(int32_t value)>& take) {
  CMatTableBody* table = LiveTable(set.table);
  if (!table) return;
  // With a float column 3 the row flags in column 5 are not read and every row counts. In the
  // integer layout rows marked MAT_ROW_VARIANT2 are left out, as their values belong to the second
  // variant.
  bool floatColumn = FloatColumn3(table);
  uint32_t raw = 0;
  uint32_t rowFlags = 0;
  float value = 0;
  ForEachRow(table, set.setKey, [&](MATHANDLE key, int row, float) {
    int32_t amount;
    if (floatColumn) {
      ReadFloat(table, key, row, 3, value);
      amount = Truncate(value);
      rowFlags = 0;
    } else {
      ReadCellOrZero(table, key, row, 3, raw);
      ReadCellOrZero(table, key, row, 5, rowFlags);
      amount = static_cast<int32_t>(raw);
    }
    if (!(rowFlags & MAT_ROW_VARIANT2)) take(amount);
    return true;
  });
}

}  // namespace

// Gives 0 when the table is gone or holds no positive value.
int CMatArtikelSet::GetMaxAmount() const {
  int32_t maximum = 0;
  ForEachAmount(*this, [&](int32_t value) { maximum = std::max(maximum, value); });
  return maximum;
}

// Zero and negative values do not count. Without a positive one the result is INT32_MAX, so
// GetMaxAmount should be looked at first, as SetAmount does.
int CMatArtikelSet::GetMinAmount() const {
  int32_t minimum = INT32_MAX;
  ForEachAmount(*this, [&](int32_t value) {
    if (value > 0) minimum = std::min(minimum, value);
  });
  return minimum;
}

void CMatArtikelSet::KeepTableArticles(CMatTableBody* keysOf) {
  // The items are rebuilt through AddArticle: repeated articles merge, definition becomes the
  // article again, and of the flags just the tick survives. If the table is no longer live, the
  // set ends up empty.
  CMatArtikelSet copy(*this);
  RemoveAllItems();
  CMatTableBody* live = LiveTable(keysOf);
  if (!live) return;
  ForEach(copy, [&](const CArtikelSetItem& item) {
    if (MatHasKey(live, item.article) == MAT_OK)
      AddArticle(item.quantity, item.article, item.flags & MAT_SET_TICKED);
  });
}

void CMatArtikelSet::CheckModified() {
  CMatTableBody* live = LiveTable(table);
  if (!live) return;
  // Without a key the items are compared in order with the first alternative of each position in a
  // fresh model. This branch only ever sets unchanged to 0; when everything matches, the value
  // stays as it was.
  if (setKey == 0) {
    CMatArtikelSet2 reference(live, 0, variant1, variant2);
    if (GetCount() != reference.positions.size()) {
      unchanged = 0;
      return;
    }
    size_t index = 0;
    for (MATLISTPOS pos = GetHeadPosition(); pos; ++index) {
      const CArtikelSetItem* item = GetNext(pos);
      const CMatArtikelSetItem* first = reference.positions[index]->alternatives.GetHead();
      if (!first || item->article != first->article || item->quantity != first->quantity ||
          ((item->flags ^ first->flags) & MAT_SET_TICKED)) {
        unchanged = 0;
        return;
      }
    }
    return;
  }
  bool missing = false;
  bool changed = false;
  uint32_t handle = 0;
  uint32_t flags = 0;
  ForEachRow(live, setKey, [&](MATHANDLE key, int row, float quantity) {
    ReadCellOrZero(live, key, row, 1, handle);
    ReadCellOrZero(live, key, row, 2, flags);
    if (handle == 0) return true;  // such rows never become items
    CArtikelSetItem* item =
        FindIn(*this, [&](const CArtikelSetItem& candidate) { return candidate.definition == handle; });
    if (!item) {
      missing = true;
      return true;
    }
    // A temporary mark for items that have a row in the definition. The pass after this loop
    // counts each unmarked item as extra and takes all marks off again.
    item->flags |= MAT_SET_MARK;
    // With A 2 and B 1 in the definition and A 2 and B 3 in the set, B gets MAT_SET_CHANGED and
    // the set counts as changed.
    if (item->quantity == quantity) {
      item->flags &= ~MAT_SET_CHANGED;
    } else {
      item->flags |= MAT_SET_CHANGED;
      changed = true;
    }
    if ((item->flags ^ flags) & MAT_SET_TICKED) changed = true;
    return true;
  });
  bool extra = false;
  ForEach(*this, [&](CArtikelSetItem& item) {
    if (!(item.flags & MAT_SET_MARK)) extra = true;
    item.flags &= ~MAT_SET_MARK;
  });
  unchanged = extra || missing || changed ? 0 : 1;
}

// Exchanges each item for the key that has the same kind in column 1, the same order in column 4
// and newAmount in column 3. The return value is the status of the last cell read, not a summary,
// and the amount is stored even without a live table.
int CMatArtikelSet::ChangeSeries(int newAmount, int) {
  CMatTableBody* live = LiveTable(table);
  int last = MAT_OK;
  auto read = [&](MATHANDLE key, int row, int column, uint32_t& out) {
    uint32_t value = 0;
    last = MatGetValue(value, live, key, row, column);
    if (last == MAT_OK) out = value;
  };
  if (live) {
    bool floatColumn = FloatColumn3(live);
    ForEach(*this, [&](CArtikelSetItem& item) {
      uint32_t kind = 0, order = 0, value = 0;
      read(item.article, 0, 1, kind);
      read(item.article, 0, 4, order);
      read(item.article, 0, 3, value);
      // An article without a value does not belong to a series and stays. The raw test suits both
      // layouts, because 0.0f has all bits clear.
      if (value == 0) return;
      ForEachRow(live, 0, [&](MATHANDLE key, int row, float quantity) {
        uint32_t raw = 0;
        read(key, row, 3, raw);
        float f = 0;
        // The cell arrives as raw bits; copying them is the defined way to read them as a float.
        std::memcpy(&f, &raw, 4);
        int32_t rowValue = floatColumn ? Truncate(f) : static_cast<int32_t>(raw);
        uint32_t keyKind = 0, keyOrder = 0;
        read(key, 0, 1, keyKind);
        read(key, 0, 4, keyOrder);
        // The walk goes on after a hit, so if several rows fit, the last one is used.
        if (keyKind == kind && keyOrder == order && rowValue == newAmount) {
          item.article = key;
          item.definition = key;
          item.quantity = quantity;
        }
        return true;
      });
    });
  }
  amount = static_cast<float>(newAmount);
  return last;
}

// Exchanges the table and adds its rows to the set. Items of the former table are dropped unless
// they carry MAT_SET_KEEP_ON_BIND; those that stay are marked as added by hand. A null table
// leaves the set unbound, with no rows added.
int CMatArtikelSet::BindTable(CMatArtikelSet* set, CMatTableBody* newTable) {
  if (!set) return 0;
  if (set->table) {
    CMatTableBody* previous = LiveTable(set->table);
    float probe = 0;
    // Items are dropped only if the former table is still live and this probe reads a float;
    // otherwise they are all kept.
    bool drop = previous && ReadFloat(previous, 0, 0, 0, probe);
    for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
      // GetNext has already moved pos on, so the node at this place can be removed without losing
      // the walk.
      MATLISTPOS at = pos;
      CArtikelSetItem* item = set->GetNext(pos);
      if (!(item->flags & MAT_SET_KEEP_ON_BIND) && drop)
        set->RemoveAt(at);
      else
        item->flags |= MAT_SET_BY_HAND;
    }
  }
  set->table = newTable;
  CMatTableBody* live = LiveTable(newTable);
  uint32_t handle = 0;
  uint32_t flags = 0;
  ForEachRow(live, 0, [&](MATHANDLE key, int row, float quantity) {
    ReadCellOrZero(live, key, row, 1, handle);
    ReadCellOrZero(live, key, row, 2, flags);
    // Flags are assigned after the call because AddArticle ignores its flags argument on a merge.
    // This way the row's flags apply in both cases.
    set->AddArticle(quantity, handle, 0)->flags = flags;
    return true;
  });
  return 0;
}

// Fills the set with the rows of key and then adds the former items on top. A set with A 5 and a
// definition of A 2 and B 1 ends as A 7, marked changed, and B 1. Callers that do not want the old
// definition counted again must take it out first, as ChangeKey does.
int CMatArtikelSet::LoadSet(CMatArtikelSet* set, MATHANDLE key) {
  if (!set) return 0;
  CMatArtikelSet previous;
  previous.AddSet(*set);
  set->RemoveAllItems();
  CMatTableBody* live = LiveTable(set->table);
  if (key && live) {
    uint32_t handle = 0;
    uint32_t flags = 0;
    ForEachRow(live, key, [&](MATHANDLE k, int row, float quantity) {
      ReadCellOrZero(live, k, row, 1, handle);
      ReadCellOrZero(live, k, row, 2, flags);
      if (handle == 0) return true;
      CArtikelSetItem* item = set->AddArticle(quantity, handle, 0);
      // Two rows with the same article share one item, which collects the flags of both.
      item->flags = (item->flags | flags) & ~MAT_SET_BY_HAND;
      return true;
    });
  }
  ForEach(previous, [&](const CArtikelSetItem& old) {
    if (CArtikelSetItem* item = set->FindArticle(old.article)) {
      item->quantity += old.quantity;
      item->flags |= MAT_SET_CHANGED;
    } else {
      // Not in the new definition, so the item counts as added by hand and keeps its old flags.
      set->AddArticle(old.quantity, old.article, 0)->flags |= old.flags | MAT_SET_BY_HAND;
    }
    set->unchanged = 0;
  });
  if (previous.IsEmpty()) set->unchanged = 1;
  set->setKey = key;
  return 0;
}

int CMatArtikelSet::SubtractDefinition(CMatArtikelSet* set, int) {
  if (!set || set->setKey == 0) return 0;
  CMatArtikelSet definition;
  definition.table = set->table;
  // The temporary set is empty, so LoadSet puts nothing on top and yields the bare definition.
  LoadSet(&definition, set->setKey);
  ForEach(*set, [&](CArtikelSetItem& item) {
    item.flags &= ~(MAT_SET_BY_HAND | MAT_SET_CHANGED);
    const CArtikelSetItem* row = FindIn(definition, [&](const CArtikelSetItem& candidate) {
      return candidate.definition == item.definition;
    });
    // An item of 7 with 2 in the definition leaves 5, the part added beyond it. The result may be
    // 0 or negative; RemoveEmpty clears those away.
    if (row)
      item.quantity -= row->quantity;
    else
      item.flags |= MAT_SET_BY_HAND;
  });
  return 0;
}

// Reduces the set to what goes beyond its definition. An item with exactly the defined quantity
// falls to 0 and is removed; what is left of a defined article is marked changed. Without a key
// nothing happens.
int CMatArtikelSet::RemoveEmpty(CMatArtikelSet* set, int ignored) {
  if (!set || set->setKey == 0) return 0;
  SubtractDefinition(set, ignored);
  for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
    MATLISTPOS at = pos;
    CArtikelSetItem* item = set->GetNext(pos);
    if (item->quantity <= 0) {  // a NaN quantity is kept
      set->RemoveAt(at);
      continue;
    }
    if (!(item->flags & MAT_SET_BY_HAND)) item->flags |= MAT_SET_CHANGED;
  }
  return 0;
}

// Additions survive a change of key: RemoveEmpty strips the defined quantities and LoadSet puts
// the rest onto the new rows. If the old key defines A 2, the new one A 1 and the set holds A 5,
// then 3 remain and the result is A 4.
int CMatArtikelSet::ChangeKey(CMatArtikelSet* set, CMatTableBody* newTable, MATHANDLE key) {
  if (!set) return 0;
  set->table = newTable;
  if (set->setKey) RemoveEmpty(set, static_cast<int>(set->setKey));
  LoadSet(set, key);
  return 0;
}

int CMatArtikelSet::SetAmount(CMatArtikelSet* set, float wanted) {
  if (!set) return 0;
  CMatArtikelSetGroups groups;
  groups.table = set->table;
  groups.setKey = set->setKey;
  // Emptied before Build, so the quantities come from the definition and nothing of the former
  // items is carried over.
  set->RemoveAllItems();
  groups.Build(*set);
  int maximum = set->GetMaxAmount();
  int minimum = set->GetMinAmount();
  // Limits the amount to the range in the table: with 10 to 50, a wish of 5 becomes 10 and one of
  // 70 becomes 50. A maximum of 0 means that the table names no amounts, and the wish stands.
  if (maximum > 0) {
    if (static_cast<float>(minimum) > wanted) wanted = static_cast<float>(minimum);
    if (static_cast<float>(maximum) < wanted) wanted = static_cast<float>(maximum);
  }
  groups.amount = wanted;
  groups.ApplyAmount(nullptr);
  ForEach(groups.alternatives, [&](const CMatArtikelSetItem& row) {
    // Alternatives with a kind other than 1 are not taken into the set.
    if (row.kind == 1 && !(row.flags & MAT_SET_HIDDEN)) AppendRow(*set, row);
  });
  ForEach(groups.options, [&](const CMatArtikelSetItem& row) {
    if (!(row.flags & MAT_SET_HIDDEN)) AppendRow(*set, row);
  });
  ForEach(groups.plainRows, [&](const CMatArtikelSetItem& row) {
    if (!(row.flags & MAT_SET_HIDDEN)) AppendRow(*set, row);
  });
  set->amount = wanted;
  return 0;
}

// Moves the existing items to a new amount instead of rebuilding the set, as SetAmount does. It
// needs a live table of type MAT_STRUCT and otherwise leaves everything alone, the stored amount
// included.
int CMatArtikelSet::UpdateAmount(CMatArtikelSet* set, float newAmount) {
  if (!set) return 0;
  CMatTableBody* live = LiveTable(set->table);
  if (!live || MatGetTableType(live) != MAT_STRUCT) return 0;
  CMatArtikelSetGroups groups;
  groups.table = live;
  groups.setKey = set->setKey;
  groups.Build(*set);
  ForEach(*set, [&](CArtikelSetItem& item) {
    const CMatArtikelSetItem* row = groups.FindArticle(item.article);
    if (!row) return;
    item.flags |= row->flags;
    // Only rows with a group and an amount have counterparts. If group 3 holds X at 10 and Y at
    // 20, a new amount of 20 turns X into Y with Y's quantity and flags. Without a counterpart the
    // item stays.
    if (row->group > 0 && row->value > 0) {
      if (const CMatArtikelSetItem* member = groups.FindGroupMember(row, newAmount)) {
        item.article = member->article;
        item.definition = member->article;
        item.quantity = member->quantity;
        item.flags = member->flags;
      }
    }
  });
  ForEach(groups.plainRows, [&](const CMatArtikelSetItem& row) {
    if (set->FindArticle(row.article)) return;
    // Plain rows not yet in the set are added if they suit any amount (value 0) or exactly this
    // one.
    if (row.value == 0 || row.value == newAmount) AppendRow(*set, row);
  });
  // Build hides rows the set did not contain, and that flag can arrive here with a member's flags;
  // everything left in the set is meant to be seen.
  ForEach(*set, [&](CArtikelSetItem& item) { item.flags &= ~MAT_SET_HIDDEN; });
  set->amount = newAmount;
  return 0;
}

// Returns 1 only when a set with a total of 0 was filled afresh from the definition, otherwise 0.
int CMatArtikelSet::ChangeVariant(CMatArtikelSet* set, int variant1, int variant2) {
  if (!set) return 0;
  CMatTableBody* live = LiveTable(set->table);
  if (!live) return 0;
  if (set->GetTotal() == 0) {
    CMatArtikelSet2 fresh(live, set->setKey, variant1, variant2);
    fresh.ExportTo(set);
    set->unchanged = 1;
    return 1;
  }
  if (variant1 == set->variant1 && variant2 == set->variant2) return 0;
  CMatArtikelSet2 before(live, set->setKey, set->variant1, set->variant2);
  CMatArtikelSet2 after(live, set->setKey, variant1, variant2);
  // The extra rows of the old definition come with the new one as well; only what the items added
  // beyond them is carried over, or every change of variant would add them once more.
  size_t definedExtras = before.extras.GetCount();
  while (!set->IsEmpty()) {
    std::unique_ptr<CArtikelSetItem> item = set->Detach(set->GetHeadPosition());
    // Records in the old model which alternative each item stood for. Items that fit no position
    // end up among its extras. The model keeps its own data, so the detached item can go at the
    // end of the pass.
    before.ApplyItem(item.get());
  }
  size_t common = std::min(before.positions.size(), after.positions.size());
  for (size_t i = 0; i < common; ++i) {
    CMatArtListen& position = *after.positions[i];
    // Positions are paired by index and just the choice is carried over: if the second alternative
    // was chosen before, the second is chosen now, with the quantity of the new definition. A
    // choice that no longer exists falls back to the first.
    position.current = before.positions[i]->current;
    if (position.current < 0 || static_cast<size_t>(position.current) >= position.alternatives.GetCount())
      position.current = 0;
  }
  after.ExportTo(set);
  if (before.extras.GetCount() > definedExtras) {
    set->unchanged = 0;
    size_t index = 0;
    ForEach(before.extras, [&](const CMatArtikelSetItem& extra) {
      // ApplyItem appends at the end, so the extras past the defined ones are exactly those that
      // came from the items.
      if (index++ >= definedExtras) set->AddArticle(extra.quantity, extra.article, extra.flags);
    });
  }
  return 0;
}

void CMatArtikelSet::ExpandSets(CMatArtikelSet* set) {
  ExpandSetsOf(set, nullptr);
}

// Replaces each visible item that is a key of the group table by that key's rows, until none is
// left. Group G with quantity 3 and rows A 2 and B 1 becomes A 6 and B 3. Null selects
// ArtikelSetGruppen; a given table that is no longer live leaves the set untouched.
void CMatArtikelSet::ExpandSetsOf(CMatArtikelSet* set, CMatTableBody* setTable) {
  if (!set) return;
  CMatTableBody* groups = LiveTable(setTable);
  if (!setTable && MatGetTable(groups, nullptr, "ArtikelSetGruppen") != MAT_OK) return;
  if (!groups) return;
  // The groups each item was expanded from: a group met again among its own ancestors closes a
  // cycle, and the walk ends there with that item left as it is.
  std::map<const CArtikelSetItem*, std::set<MATHANDLE>> ancestors;
  // The walk starts again from the head after each expansion: if the expanded item was the last
  // one, pos is already null although new items have just been appended.
  for (bool again = true; again;) {
    again = false;
    for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
      MATLISTPOS at = pos;
      CArtikelSetItem* item = set->GetNext(pos);
      if ((item->flags & MAT_SET_HIDDEN) || MatHasKey(groups, item->article) != MAT_OK) continue;
      std::set<MATHANDLE> chain = ancestors[item];
      if (chain.count(item->article)) return;
      chain.insert(item->article);
      // The map is keyed by address. A later item could be created at the address of this one and
      // would inherit its ancestors if the entry stayed.
      ancestors.erase(item);
      // Out of the set first, so a group that lists itself adds a new item instead of growing this one.
      std::unique_ptr<CArtikelSetItem> expanded = set->Detach(at);
      uint32_t handle = 0;
      uint32_t flags = 0;
      ForEachRow(groups, expanded->article, [&](MATHANDLE key, int row, float quantity) {
        ReadCellOrZero(groups, key, row, 1, handle);
        ReadCellOrZero(groups, key, row, 2, flags);
        if (handle != 0) {
          CArtikelSetItem* added = set->AddArticle(quantity * expanded->quantity, handle, flags);
          // AddArticle may have merged into an existing item, so the ancestors are added to those
          // it already has.
          ancestors[added].insert(chain.begin(), chain.end());
        }
        return true;
      });
      again = true;
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Variant model

CMatArtikelSetItem* CMatArtListen::GetCurrent() const {
  // A negative current means that no alternative is chosen; ExportTo then skips the position.
  return current < 0 ? nullptr : alternatives.FindIndex(static_cast<size_t>(current));
}

CMatArtikelSet2::CMatArtikelSet2() = default;

CMatArtikelSet2::CMatArtikelSet2(CMatTableBody* setTable, MATHANDLE key, int v1, int v2) {
  Load(setTable, key, v1, v2);
}

CMatArtikelSet2::~CMatArtikelSet2() = default;

void CMatArtikelSet2::RemoveAll() {
  positions.clear();
  extras.RemoveAllItems();
  RemoveAllItems();
}

CMatArtikelSetItem* CMatArtikelSet2::AddItem(MATHANDLE article, float quantity, uint8_t kind, uint32_t flags,
                                             int32_t order) {
  MatFrame::Get().SelectHandle(article);
  // An article that already heads a position just gains quantity; kind, flags and order of the new
  // row are dropped.
  for (auto& position : positions) {
    CMatArtikelSetItem* first = position->alternatives.GetHead();
    if (first && first->article == article) {
      first->quantity += quantity;
      return first;
    }
  }
  auto item = NewDefinitionItem(article, quantity, flags);
  item->kind = kind;
  item->group = order;
  // Rows of the same nonzero kind exclude one another and share a position. Within it they are
  // sorted by group: 20 goes between 10 and 30, and equal groups keep their order of arrival.
  if (kind != 0) {
    for (auto& position : positions) {
      CMatArtikelSetItem* first = position->alternatives.GetHead();
      if (!first || first->kind != kind) continue;
      auto& list = position->alternatives;
      MATLISTPOS before = nullptr;
      for (MATLISTPOS pos = list.GetHeadPosition(); pos;) {
        MATLISTPOS at = pos;
        if (list.GetNext(pos)->group > order) {
          before = at;
          break;
        }
      }
      return list.GetAt(list.InsertBefore(before, std::move(item)));
    }
  }
  auto position = std::make_unique<CMatArtListen>();
  CMatArtikelSetItem* added = position->alternatives.GetAt(position->alternatives.AddTail(std::move(item)));
  // Positions are sorted by the group of their first alternative, so indexes depend on the
  // definition and not only on the order of the rows.
  auto at = std::find_if(positions.begin(), positions.end(), [&](const auto& p) {
    const CMatArtikelSetItem* first = p->alternatives.GetHead();
    return first && first->group > order;
  });
  positions.insert(at, std::move(position));
  return added;
}

// Reads the rows that fit two variants into positions and extras. It does not clear anything, so
// rows are added to whatever the object already holds; call RemoveAll before loading again.
void CMatArtikelSet2::Load(CMatTableBody* setTable, MATHANDLE key, int v1, int v2) {
  table = setTable;
  setKey = key;
  CMatTableBody* live = LiveTable(setTable);
  bool floatColumn = live && FloatColumn3(live);
  auto valueOf = [&](MATHANDLE k, int row, int32_t& value) {
    if (floatColumn) {
      float f = 0;
      if (ReadFloat(live, k, row, 3, f)) value = Truncate(f);
    } else {
      uint32_t raw = 0;
      if (ReadCellOrZero(live, k, row, 3, raw)) value = static_cast<int32_t>(raw);
    }
  };
  int32_t minimum = 99999;
  int32_t maximum = 0;
  bool anyKey = live && MatGetFirstKeyPos(live) != nullptr;
  int32_t rangeValue = 0;
  // The range is taken over all keys of the table, even if a single key is loaded below. Zeros are
  // skipped because they stand for rows without an amount.
  ForEachRow(anyKey ? live : nullptr, 0, [&](MATHANDLE k, int row, float) {
    valueOf(k, row, rangeValue);
    if (rangeValue != 0) {
      minimum = std::min(minimum, rangeValue);
      maximum = std::max(maximum, rangeValue);
    }
    return true;
  });
  // With values from 10 to 50, a v1 of 5 becomes 10 and 80 becomes 50. The order of the two tests
  // matters in a table without values: v1 is first raised to 99999 and then lowered to 0.
  if (v1 < minimum) v1 = minimum;
  if (v1 > maximum) v1 = maximum;
  variant1 = v1;
  variant2 = v2;
  if (!anyKey) return;

  uint32_t handle = 0, flags = 0, kindRaw = 0, orderRaw = 0, rowFlags = 0;
  int32_t value = 0;
  ForEachRow(live, key, [&](MATHANDLE k, int row, float quantity) {
    uint8_t kind = 0;
    int32_t order = 0;
    if (key) {
      ReadCellOrZero(live, k, row, 1, handle);
      ReadCellOrZero(live, k, row, 2, flags);
      // Rows under a key have no amount in this model: with value and row flags at 0, each of them
      // passes the test below.
      value = 0;
      rowFlags = 0;
    } else {
      handle = k;
      ReadCellOrZero(live, k, row, 1, kindRaw);
      ReadCellOrZero(live, k, row, 2, flags);
      valueOf(k, row, value);
      ReadCellOrZero(live, k, row, 4, orderRaw);
      rowFlags = 0;
      if (!floatColumn) ReadCellOrZero(live, k, row, 5, rowFlags);
      kind = static_cast<uint8_t>(kindRaw);
      order = static_cast<int32_t>(orderRaw);
    }
    if (!(rowFlags & (MAT_ROW_VARIANT1 | MAT_ROW_VARIANT2))) {
      // A v2 of 100 or more does not take part here. Below that the larger variant decides: for v1
      // = 20 and v2 = 0 the rows with value 0 or 20 are kept.
      int32_t effective = v2 >= 100 ? v1 : std::max(v1, v2);
      if (value != 0 && value != effective) return true;
      if (flags & MAT_SET_EXTRA) {
        extras.AddTail(NewDefinitionItem(handle, quantity, flags));
      } else {
        AddItem(handle, quantity, kind, flags, order)->value = static_cast<float>(value);
      }
      return true;
    }
    if ((rowFlags & MAT_ROW_VARIANT1) && value == v1)
      AddItem(handle, quantity, kind, flags, order)->value = static_cast<float>(value);
    if ((rowFlags & MAT_ROW_VARIANT2) && value == v2) {
      AddItem(handle, quantity, kind, flags, order)->value = static_cast<float>(value);
    } else if ((rowFlags & MAT_ROW_VARIANT2) && v2 >= 100) {
      CMatArtikelSetItem* same = nullptr;
      // Order 0 means that the row belongs to no group, so it has no competitor and is added.
      if (order != 0) {
        for (auto& position : positions) {
          same =
              FindIn(position->alternatives, [&](const CMatArtikelSetItem& a) { return a.group == order; });
          if (same) break;
        }
      }
      if (!same) {
        AddItem(handle, quantity, kind, flags, order)->value = static_cast<float>(value);
        return true;
      }
      float rowValue = static_cast<float>(value);
      // Moves up while the chosen value is below v2, and down as long as the row still reaches v2.
      // For v2 = 150 and rows 100, 200, 300 the choice goes from 100 to 200 and stays there. If
      // all rows lie below v2, the largest wins.
      bool better =
          same->value < rowValue ? static_cast<float>(v2) > same->value : rowValue >= static_cast<float>(v2);
      if (better) {
        // Kind, flags and group stay those of the first row of the group, so the item keeps its
        // place in the sorted lists.
        same->article = handle;
        same->definition = handle;
        same->quantity = quantity;
        same->value = rowValue;
      }
    }
    return true;
  });
}

// Not a plain search: the alternative found also becomes the current one of its position. When
// nothing matches, all choices stay as they are.
CMatArtikelSetItem* CMatArtikelSet2::SelectArticle(MATHANDLE definition) {
  for (auto& position : positions) {
    int index = 0;
    for (MATLISTPOS pos = position->alternatives.GetHeadPosition(); pos; ++index) {
      CMatArtikelSetItem* item = position->alternatives.GetNext(pos);
      if (item->definition == definition) {
        position->current = index;
        return item;
      }
    }
  }
  return nullptr;
}

// Counts the positions first and then the extras: with three positions, index 4 is the second
// extra. A position without a choice gives null.
CMatArtikelSetItem* CMatArtikelSet2::GetItemAt(int index) const {
  if (index < 0) return nullptr;
  size_t i = static_cast<size_t>(index);
  if (i < positions.size()) return positions[i]->GetCurrent();
  return extras.FindIndex(i - positions.size());
}

// Carries an item of a set into the model. If its article is an alternative, that one becomes
// current and takes the item's quantity; an article already among the extras is returned as it
// stands, and anything else is appended there. The item is only read, so the caller keeps it.
CMatArtikelSetItem* CMatArtikelSet2::ApplyItem(const CArtikelSetItem* item) {
  if (!item) return nullptr;
  for (auto& position : positions) {
    int index = 0;
    for (MATLISTPOS pos = position->alternatives.GetHeadPosition(); pos; ++index) {
      CMatArtikelSetItem* alternative = position->alternatives.GetNext(pos);
      if (alternative->article == item->article) {
        position->current = index;
        alternative->quantity = item->quantity;
        return alternative;
      }
    }
  }
  if (CMatArtikelSetItem* extra =
          FindIn(extras, [&](const CMatArtikelSetItem& e) { return e.article == item->article; }))
    return extra;
  auto extra = NewDefinitionItem(item->article, item->quantity, item->flags);
  extra->definition = item->definition;
  return extras.GetAt(extras.AddTail(std::move(extra)));
}

// In contrast to ApplyItem the positions are not searched, a repeated article adds up, and the
// model counts as changed in any case. New extras are marked as added by hand.
CMatArtikelSetItem* CMatArtikelSet2::AddExtra(MATHANDLE article, float quantity, uint32_t flags) {
  unchanged = 0;
  MatFrame::Get().SelectHandle(article);
  if (CMatArtikelSetItem* extra =
          FindIn(extras, [&](const CMatArtikelSetItem& e) { return e.article == article; })) {
    extra->quantity += quantity;
    return extra;
  }
  return extras.GetAt(extras.AddTail(NewDefinitionItem(article, quantity, flags | MAT_SET_BY_HAND)));
}

// Writes the current alternative of each position and then the extras. The set is not emptied, so
// equal articles it already holds are merged with them.
void CMatArtikelSet2::ExportTo(CMatArtikelSet* set) const {
  if (!set) return;
  set->table = table;
  set->setKey = setKey;
  for (const auto& position : positions) {
    const CMatArtikelSetItem* current = position->GetCurrent();
    if (!current) continue;
    // The full flags are assigned afterwards, because AddArticle would ignore them on a merge.
    set->AddArticle(current->quantity, current->definition, current->flags & MAT_SET_TICKED)->flags =
        current->flags;
  }
  ForEach(extras, [&](const CMatArtikelSetItem& extra) {
    set->AddArticle(extra.quantity, extra.definition, extra.flags & MAT_SET_TICKED)->flags =
        extra.flags | MAT_SET_BY_HAND;
  });
  set->unchanged = unchanged;
  set->variant1 = variant1;
  set->variant2 = variant2;
}

void CMatArtikelSet2::CheckModified() {
  unchanged = 1;
  // A choice other than the first alternative counts as a change, even if all quantities agree.
  for (const auto& position : positions)
    if (position->current != 0) unchanged = 0;
  CMatArtikelSet2 reference(table, 0, variant1, variant2);
  // Positions beyond the reference have nothing to compare with: they count as a change.
  if (positions.size() > reference.positions.size()) unchanged = 0;
  size_t common = std::min(positions.size(), reference.positions.size());
  for (size_t i = 0; i < common; ++i) {
    MATLISTPOS mine = positions[i]->alternatives.GetHeadPosition();
    MATLISTPOS theirs = reference.positions[i]->alternatives.GetHeadPosition();
    // Stops at the shorter of the two lists; alternatives beyond it have no partner and are not
    // compared.
    while (mine && theirs) {
      CMatArtikelSetItem* item = positions[i]->alternatives.GetNext(mine);
      const CMatArtikelSetItem* other = reference.positions[i]->alternatives.GetNext(theirs);
      if (item->quantity != other->quantity) {
        item->flags |= MAT_SET_CHANGED;
        unchanged = 0;
      } else {
        item->flags &= ~MAT_SET_CHANGED;
      }
      if ((item->flags ^ other->flags) & MAT_SET_TICKED) unchanged = 0;
    }
  }
  if (!extras.IsEmpty()) unchanged = 0;
}

// Appends the articles that can stand in for this one, including the article itself, without
// clearing handles. Only the first position that contains it is used. Load raises the variant 0
// given here to the smallest amount in the table.
void MatGetAlternatives(std::vector<uint32_t>& handles, const CMatArtikelSet* set, MATHANDLE article) {
  if (!set) return;
  CMatArtikelSet2 variants(set->table, 0, 0, 0);
  for (const auto& position : variants.positions) {
    if (!FindIn(position->alternatives, [&](const CMatArtikelSetItem& a) { return a.article == article; }))
      continue;
    ForEach(position->alternatives, [&](const CMatArtikelSetItem& a) { handles.push_back(a.article); });
    return;
  }
}

// ---------------------------------------------------------------------------------------------------
// Grouped model

CMatArtikelSetGroups::CMatArtikelSetGroups() = default;
CMatArtikelSetGroups::~CMatArtikelSetGroups() = default;

void CMatArtikelSetGroups::Clear() {
  alternatives.RemoveAllItems();
  options.RemoveAllItems();
  plainRows.RemoveAllItems();
  RemoveAllItems();
}

CMatArtikelSetItem* CMatArtikelSetGroups::AddRow(MATHANDLE article, float quantity, float value, uint8_t kind,
                                                 uint32_t flags, int32_t group) {
  auto item = NewDefinitionItem(article, quantity, flags);
  item->value = value;
  item->group = group;
  // MAT_SET_DEFAULT is always the opposite of MAT_SET_HIDDEN at the time a row is added.
  if (flags & MAT_SET_HIDDEN)
    item->flags &= ~MAT_SET_DEFAULT;
  else
    item->flags |= MAT_SET_DEFAULT;
  // The kind picks the list: 0 is a plain row, a value in the low four bits an alternative, the
  // high four bits alone an option. So 0x02 is an alternative, 0x10 an option, and 0x12 an
  // alternative of kind 2.
  if (kind == 0) return plainRows.GetAt(plainRows.AddTail(std::move(item)));
  if (kind & 0x0F) {
    item->kind = kind & 0x0F;
    MATLISTPOS before = nullptr;
    for (MATLISTPOS pos = alternatives.GetHeadPosition(); pos;) {
      MATLISTPOS at = pos;
      // Alternatives are sorted by kind, and those of the same kind keep their order of arrival.
      if (alternatives.GetNext(pos)->kind > item->kind) {
        before = at;
        break;
      }
    }
    return alternatives.GetAt(alternatives.InsertBefore(before, std::move(item)));
  }
  item->kind = kind & 0xF0;
  return options.GetAt(options.AddTail(std::move(item)));
}

namespace {

// Among the alternatives the first visible one is chosen, else the first; the others are hidden.
CMatArtikelSetItem* ChooseAlternative(MatPtrList<CMatArtikelSetItem>& alternatives, bool& visibleFound) {
  CMatArtikelSetItem* chosen =
      FindIn(alternatives, [](const CMatArtikelSetItem& a) { return !(a.flags & MAT_SET_HIDDEN); });
  // Tells Build whether the choice came from a visible alternative or whether the head had to
  // stand in. An empty list gives null.
  visibleFound = chosen != nullptr;
  if (!chosen) chosen = alternatives.GetHead();
  ForEach(alternatives, [&](CMatArtikelSetItem& a) {
    a.flags |= MAT_SET_DEFAULT;
    if (&a == chosen)
      a.flags &= ~MAT_SET_HIDDEN;
    else
      a.flags |= MAT_SET_HIDDEN;
  });
  return chosen;
}

struct DefinitionRow {
  MATHANDLE handle = 0;
  float quantity = 0;
  float value = 0;
  uint8_t kind = 0;
  uint32_t flags = 0;
  int32_t group = 0;
};

// Rows of a grouped definition; the keyed layout packs value and group into column 3.
void ForEachDefinitionRow(CMatTableBody* table, MATHANDLE key, bool column3AsFloat,
                          const std::function<void(const DefinitionRow&)>& visit) {
  CMatTableBody* live = LiveTable(table);
  if (!live) return;
  // The type of column 3 matters just for key 0; rows under a key are read as packed integers
  // either way.
  bool floatColumn = column3AsFloat || FloatColumn3(live);
  uint32_t handle = 0, flags = 0, packed = 0, kind = 0, group = 0;
  float value = 0;
  ForEachRow(live, key, [&](MATHANDLE k, int row, float quantity) {
    DefinitionRow r;
    r.quantity = quantity;
    if (key) {
      ReadCellOrZero(live, k, row, 1, handle);
      ReadCellOrZero(live, k, row, 2, flags);
      ReadCellOrZero(live, k, row, 3, packed);
      r.handle = handle;
      // The low 16 bits are the value and the high ones the group: 0x0003000A means value 10 in
      // group 3. The kind stays 0 in this layout, so AddRow files such rows as plain rows.
      r.value = static_cast<float>(packed & 0xFFFF);
      r.group = static_cast<int32_t>(packed >> 16);
    } else {
      r.handle = k;
      ReadCellOrZero(live, k, row, 1, kind);
      ReadCellOrZero(live, k, row, 2, flags);
      if (floatColumn) {
        ReadFloat(live, k, row, 3, value);
      } else if (uint32_t raw = 0; ReadCellOrZero(live, k, row, 3, raw)) {
        value = static_cast<float>(static_cast<int32_t>(raw));
      }
      ReadCellOrZero(live, k, row, 4, group);
      r.value = value;
      r.kind = static_cast<uint8_t>(kind);
      r.group = static_cast<int32_t>(group);
    }
    r.flags = flags;
    visit(r);
    return true;
  });
}

}  // namespace

// Reads the definition and lays the items of a set over it. Quantity and tick of a matching item
// take the place of the row's own. Items without a row are not taken over, and without a live
// table the model stays as it is.
void CMatArtikelSetGroups::Build(const CMatArtikelSet& from) {
  if (!LiveTable(table)) return;
  CMatArtikelSet previous(from);
  ForEachDefinitionRow(table, setKey, false, [&](const DefinitionRow& row) {
    DefinitionRow r = row;
    bool ticked = r.flags & MAT_SET_TICKED;
    bool changed = false;
    CArtikelSetItem* match = previous.FindArticle(r.handle);
    if (match) {
      if (match->quantity != r.quantity) {
        r.quantity = match->quantity;
        changed = true;
        unchanged = 0;
      }
      ticked = match->flags & MAT_SET_TICKED;
      // Each item is used up by its first match, so a second row with the same article needs a
      // second item.
      previous.RemoveAt(previous.Find(match));
    }
    CMatArtikelSetItem* item = AddRow(r.handle, r.quantity, r.value, r.kind, r.flags, r.group);
    if (changed) item->flags |= MAT_SET_CHANGED;
    // Visibility is decided afresh: plain rows are shown, alternatives and options only if the set
    // contained their article.
    item->flags &= ~MAT_SET_HIDDEN;
    if (r.kind > 0 && !match) item->flags |= MAT_SET_HIDDEN;
    if (ticked) item->flags |= MAT_SET_TICKED;
  });
  bool visibleFound = false;
  CMatArtikelSetItem* chosen = ChooseAlternative(alternatives, visibleFound);
  if (chosen && visibleFound) {
    // If the set held one of the alternatives, its quantity goes to all of them, so that choosing
    // another keeps it: X with 4 gives every alternative 4.
    float quantity = chosen->quantity;
    ForEach(alternatives, [&](CMatArtikelSetItem& a) { a.quantity = quantity; });
  }
}

void CMatArtikelSetGroups::LoadRows(CMatTableBody* setTable, MATHANDLE key) {
  table = setTable;
  setKey = key;
  // No set is laid over the rows here, so their own flags decide which alternative
  // ChooseAlternative finds visible.
  ForEachDefinitionRow(table, setKey, true, [&](const DefinitionRow& r) {
    AddRow(r.handle, r.quantity, r.value, r.kind, r.flags, r.group);
  });
  bool visibleFound = false;
  ChooseAlternative(alternatives, visibleFound);
}

void CMatArtikelSetGroups::ApplyAmount(MatAmountCallback callback) {
  // An amount of 0 means that none was chosen; nothing is hidden, shown or passed to the callback.
  if (amount == 0) return;
  CMatArtikelSetItem* remembered = nullptr;
  // The visible alternative has to be noted before the next loop may hide it, or its group would
  // be lost.
  ForEach(alternatives, [&](CMatArtikelSetItem& a) {
    if (!(a.flags & MAT_SET_HIDDEN)) remembered = &a;
  });
  ForEach(alternatives, [&](CMatArtikelSetItem& a) {
    if (a.value > 0 && a.value != amount) a.flags |= MAT_SET_HIDDEN;
  });
  // If the chosen alternative does not fit the amount, its group member that does takes over. With
  // X at 10 visible and Y at 20 in the same group, amount 20 hides X and shows Y.
  if (remembered && (remembered->flags & MAT_SET_HIDDEN))
    if (CMatArtikelSetItem* member = FindGroupMember(remembered, amount)) member->flags &= ~MAT_SET_HIDDEN;
  // Alternatives are ticked together: one tick among them ticks all, so it survives the change to
  // another member.
  bool anyTicked = FindIn(alternatives, [](const CMatArtikelSetItem& a) { return a.flags & MAT_SET_TICKED; });
  ForEach(alternatives, [&](CMatArtikelSetItem& a) {
    if (anyTicked)
      a.flags |= MAT_SET_TICKED;
    else
      a.flags &= ~MAT_SET_TICKED;
  });
  // Rows with value 0 suit any amount and keep their visibility.
  ForEach(plainRows, [&](CMatArtikelSetItem& row) {
    if (row.value == amount)
      row.flags &= ~MAT_SET_HIDDEN;
    else if (row.value > 0)
      row.flags |= MAT_SET_HIDDEN;
  });
  if (!callback) return;
  // The plain rows move into the object's own item list, because the callback works on that list.
  // They come back through AddRow with value and group 0, so they are no longer tied to an amount
  // afterwards.
  RemoveAllItems();
  while (!plainRows.IsEmpty()) {
    std::unique_ptr<CMatArtikelSetItem> row = plainRows.Detach(plainRows.GetHeadPosition());
    auto item = std::make_unique<CArtikelSetItem>();
    item->article = row->article;
    item->definition = row->definition;
    item->quantity = row->quantity;
    item->flags = row->flags;
    AddTail(std::move(item));
  }
  callback(this);
  ForEach(*this,
          [&](const CArtikelSetItem& item) { AddRow(item.article, item.quantity, 0, 0, item.flags, 0); });
  RemoveAllItems();
  ForEach(plainRows, [](CMatArtikelSetItem& row) {
    // Fixed rows are shown or hidden by their quantity alone: 0 hides them, anything else shows
    // them.
    if (!(row.flags & MAT_SET_FIXED)) return;
    row.flags &= ~MAT_SET_HIDDEN;
    if (row.quantity == 0) row.flags |= MAT_SET_HIDDEN;
  });
}

// Compares the definition and not the article. Alternatives are searched before options and plain
// rows, so an article found in several lists gives the alternative.
CMatArtikelSetItem* CMatArtikelSetGroups::FindArticle(MATHANDLE definition) const {
  auto same = [&](const CMatArtikelSetItem& item) { return item.definition == definition; };
  if (CMatArtikelSetItem* item = FindIn(alternatives, same)) return item;
  if (CMatArtikelSetItem* item = FindIn(options, same)) return item;
  return FindIn(plainRows, same);
}

// Looks for the row of the same group with exactly the wanted value, in all three lists. It can be
// the given item itself when its value already fits.
CMatArtikelSetItem* CMatArtikelSetGroups::FindGroupMember(const CMatArtikelSetItem* of, float wanted) const {
  if (!of) return nullptr;
  int32_t group = of->group;
  auto member = [&](const CMatArtikelSetItem& item) { return item.group == group && item.value == wanted; };
  if (CMatArtikelSetItem* item = FindIn(alternatives, member)) return item;
  if (CMatArtikelSetItem* item = FindIn(options, member)) return item;
  return FindIn(plainRows, member);
}

void CMatArtikelSetGroups::SetTicked(CMatArtikelSetItem* item, bool on) {
  if (!item) return;
  auto tick = [&](CMatArtikelSetItem& i) {
    if (on)
      i.flags |= MAT_SET_TICKED;
    else
      i.flags &= ~MAT_SET_TICKED;
  };
  // An item from the alternatives ticks or unticks all of them, as ApplyAmount expects; any other
  // item is changed alone.
  if (alternatives.Find(item))
    ForEach(alternatives, tick);
  else
    tick(*item);
}

namespace {

bool Visible(const CMatArtikelSetItem& item) {
  return !(item.flags & MAT_SET_HIDDEN);
}

}  // namespace

// All alternatives together take one row, all options the next, and each visible plain row one
// more; an empty list takes none. GetRowItem must number rows in the same way.
int CMatArtikelSetGroups::GetRowText(std::string& text, int row) const {
  text.clear();
  if (row < 0) return MAT_BAD_INDEX;
  if (!alternatives.IsEmpty()) {
    if (row == 0) {
      std::string list;
      int contributed = 0;
      bool first = true;
      ForEach(alternatives, [&](const CMatArtikelSetItem& a) {
        // A hidden alternative is still offered unless it is tied to another amount.
        if (!Visible(a) && a.value > 0 && a.value != amount) return;
        std::string t = ShortText(a.article);
        // The first text serves until a visible alternative replaces it.
        if (first || Visible(a)) text = t;
        first = false;
        list += "|" + t;
        ++contributed;
      });
      // The choices follow the current text only if there are at least two: with A visible and B
      // hidden the result is "A|A|B", while A alone gives "A".
      if (contributed >= 2) text += list;
      return MAT_OK;
    }
    --row;
  }
  if (!options.IsEmpty()) {
    if (row == 0) {
      std::string list;
      ForEach(options, [&](const CMatArtikelSetItem& o) {
        if (!Visible(o)) return;
        text = ShortText(o.article);
        list += "|" + text;
      });
      // The row shows the last visible option, followed by the whole list even for a single one:
      // "A|A". If all options are hidden, the text is empty but the row still exists.
      text += list;
      return MAT_OK;
    }
    --row;
  }
  for (MATLISTPOS pos = plainRows.GetHeadPosition(); pos;) {
    const CMatArtikelSetItem* item = plainRows.GetNext(pos);
    if (!Visible(*item)) continue;
    // Hidden rows are passed over without counting, so the row number refers to what is shown.
    if (row-- == 0) {
      text = ShortText(item->article);
      return MAT_OK;
    }
  }
  return MAT_BAD_INDEX;
}

// Finds the item behind a row as GetRowText numbers them. For alternatives and options choice
// counts the visible entries from 0, and hidden ones have no number. A row or choice out of range
// gives null.
CMatArtikelSetItem* CMatArtikelSetGroups::GetRowItem(int row, int choice) const {
  if (row < 0) return nullptr;
  auto visibleAt = [](const MatPtrList<CMatArtikelSetItem>& list, int index) -> CMatArtikelSetItem* {
    for (MATLISTPOS pos = list.GetHeadPosition(); pos;) {
      CMatArtikelSetItem* item = list.GetNext(pos);
      if (Visible(*item) && index-- == 0) return item;
    }
    return nullptr;
  };
  if (!alternatives.IsEmpty()) {
    if (row == 0) {
      // A negative choice asks for the current alternative, which must be visible and carry
      // MAT_SET_DEFAULT.
      if (choice < 0)
        return FindIn(alternatives,
                      [](const CMatArtikelSetItem& a) { return Visible(a) && (a.flags & MAT_SET_DEFAULT); });
      return visibleAt(alternatives, choice);
    }
    --row;
  }
  if (!options.IsEmpty()) {
    if (row == 0) return visibleAt(options, choice <= 0 ? 0 : choice);
    --row;
  }
  // A plain row offers no choice, so only 0 or a negative value finds it.
  if (choice > 0) return nullptr;
  return visibleAt(plainRows, row);
}
