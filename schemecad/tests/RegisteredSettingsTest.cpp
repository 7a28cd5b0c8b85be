/*
 * Verifies the tables of predefined settings and the functions that register them with MARVEKVARS.
 * Registration adds a default only where the variable does not exist yet, so values already
 * present win. Memory and configuration variables belong to the service, while drawing variables
 * go into whichever database is currently the working one. The order of calls therefore matters:
 * the language, existing values and the working database have to be set before registering.
 */
#include "RegisteredSettings.h"

#include "CtrString.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace cad;

namespace {

class RegisteredSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    CtrString::Reset();
    db_ = std::make_unique<Database>();
    // The drawing scope works on the working database, so one is set before the service is created
    // and used.
    setWorkingDatabase(db_.get());
    vars_ = std::make_unique<MARVEKVARS>();
  }
  void TearDown() override {
    // The service goes first, then the global pointer is cleared. The database itself is destroyed
    // only with the fixture, after this method, so the pointer never refers to a dead object.
    vars_.reset();
    setWorkingDatabase(nullptr);
  }

  // The variable holds its default in the given scope.
  ::testing::AssertionResult HoldsDefault(const RegisteredVariable& v, int scope) {
    // Every branch first asks whether the variable exists, so a missing one is reported as such
    // and not confused with a value of zero or empty text.
    switch (v.kind) {
      case MARVEKVARS::Kind::kInt: {
        int value = 0;
        if (!vars_->getInt(v.name, &value, scope)) return ::testing::AssertionFailure() << "missing";
        // The table keeps whole numbers in the same field as real ones, hence the cast before
        // comparing.
        if (value != static_cast<int>(v.number)) return ::testing::AssertionFailure() << value;
        break;
      }
      case MARVEKVARS::Kind::kReal: {
        double value = 0;
        if (!vars_->getDouble(v.name, &value, scope)) return ::testing::AssertionFailure() << "missing";
        if (value != v.number) return ::testing::AssertionFailure() << value;
        break;
      }
      case MARVEKVARS::Kind::kText: {
        std::string value;
        if (!vars_->getString(v.name, &value, scope)) return ::testing::AssertionFailure() << "missing";
        // The expected text is translated at the time of the check, so the language must still be
        // the one that was active during registration.
        std::string expected = v.translated ? CtrString::translate(v.text) : v.text;
        if (value != expected) return ::testing::AssertionFailure() << value;
        break;
      }
    }
    return ::testing::AssertionSuccess();
  }

  int RegAppCount(const std::string& name) {
    ObjectPointer<SymbolTable> apps(db_->regAppTableId(), OpenMode::kForRead);
    // Counts the records instead of looking the name up, because a lookup could not reveal that an
    // application was registered twice.
    int n = 0;
    for (ObjectId id : apps->recordIds()) {
      ObjectPointer<RegAppTableRecord> rec(id, OpenMode::kForRead);
      if (rec && rec->getName() == name) ++n;
    }
    return n;
  }

  std::unique_ptr<Database> db_;
  std::unique_ptr<MARVEKVARS> vars_;
};

}  // namespace

TEST_F(RegisteredSettings, TablesHaveTheirSizes) {
  EXPECT_EQ(memoryVariables().size(), 35u);
  EXPECT_EQ(configVariables().size(), 93u);
  EXPECT_EQ(drawingVariables().size(), 85u);
  // Of the 85 drawing variables, nine carry the combined scope that also places them in the
  // configuration.
  EXPECT_EQ(std::count_if(drawingVariables().begin(), drawingVariables().end(),
                          [](const RegisteredVariable& v) { return v.scope == kVarsConfigAndDrawing; }),
            9);
  // First and last names pin down the ends of each table, so an entry added there or a changed
  // order is noticed even if the size still fits.
  EXPECT_STREQ(memoryVariables().front().name, "LAST_PROPAGE");
  EXPECT_STREQ(memoryVariables().back().name, "HZ_NEUERFASSEN");
  EXPECT_STREQ(configVariables().front().name, "FITWARNING");
  EXPECT_STREQ(configVariables().back().name, "ANBINDEN_PRESELECT_MEDIUM");
  EXPECT_STREQ(drawingVariables().front().name, "STUTZENMODUS");
  EXPECT_STREQ(drawingVariables().back().name, "JAHRHUNDERTREGEN");
  for (auto table : {memoryVariables(), configVariables(), drawingVariables()})
    for (const RegisteredVariable& v : table) {
      // The names are expected to be written in capitals already; converting one to upper case
      // must change nothing.
      std::string upper = v.name;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      EXPECT_EQ(upper, v.name);
    }
}

TEST_F(RegisteredSettings, StartRegistersMemoryThenConfiguration) {
  registerMemoryVariables(vars_.get());
  registerConfigVariables(vars_.get());
  for (const RegisteredVariable& v : memoryVariables()) EXPECT_TRUE(HoldsDefault(v, kVarsMemory)) << v.name;
  for (const RegisteredVariable& v : configVariables()) EXPECT_TRUE(HoldsDefault(v, kVarsConfig)) << v.name;
  // Nothing of it reaches the drawing; scope 2 finds it in the tables.
  EXPECT_EQ(vars_->getIntValue("FITWARNING", kVarsDrawing, -1), -1);
  EXPECT_EQ(vars_->getIntValue("FITWARNING", kVarsDrawingFirst), 1);

  struct Case {
    const char* name;
    const char* text;
  } texts[] = {{"KLAYER", "Konstruktion"}, {"LTYP_ACHSEN", "STRICHPUNKT"},
               {"HK_TEXTG", "HK_TEXTG"},   {"HK_TEXTS", "HK_TEXTS"},
               {"ROHR_BOGENTYP", "3D"},    {"TRASSE_DEF_L", "0:L:ABL;100:L:AUL:100:L:FOL"},
               {"NUM_PREFIX", ""}};
  for (const Case& c : texts) EXPECT_EQ(vars_->getStringValue(c.name, kVarsConfig), c.text) << c.name;
  EXPECT_EQ(vars_->getIntValue("SYMBOLE_BUTTON_COLOR", kVarsConfig), 16768220);
  EXPECT_EQ(vars_->getDoubleValue("STROMPFAD_ABSTAND", kVarsMemory), 3.75);
}

TEST_F(RegisteredSettings, RegistrationKeepsValuesThatExist) {
  int noWarning = 0;
  // Added before registration with 0, where the default is 1, so an overwritten value would be
  // visible.
  vars_->addInt("FITWARNING", &noWarning, kVarsConfig);
  registerMemoryVariables(vars_.get());
  registerConfigVariables(vars_.get());
  EXPECT_EQ(vars_->getIntValue("FITWARNING", kVarsConfig), 0);
  int changed = 5;
  vars_->setInt("LAST_PROPAGE", &changed, kVarsMemory);
  // The second registration meets a value changed in the meantime and must not set it back to the
  // default.
  registerMemoryVariables(vars_.get());
  EXPECT_EQ(vars_->getIntValue("LAST_PROPAGE", kVarsMemory), 5);
}

TEST_F(RegisteredSettings, TheManifoldSpacingIsReachedThroughTheConfigurationFirst) {
  registerMemoryVariables(vars_.get());
  registerConfigVariables(vars_.get());
  EXPECT_EQ(vars_->getIntValue("VERTEILER_STUTZENABSTAND", kVarsMemory), 150);
  int changed = 200;
  // The value is set through the memory scope but arrives in the configuration, and both scopes
  // then read 200. Code that changes it for the session therefore changes the configuration too.
  EXPECT_TRUE(vars_->setInt("VERTEILER_STUTZENABSTAND", &changed, kVarsMemory));
  EXPECT_EQ(vars_->getIntValue("VERTEILER_STUTZENABSTAND", kVarsConfig), 200);
  EXPECT_EQ(vars_->getIntValue("VERTEILER_STUTZENABSTAND", kVarsMemory), 200);
}

TEST_F(RegisteredSettings, TranslatedDefaultsFollowTheLanguage) {
  std::string dir = ::testing::TempDir() + "/regsettings-wordbook";
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the line is on disk before the word books are scanned.
    std::ofstream fr(dir + "/SchemeCad.fr");
    fr << "@Layername@Konstruktion <*> Construction\r\n";
  }
  CtrString::scanMiniWordBooks((dir + "/").c_str());
  // Has to come before registration, since the default text is translated at the moment the
  // variable is created.
  CtrString::setLanguage("fr");
  registerConfigVariables(vars_.get());
  EXPECT_EQ(vars_->getStringValue("KLAYER", kVarsConfig), "Construction");
  // The word book has no entry for this text, so it stays as it is under the foreign language too.
  EXPECT_EQ(vars_->getStringValue("LTYP_VERDECKT", kVarsConfig), "VERDECKT");
  // Language and loaded words are global and would otherwise carry over into later code.
  CtrString::Reset();
  std::filesystem::remove_all(dir);
}

TEST_F(RegisteredSettings, EveryDrawingGetsItsVariablesAndApplications) {
  registerConfigVariables(vars_.get());
  {
    // The block ends the write access to the application table before initDrawingVariables works
    // on the same table.
    ObjectPointer<SymbolTable> apps(db_->regAppTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<RegAppTableRecord>();
    rec->setName("MVK_TW_BT");
    ObjectId id;
    ASSERT_EQ(apps->add(id, std::move(rec)), eOk);
  }
  initDrawingVariables(vars_.get());
  for (const RegisteredVariable& v : drawingVariables()) EXPECT_TRUE(HoldsDefault(v, kVarsDrawing)) << v.name;
  EXPECT_EQ(vars_->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawing), 1);
  for (const char* app : kSchemeApplications) EXPECT_EQ(RegAppCount(app), 1) << app;
  // Scope 5 variables are in the configuration table too.
  EXPECT_EQ(vars_->getDoubleValue("LEITUNGSSYMBOLGROESSE", kVarsConfig), 50);

  // Again: nothing doubles.
  initDrawingVariables(vars_.get());
  EXPECT_EQ(RegAppCount("MARVEK"), 1);
}

TEST_F(RegisteredSettings, ADrawingKeepsItsOwnValues) {
  double five = 5;
  // Stands for a drawing that brings its own text height, which registration must respect.
  vars_->addDouble("TEXTHOEHE", &five, kVarsDrawing);
  registerDrawingVariables(vars_.get());
  EXPECT_EQ(vars_->getDoubleValue("TEXTHOEHE", kVarsDrawing), 5);

  Database fresh;
  // The same service now sees another drawing. It has no text height yet and gets the default 3.5,
  // so the 5 from the first drawing has not leaked across.
  setWorkingDatabase(&fresh);
  registerDrawingVariables(vars_.get());
  EXPECT_EQ(vars_->getDoubleValue("TEXTHOEHE", kVarsDrawing), 3.5);
  // Needed before the function ends, because the local database is destroyed there and must not
  // remain the working one.
  setWorkingDatabase(db_.get());
}

TEST_F(RegisteredSettings, ScopeFiveCarriesTheConfigurationIntoNewDrawingsOnly) {
  double configured = 150;
  vars_->addDouble("HK_BODENABSTAND", &configured, kVarsConfig);
  // The drawing has no value yet, so it takes the configured 150 and not the default from the
  // table.
  registerDrawingVariables(vars_.get());
  EXPECT_EQ(vars_->getDoubleValue("HK_BODENABSTAND", kVarsDrawing), 150);
  double changed = 120;
  // From here on the two copies are independent: 120 stays in the drawing and the configuration
  // keeps 150 for the next one.
  EXPECT_TRUE(vars_->setDouble("HK_BODENABSTAND", &changed, kVarsDrawing));
  EXPECT_EQ(vars_->getDoubleValue("HK_BODENABSTAND", kVarsConfig), 150);
  EXPECT_EQ(vars_->getDoubleValue("HK_BODENABSTAND", kVarsDrawing), 120);
}

TEST_F(RegisteredSettings, WithoutADrawingOnlyTheConfigurationIsFilled) {
  setWorkingDatabase(nullptr);
  MARVEKVARS vars;
  // Must cope with a missing working database: variables with the combined scope still reach the
  // configuration, while those for the drawing alone are not stored anywhere and read as the
  // fallback -1.
  initDrawingVariables(&vars);
  EXPECT_EQ(vars.getIntValue("ROHR_FUELLEN", kVarsConfig), 1);
  EXPECT_EQ(vars.getIntValue("STUTZENMODUS", kVarsDrawing, -1), -1);
  registerMemoryVariables(nullptr);  // no service: nothing happens
  setWorkingDatabase(db_.get());
}
