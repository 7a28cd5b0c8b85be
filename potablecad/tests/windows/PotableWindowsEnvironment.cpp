// The module's windows, installed before the first test as the module's start-up installs them.
#include "PotableWindows.h"

#include <gtest/gtest.h>

namespace {

class PotableWindowsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { installPotableWindows(); }
};

const ::testing::Environment* const potableWindowsEnvironment =
    ::testing::AddGlobalTestEnvironment(new PotableWindowsEnvironment);

}  // namespace
