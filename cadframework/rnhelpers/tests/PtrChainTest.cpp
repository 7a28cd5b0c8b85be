/*
 * Takes one chain through adding, removing and emptying, and checks order, count and return values
 * on the way.
 */
#include "PtrChain.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PtrChain, KeepsItsOrder) {
  int a = 0, b = 0, c = 0;
  PtrChain chain;
  EXPECT_FALSE(chain.AddUnique(nullptr));
  EXPECT_TRUE(chain.AddUnique(&a));
  EXPECT_TRUE(chain.AddUnique(&b));
  EXPECT_TRUE(chain.AddUnique(&a));
  EXPECT_EQ(chain.GetCount(), 2u);
  EXPECT_TRUE(chain.Contains(&b));
  EXPECT_FALSE(chain.Contains(&c));
  EXPECT_FALSE(chain.Contains(nullptr));
  EXPECT_TRUE(chain.Remove(&b));  // the last link
  EXPECT_FALSE(chain.Remove(&b));
  EXPECT_FALSE(chain.Remove(nullptr));
  // Appending after the tail was removed shows that the tail moved back to a.
  EXPECT_TRUE(chain.AddUnique(&c));
  std::vector<void*> order;
  for (void* p = chain.GetFirst(); p; p = chain.GetNext()) order.push_back(p);
  EXPECT_EQ(order, (std::vector<void*>{&a, &c}));
  EXPECT_TRUE(chain.Remove(&a));
  EXPECT_TRUE(chain.Remove(&c));
  EXPECT_TRUE(chain.IsEmpty());
  // The emptied chain has to accept a new head, which works only if the last Remove cleared both
  // ends.
  EXPECT_TRUE(chain.AddUnique(&b));
  EXPECT_EQ(chain.GetFirst(), &b);
}
