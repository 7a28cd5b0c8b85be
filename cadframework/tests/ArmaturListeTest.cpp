#include "../../platform/os/tests/TestSupport.h"
#include "ArmaturListe.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetModel.h"
#include "ReportUtil.h"
#include "TecDataList.h"

#include "modelcore/CatalogManager.h"
#include "ui/Controls.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> dnsOf(const CArmaturListe& list) {
  std::vector<int> dns;
  for (const auto& entry : list.entries) dns.push_back(entry->dn);
  return dns;
}

mvkReportUtil& messages() {
  return *getNetReportList();
}

}  // namespace

TEST(ArmaturListe, LinesMakeOneEntryPerDiameter) {
  CArmaturListe list;
  EXPECT_EQ(list.limits[0], -HUGE_VAL);
  EXPECT_EQ(list.limits[3], -HUGE_VAL);
  const char* const ignored[] = {"0:1", "x:1", "-5:1", ":1", "", "abc"};
  for (const char* line : ignored) {
    list.SetKvs(line);
    list.SetBestellnummer(line);
  }
  EXPECT_TRUE(list.entries.empty());

  list.SetBestellnummer("25:4711");
  list.SetAnschluss("25:Rp 1");
  list.SetBezeichnung(" 20:Ventil:DN 20");
  list.SetKvs("25:6.3");
  list.SetZeta("20:1,5");
  list.SetOpeningPressure("20:12");
  list.SetKvs("25:6.5");
  list.SetPressureData("32:2.5:30");
  list.SetPressureData("40:3");
  EXPECT_EQ(dnsOf(list), (std::vector<int>{25, 20, 32, 40}));
  const CArmatur* dn25 = list.FindByDn(25);
  ASSERT_TRUE(dn25);
  EXPECT_EQ(dn25->articleNumber, "4711");
  EXPECT_EQ(dn25->connection, "Rp 1");
  EXPECT_EQ(dn25->kvs, 6.5) << "a second line updates the same entry";
  const CArmatur* dn20 = list.FindByDn(20);
  EXPECT_EQ(dn20->designation, "Ventil");
  EXPECT_EQ(dn20->zeta, 1) << "the run time's conversion stops at the comma";
  EXPECT_EQ(dn20->openingPressure, 12);
  EXPECT_EQ(list.FindByDn(32)->zeta, 2.5);
  EXPECT_EQ(list.FindByDn(32)->openingPressure, 30);
  EXPECT_EQ(list.FindByDn(40)->zeta, 3);
  EXPECT_EQ(list.FindByDn(40)->openingPressure, 0);
  EXPECT_EQ(list.FindByDn(50), nullptr);
  EXPECT_EQ(list.GetFirst()->dn, 25);
  EXPECT_EQ(list.GetLast()->dn, 40);
  list.SortByDn();
  EXPECT_EQ(dnsOf(list), (std::vector<int>{20, 25, 32, 40}));
  EXPECT_TRUE(list.HasKvs());
  EXPECT_TRUE(list.HasZeta());
  list.RemoveAll();
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetLast(), nullptr);
  EXPECT_FALSE(list.HasKvs());
}

TEST(ArmaturListe, FindsTheFirstDiameterForAFlow) {
  struct Case {
    std::vector<std::pair<int, double>> entries;  // dn, kvs
    double maxLoss;
    double flow;
    int minDn;
    int found;
  } cases[] = {
      {{{25, 6}, {20, 2.5}}, 100, 1, 0, 25},  // DN 20 loses 160 mbar
      {{{25, 6}, {20, 2.5}}, 160.01, 1, 0, 20},
      {{{25, 6}, {20, 2.5}}, 10, 1, 0, 0},
      {{{25, 6}, {20, 2.5}}, 200, 1, 25, 25},
      {{{32, 0}, {25, 6}, {20, 2.5}}, 1, 100, 0, 32},  // without kvs: no loss, whatever the flow
      {{{15, 0}, {25, 6}}, 100, 1, 20, 25},            // unless the minimum excludes it
      {{}, 100, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CArmaturListe list;
    for (const auto& [dn, kvs] : c.entries) {
      list.SetKvs(std::to_string(dn) + ":" + std::to_string(kvs));
      list.SetOpeningPressure(std::to_string(dn) + ":0");
    }
    const CArmatur* found = list.FindForFlow(c.maxLoss, c.flow, c.minDn);
    EXPECT_EQ(found ? found->dn : 0, c.found) << c.maxLoss << " " << c.minDn;
  }
  // The opening pressure counts.
  CArmaturListe list;
  list.SetKvs("20:10");
  list.SetOpeningPressure("20:50");
  ASSERT_TRUE(list.FindForFlow(60.01, 1, 0));  // 10 mbar for the flow, 50 to open
  EXPECT_EQ(list.FindForFlow(60.01, 1, 0)->dn, 20);
  EXPECT_EQ(list.FindForFlow(59, 1, 0), nullptr);
}

TEST(ArmaturListe, FillsAComboWithOneLinePerDiameter) {
  ui::CWnd dialog;
  dialog.CreateEx(0, "#32770", "", ui::WS_POPUP, ui::RECT{0, 0, 300, 300}, nullptr, 0);
  ui::CComboBox combo;
  combo.Create(ui::WS_CHILD | ui::CBS_DROPDOWNLIST, ui::RECT{0, 0, 200, 100}, &dialog, 1);
  CArmaturListe list;
  list.SetKvs("25:6.25");
  list.SetPressureData("25:0:12.34");
  list.SetKvs("15:1.5");
  list.FillCombo(combo);
  ASSERT_EQ(combo.GetCount(), 2);
  EXPECT_EQ(combo.GetLBText(0), "DN 25, kvs = 6.2 m³/h, dpÖffn = 12.3 mbar");
  EXPECT_EQ(combo.GetLBText(1), "DN 15, kvs = 1.5 m³/h");
  EXPECT_EQ(combo.GetItemData(0), 25u);
  EXPECT_EQ(combo.GetItemData(1), 15u);
}

TEST(ArmaturListe, ValidationFilesOneHint) {
  struct Case {
    const char* manufacturer;
    std::vector<const char*> kvs;
    std::vector<const char*> zeta;
    const char* hint;
  } cases[] = {
      {"Corvalt", {"20:2.5"}, {"25:1.2"}, "Es wurden Zeta und kvs-Werte zur Armatur \"A-20\" angegeben.\n"},
      {"Corvalt", {"20:2.5"}, {}, nullptr},
      {"Corvalt", {}, {"20:1"}, nullptr},
      {"Corvalt", {}, {}, "Es wurden keine Zeta und keine kvs-Werte zur Armatur \"A-20\" angegeben.\n"},
      {"", {"20:2"}, {}, "Hersteller oder MMD-Kürzel fehlt in der tec Datei zur Armatur \"A-20\".\n"},
  };
  for (const Case& c : cases) {
    messages().clear();
    CArmaturListe list;
    list.manufacturer = c.manufacturer;
    list.shortKey = "CORV";
    list.SetAnschluss("25:Rp 1");
    list.SetBestellnummer("20:A-20");
    list.SetBezeichnung("20:Ventil");
    for (const char* line : c.kvs) list.SetKvs(line);
    for (const char* line : c.zeta) list.SetZeta(line);
    EXPECT_TRUE(list.Validate());
    EXPECT_EQ(list.FindByDn(25)->designation, "Rp 1");
    EXPECT_EQ(list.FindByDn(20)->connection, "Ventil");
    if (!c.hint) {
      EXPECT_EQ(messages().getCount(), 0u);
      continue;
    }
    ASSERT_EQ(messages().getCount(), 1u);
    EXPECT_EQ(messages().getAt(0).level, 1020);
    EXPECT_EQ(messages().getAt(0).text, std::string("Hinweis Armaturen-Prüfung:\n") + c.hint);
    EXPECT_EQ(messages().getAt(0).object, nullptr);
    EXPECT_EQ(messages().getAt(0).x, HUGE_VAL);
    EXPECT_TRUE(list.Validate());
    EXPECT_EQ(messages().getCount(), 1u) << "an equal hint is merged";
  }
  // Without an article number the valve is "Unbekannt".
  messages().clear();
  CArmaturListe unnamed;
  unnamed.SetKvs("20:1");
  EXPECT_TRUE(unnamed.Validate());
  ASSERT_EQ(messages().getCount(), 1u);
  EXPECT_NE(messages().getAt(0).text.find("zur Armatur \"Unbekannt\""), std::string::npos);

  messages().clear();
  CArmaturListe empty;
  EXPECT_FALSE(empty.Validate());
  EXPECT_EQ(messages().getCount(), 0u);
}

TEST(ArmaturListe, ResistanceCoefficientReferences) {
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"refzeta_inox", "Widerstandsbeiwerte: Rohrsystem Edelstahl"},
      {"RefZeta_General", "Widerstandsbeiwerte: Allgemeine Werte"},
      {"REFZETA_KUPFER_LOET", "Widerstandsbeiwerte: Rohrsystem Kupfer gelötet"},
      {"RefZeta_Kupfer_Press", "Widerstandsbeiwerte: Rohrsystem Kupfer gepresst"},
      {"RefZeta_Stahl_Schraub", "Widerstandsbeiwerte: Rohrsystem Stahl verschraubt"},
      {"RefZeta_Stahl_Schweiss", "Widerstandsbeiwerte: Rohrsystem Stahl geschweißt"},
      {"RefZeta_Stahl_Kunststoff", "Widerstandsbeiwerte: Rohrsystem Kunststoff"},
      {"RefZeta_Metall", "Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)"},
      {"RefZeta_Kunststoff", "Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE-X, Verbund)"},
      {"RefZeta_Kunststoff_Schweiss", "Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE, PB, PVC-C)"},
      {"RefZeta_Inox ", "<nicht ausgewählt>"},
      {"", "<nicht ausgewählt>"},
  };
  for (const Case& c : cases) EXPECT_EQ(getRefZetaText(c.key), c.text) << c.key;
}

TEST(TecDataList, PathsComeFromTheCataloguesThenTheModuleFolders) {
  ostest::TempDir dir("tecdata");
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", dir.path().c_str());
  ostest::Touch(dir / "Marvek/desktop.info",
                "[DESKTOP_INFO]\n"
                "[KATALOG]\nID:A\nPFAD:A\nARTEN:TEC_GAS\nTecFile_GAS:a.tec:zweites\nTecFile_GAS:a2.tec\n["
                "ENDE_KATALOG]\n"
                "[KATALOG]\nID:B\nPFAD:B\nARTEN:TEC_GAS\n[ENDE_KATALOG]\n"
                "[KATALOG]\nID:C\nPFAD:C\nARTEN:TEC_GAS\nTecFile_GAS:c.tec\n[ENDE_KATALOG]\n"
                "[KATALOG]\nID:D\nPFAD:D\nARTEN:TEC_TW\nTecFile_GAS:d.tec\n[ENDE_KATALOG]\n"
                "[ENDE_DESKTOP_INFO]\n");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  getModulePaths().initFromPath(dir / "Cad/Gas/FuelNetCad_2k3x32.so");
  for (const char* name : {"z.tec", "b.TEC", "a.tec", "x.txt"})
    ostest::Touch(getModulePaths().userStandardsFolder + name);
  ostest::Touch(getModulePaths().supportFolder + "s.tec");
  mvkModuleShell shell;
  shell.currentCatalogId = [] { return std::string("C"); };
  setModuleShell(shell);

  mvkTecDataList list;
  list.load();
  const std::string user = getModulePaths().userStandardsFolder, support = getModulePaths().supportFolder;
  EXPECT_EQ(list.getPaths(),
            (std::vector<std::string>{dir / "Marvek/C/c.tec", dir / "Marvek/A/a.tec", user + "a.tec",
                                      user + "b.TEC", user + "z.tec", support + "s.tec"}));
  list.load();
  EXPECT_EQ(list.getPaths().size(), 6u) << "loading again starts afresh";
  setModuleShell({});
  list.load();
  EXPECT_EQ(list.getPaths()[0], dir / "Marvek/A/a.tec");
}

TEST(TecDataList, RecordsAreFoundByBlockNameThenByPattern) {
  mvkTecDataList list;
  auto record = [](const char* block, const char* pattern, int flag) {
    mvkTecData data;
    data.blockName = block;
    data.texts[1] = pattern;
    data.flag = flag;
    data.extras.push_back({"KVS", std::to_string(flag)});
    return data;
  };
  auto first = std::make_unique<mvkTecDataCatalog>();
  first->records = {record("KFR_*", "KFR_*", 1), record("ZAEHLER", "", 2)};
  auto second = std::make_unique<mvkTecDataCatalog>();
  second->records = {record("FILTER", "", 3), record("KFR_20", "", 4)};
  list.catalogs.push_back(std::move(first));
  list.catalogs.push_back(std::move(second));
  struct Case {
    const char* block;
    int flag;
  } cases[] = {{"ZAEHLER", 2}, {"kfr_20", 1}, {"KFR_20", 1}, {"FILTER", 3}, {"filter", 0}, {"", 0}};
  for (const Case& c : cases) {
    mvkTecData out;
    EXPECT_EQ(list.findForBlock(c.block, out), c.flag != 0) << c.block;
    EXPECT_EQ(out.flag, c.flag) << c.block;
    if (c.flag) {
      ASSERT_EQ(out.extras.size(), 1u);
      EXPECT_EQ(out.extras[0].value, std::to_string(c.flag));
    }
  }
  EXPECT_EQ(mvkTecDataList::getInstance(), mvkTecDataList::getInstance());
}
