/*
 * Checks a vector with three slots of its own against std::vector and looks at where its values
 * lie. The first test runs a table of edits on both containers from the same start and compares
 * contents, size and ends. The second follows one heap block through a copy and a move. Both tell
 * inside from heap by comparing the address of the values with the bytes of the object.
 */
#include "InlineVector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using Small = InlineVector<int, 3>;

bool insideOf(const Small& v) {
  const auto* at = reinterpret_cast<const char*>(v.data());
  const auto* object = reinterpret_cast<const char*>(&v);
  return at >= object && at < object + sizeof v;
}

// Every edit the same as std::vector's, whether the values lie inside the object or on the heap, and
// they lie inside exactly while they fit.
TEST(InlineVectorTest, EditsGiveTheSameValuesAsStdVectorInsideAndBeyondItsSlots) {
  struct Case {
    std::string name;
    std::vector<int> start;
    std::function<void(Small&)> edit;
    std::function<void(std::vector<int>&)> expected;
  };
  // Start lists of four or five values are already beyond the three slots before the edit. Pushing
  // v[0] onto a full vector matters because the argument refers to a slot that the growth moves
  // away from.
  const std::vector<Case> cases = {
      {"push to full", {1, 2}, [](Small& v) { v.push_back(3); }, [](auto& v) { v.push_back(3); }},
      {"push beyond", {1, 2, 3}, [](Small& v) { v.push_back(4); }, [](auto& v) { v.push_back(4); }},
      {"push own value beyond",
       {1, 2, 3},
       [](Small& v) { v.push_back(v[0]); },
       [](auto& v) { v.push_back(v[0]); }},
      {"grow by resize", {1}, [](Small& v) { v.resize(16, 7); }, [](auto& v) { v.resize(16, 7); }},
      {"shrink by resize", {1, 2, 3, 4, 5}, [](Small& v) { v.resize(2); }, [](auto& v) { v.resize(2); }},
      {"insert in front beyond",
       {1, 2, 3},
       [](Small& v) { v.insert(v.begin(), 9); },
       [](auto& v) { v.insert(v.begin(), 9); }},
      {"insert at end",
       {1, 2},
       [](Small& v) { v.insert(v.end(), 9); },
       [](auto& v) { v.insert(v.end(), 9); }},
      {"erase one",
       {1, 2, 3, 4},
       [](Small& v) { v.erase(v.begin() + 1); },
       [](auto& v) { v.erase(v.begin() + 1); }},
      {"erase a range",
       {1, 2, 3, 4, 5},
       [](Small& v) { v.erase(v.begin() + 1, v.begin() + 4); },
       [](auto& v) { v.erase(v.begin() + 1, v.begin() + 4); }},
      {"clear", {1, 2, 3, 4}, [](Small& v) { v.clear(); }, [](auto& v) { v.clear(); }},
      {"copy from the heap", {1, 2, 3, 4}, [](Small& v) { v = Small(v); }, [](auto&) {}},
      {"move from the heap", {1, 2, 3, 4}, [](Small& v) { v = Small(std::move(v)); }, [](auto&) {}},
      {"move from inside", {1, 2}, [](Small& v) { v = Small(std::move(v)); }, [](auto&) {}},
  };
  for (const Case& c : cases) {
    Small v;
    v.assign(c.start.begin(), c.start.end());
    std::vector<int> model = c.start;
    c.edit(v);
    c.expected(model);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), model) << c.name;
    EXPECT_EQ(v.size(), model.size()) << c.name;
    EXPECT_EQ(v.empty(), model.empty()) << c.name;
    if (!model.empty()) {
      EXPECT_EQ(v.front(), model.front()) << c.name;
      EXPECT_EQ(v.back(), model.back()) << c.name;
    }
    // Compares with the capacity and not the size: after "shrink by resize" two values remain, and
    // the check holds whether the larger block is kept or the values are back in the slots.
    EXPECT_EQ(insideOf(v), v.capacity() == 3) << c.name;
  }
}

// A move takes the other's heap block and leaves it empty; a copy has values of its own.
TEST(InlineVectorTest, AMoveTakesTheHeapBlockAndACopyKeepsItsOwn) {
  Small from{1, 2, 3, 4, 5};
  const int* block = from.data();
  // The copy has to come before the move, which empties the source.
  Small copy(from);
  Small moved(std::move(from));
  EXPECT_EQ(moved.data(), block);
  EXPECT_TRUE(from.empty());
  EXPECT_TRUE(insideOf(from));
  EXPECT_NE(copy.data(), block);
  EXPECT_TRUE(copy == moved);
  // Writing to the copy and reading the moved vector shows that they share no storage.
  copy[0] = 9;
  EXPECT_EQ(moved.front(), 1);
  from.push_back(6);
  EXPECT_EQ(std::vector<int>(from.begin(), from.end()), std::vector<int>{6});
}

}  // namespace
