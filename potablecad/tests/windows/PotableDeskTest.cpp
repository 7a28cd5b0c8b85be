/*
 * Checks the desk's exchange with the desktop: settings as text, questions on the method, valve
 * preselections, catalogue change, calculation and message lists. The commands of the program are
 * replaced by small functions, so that a test can count their calls or set the stage a calculation
 * would reach. As the configuration is shared, the fixture saves it before a test and puts it back
 * afterwards. The last test loads the installed module and fetches its exports object by name.
 */
#include "PotableDesk.h"

#include "../../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetObject.h"
#include "PotableWindowsTestSupport.h"
#include "ReportUtil.h"
#include "ZirkAnlage.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PotableDeskTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    saved = getC1988Config();
    // Starts without any commands; a test installs the ones it needs.
    getPotableCommands() = PotableCommands{};
  }
  void TearDown() override {
    getC1988Config() = saved;
    restorePotableWindows();
    CadTestDrawing::TearDown();
  }
  C1988Config saved;
  CVxPotableDesk& desk = *CVxPotableDesk::GetImplPtr();
};

TEST_F(PotableDeskTest, SettingsTextOfAnyShape) {
  C1988Config& config = getC1988Config();
  // Taken from a fresh configuration, so that the shared one does not influence the expected
  // defaults.
  const C1988Config defaults = [] {
    C1988Config c;
    c.SetDefaults();
    return c;
  }();
  // Fields are parted by colons. The first is the building type, the fifth vMax1, the fourteenth
  // the method and the sixteenth the volume limit; the first row thus gives 1, 1.5, 4 and 7.
  // Decimals may have a comma or a point.
  struct Case {
    std::string text;
    int method;
    double maxVolumeCold;
    double vMax1;
    int buildingType;
  } cases[] = {
      {"1:283:0.5:5:1,5:2:5:2:2:1:0:0:1:4:3:7", 4, 7, 1.5, 1},
      {"2:283:0.5:5:2:2:5:2:2:1:0:0:1:0:3", 0, 9, 2, 2},   // fifteen fields: the volume limit stays
      {"3:283:0.5:5:2:2:5:2:2:1:0:0:1::3:6", 1, 6, 2, 3},  // empty 14th: the method stays
      {":::::::::::::::", 1, 9, 0, 0},                     // empty fields set 0, the last three stay
      {"x:y:1,23456789012345", 1, 9, 2, 0},
  };
  // The start values are set again for each row, because fields that a text does not reach keep
  // what was there: 1, 9 and 2.
  for (const Case& c : cases) {
    config.method = 1;
    config.maxVolumeCold = 9;
    config.vMax1 = 2;
    config.setFromOutside = false;
    desk.SetCalcSettings(c.text);
    EXPECT_TRUE(config.setFromOutside) << c.text;
    EXPECT_EQ(config.method, c.method) << c.text;
    EXPECT_DOUBLE_EQ(config.maxVolumeCold, c.maxVolumeCold) << c.text;
    EXPECT_DOUBLE_EQ(config.vMax1, c.vMax1) << c.text;
    EXPECT_EQ(config.buildingType, c.buildingType) << c.text;
  }
  EXPECT_DOUBLE_EQ(config.pMinTol, 1.2345678901);  // read with ',' and rounded to 10 decimals

  // An empty text, or one that begins with a line break, brings back the defaults. The two default
  // pipes are exempt and keep their values.
  for (std::string reset : {"", "\n1:2", "\r\n"}) {
    config.defaultRigidPipe = "CU#Kupfer#x#EN1057";
    config.defaultFlexPipe = "PE#Flex#x#PEX";
    config.buildingType = 5;
    config.method = 0;
    desk.SetCalcSettings(reset);
    EXPECT_EQ(config.buildingType, defaults.buildingType);
    EXPECT_EQ(config.method, defaults.method);
    EXPECT_EQ(config.defaultRigidPipe, "CU#Kupfer#x#EN1057");
    EXPECT_EQ(config.defaultFlexPipe, "PE#Flex#x#PEX");
  }
}

TEST_F(PotableDeskTest, EditCalcSettingsOnItsOwnOutputChangesNothing) {
  std::string text = "1:283:0.5:5:1,5:2:5:2:2:1:0:0:1:4:3:7";
  // No command is installed yet, so the text is just read and written out again, with the decimal
  // comma turned into a point.
  desk.EditCalcSettings(text);
  EXPECT_EQ(text, "1:283:0.5:5:1.5:2:5:2:2:1:0:0:1:4:3:7");
  int dialogs = 0;
  getPotableCommands().initManufacturerData = [] { return true; };
  getPotableCommands().runCalcSettingsDialog = [&] { ++dialogs; };
  // The written form is stable: a second pass, now with one dialog that changes nothing, gives the
  // same text.
  std::string again = text;
  desk.EditCalcSettings(again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(dialogs, 1);
}

TEST_F(PotableDeskTest, MethodQuestions) {
  struct Case {
    int method;
    bool din300OrSvgw;
    // Methods 3 and 4 both answer the first question with yes; the second is true for 4 alone.
    bool svgw;
  } cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    EXPECT_EQ(desk.IsMethodDin1988_300OrSvgw(), c.din300OrSvgw) << c.method;
    EXPECT_EQ(desk.IsMethodSvgw(), c.svgw) << c.method;
  }
}

TEST_F(PotableDeskTest, ValvePreselectionShorterThan35CharactersIsEmpty) {
  // The limit lies between the two: 35 characters are kept, 34 count as empty. The texts are
  // judged one by one, so the test swaps them.
  const std::string full(35, 'x'), short34(34, 'y');
  desk.SetValvePreselection(short34, full);
  // Filled with another text, so that an emptied result is told apart from one not written.
  std::string strv = "alt", tstrv;
  desk.EditValvePreselection(strv, tstrv);
  EXPECT_EQ(strv, "");
  EXPECT_EQ(tstrv, full);
  desk.SetValvePreselection(full, short34);
  desk.EditValvePreselection(strv, tstrv);
  EXPECT_EQ(strv, full);
  EXPECT_EQ(tstrv, "");
}

TEST_F(PotableDeskTest, SetCatalogReinitialisesOnlyForAnotherCatalogue) {
  int inits = 0;
  getPotableCommands().reinitManufacturerData = [&] {
    ++inits;
    return true;
  };
  getC1988Config().catalogueId = "K1";
  // The id decides: the current one and an empty one are both refused without a reload, whatever
  // name comes with them.
  EXPECT_FALSE(desk.SetCatalog("K1", "Katalog 1"));
  EXPECT_FALSE(desk.SetCatalog("", "leer"));
  EXPECT_EQ(inits, 0);
  EXPECT_TRUE(desk.SetCatalog("K2", "Katalog 2"));
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(getC1988Config().catalogueId, "K2");
  EXPECT_EQ(getC1988Config().catalogueName, "Katalog 2");
}

TEST_F(PotableDeskTest, CalculateFilesMessagesAndTheState) {
  getPotableCommands().initManufacturerData = [] { return true; };
  getPotableCommands().runCalculation = [] { getC1988Config().calcLevel = 2; };
  desk.Calculate();
  EXPECT_EQ(desk.calculated, 1);
  getPotableCommands().runCalculation = [] { getC1988Config().calcLevel = 1; };
  desk.Calculate();
  EXPECT_EQ(desk.calculated, 0);
  getPotableCommands().initManufacturerData = [] { return false; };
  getPotableCommands().runCalculation = [] { getC1988Config().calcLevel = 3; };
  desk.Calculate();
  EXPECT_EQ(desk.calculated, 0);  // without manufacturer data nothing runs

  mvkReportUtil container, installation;
  container.addError(1000, "", "Fehler im Netz");
  installation.addHint(1001, "", "Hinweis der Anlage");
  installation.addError(5, "", "Fehler der Anlage");
  CArrayEx<VxRnModule::tReport> reports;
  // The lists are taken in the given order and a null entry is passed over. Kind 1 is an error and
  // 2 a hint, so the installation's hint and error follow the network's error as 2 and 1.
  CVxPotableDesk::AppendMessages(reports, {&container, nullptr, &installation});
  ASSERT_EQ(reports.GetSize(), 3);
  std::vector<std::pair<int, std::string>> got;
  for (const auto& r : reports) got.emplace_back(r.kind, r.text);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, container.getAt(0).text},
                                                           {2, installation.getAt(0).text},
                                                           {1, installation.getAt(1).text}}));
  // The message was filed with an empty handle and so has no object.
  EXPECT_TRUE(reports[0].objectId.isNull());
}

// The desktop hears the network's messages, the current installation's and those of the circulation
// installation: the circulation calculation files its messages there.
TEST_F(PotableDeskTest, MessageListsOfTheNetworkAndItsInstallations) {
  EXPECT_TRUE(CVxPotableDesk::MessageLists(nullptr).empty());
  mvkNetContainer network;
  auto supply = std::make_unique<mvkNetAnlage>(0);
  auto circulation = std::make_unique<mvkZirkAnlage>();
  using Lists = std::vector<const mvkReportUtil*>;
  EXPECT_EQ(CVxPotableDesk::MessageLists(&network), Lists{network.getReportList()});
  network.currentAnlage = supply.get();
  network.firstZirkAnlage = circulation.get();
  EXPECT_EQ(CVxPotableDesk::MessageLists(&network),
            (Lists{network.getReportList(), supply->getReportList(), circulation->getReportList()}));
  // Now both pointers name the same installation, and its list must appear once, not twice.
  network.currentAnlage = circulation.get();  // a circulation installation with errors becomes current
  EXPECT_EQ(CVxPotableDesk::MessageLists(&network),
            (Lists{network.getReportList(), circulation->getReportList()}));
  // The installations are declared after the network and so destroyed before it; clearing the raw
  // pointers keeps the network from holding destroyed objects.
  network.firstZirkAnlage = nullptr;
  network.currentAnlage = nullptr;
}

TEST(PotableCadModule, GetImplPtrOfTheInstalledModuleIsOneObject) {
  os::HMODULE module = os::LoadLibrary(POTABLECAD_MODULE);
  ASSERT_NE(module, nullptr);
  // The entry point is looked up by its plain name, so the cast must match the exported function's
  // signature.
  auto get = reinterpret_cast<CVxRnModuleExports* (*)()>(os::GetProcAddress(module, "GetImplPtr"));
  ASSERT_NE(get, nullptr);
  CVxRnModuleExports* first = get();
  ASSERT_NE(first, nullptr);
  // Repeated calls must give the same object, since its state is shared by those who use the
  // module.
  EXPECT_EQ(get(), first);
  EXPECT_NE(dynamic_cast<CVxRnModuleExports*>(first), nullptr);
}

}  // namespace
