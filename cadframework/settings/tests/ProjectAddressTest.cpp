#include "../../../platform/os/tests/TestSupport.h"
#include "ProjectAddress.h"
#include "SettingsFixture.h"

#include "os/Clock.h"

using namespace cad;
using settings_test::SettingsTest;

namespace {
// 2026-03-05 12:00 UTC.
constexpr int64_t kMarchFifth = 1772712000000;
}  // namespace

TEST_F(SettingsTest, ProjectAddressDefinesEveryKeyAndDatesTheDrawing) {
  ostest::EnvVar zone("TZ", "UTC");
  os::FixedClock clock(kMarchFifth);
  std::string number = "P-17";
  ASSERT_EQ(vars_->addString("PR_NR", &number, kVarsDrawing), 2);
  std::string fromTable = "Tabelle";
  vars_->addString("BH_ORT", &fromTable, kVarsMemory);

  // No service: nothing read, the date all the same.
  mvkProjectAddress none;
  EXPECT_EQ(*none.field("PR_NR"), "");
  EXPECT_EQ(*none.field("GEZ_DAT"), "05.03.2026");

  setMarvekVars(vars_.get());
  mvkProjectAddress address;
  setMarvekVars(nullptr);
  EXPECT_EQ(address.fields.size(), 39u);
  for (const char* key : mvkProjectAddress::kKeys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Entry(key).isNull());
  }
  EXPECT_EQ(*address.field("PR_NR"), "P-17");
  EXPECT_EQ(*address.field("BH_ORT"), "");  // the drawing's empty entry comes first
  EXPECT_EQ(*address.field("GEZ_DAT"), "05.03.2026");
  EXPECT_EQ(vars_->getStringValue("GEZ_DAT", kVarsDrawing), "");  // the date is not stored
  EXPECT_EQ(address.field("UNKNOWN"), nullptr);

  std::string stored = "irgendwann";
  ASSERT_TRUE(vars_->setString("GEZ_DAT", &stored, kVarsDrawing, 0));
  mvkProjectAddress again;
  readProjectAddress(again);  // the service is not set: the date only
  setMarvekVars(vars_.get());
  readProjectAddress(again);
  setMarvekVars(nullptr);
  EXPECT_EQ(*again.field("GEZ_DAT"), "irgendwann");
}
