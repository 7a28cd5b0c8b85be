#include <gtest/gtest.h>
TEST(X11Placeholder, Builds) {
  EXPECT_TRUE(true);
}
