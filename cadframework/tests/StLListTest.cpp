#include "StLList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct StlAdd {
  float quantity;
  const char* unit;
  const char* manufacturer;
  const char* key;
  const char* article;
  const char* text;
  int alternative = 0;
  const char* sortKey = "";
};

void StlFill(StLList& list, const std::vector<StlAdd>& adds) {
  for (const StlAdd& a : adds)
    list.AddPosition(a.quantity, a.unit, a.manufacturer, a.key, a.article, a.text, "DN 20", 20, a.sortKey,
                     a.alternative);
}

// "article quantity unit manufacturer|..." in list order.
std::string StlDescribe(StLList& list) {
  std::string out;
  for (StLEntry* e = list.GetFirst(); e; e = list.GetNext()) {
    char quantity[32];
    std::snprintf(quantity, sizeof quantity, "%g", static_cast<double>(e->quantity));
    out += (e->articleNumber.empty() ? e->text : e->articleNumber) + " " + quantity + " " + e->unit + " " +
           e->manufacturer + "|";
  }
  return out;
}

}  // namespace

TEST(StLListTest, AddingMergesTextsAndRounds) {
  struct Case {
    const char* name;
    std::vector<StlAdd> adds;
    const char* expected;  // after SortByManufacturer
  } cases[] = {
      {"same article adds up",
       {{2, "Stck", "M", "K", "A1", "Bogen"}, {3, "Stck", "M", "K", "A1", "Bogen"}},
       "A1 5 Stck M|"},
      {"another unit and manufacturer text merge into the first",
       {{2, "m", "M", "K", "A1", "Rohr"}, {1, "Stck", "N", "K", "A1", "Rohr"}},
       "A1 3 m M|"},
      {"an empty text merges", {{2, "m", "M", "K", "A1", "Rohr"}, {1, "m", "M", "K", "A1", ""}}, "A1 3 m M|"},
      {"another key does not merge",
       {{2, "m", "M", "K", "A1", "Rohr"}, {1, "m", "M", "L", "A1", "Rohr"}},
       "A1 2 m M|A1 1 m M|"},
      {"zero changes nothing", {{0, "m", "M", "K", "A1", "Rohr"}}, ""},
      {"text position is quantity 1", {{7, "_VT", "M", "K", "", "Hinweis"}}, "Hinweis 1 _VT M|"},
      {"text position whose text exists is not added",
       {{2, "m", "M", "K", "A1", "Hinweis"}, {1, "_VT", "M", "K", "", "Hinweis"}},
       "A1 2 m M|"},
      {"pieces round up", {{2.1f, "stck", "M", "K", "A1", "T"}}, "A1 3 stck M|"},
      {"small length rises to 0.1", {{0.04f, "m", "M", "K", "A1", "T"}}, "A1 0.1 m M|"},
      {"larger length stays", {{0.25f, "m", "M", "K", "A1", "T"}}, "A1 0.25 m M|"},
      {"empty unit stays", {{0.01f, "", "M", "K", "A1", "T"}}, "A1 0.01  M|"},
      {"negative length keeps value and sign", {{-1, "m", "M", "K", "A1", "T"}}, "A1 -1 m M|"},
      {"+1 then -1 gives 0", {{1, "m", "M", "K", "A1", "T"}, {-1, "m", "M", "K", "A1", "T"}}, "A1 0 m M|"},
      {"negative half piece is 0, not -0", {{-0.5f, "Stck", "M", "K", "A1", "T"}}, "A1 0 Stck M|"},
      {"Stück and Set count pieces",
       {{1.5f, "Stück", "M", "K", "A1", "T"}, {1.2f, "set", "M", "K", "A2", "T"}},
       "A1 2 Stück M|A2 2 set M|"},
  };
  for (const Case& c : cases) {
    StLList list;
    StlFill(list, c.adds);
    list.SortByManufacturer();
    EXPECT_EQ(StlDescribe(list), c.expected) << c.name;
  }
}

TEST(StLListTest, NegativeQuantitiesOfOneMinusSign) {
  StLList list;
  StlFill(list, {{-0.5f, "Stck", "M", "K", "A1", "T"}});
  list.SortByManufacturer();
  EXPECT_FALSE(std::signbit(list.GetFirst()->quantity));
}

TEST(StLListTest, SortsByManufacturerWithHeadings) {
  StLList list;
  StlFill(list, {
                    {1, "Stck", "", "K", "N1", "T"},
                    {1, "Stck", "Zeta", "K", "Z2", "T", 1},
                    {1, "Stck", "Zeta", "K", "Z1", "T", 0, "b"},
                    {1, "Stck", "1988", "K", "X1", "T"},
                    {1, "Stck", "quillon", "K", "Q1", "T"},
                    {1, "Stck", "Zeta", "K", "Z0", "T", 0, "a"},
                    {1, "Stck", "Zeta", "K", "Z3", "T", 0, "a"},
                });
  list.SortByManufacturer();
  std::vector<std::string> order, headings;
  for (StLEntry* e = list.GetFirst(); e; e = list.GetNext()) {
    order.push_back(e->articleNumber);
    headings.push_back(e->heading);
  }
  // "1988" sorts by its text among the named, then is headed as none; equal keys keep arrival order.
  EXPECT_EQ(order, (std::vector<std::string>{"Q1", "X1", "Z0", "Z3", "Z1", "Z2", "N1"}));
  EXPECT_EQ(headings, (std::vector<std::string>{
                          "\nHersteller: quillon\n", "\nohne Herstellerangabe: \n", "\nHersteller: Zeta\n",
                          "", "", "\nHersteller: Zeta (Alternativ)\n", "\nohne Herstellerangabe: \n"}));
}

TEST(StLListTest, OnePositionIsRoundedButNotHeaded) {
  StLList list;
  StlFill(list, {{1.5f, "Stck", "Zeta", "K", "Z1", "T"}});
  list.SortByManufacturer();
  EXPECT_EQ(list.GetFirst()->quantity, 2.0f);
  EXPECT_EQ(list.GetFirst()->heading, "");
  EXPECT_THROW(list.GetAt(1), std::out_of_range);
}

TEST(StLListTest, IterationMeetsPositionsAddedOnTheWay) {
  StLList list;
  EXPECT_EQ(list.GetFirst(), nullptr);
  StlFill(list, {{1, "m", "M", "K", "A1", "T"}});
  int seen = 0;
  for (StLEntry* e = list.GetFirst(); e; e = list.GetNext())
    if (++seen == 1) StlFill(list, {{1, "m", "M", "K", "A2", "T"}});
  EXPECT_EQ(seen, 2);
  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0u);
}
