/*
 * Tests article sets: how they load from definition tables, size themselves to an amount or two
 * variants, expand nested groups and detect changes. The fixture builds one record with seven
 * small tables, which the tests read by handle. Operations runs a list of cases, each starting
 * from a bound or unbound set with given items, making a few calls and comparing the items as
 * text. The remaining tests examine the variant set with its positions, the grouped rows,
 * ordering, copies and texts. The last one releases the records first and then repeats the calls
 * on stale handles and tables.
 */
#include "MatArticles.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTestUtil.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Used as the key into tables_ and by Make to pick a column layout: kKeyed and kGroups store an
// article handle in column 1, the other layouts with more than one column store a kind there.
enum Layout { kKeyed, kWide, kSizes, kFlat, kVariant, kGroups, kThin };

// A definition row: keyed layout (key = set key, article in column 1, value and group packed into
// column 3) or table-wide layout (key = article, kind in column 1, value, order or group, row flags).
struct Row {
  const char* key;
  float quantity;
  const char* article;  // keyed layout and set groups
  uint32_t kind;
  uint32_t flags;
  double value;
  int32_t group;
  uint32_t rowFlags;
};

struct Item {
  const char* article;
  float quantity;
  uint32_t flags;
};

// Short name for the flags that the expected lists show on items chosen by SetAmount and
// UpdateAmount.
constexpr uint32_t D = MAT_SET_DEFAULT;

class Sets : public MatTest {
 public:
  // The record has to exist before the first Make call, because H and Make both switch to record_
  // before they touch strings or tables.
  void SetUp() override {
    MatTest::SetUp();
    MatCreateRecord("ABCD", "Hersteller", nullptr);
    record_ = MatFrame::Get().current;
    Make(kKeyed, "Keyed", {MAT_COL_FLOAT, MAT_COL_HANDLE, MAT_COL_INT, MAT_COL_INT},
         {{"S1", 2, "A", 0, 0, 0, 0, 0}, {"S1", 1, "B", 0, MAT_SET_TICKED, 0, 0, 0}});
    // The two wide layouts differ only in column 3, which holds the value as float here and as int
    // in wideInt. Make looks at that column type to choose the setter.
    const std::vector<uint32_t> wideFloat{MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT,
                                          MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT};
    const std::vector<uint32_t> wideInt{MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT,
                                        MAT_COL_INT,   MAT_COL_INT, MAT_COL_INT};
    // Values 3 and 5 set the amount range that the tests expect. K1a and K1b share kind 1 and
    // group 1, so one can replace the other when the amount changes. K2 has value 4 but kind 2,
    // and the case for amount 4 relies on it staying out.
    Make(kWide, "Wide", wideFloat,
         {{"P", 1, nullptr, 0, 0, 0, 0, 0},
          {"Q", 2, nullptr, 0, 0, 3, 0, 0},
          {"R", 1, nullptr, 0, 0, 5, 0, 0},
          {"K1a", 1, nullptr, 1, 0, 3, 1, 0},
          {"K1b", 1, nullptr, 1, 0, 5, 1, 0},
          {"K2", 1, nullptr, 2, 0, 4, 0, 0},
          {"O", 1, nullptr, 0x10, 0, 0, 0, 0}});
    // Values combine two sizes as first * 1000 + second, so 3002 stands for 3 and 2, and 2003 for
    // 2 and 3. P has value 0 and fits any amount.
    Make(kSizes, "Sizes", wideFloat,
         {{"P", 1, nullptr, 0, 0, 0, 0, 0},
          {"Z", 1, nullptr, 0, 0, 3002, 0, 0},
          {"Y", 1, nullptr, 0, 0, 2003, 0, 0}});
    Make(kFlat, "Flat", wideFloat, {{"P", 1, nullptr, 0, 0, 0, 0, 0}, {"Q", 2, nullptr, 0, 0, 0, 0, 0}});
    // The next to last number is the order that places a row among the positions. V1a and V1b
    // share kind 1 and form one position, as do KA and KB with kind 3. The D rows carry
    // MAT_ROW_VARIANT2 and are matched against variant 2.
    Make(kVariant, "Variant", wideInt,
         {{"V1a", 1, nullptr, 1, 0, 10, 1, 0},
          {"V1b", 1, nullptr, 1, 0, 20, 1, 0},
          {"Plain", 1, nullptr, 0, 0, 0, 2, 0},
          {"D100", 1, nullptr, 0, 0, 100, 3, MAT_ROW_VARIANT2},
          {"D150", 1, nullptr, 0, 0, 150, 3, MAT_ROW_VARIANT2},
          {"D200", 1, nullptr, 0, 0, 200, 3, MAT_ROW_VARIANT2},
          {"KA", 1, nullptr, 3, 0, 0, 4, 0},
          {"KB", 1, nullptr, 3, 0, 0, 5, 0},
          {"Extra", 1, nullptr, 0, MAT_SET_EXTRA, 0, 6, 0}});
    // Covers the nesting shapes: G1 contains G2, C1 and C2 contain each other, Self contains
    // itself, and Top reaches G through both E and F.
    Make(kGroups, "ArtikelSetGruppen", {MAT_COL_FLOAT, MAT_COL_HANDLE, MAT_COL_INT},
         {{"G1", 2, "A", 0, 0, 0, 0, 0},
          {"G1", 1, "G2", 0, 0, 0, 0, 0},
          {"G2", 3, "B", 0, MAT_SET_TICKED, 0, 0, 0},
          {"C1", 1, "C2", 0, 0, 0, 0, 0},
          {"C2", 2, "C1", 0, 0, 0, 0, 0},
          {"Self", 1, "Self", 0, 0, 0, 0, 0},
          {"Top", 1, "E", 0, 0, 0, 0, 0},
          {"Top", 1, "F", 0, 0, 0, 0, 0},
          {"E", 1, "G", 0, 0, 0, 0, 0},
          {"F", 1, "G", 0, 0, 0, 0, 0},
          {"G", 1, "A", 0, 0, 0, 0, 0}});
    // Has a quantity column and nothing else, so code that reads the article, kind or value
    // columns finds none. One quantity is NaN.
    Make(kThin, "Thin", {MAT_COL_FLOAT},
         {{"S1", 1, nullptr, 0, 0, 0, 0, 0},
          {"A", std::numeric_limits<float>::quiet_NaN(), nullptr, 0, 0, 0, 0, 0}});
  }

  // Returns the handle of a name in the fixture's record, adding the string on first use together
  // with a short text equal to the name. Making the record current first matters because the
  // lookup and the add work without naming a record.
  MATHANDLE H(const char* name) {
    MatFrame::Get().MakeCurrent(record_);
    MATHANDLE handle = MatStringToHandle(name);
    if (!handle) {
      handle = MatAddString(name);
      MatSetKurzText(name, handle);
    }
    return handle;
  }
  std::string Name(MATHANDLE handle) {
    const char* text = record_->PoolText(handle);
    return text ? text : "?";
  }

  // Creates a struct table and fills it row by row. The definition passed to MatSetStructDef is
  // the column count followed by the column types. Shorter layouts stop early: one column gets
  // only the quantity, three columns get no value.
  void Make(Layout layout, const char* name, const std::vector<uint32_t>& columns,
            const std::vector<Row>& rows) {
    MatFrame::Get().MakeCurrent(record_);
    CMatTableBody* table = MatCreateTable(nullptr, name, MAT_STRUCT, 1);
    std::vector<uint32_t> definition{static_cast<uint32_t>(columns.size())};
    definition.insert(definition.end(), columns.begin(), columns.end());
    MatSetStructDef(table, definition.data());
    tables_[layout] = table;
    // Counts the rows written per key, so a repeated key gets rows 0, 1, 2 and so on instead of
    // overwriting its first row. G1 appears twice and fills rows 0 and 1.
    std::map<MATHANDLE, int> next;
    for (const Row& r : rows) {
      MATHANDLE key = H(r.key);
      int row = next[key]++;
      MatSetValueFloat(r.quantity, table, key, row, 0);
      if (columns.size() < 2) continue;
      bool keyed = layout == kKeyed || layout == kGroups;
      if (keyed)
        MatSetValue(H(r.article), table, key, row, 1);
      else
        MatSetValue(r.kind, table, key, row, 1);
      MatSetValue(r.flags, table, key, row, 2);
      if (columns.size() < 4) continue;
      // Packs the value into the low 16 bits and the group above it: value 5 with group 2 gives 5
      // + 131072 = 131077. A value above 65535 would spill into the group.
      if (keyed)
        MatSetValue(static_cast<uint32_t>(r.value) | (static_cast<uint32_t>(r.group) << 16), table, key, row,
                    3);
      else if (columns[3] == MAT_COL_FLOAT)
        MatSetValueFloat(r.value, table, key, row, 3);
      else
        MatSetValue(static_cast<int32_t>(r.value), table, key, row, 3);
      if (!keyed) {
        MatSetValue(r.group, table, key, row, 4);
        MatSetValue(r.rowFlags, table, key, row, 5);
      }
    }
  }

  // Appends items exactly as listed. It uses AddTail rather than AddArticle, which would merge
  // equal articles and spoil cases that need duplicates or a particular order.
  void Fill(CMatArtikelSet& set, const std::vector<Item>& items) {
    for (const Item& item : items) {
      auto added = std::make_unique<CArtikelSetItem>();
      added->article = added->definition = H(item.article);
      added->quantity = item.quantity;
      added->flags = item.flags;
      set.AddTail(std::move(added));
    }
  }

  // Turns a set into text, so one comparison covers articles, quantities, flags and order, and a
  // failure prints both lists readably. %g shows six significant digits, so smaller differences in
  // quantity go unnoticed.
  std::string Describe(const CMatArtikelSet& set) {
    std::string out;
    for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
      const CArtikelSetItem* item = set.GetNext(pos);
      char text[96];
      // snprintf cuts a long name short rather than writing past the buffer.
      std::snprintf(text, sizeof text, "%s %g %#x; ", Name(item->article).c_str(),
                    static_cast<double>(item->quantity), item->flags);
      out += text;
    }
    return out;
  }
  // Sends the expected items through a real set, so both sides of a comparison are formatted by
  // the same code.
  std::string Describe(const std::vector<Item>& items) {
    CMatArtikelSet set;
    Fill(set, items);
    return Describe(set);
  }

  // The record all names and tables belong to. H, Name and Make go through this pointer, so they
  // must not be used once the records have been released.
  CMatDatenSatz* record_ = nullptr;
  std::map<Layout, CMatTableBody*> tables_;
};

// The way a network module sizes a set to two size numbers.
void SizeSet(CMatArtikelSet& set, int first, int second) {
  // A set that already holds items keeps them; sizing is only for a fresh one.
  if (!set.IsEmpty()) return;
  if (first > 0 && second > 0) {
    CMatArtikelSet::SetAmount(&set, static_cast<float>(first * 1000 + second));
    // If the exact pair yields nothing, retry with the larger size for both: 2 and 3 first try
    // 2003, then 3 * 1001 = 3003.
    if (set.IsEmpty()) CMatArtikelSet::SetAmount(&set, static_cast<float>(std::max(first, second) * 1001));
  } else {
    // With one size missing as 0, the sum is simply the other size.
    CMatArtikelSet::SetAmount(&set, static_cast<float>(first + second));
  }
}

TEST_F(Sets, Operations) {
  // One scenario: run works on a set prepared from layout, key and start, and its return value is
  // compared with result. The items, and optionally the unchanged flag and the amount, are checked
  // afterwards.
  struct Case {
    const char* name;
    int layout;  // -1: unbound
    MATHANDLE key;
    std::vector<Item> start;
    std::function<int(CMatArtikelSet&)> run;
    int result;
    std::vector<Item> expected;
    int unchanged;  // -1: not checked
    float amount;   // NaN: not checked
  };
  // NaN marks an amount that is not checked, since every real number, 0 included, could be an
  // expected amount.
  const float any = std::numeric_limits<float>::quiet_NaN();
  const MATHANDLE s1 = H("S1");
  auto other = [&](std::vector<Item> items) {
    auto set = std::make_shared<CMatArtikelSet>();
    Fill(*set, items);
    return set;
  };
  // Holds A twice with different flags. Added to a set with A 1 unticked, the unticked 2 merges to
  // 3 while the ticked 4 stays an item of its own.
  auto addSet = other({{"A", 2, 0}, {"A", 4, MAT_SET_TICKED}, {"B", 1, 0}});
  const Case cases[] = {
      {"AddArticle over a hidden item appends",
       -1,
       0,
       {{"A", 1, MAT_SET_HIDDEN}},
       [&](CMatArtikelSet& s) { return s.AddArticle(2, H("A"), 0) ? 0 : 1; },
       0,
       {{"A", 1, MAT_SET_HIDDEN}, {"A", 2, 0}},
       -1,
       any},
      {"AddArticle adds to a visible item and keeps its flags",
       -1,
       0,
       {{"A", 1, MAT_SET_TICKED}},
       [&](CMatArtikelSet& s) { return s.AddQuantity(H("A"), 2, 0) ? 0 : 1; },
       0,
       {{"A", 3, MAT_SET_TICKED}},
       -1,
       any},
      {"AddSet keeps differing flags apart",
       -1,
       0,
       {{"A", 1, 0}},
       [&](CMatArtikelSet& s) { return &s.AddSet(*addSet) == &s ? 0 : 1; },
       0,
       {{"A", 3, 0}, {"A", 4, MAT_SET_TICKED}, {"B", 1, 0}},
       -1,
       any},
      {"RemoveArticlesOf removes the first of each",
       -1,
       0,
       {{"A", 1, 0}, {"B", 1, 0}, {"A", 2, 0}},
       [&](CMatArtikelSet& s) {
         // The quantity 9 plays no part: one listed A removes one item, the first A, and the
         // second A with quantity 2 remains.
         s.RemoveArticlesOf(*other({{"A", 9, 0}}));
         return 0;
       },
       0,
       {{"B", 1, 0}, {"A", 2, 0}},
       -1,
       any},
      {"KeepTableArticles keeps keys and only the tick",
       kWide,
       0,
       {{"P", 1, 0x20000 | MAT_SET_TICKED}, {"X", 1, 0}, {"P", 2, 0}},
       [&](CMatArtikelSet& s) {
         // X is no key of the table and goes. Both P items lose every flag but the tick and become
         // one item, 1 + 2 = 3, which stays ticked although only the first was.
         s.KeepTableArticles(tables_[kWide]);
         return 0;
       },
       0,
       {{"P", 3, MAT_SET_TICKED}},
       -1,
       any},
      {"LoadSet of a fresh set",
       kKeyed,
       0,
       {},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::LoadSet(&s, s1); },
       0,
       {{"A", 2, 0}, {"B", 1, MAT_SET_TICKED}},
       1,
       any},
      {"LoadSet merges previous items",
       kKeyed,
       0,
       {{"A", 1, 0}, {"X", 3, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::LoadSet(&s, s1); },
       0,
       {{"A", 3, MAT_SET_CHANGED}, {"B", 1, MAT_SET_TICKED}, {"X", 3, MAT_SET_BY_HAND}},
       0,
       any},
      {"a reduction below the definition does not survive",
       kKeyed,
       s1,
       {{"A", 1, 0}, {"B", 1, MAT_SET_TICKED}, {"X", 2, MAT_SET_BY_HAND}},
       [&](CMatArtikelSet& s) {
         // RemoveEmpty keeps only the surplus over the definition. A has 1 where the definition
         // has 2, so nothing of it is kept and the reload brings back the full 2. X is no part of
         // the definition and survives both steps.
         CMatArtikelSet::RemoveEmpty(&s, static_cast<int>(s1));
         return CMatArtikelSet::LoadSet(&s, s1);
       },
       0,
       {{"A", 2, 0}, {"B", 1, MAT_SET_TICKED}, {"X", 2, MAT_SET_BY_HAND}},
       0,
       any},
      {"an increase survives as a change",
       kKeyed,
       s1,
       {{"A", 5, 0}, {"B", 1, MAT_SET_TICKED}},
       [&](CMatArtikelSet& s) {
         // A holds 5 against a defined 2, so RemoveEmpty leaves the surplus of 3. LoadSet adds it
         // to the defined 2 again, giving 5 marked as changed. The two calls together carry the
         // user's additions over a reload.
         CMatArtikelSet::RemoveEmpty(&s, 0);
         return CMatArtikelSet::LoadSet(&s, s1);
       },
       0,
       {{"A", 5, MAT_SET_CHANGED}, {"B", 1, MAT_SET_TICKED}},
       0,
       any},
      {"RemoveEmpty keeps only what exceeds the definition",
       kKeyed,
       s1,
       {{"A", 5, 0}, {"B", 1, MAT_SET_TICKED}, {"X", 1, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::RemoveEmpty(&s, 0); },
       0,
       {{"A", 3, MAT_SET_CHANGED}, {"X", 1, MAT_SET_BY_HAND}},
       -1,
       any},
      {"ChangeKey moves additions to the new definition",
       kKeyed,
       s1,
       {{"A", 2, 0}, {"B", 1, 1}, {"X", 1, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::ChangeKey(&s, tables_[kKeyed], H("S2")); },
       0,
       {{"X", 1, MAT_SET_BY_HAND}},
       0,
       any},
      {"without a positive value the amount is kept",
       kFlat,
       0,
       {},
       [&](CMatArtikelSet& s) {
         // All values in this table are 0, so there is no range: the minimum stays at the largest
         // int and the maximum at 0. Clamping to these would ruin the amount, so 7 must come
         // through as it is.
         EXPECT_EQ(s.GetMinAmount(), 2147483647);
         EXPECT_EQ(s.GetMaxAmount(), 0);
         return CMatArtikelSet::SetAmount(&s, 7);
       },
       0,
       {{"P", 1, D}, {"Q", 2, D}},
       -1,
       7},
      {"SetAmount within the range",
       kWide,
       0,
       {},
       [&](CMatArtikelSet& s) {
         // The amount 4 lies inside 3 to 5 and is not moved to a neighbouring value. Q with 3 and
         // R with 5 do not match, which leaves P with value 0.
         EXPECT_EQ(s.GetMinAmount(), 3);
         EXPECT_EQ(s.GetMaxAmount(), 5);
         return CMatArtikelSet::SetAmount(&s, 4);
       },
       0,
       {{"P", 1, D}},
       -1,
       4},
      {"SetAmount raised to the minimum, kind 1 only, hand-added items dropped",
       kWide,
       0,
       {{"H", 1, MAT_SET_BY_HAND}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::SetAmount(&s, 1); },
       0,
       {{"K1a", 1, D}, {"P", 1, D}, {"Q", 2, D}},
       -1,
       3},
      {"SetAmount lowered to the maximum shows the group member",
       kWide,
       0,
       {},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::SetAmount(&s, 9); },
       0,
       {{"K1b", 1, D}, {"P", 1, D}, {"R", 1, D}},
       -1,
       5},
      {"UpdateAmount keeps hand-added items",
       kWide,
       0,
       {{"H", 1, MAT_SET_BY_HAND}, {"P", 1, MAT_SET_HIDDEN}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::UpdateAmount(&s, 3); },
       0,
       {{"H", 1, MAT_SET_BY_HAND}, {"P", 1, D}, {"Q", 2, D}},
       -1,
       3},
      {"UpdateAmount moves a group member to the amount",
       kWide,
       0,
       {{"K1a", 2, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::UpdateAmount(&s, 5); },
       0,
       {{"K1b", 2, D}, {"P", 1, D}, {"R", 1, D}},
       -1,
       5},
      {"sizes 3 and 2 choose the row valued 3002",
       kSizes,
       0,
       {},
       [&](CMatArtikelSet& s) {
         // Computes 3 * 1000 + 2 = 3002, the value of Z. P is chosen as well, so the set is not
         // empty and no second attempt follows.
         SizeSet(s, 3, 2);
         return 0;
       },
       0,
       {{"P", 1, D}, {"Z", 1, D}},
       -1,
       3002},
      {"sizes 2 and 3 choose the row valued 2003",
       kSizes,
       0,
       {},
       [&](CMatArtikelSet& s) {
         SizeSet(s, 2, 3);
         return 0;
       },
       0,
       {{"P", 1, D}, {"Y", 1, D}},
       -1,
       2003},
      {"ChangeVariant of an unbound set",
       -1,
       0,
       {{"A", 1, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::ChangeVariant(&s, 20, 120); },
       0,
       {{"A", 1, 0}},
       -1,
       any},
      {"ChangeVariant with a total of 0 builds fresh",
       kVariant,
       0,
       {},
       [&](CMatArtikelSet& s) {
         // Cleared first so that the expected 1 at the end shows the call itself sets it. Variant
         // 20 picks V1b, variant 120 picks D150 as the smallest value not below it, and KA is the
         // first alternative of its position.
         s.unchanged = 0;
         int result = CMatArtikelSet::ChangeVariant(&s, 20, 120);
         EXPECT_EQ(s.variant1, 20);
         EXPECT_EQ(s.variant2, 120);
         return result;
       },
       1,
       {{"V1b", 1, 0},
        {"Plain", 1, 0},
        {"D150", 1, 0},
        {"KA", 1, 0},
        {"Extra", 1, MAT_SET_EXTRA | MAT_SET_BY_HAND}},
       1,
       any},
      {"ChangeVariant with the same variants leaves the set",
       kVariant,
       0,
       {{"X", 1, 0}},
       [&](CMatArtikelSet& s) {
         // Storing the requested variants beforehand makes the call a no-op; otherwise X, which is
         // not in the table, would not be left alone in the set.
         s.variant1 = 20;
         s.variant2 = 120;
         return CMatArtikelSet::ChangeVariant(&s, 20, 120);
       },
       0,
       {{"X", 1, 0}},
       1,
       any},
      {"ChangeVariant keeps the chosen alternative and the user's extras",
       kVariant,
       0,
       {{"V1a", 1, 0}, {"Plain", 1, 0}, {"KB", 1, 0}, {"H", 2, MAT_SET_BY_HAND}},
       [&](CMatArtikelSet& s) {
         // Going from variant 10 to 20 swaps V1a for V1b. KB stays although KA comes first,
         // because the user had chosen it, and the hand-added H moves behind the table's items.
         // Variant 2 is 0, so no D row appears.
         s.variant1 = 10;
         return CMatArtikelSet::ChangeVariant(&s, 20, 0);
       },
       0,
       {{"V1b", 1, 0},
        {"Plain", 1, 0},
        {"KB", 1, 0},
        {"Extra", 1, MAT_SET_EXTRA | MAT_SET_BY_HAND},
        {"H", 2, MAT_SET_BY_HAND}},
       0,
       any},
      {"ExpandSets multiplies nested groups",
       kGroups,
       0,
       {{"G1", 2, 0}, {"Z", 1, 0}},
       [&](CMatArtikelSet& s) {
         // G1 with quantity 2 gives A 2 * 2 = 4 and G2 1 * 2 = 2, which in turn gives B 2 * 3 = 6
         // with the tick of its row. Z is no group and stays in front, as expanded articles are
         // appended.
         CMatArtikelSet::ExpandSets(&s);
         return 0;
       },
       0,
       {{"Z", 1, 0}, {"A", 4, 0}, {"B", 6, MAT_SET_TICKED}},
       -1,
       any},
      {"ExpandSets stops at a two-group cycle",
       kGroups,
       0,
       {{"C1", 1, 0}, {"Z", 1, 0}},
       [&](CMatArtikelSet& s) {
         // C1 leads to one C2 and that to two C1. There the expansion stops and C1 remains as a
         // plain item with quantity 2, instead of running on without end.
         CMatArtikelSet::ExpandSetsOf(&s, tables_[kGroups]);
         return 0;
       },
       0,
       {{"Z", 1, 0}, {"C1", 2, 0}},
       -1,
       any},
      {"ExpandSets stops at a group that holds itself",
       kGroups,
       0,
       {{"Self", 3, 0}},
       [&](CMatArtikelSet& s) {
         CMatArtikelSet::ExpandSets(&s);
         return 0;
       },
       0,
       {{"Self", 3, 0}},
       -1,
       any},
      {"a group reached on two branches expands fully",
       kGroups,
       0,
       {{"Top", 1, 0}},
       [&](CMatArtikelSet& s) {
         // G is reached through E and again through F, each giving one A, so A ends at 2. A cycle
         // guard that remembered every group ever visited would drop the second branch and give 1.
         CMatArtikelSet::ExpandSets(&s);
         return 0;
       },
       0,
       {{"A", 2, 0}},
       -1,
       any},
      {"hidden group items stay",
       kGroups,
       0,
       {{"G1", 1, MAT_SET_HIDDEN}},
       [&](CMatArtikelSet& s) {
         CMatArtikelSet::ExpandSets(&s);
         return 0;
       },
       0,
       {{"G1", 1, MAT_SET_HIDDEN}},
       -1,
       any},
      {"CheckModified of an equal keyed set",
       kKeyed,
       s1,
       {{"A", 2, 0}, {"B", 1, MAT_SET_TICKED | MAT_SET_CHANGED}},
       [&](CMatArtikelSet& s) {
         // Starts from 0 so that the expected 1 must come from CheckModified, which also clears
         // the outdated MAT_SET_CHANGED on B.
         s.unchanged = 0;
         s.CheckModified();
         return 0;
       },
       0,
       {{"A", 2, 0}, {"B", 1, MAT_SET_TICKED}},
       1,
       any},
      {"CheckModified sees a changed quantity and a lost tick",
       kKeyed,
       s1,
       {{"A", 3, 0}, {"B", 1, 0}},
       [&](CMatArtikelSet& s) {
         // Only a differing quantity marks the item itself: A gets MAT_SET_CHANGED, while the
         // missing tick on B shows just in unchanged.
         s.CheckModified();
         return 0;
       },
       0,
       {{"A", 3, MAT_SET_CHANGED}, {"B", 1, 0}},
       0,
       any},
      {"CheckModified of a table-wide set against its positions",
       kVariant,
       0,
       {{"V1b", 1, 0}, {"Plain", 1, 0}, {"D150", 1, 0}, {"KA", 1, 0}},
       [&](CMatArtikelSet& s) {
         // The variants must be set first, as they decide which rows the set is compared with. The
         // table's Extra row is absent from the items, yet the set counts as unchanged.
         s.variant1 = 20;
         s.variant2 = 120;
         s.CheckModified();
         return 0;
       },
       0,
       {{"V1b", 1, 0}, {"Plain", 1, 0}, {"D150", 1, 0}, {"KA", 1, 0}},
       1,
       any},
      {"BindTable loads every row of the table",
       -1,
       0,
       {},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::BindTable(&s, tables_[kKeyed]); },
       0,
       {{"A", 2, 0}, {"B", 1, MAT_SET_TICKED}},
       -1,
       any},
      {"BindTable again keeps the items as added by hand",
       kFlat,
       0,
       {{"X", 1, MAT_SET_KEEP_ON_BIND}, {"Y", 1, 0}},
       [&](CMatArtikelSet& s) { return CMatArtikelSet::BindTable(&s, tables_[kKeyed]); },
       0,
       {{"X", 1, MAT_SET_KEEP_ON_BIND | MAT_SET_BY_HAND},
        {"Y", 1, MAT_SET_BY_HAND},
        {"A", 2, 0},
        {"B", 1, MAT_SET_TICKED}},
       -1,
       any},
      {"ChangeSeries takes the article of the same kind and group for the amount",
       kWide,
       0,
       {{"K1a", 2, 0}, {"P", 1, 0}},
       [&](CMatArtikelSet& s) { return s.ChangeSeries(5, 0); },
       MAT_OK,
       {{"K1b", 1, 0}, {"P", 1, 0}},
       -1,
       5},
      {"a NaN quantity is kept by RemoveEmpty",
       kKeyed,
       s1,
       {{"A", std::numeric_limits<float>::quiet_NaN(), 0}},
       [&](CMatArtikelSet& s) {
         // NaN is checked here with isnan, because it equals nothing, itself included, and its
         // printed form may vary. Emptying the set afterwards lets the common comparison run on an
         // empty list.
         CMatArtikelSet::RemoveEmpty(&s, 0);
         EXPECT_EQ(s.GetCount(), 1u);
         EXPECT_TRUE(std::isnan(s.GetHead()->quantity));
         s.RemoveAll();
         return 0;
       },
       0,
       {},
       -1,
       any},
      {"a table without the columns builds nothing",
       kThin,
       0,
       {},
       [&](CMatArtikelSet& s) {
         // Runs the operations one after another on a table with only a quantity column. They have
         // to get by without the article, kind and value columns.
         CMatArtikelSet::LoadSet(&s, H("S1"));
         EXPECT_TRUE(s.IsEmpty()) << "rows without an article are skipped";
         CMatArtikelSet::SetAmount(&s, 3);
         CMatArtikelSet::ChangeVariant(&s, 1, 2);
         CMatArtikelSet::ExpandSetsOf(&s, tables_[kThin]);
         s.CheckModified();
         s.ChangeSeries(3, 0);
         CMatArtikelSet::UpdateAmount(&s, 2);
         s.RemoveAll();
         return 0;
       },
       0,
       {},
       -1,
       any},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatArtikelSet set;
    // The table is assigned directly because BindTable would load its rows and mark the start
    // items as added by hand.
    if (c.layout >= 0) set.table = tables_.at(static_cast<Layout>(c.layout));
    set.setKey = c.key;
    Fill(set, c.start);
    EXPECT_EQ(c.run(set), c.result);
    EXPECT_EQ(Describe(set), Describe(c.expected));
    if (c.unchanged >= 0) {
      EXPECT_EQ(set.unchanged, c.unchanged);
    }
    if (!std::isnan(c.amount)) {
      EXPECT_EQ(set.amount, c.amount);
    }
  }
}

TEST_F(Sets, VariantLoad) {
  // Builds a variant set straight from a table and checks which variant 1 is stored and which
  // article is current in each position.
  struct Case {
    const char* name;
    int layout;
    int variant1, variant2;
    int storedVariant1;
    std::vector<const char*> current;  // current alternative of each position, then the extra items
  };
  // The range for variant 1 spans the D rows too, so 300 is lowered to 200, not 20. No variant 1
  // row has the value 200, and that position then drops out. With variants 10 and 20 the larger
  // one, 20, picks V1b although 10 stays stored.
  const Case cases[] = {
      {"variant 1 raised to the smallest value", kVariant, 5, 0, 10, {"V1a", "Plain", "KA", "Extra"}},
      {"variant 1 lowered to the largest value", kVariant, 300, 0, 200, {"Plain", "KA", "Extra"}},
      {"variant 2 picks the smallest value not below it",
       kVariant,
       20,
       120,
       20,
       {"V1b", "Plain", "D150", "KA", "Extra"}},
      {"variant 2 above every value picks the largest",
       kVariant,
       20,
       250,
       20,
       {"V1b", "Plain", "D200", "KA", "Extra"}},
      {"variant 2 below 100 takes the larger variant", kVariant, 10, 20, 10, {"V1b", "Plain", "KA", "Extra"}},
      {"no non-zero value", kFlat, 7, 0, 0, {"P", "Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatArtikelSet2 set(tables_[static_cast<Layout>(c.layout)], 0, c.variant1, c.variant2);
    EXPECT_EQ(set.variant1, c.storedVariant1);
    EXPECT_EQ(set.variant2, c.variant2);
    std::vector<std::string> current;
    // GetItemAt runs through the positions and then the extras, and its null past the end stops
    // the loop.
    for (int i = 0; CMatArtikelSetItem* item = set.GetItemAt(i); ++i) current.push_back(Name(item->article));
    EXPECT_EQ(current, std::vector<std::string>(c.current.begin(), c.current.end()));
  }
}

TEST_F(Sets, VariantPositionsAndAlternatives) {
  CMatArtikelSet2 set(tables_[kVariant], 0, 10, 0);
  // With variant 2 at 0 the D rows form no position, leaving V1a, Plain and the pair KA and KB.
  // Extra is kept in extras and not counted here.
  ASSERT_EQ(set.positions.size(), 3u);
  EXPECT_EQ(set.positions[2]->alternatives.GetCount(), 2u) << "KA and KB share kind 3";
  // Selecting returns the alternative and also makes it the current one of its position, index 1
  // for KB. An article that belongs to no position returns null.
  EXPECT_EQ(set.SelectArticle(H("KB")), set.positions[2]->alternatives.FindIndex(1));
  EXPECT_EQ(set.positions[2]->current, 1);
  EXPECT_EQ(set.SelectArticle(H("X")), nullptr);
  EXPECT_EQ(set.GetItemAt(99), nullptr);

  CMatArtikelSet holder;
  holder.table = tables_[kVariant];
  // The 42 shows that results are appended to what the vector already holds. The article asked for
  // is listed too, in table order.
  std::vector<uint32_t> handles{42};
  MatGetAlternatives(handles, &holder, H("KB"));
  EXPECT_EQ(handles, (std::vector<uint32_t>{42, H("KA"), H("KB")}));
  MatGetAlternatives(handles, &holder, H("Nowhere"));
  EXPECT_EQ(handles, (std::vector<uint32_t>{42, H("KA"), H("KB")}))
      << "unchanged for an article of no position";

  CMatArtikelSetItem* extra = set.AddExtra(H("Y"), 2, 0);
  EXPECT_EQ(extra->flags, MAT_SET_BY_HAND);
  // A second AddExtra of the same article returns the existing item and raises it from 2 to 3.
  // Adding also clears unchanged.
  EXPECT_EQ(set.AddExtra(H("Y"), 1, 0), extra);
  EXPECT_EQ(extra->quantity, 3);
  EXPECT_EQ(set.unchanged, 0);
}

TEST_F(Sets, VariantCheckModified) {
  CMatArtikelSet2 set(tables_[kVariant], 0, 20, 120);
  set.CheckModified();
  EXPECT_EQ(set.unchanged, 0) << "a table extra counts as a change";
  // Without the table's Extra item the four positions match the reference, so the set counts as
  // unchanged again.
  set.extras.RemoveAllItems();
  set.CheckModified();
  EXPECT_EQ(set.unchanged, 1);

  // Position 1 is Plain with a defined quantity of 1. Raising it to 4 marks it as changed, and
  // putting back 1 must clear both the mark and the set's state.
  set.positions[1]->GetCurrent()->quantity = 4;
  set.CheckModified();
  EXPECT_EQ(set.unchanged, 0);
  EXPECT_TRUE(set.positions[1]->GetCurrent()->flags & MAT_SET_CHANGED);
  set.positions[1]->GetCurrent()->quantity = 1;
  set.CheckModified();
  EXPECT_FALSE(set.positions[1]->GetCurrent()->flags & MAT_SET_CHANGED);
  EXPECT_EQ(set.unchanged, 1);

  // More positions than the freshly loaded reference.
  set.AddItem(H("Neu"), 1, 0, 0, 99);
  set.AddItem(H("Neu2"), 1, 0, 0, 100);
  set.CheckModified();
  EXPECT_EQ(set.unchanged, 0);
}

TEST_F(Sets, GroupedRows) {
  struct Case {
    float amount;
    std::vector<std::string> rows;
  };
  // Rows come out as the alternatives, the options, then each plain row. Plain rows are listed
  // whatever their value: at amount 3, R with value 5 is still there. Only the text of the
  // alternatives row depends on the amount.
  const Case cases[] = {
      {3, {"K1a", "O|O", "P", "Q", "R"}},
      {5, {"K1a|K1a|K1b", "O|O", "P", "Q", "R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CMatArtikelSetGroups groups;
    groups.amount = c.amount;
    groups.LoadRows(tables_[kWide], 0);
    std::vector<std::string> rows;
    std::string text;
    for (int row = 0; groups.GetRowText(text, row) == MAT_OK; ++row) rows.push_back(text);
    EXPECT_EQ(rows, c.rows);
    // Column -1 addresses the leading item of a row, columns from 0 the items in it. A column or
    // row past the end gives null.
    EXPECT_EQ(Name(groups.GetRowItem(0, -1)->article), "K1a");
    EXPECT_EQ(Name(groups.GetRowItem(1, 0)->article), "O");
    EXPECT_EQ(Name(groups.GetRowItem(3, 0)->article), "Q");
    EXPECT_EQ(groups.GetRowItem(3, 1), nullptr);
    EXPECT_EQ(groups.GetRowItem(9, 0), nullptr);
  }

  CMatArtikelSetGroups groups;
  groups.LoadRows(tables_[kWide], 0);
  // Ticking one alternative ticks the whole list, not just the item passed in.
  groups.SetTicked(groups.alternatives.GetHead(), true);
  for (MATLISTPOS pos = groups.alternatives.GetHeadPosition(); pos;)
    EXPECT_TRUE(groups.alternatives.GetNext(pos)->flags & MAT_SET_TICKED);
  EXPECT_EQ(groups.FindGroupMember(groups.FindArticle(H("K1a")), 5), groups.FindArticle(H("K1b")));
}

TEST_F(Sets, RowsAndPositionsKeepTheirOrder) {
  CMatArtikelSetGroups groups;
  // The kind decides the list: 1 to 3 go to the alternatives, 0x20 to the options, 0 to the plain
  // rows. Alternatives are sorted by kind and equal kinds keep their order of arrival, so b1 stays
  // before d1.
  const std::pair<const char*, uint8_t> rows[] = {{"a2", 2}, {"b1", 1},   {"c3", 3},
                                                  {"d1", 1}, {"e", 0x20}, {"f", 0}};
  for (const auto& [name, kind] : rows) groups.AddRow(H(name), 1, 0, kind, 0, 0);
  std::vector<std::string> alternatives;
  for (MATLISTPOS pos = groups.alternatives.GetHeadPosition(); pos;)
    alternatives.push_back(Name(groups.alternatives.GetNext(pos)->article));
  EXPECT_EQ(alternatives, (std::vector<std::string>{"b1", "d1", "a2", "c3"}));
  EXPECT_EQ(groups.options.GetHead()->kind, 0x20);
  EXPECT_EQ(Name(groups.plainRows.GetHead()->article), "f");

  CMatArtikelSet2 variants;
  // Each new article of kind 0 gets its own position, while kind 4 collects in one. That position
  // is placed by q7, behind p5, and stays there when q3 joins, although 3 is less than 5. Within
  // it the order is 3, 5, 7.
  const std::tuple<const char*, uint8_t, int32_t> items[] = {{"p5", 0, 5}, {"p2", 0, 2}, {"q7", 4, 7},
                                                             {"q3", 4, 3}, {"p9", 0, 9}, {"q5", 4, 5}};
  for (const auto& [name, kind, order] : items) variants.AddItem(H(name), 1, kind, 0, order);
  std::vector<std::string> positions;
  for (const auto& position : variants.positions) {
    std::string text;
    for (MATLISTPOS pos = position->alternatives.GetHeadPosition(); pos;)
      text += Name(position->alternatives.GetNext(pos)->article) + " ";
    positions.push_back(text);
  }
  EXPECT_EQ(positions, (std::vector<std::string>{"p2 ", "p5 ", "q3 q5 q7 ", "p9 "}))
      << "a position is placed by its first alternative's order, an alternative by its own";
  EXPECT_EQ(variants.AddItem(H("p5"), 2, 0, 0, 1)->quantity, 3) << "added to the first alternative";
}

TEST_F(Sets, AmountCallbackEditsThePlainRows) {
  CMatArtikelSetGroups groups;
  groups.LoadRows(tables_[kWide], 0);
  groups.amount = 3;
  // Static because the lambda captures nothing and can still reach it. It is assigned separately,
  // since a static initializer would run only once and keep the handle of an earlier record.
  static MATHANDLE added;
  added = H("Cb");
  // The callback sees the plain rows as the items of the set. Its edits go back to plainRows: P,
  // now 0 and fixed, is hidden, and the new article becomes the fourth row after P, Q and R. The
  // set itself ends up empty.
  groups.ApplyAmount([](CMatArtikelSet* set) {
    set->GetHead()->quantity = 0;
    set->GetHead()->flags |= MAT_SET_FIXED;
    set->AddArticle(5, added, 0);
  });
  EXPECT_TRUE(groups.IsEmpty());
  ASSERT_EQ(groups.plainRows.GetCount(), 4u);
  EXPECT_EQ(groups.plainRows.GetHead()->flags & MAT_SET_HIDDEN, MAT_SET_HIDDEN) << "fixed and 0: hidden";
  EXPECT_EQ(groups.plainRows.FindIndex(3)->article, added);
}

TEST_F(Sets, ItemTextsAndCopies) {
  CMatArtikelSet set;
  Fill(set, {{"A", 1, 0}, {"G1", 1, 0}});
  std::string text;
  EXPECT_EQ(set.GetHead()->GetText(text), MAT_OK);
  EXPECT_EQ(text, "A");
  record_->FindTop("KurzText");
  CMatTableBody* shortTexts = nullptr;
  MatGetTable(shortTexts, nullptr, "KurzText");
  // Removes the short text that H stored for G1, so GetText has to look into the group and takes
  // the name of its first article, A.
  MatDeleteKey(shortTexts, H("G1"));
  EXPECT_EQ(set.FindIndex(1)->GetText(text), MAT_OK);
  EXPECT_EQ(text, "A") << "a group is named by its first article";

  set.table = tables_[kKeyed];
  set.variant1 = 3;
  CMatArtikelSet copy;
  copy = set;
  EXPECT_EQ(Describe(copy), Describe(set));
  EXPECT_EQ(copy.table, set.table);
  EXPECT_EQ(copy.variant1, 3);
  EXPECT_EQ(copy.GetTotal(), 2);
  // Clear drops the items and the table binding of the copy. The source still has both items, so
  // the two sets share none.
  copy.Clear();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.table, nullptr);
  EXPECT_EQ(set.GetCount(), 2u) << "a deep copy";
  CArtikelSetItem::SetTicked(set.GetHead(), true);
  EXPECT_EQ(set.GetHead()->flags, MAT_SET_TICKED);
}

TEST_F(Sets, HandlesAndTablesOfReleasedRecordsAreHarmless) {
  CMatArtikelSet set;
  set.table = tables_[kKeyed];
  CMatArtikelSet::LoadSet(&set, H("S1"));
  ASSERT_EQ(set.GetCount(), 2u);
  // From here on the set holds handles and a table pointer from released records. The calls below
  // must come back without using them, and those with no check of their own only have to return.
  MatReleaseAll();
  std::string text;
  EXPECT_NE(set.GetHead()->GetText(text), MAT_OK);
  CMatArtikelSet::LoadSet(&set, set.setKey);
  EXPECT_EQ(set.GetCount(), 2u) << "the previous items come back";
  CMatArtikelSet::RemoveEmpty(&set, 0);
  CMatArtikelSet::SetAmount(&set, 3);
  EXPECT_EQ(CMatArtikelSet::ChangeVariant(&set, 1, 1), 0);
  EXPECT_EQ(CMatArtikelSet::UpdateAmount(&set, 1), 0);
  CMatArtikelSet::ExpandSets(&set);
  set.CheckModified();
  EXPECT_EQ(set.GetMaxAmount(), 0);
  std::vector<uint32_t> handles;
  // A literal handle is used because H would go through record_, which belongs to the released
  // records. Nothing is found and the vector stays empty.
  MatGetAlternatives(handles, &set, 0x01000005);
  EXPECT_TRUE(handles.empty());
  CMatArtikelSet2 variants(set.table, 0, 1, 1);
  variants.AddItem(0x01000005, 1, 0, 0, 0);
  variants.CheckModified();
  // With no table left to compare against, the added item makes the set count as changed.
  EXPECT_EQ(variants.unchanged, 0);
}

}  // namespace
