/*
 * Exercises NameRegistry on the drawing the settings fixture provides: first loading, indexing and
 * saving, then the choice of settings service. Stored() asks the fixture's service directly, so
 * the checks see the text in the drawing and not the registry's own list.
 */
#include "../../settings/tests/SettingsFixture.h"
#include "MarvekVars.h"
#include "NameRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NameRegistryTest : public settings_test::SettingsTest {
 protected:
  std::string Stored(const char* key) {
    // getString leaves the value alone when it finds nothing, so the marker tells a missing entry
    // from an empty one.
    std::string value = "<missing>";
    vars_->getString(key, &value, kVarsDrawing);
    return value;
  }
};

TEST_F(NameRegistryTest, LoadsUpToTheFirstEmptyPartAndJoinsWithBars) {
  setMarvekVars(vars_.get());
  NameRegistry names("TEST_NAMEN");
  names.load();  // missing: created empty
  EXPECT_EQ(names.getCount(), 0);
  EXPECT_EQ(Stored("TEST_NAMEN"), "");
  EXPECT_EQ(names.join(), "");
  EXPECT_EQ(names.findOrAdd("a"), 0);
  EXPECT_EQ(names.findOrAdd("b"), 1);
  EXPECT_EQ(names.findOrAdd("a"), 0);
  EXPECT_EQ(names.findOrAdd(""), -1);
  EXPECT_EQ(names.getAt(-1), "");
  EXPECT_EQ(names.getAt(2), "");
  names.save();
  EXPECT_EQ(Stored("TEST_NAMEN"), "a|b");
  // The empty part between the two bars ends the list, so c is dropped.
  const std::string stored = "a|b||c";
  vars_->setString("TEST_NAMEN", &stored, kVarsDrawing, 0);
  names.load();
  EXPECT_EQ(names.getCount(), 2);
  EXPECT_EQ(names.join(), "a|b");
  names.clear();
  EXPECT_EQ(names.join(), "");
  // The global is cleared because the next test needs a process without a module service.
  setMarvekVars(nullptr);
}

MARVEKVARS*& NameRegistryTestSource() {
  static MARVEKVARS* vars = nullptr;
  return vars;
}

TEST_F(NameRegistryTest, ItsModulesServiceOrOneThatFollowsTheDrawing) {
  // Without a module service the list still reaches the working drawing.
  NameRegistry plain("OHNE_DIENST");
  // There is no load() before this, so save() has to create the entry itself.
  plain.findOrAdd("x");
  plain.save();
  EXPECT_EQ(Stored("OHNE_DIENST"), "x");
  // A module hands its own service.
  NameRegistryTestSource() = vars_.get();
  NameRegistry own("EIGEN", []() -> MARVEKVARS& { return *NameRegistryTestSource(); });
  const std::string stored = "p|q";
  vars_->addString("EIGEN", &stored, kVarsDrawing);
  own.load();
  EXPECT_EQ(own.getAt(1), "q");
}

}  // namespace
