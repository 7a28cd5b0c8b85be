/*
 * Follows usage units on their way from the desk through the configuration into the drawing and
 * back. The desk turns drawing objects into handles and adds them to config_->usageUnits; saving
 * writes that container as text to the setting TW_NUTZEINH, and Load() fills the container from it
 * again. The desk is reached through a global pointer, so the units a test adds there show up in
 * the configuration it inspects.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "PotableCadApp.h"
#include "PotableDesk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PotableDeskUsageUnits : public CadTestDrawing {
 protected:
  // The app is initialised on a drawing that already exists. config_ and vars_ are borrowed
  // pointers, fetched once initApp() has succeeded.
  void SetUp() override {
    CadTestDrawing::SetUp();
    app_ = std::make_unique<PotableCadApp>(nullptr);
    ASSERT_EQ(app_->initApp(), 0);
    config_ = getC1988ConfigPtr();
    ASSERT_TRUE(config_);
    vars_ = app_->vars();
  }
  // Reverse order of SetUp: services go while the app still lives, and the app goes before its
  // drawing.
  void TearDown() override {
    app_->unRegisterServices();
    app_.reset();
    CadTestDrawing::TearDown();
  }
  std::vector<std::string> idsOf(size_t unit) const {
    const Nutzungseinheit* u = config_->usageUnits.getAt(unit);
    return u ? u->ids : std::vector<std::string>{"<none>"};
  }
  std::unique_ptr<PotableCadApp> app_;
  C1988Config* config_ = nullptr;
  MARVEKVARS* vars_ = nullptr;
  CVxPotableDesk& desk_ = *CVxPotableDesk::GetImplPtr();
};

TEST_F(PotableDeskUsageUnits, TheDesktopAddsUnitsOfObjectsAndSavesThemIntoTheDrawing) {
  const cad::ObjectId a = line("0"), b = line("0"), c = line("0");
  const std::string ha = objectIdToHandle(a), hb = objectIdToHandle(b), hc = objectIdToHandle(c);
  config_->usageUnits.addUnit({"old"});
  // With true the list is emptied first, which drops "old"; with false the unit is appended. The
  // ids keep the order given, b before a.
  desk_.AddUsageUnit({b, a}, true);
  desk_.AddUsageUnit({}, false);  // no objects: no unit
  desk_.AddUsageUnit({c}, false);
  ASSERT_EQ(config_->usageUnits.size(), 2u);
  EXPECT_EQ(idsOf(0), (std::vector<std::string>{hb, ha}));
  EXPECT_EQ(idsOf(1), (std::vector<std::string>{hc}));
  // Nothing here sets this count; it is what a newly added unit carries.
  EXPECT_EQ(config_->usageUnits.getAt(0)->simultaneousCount, 2);

  desk_.SaveUsageUnits();
  EXPECT_EQ(CVxPotableDesk::ReadSetting("TW_NUTZEINH"), config_->usageUnits.writeText());
  // Reading the drawing settings brings them back; clearing with an empty list leaves none.
  desk_.AddUsageUnit({}, true);
  EXPECT_TRUE(config_->usageUnits.empty());
  ASSERT_TRUE(config_->Load());
  ASSERT_EQ(config_->usageUnits.size(), 2u);
  EXPECT_EQ(idsOf(0), (std::vector<std::string>{hb, ha}));

  // Writing the settings writes the units first.
  desk_.AddUsageUnit({a}, true);
  config_->Save();
  ASSERT_TRUE(config_->Load());
  EXPECT_EQ(config_->usageUnits.size(), 1u);
  EXPECT_EQ(idsOf(0), (std::vector<std::string>{ha}));
}

TEST_F(PotableDeskUsageUnits, ADamagedListIsDroppedAndTheOtherSettingsAreStillRead) {
  // The list and its unit are opened but not closed. A complete empty list, as at the end of this
  // test, finishes with [ENDE_NECON].
  const std::string damaged = "[NECON]\r\nVER:1\r\n[NE]\r\n";
  if (vars_->addString("TW_NUTZEINH", &damaged, kVarsDrawing) == 1)
    vars_->setString("TW_NUTZEINH", &damaged, kVarsDrawing, 0);
  vars_->putInt("TW_VERFAHREN", 4, kVarsDrawing);
  // A unit in memory beforehand shows that Load() clears the list rather than leaving it as it
  // was.
  config_->usageUnits.addUnit({"old"});
  EXPECT_TRUE(config_->Load());
  EXPECT_TRUE(config_->usageUnits.empty());
  EXPECT_EQ(config_->method, 4);
  NutzungseinheitContainer units;
  EXPECT_FALSE(units.load(*vars_));
  // The return value says nothing about success here; the load() that follows does, because the
  // damaged text would have failed again.
  EXPECT_FALSE(units.save(*vars_));  // always false, stored all the same
  EXPECT_TRUE(units.load(*vars_));
  EXPECT_EQ(CVxPotableDesk::ReadSetting("TW_NUTZEINH"), "[NECON]\r\nVER:1\r\n[ENDE_NECON]\r\n");
}

}  // namespace
