#include "../../platform/os/tests/TestSupport.h"
#include "LinearInterpolation.h"
#include "ModulePaths.h"
#include "PumpenKatalog.h"
#include "PumpenKatalogDlg.h"

#include "modelcore/CatalogManager.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

std::string f(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// Everything a catalogue holds, numbers at "%f".
std::string dump(const mvkPumpenKatalog& catalogue) {
  std::string out;
  for (const auto& m : catalogue.manufacturers) {
    out += "H " + m->name + "|" + m->mmdKey + "\n";
    for (const auto& s : m->series) {
      out += " S " + s->name + "\n";
      for (const auto& p : s->pumps) {
        out += "  P " + p->name + "|" + p->orderNumber + "|" + p->voltage + "|" + f(p->dpMin) + "|" +
               f(p->dpMax) + "|" + f(p->pressureRating) + "|" + f(p->tempMin) + "|" + f(p->tempMax) + "|" +
               f(p->tempShortTerm) + "|" + std::to_string(p->controlMode) + "|" +
               std::to_string(p->decentral) + "|" + std::to_string(p->dn) + "|" + p->dataSheet + "|" +
               p->picture + "\n";
        for (const auto& c : p->curves)
          out += "   L " + c->flows + "|" + c->heads + "|" + std::to_string(c->speed) + "|" +
                 std::to_string(c->number) + "|" + f(c->value1) + "|" + f(c->value2) + "\n";
      }
    }
  }
  return out;
}

mvkPumpe* addPump(mvkPumpenSerie& serie, const std::string& name, int32_t mode, uint8_t decentral,
                  int curves) {
  mvkPumpe* p = serie.addPump();
  p->name = name;
  p->orderNumber = "ART-" + name;
  p->voltage = "1~230";
  p->dpMin = 0.5;
  p->dpMax = 6.25;
  p->pressureRating = 10;
  p->tempMin = -10;
  p->tempMax = 110;
  p->tempShortTerm = 120.5;
  p->controlMode = mode;
  p->decentral = decentral;
  p->dn = 25;
  p->dataSheet = name + ".pdf";
  p->picture = name + ".bmp";
  for (int i = 0; i < curves; ++i) {
    mvkPumpenKennlinie* c = p->addCurve();
    c->flows = "0;1000;2000;";
    c->heads = std::to_string(6 - i) + ";5,5;3";
    c->speed = 1450 + i;
    c->number = i + 1;
    c->value1 = 12.5 + i;
    c->value2 = -0.25;
  }
  return p;
}

// A catalogue whose two series use every field and every control-mode keyword.
void fillCatalogue(mvkPumpenKatalog& catalogue) {
  auto m = std::make_unique<mvkPumpenHersteller>();
  m->name = "Corvalt";
  m->mmdKey = "CORV";
  mvkPumpenSerie* a = m->addSerie("Typ 25:60");
  addPump(*a, "Alpha 25:40", mvkPumpe::kCurve, 0, 2);
  addPump(*a, "Alpha dezentral", mvkPumpe::kCurve, 1, 1);
  addPump(*a, "Alpha konstant", mvkPumpe::kConstantPressure, 0, 1);
  mvkPumpenSerie* b = m->addSerie("Beta");
  addPump(*b, "Beta prop", mvkPumpe::kProportionalPressure, 0, 3);
  addPump(*b, "Beta beide", mvkPumpe::kConstantOrProportional, 0, 1);
  addPump(*b, "Beta ohne", mvkPumpe::kNotSet, 0, 0);
  catalogue.manufacturers.push_back(std::move(m));
}

std::vector<std::string> pumpNames(const mvkPumpenKatalog& catalogue) {
  std::vector<std::string> names;
  for (const auto& m : catalogue.manufacturers)
    for (const auto& s : m->series)
      for (const auto& p : s->pumps) names.push_back(m->name + "/" + s->name + "/" + p->name);
  return names;
}

const char* const kSmallPmp =
    "[PUMPEN]\nVERSION:1\nHERSTELLER:Klein\nMMD:KLEI\n"
    "[SERIE]\nBEZ:S\n"
    "[PUMPE]\nBEZ:ohne "
    "PDF\nART:1\nBMP:\nREG:KONSTDRUCK\nDN:20\nDPZUL:1:2\nTZUL:1:2:3\nDAT:6:230\n[ENDE_PUMPE]\n"
    "[PUMPE]\nBEZ:gut\nART:2\nBMP:\nPDF:\nREG:propdruck\nDN:\nDPZUL:1\nTZUL:\nDAT:\n"
    "[LINIE]\nDAT:1\nVOL:1000\n[ENDE_LINIE]\n"
    "[LINIE]\nDAT:7:1.5\nVOL:1000;2000\nDPP:4;2\n[ENDE_LINIE]\n"
    "[ENDE_PUMPE]\n"
    "[ENDE_SERIE]\n"
    "[SERIE]\n[PUMPE]\nBEZ:ohne Serie\nART:3\nBMP:\nPDF:\nREG:\nDN:1\nDPZUL:1\nTZUL:1\nDAT:1\n[ENDE_PUMPE]\n"
    "[ENDE_SERIE]\n"
    "[ENDE_PUMPEN]\n";

struct RecordingPumpDialog : CPumpenKatalogDlg {
  intptr_t answer = os::IDOK;
  int choose = 0;
  static inline std::vector<std::string> calls;
  intptr_t DoModal() override {
    calls.push_back(operatingPointA.text + "|" + operatingPointB.text + "|" + f(operatingPointA.value3) +
                    "|" + (currentPump ? currentPump->name : "-") + "|" + std::to_string(returnChoice) +
                    std::to_string(secondSwitch) + "|" + catalogue->manufacturers.front()->name);
    chosenPump = catalogue->manufacturers.front()->series.front()->pumps[static_cast<size_t>(choose)].get();
    return answer;
  }
};

}  // namespace

TEST(PumpenKatalog, TextRoundTripKeepsEveryField) {
  mvkPumpenKatalog catalogue;
  fillCatalogue(catalogue);
  const std::string text = catalogue.toPmpText(true);
  EXPECT_NE(text.find("[PUMPEN]"), std::string::npos);
  EXPECT_NE(text.find("COMMENT:Hersteller-Pumpendaten mit Kennlinien, technischen Daten"), std::string::npos);
  EXPECT_NE(text.find("REG:KENNLINIE|DEZENTRAL"), std::string::npos);
  EXPECT_NE(text.find("REG:KONSTPROPDRUCK"), std::string::npos);
  EXPECT_EQ(text.find("Typ 25:60"), std::string::npos) << "the ':' of a text is escaped";

  mvkPumpenKatalog back;
  ASSERT_TRUE(back.readPmp("", text));
  EXPECT_EQ(dump(back), dump(catalogue));
  EXPECT_EQ(back.manufacturers.front()->sourceFile, "");
  EXPECT_EQ(back.manufacturers.front()->series.front()->name, "Typ 25:60");
  // A catalogue without manufacturers gives no text.
  EXPECT_EQ(mvkPumpenKatalog().toPmpText(true), "");
}

TEST(PumpenKatalog, FileRoundTripToTheSourceFileOrTheUserStandards) {
  ostest::TempDir dir("pmp");
  getModulePaths().initFromPath(dir / "Rohrnetz/PotableCad_2k3x32.so");
  std::filesystem::create_directories(getModulePaths().userStandardsFolder);
  mvkPumpenKatalog catalogue;
  fillCatalogue(catalogue);
  auto second = std::make_unique<mvkPumpenHersteller>();
  second->name = "Dritte/../Firma";
  second->mmdKey = "DRIT";
  second->sourceFile = dir / "eigen.pmp";
  addPump(*second->addSerie("X"), "x", mvkPumpe::kCurve, 0, 1);
  catalogue.manufacturers.push_back(std::move(second));

  EXPECT_EQ(catalogue.toPmpText(false), "");
  const std::string first = getModulePaths().userStandardsFolder + "Corvalt.pmp";
  ASSERT_TRUE(os::IsRegularFile(first));
  ASSERT_TRUE(os::IsRegularFile(dir / "eigen.pmp"));
  mvkPumpenKatalog back;
  ASSERT_TRUE(back.readPmp(first, ""));
  ASSERT_TRUE(back.readPmp(dir / "eigen.pmp", ""));
  EXPECT_EQ(dump(back), dump(catalogue));
  EXPECT_EQ(back.manufacturers[0]->sourceFile, first);
  EXPECT_EQ(back.manufacturers[1]->sourceFile, dir / "eigen.pmp");

  // Without a source file the name makes a file name in the user standards, never a folder.
  back.manufacturers[1]->sourceFile.clear();
  EXPECT_EQ(back.manufacturers[1]->pmpFilePath(),
            getModulePaths().userStandardsFolder + "Dritte_.._Firma.pmp");
  back.manufacturers[1]->toPmpText(false);
  EXPECT_TRUE(os::IsRegularFile(getModulePaths().userStandardsFolder + "Dritte_.._Firma.pmp"));
}

TEST(PumpenKatalog, ForeignOrDamagedTextsChangeNothing) {
  mvkPumpenKatalog catalogue;
  fillCatalogue(catalogue);
  const std::string before = dump(catalogue);
  const std::string cases[] = {
      "",
      "garbage",
      "[PUMPE]\nVERSION:1\nHERSTELLER:A\nMMD:B\n[ENDE_PUMPE]\n",
      "[pumpen]\nVERSION:1\nHERSTELLER:A\nMMD:B\n[ENDE_pumpen]\n",
      "[PUMPEN]\nVERSION:1\nHERSTELLER:A\n[SERIE]\nBEZ:S\n[ENDE_SERIE]\n[ENDE_PUMPEN]\n",
      "[PUMPEN]\nVERSION:1\nMMD:B\n[ENDE_PUMPEN]\n",
      "[PUMPEN]\nHERSTELLER:A\nMMD:B\n[ENDE_PUMPEN]\n",
      "[PUMPEN]\nVERSION:1\nHERSTELLER:A\nMMD:B\n[SERIE]\nBEZ:S\n",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(catalogue.readPmp("", text)) << text;
    EXPECT_EQ(dump(catalogue), before) << text;
  }
  EXPECT_FALSE(catalogue.readPmp("/no/such/file.pmp", ""));
  EXPECT_FALSE(
      catalogue.readPmp("/no/such/file.pmp", "[PUMPEN]\nVERSION:1\nHERSTELLER:A\nMMD:B\n[ENDE_PUMPEN]\n"));
  EXPECT_EQ(dump(catalogue), before);
}

TEST(PumpenKatalog, IncompleteNodesAreSkippedAndReadingAgainAppends) {
  mvkPumpenKatalog catalogue;
  ASSERT_TRUE(catalogue.readPmp("", kSmallPmp));
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Klein/S/gut"}));
  const mvkPumpe* pump = catalogue.manufacturers[0]->series[0]->pumps[0].get();
  EXPECT_EQ(pump->controlMode, mvkPumpe::kProportionalPressure);
  EXPECT_EQ(pump->dn, -1) << "an empty value keeps the initial one";
  EXPECT_EQ(pump->dpMin, 1);
  EXPECT_EQ(pump->dpMax, -1);
  EXPECT_EQ(pump->tempMin, -273.15);
  EXPECT_EQ(pump->pressureRating, -1);
  ASSERT_EQ(pump->curves.size(), 1u) << "a curve without heads is skipped";
  EXPECT_EQ(pump->curves[0]->number, 7);
  EXPECT_EQ(pump->curves[0]->value1, 1.5);
  EXPECT_EQ(pump->curves[0]->value2, -1);
  EXPECT_EQ(pump->curves[0]->speed, -1);
  EXPECT_EQ(pump->curves[0]->heads, "4;2");

  ASSERT_TRUE(catalogue.readPmp("", kSmallPmp));
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Klein/S/gut", "Klein/S/gut"}));
  EXPECT_EQ(catalogue.manufacturers.size(), 1u);
  EXPECT_EQ(catalogue.manufacturers[0]->series.size(), 1u);
  EXPECT_EQ(catalogue.findHersteller("Klein"), catalogue.manufacturers[0].get());
  EXPECT_EQ(catalogue.findHersteller("klein"), nullptr);
  EXPECT_EQ(catalogue.manufacturers[0]->findSerie("S"), catalogue.manufacturers[0]->series[0].get());
  EXPECT_EQ(catalogue.manufacturers[0]->findSerie("s"), nullptr);
}

TEST(PumpenKatalog, ControlModeKeywordsAndTexts) {
  struct Case {
    const char* key;
    int32_t mode;
    uint8_t decentral;
    const char* written;
    const char* text;
  } cases[] = {
      {"KENNLINIE", 0, 0, "KENNLINIE", "Statische Kennlinie"},
      {"kennlinie|dezentral", 0, 1, "KENNLINIE|DEZENTRAL", "Statische Kennlinie"},
      {"KonstDruck", 1, 0, "KONSTDRUCK", "Konstant-Druckregelung"},
      {"PROPDRUCK", 2, 0, "PROPDRUCK", "Proportional-Druckregelung"},
      {"KONSTPROPDRUCK", 3, 0, "KONSTPROPDRUCK", "Konstant-/Prop.-Druckregelung"},
      {"", -1, 0, "", ""},
      {"DEZENTRAL", -1, 0, "", ""},
  };
  for (const Case& c : cases) {
    mvkPumpe pump(nullptr);
    pump.setRegelungFromKey(c.key);
    EXPECT_EQ(pump.controlMode, c.mode) << c.key;
    EXPECT_EQ(pump.decentral, c.decentral) << c.key;
    EXPECT_EQ(pump.getRegelungKey(), c.written) << c.key;
    EXPECT_EQ(pump.getRegelungText(), c.text) << c.key;
  }
  // "KENNLINIE" leaves a decentral mark as it is.
  mvkPumpe pump(nullptr);
  pump.decentral = 1;
  pump.setRegelungFromKey("KENNLINIE");
  EXPECT_EQ(pump.decentral, 1);
  EXPECT_EQ(pump.getRegelungKey(), "KENNLINIE|DEZENTRAL");
  pump.controlMode = 7;
  EXPECT_EQ(pump.getRegelungKey(), "");
  EXPECT_EQ(pump.getHerstellerName(), "");
  EXPECT_EQ(pump.getSerienName(), "");
}

TEST(PumpenKatalog, CurvePointsAndTables) {
  struct Case {
    const char* flows;
    const char* heads;
    int count;
    std::vector<std::pair<double, double>> table;
  } cases[] = {
      {"1000;2000;", "5;4;3", 3, {{1000 * 2.7777777777e-7, 500}, {2000 * 2.7777777777e-7, 400}, {0, 300}}},
      {"3600000", "5", 1, {{0.99999999997, 500}}},
      {"1;;3", "1;;3", 1, {{2.7777777777e-7, 100}}},
      {"", "", 0, {}},
      {"x;y", "1", 2, {{0, 100}, {0, 0}}},
  };
  for (const Case& c : cases) {
    mvkPumpe pump(nullptr);
    mvkPumpenKennlinie* curve = pump.addCurve();
    curve->flows = c.flows;
    curve->heads = c.heads;
    EXPECT_EQ(curve->getPointCount(), c.count) << c.flows;
    CLinearInterpolation table;
    table.AddValue(9, 9);
    EXPECT_EQ(pump.getKennlinie(0, table), c.count > 0) << c.flows;
    ASSERT_EQ(table.GetSize(), static_cast<int>(c.table.size())) << c.flows;
    for (int i = 0; i < table.GetSize(); ++i) {
      EXPECT_NEAR(table.GetX(i), c.table[static_cast<size_t>(i)].first, 1e-11) << c.flows << " " << i;
      EXPECT_DOUBLE_EQ(table.GetY(i), c.table[static_cast<size_t>(i)].second) << c.flows << " " << i;
    }
    EXPECT_FALSE(pump.getKennlinie(1, table));
    EXPECT_EQ(table.GetSize(), 0);
    EXPECT_EQ(pump.getCurve(-1), nullptr);
  }
  mvkPumpenKennlinie curve(nullptr);
  curve.flows = "0;1000";
  curve.heads = "6;";
  double flow = -1, head = -1;
  EXPECT_TRUE(curve.getPoint(0, flow, head));
  EXPECT_EQ(flow, 0);
  EXPECT_EQ(head, 6);
  EXPECT_TRUE(curve.getPoint(1, flow, head));
  EXPECT_EQ(head, 0);
  EXPECT_FALSE(curve.getPoint(2, flow, head));
  EXPECT_EQ(curve.getFirstHead(), 6);
}

TEST(PumpenKatalog, TheMaximumCurveHasTheLargestFirstHead) {
  struct Case {
    std::vector<const char*> firstHeads;
    int maximum;
  } cases[] = {
      {{"0", "6", "6"}, 1}, {{"0", "-1"}, -1}, {{"2", "7;1", "3"}, 1}, {{}, -1}, {{"", "0.5"}, 1},
  };
  for (const Case& c : cases) {
    mvkPumpe pump(nullptr);
    for (const char* heads : c.firstHeads) pump.addCurve()->heads = heads;
    EXPECT_EQ(pump.getMaxKennlinie(), pump.getCurve(c.maximum)) << c.firstHeads.size();
  }
}

TEST(PumpenKatalog, ControlCurves) {
  struct Case {
    int32_t mode;
    int proportionalFlag;
    double setHead;
    bool result;
    std::vector<std::pair<double, double>> table;
  } cases[] = {
      {mvkPumpe::kConstantPressure, 0, 500, true, {{0, 500}, {1.6, 500}, {2, 400}, {3, 0}}},
      {mvkPumpe::kProportionalPressure, 0, 500, true, {{0, 250}, {1.6, 500}, {2, 400}, {3, 0}}},
      {mvkPumpe::kConstantOrProportional, 0, 500, true, {{0, 500}, {1.6, 500}, {2, 400}, {3, 0}}},
      {mvkPumpe::kConstantOrProportional, 1, 500, true, {{0, 250}, {1.6, 500}, {2, 400}, {3, 0}}},
      {mvkPumpe::kConstantPressure, 0, 50, true, {{0, 50}, {1, 50}, {2.875, 50}, {3, 0}}},
      {mvkPumpe::kConstantPressure, 0, 600, true, {{0, 600}, {1.2, 600}, {2, 400}, {3, 0}}},
      {mvkPumpe::kConstantPressure, 0, 601, false, {}},
      {mvkPumpe::kConstantPressure, 0, 49.9, false, {}},
  };
  for (const Case& c : cases) {
    mvkPumpe pump(nullptr);
    pump.controlMode = c.mode;
    pump.dpMin = 0.5;
    pump.dpMax = 6;
    pump.addCurve()->heads = "1;2";
    mvkPumpenKennlinie* maximum = pump.addCurve();
    maximum->flows = "0;3600000;7200000;10800000";
    maximum->heads = "7;6.5;4;0";
    CLinearInterpolation table;
    table.AddValue(1, 1);
    EXPECT_EQ(pump.getControlCurve(c.setHead, c.proportionalFlag, table), c.result)
        << c.mode << " " << c.setHead;
    ASSERT_EQ(table.GetSize(), static_cast<int>(c.table.size())) << c.mode << " " << c.setHead;
    for (int i = 0; i < table.GetSize(); ++i) {
      EXPECT_NEAR(table.GetX(i), c.table[static_cast<size_t>(i)].first, 1e-9) << c.mode << " " << c.setHead;
      EXPECT_NEAR(table.GetY(i), c.table[static_cast<size_t>(i)].second, 1e-6) << c.mode << " " << c.setHead;
    }
  }
  // Without a curve above 0 there is nothing to control.
  mvkPumpe pump(nullptr);
  pump.dpMin = 0.5;
  pump.dpMax = 6;
  pump.addCurve()->heads = "0;1";
  CLinearInterpolation table;
  EXPECT_FALSE(pump.getControlCurve(100, 0, table));
  EXPECT_EQ(table.GetSize(), 0);
}

TEST(PumpenKatalog, FirstPumpAssignmentAndTheProcessWideCatalogue) {
  mvkPumpenKatalog catalogue;
  EXPECT_EQ(catalogue.getFirstPump(), nullptr);
  fillCatalogue(catalogue);
  ASSERT_TRUE(catalogue.getFirstPump());
  EXPECT_EQ(catalogue.getFirstPump()->name, "Alpha 25:40");
  // A first pump without a curve: no other pump is tried.
  catalogue.manufacturers[0]->series[0]->pumps[0]->curves.clear();
  EXPECT_EQ(catalogue.getFirstPump(), nullptr);

  // Assigning a pump of the catalogue itself keeps a full copy.
  mvkPumpe* beta = catalogue.manufacturers[0]->series[1]->pumps[0].get();
  catalogue.assignPump(beta);
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Corvalt/Beta/Beta prop"}));
  mvkPumpe* copy = catalogue.getFirstPump();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->curves.size(), 3u);
  EXPECT_EQ(copy->curves[2]->pump, copy);
  EXPECT_EQ(copy->getHerstellerKuerzel(), "CORV");
  EXPECT_EQ(copy->serie->manufacturer, catalogue.manufacturers[0].get());

  mvkPumpenKatalog other;
  fillCatalogue(other);
  other.manufacturers[0]->sourceFile = "/x/c.pmp";
  catalogue.assignPump(other.manufacturers[0]->series[0]->pumps[1].get());
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Corvalt/Typ 25:60/Alpha dezentral"}));
  EXPECT_EQ(catalogue.manufacturers[0]->sourceFile, "/x/c.pmp");
  catalogue.assignPump(other.manufacturers[0]->series[1]->pumps[2].get());  // no curve
  EXPECT_TRUE(catalogue.manufacturers.empty());
  catalogue.assignPump(nullptr);
  EXPECT_TRUE(catalogue.manufacturers.empty());

  mvkPumpenKatalog* shared = mvkPumpenKatalog::getInstance();
  EXPECT_EQ(mvkPumpenKatalog::getInstance(), shared);
  ASSERT_TRUE(shared->readPmp("", kSmallPmp));
  releasePumpenKatalog();
  EXPECT_TRUE(mvkPumpenKatalog::getInstance()->manufacturers.empty());
  releasePumpenKatalog();
}

TEST(PumpenKatalog, SelectionPutsThePreferredManufacturerFirst) {
  mvkPumpenKatalog catalogue;
  for (const char* name : {"Andere", "Zweite", "Corvalt", "Corvalt"}) {
    auto m = std::make_unique<mvkPumpenHersteller>();
    m->name = name;
    addPump(*m->addSerie("S"), std::string("p-") + name, mvkPumpe::kCurve, 0, 1);
    catalogue.manufacturers.push_back(std::move(m));
  }
  mvkPumpenHersteller* preferred = catalogue.manufacturers[2].get();
  catalogue.preferHersteller();
  EXPECT_EQ(catalogue.manufacturers[0].get(), preferred);
  EXPECT_EQ(catalogue.manufacturers[1]->name, "Zweite");
  EXPECT_EQ(catalogue.manufacturers[2]->name, "Andere");
  catalogue.preferHersteller();
  EXPECT_EQ(catalogue.manufacturers[0].get(), preferred) << "already first";

  mvkPumpOperatingPoint a{"A", 1, 2, 3}, b{"B", 4, 5, 6};
  setPumpenKatalogDlgFactory(nullptr);
  EXPECT_EQ(catalogue.selectPump(true, false, nullptr, a, b), nullptr) << "no dialog installed";

  struct Case {
    bool returnChoice;
    bool secondSwitch;
    intptr_t answer;
    bool chosen;
  } cases[] = {
      {true, false, os::IDOK, true}, {true, true, os::IDCANCEL, false}, {false, true, os::IDOK, false}};
  for (const Case& c : cases) {
    RecordingPumpDialog::calls.clear();
    setPumpenKatalogDlgFactory([&](ui::CWnd*) {
      auto dialog = std::make_unique<RecordingPumpDialog>();
      dialog->answer = c.answer;
      return dialog;
    });
    mvkPumpe* current = catalogue.manufacturers[1]->series[0]->pumps[0].get();
    mvkPumpe* chosen = catalogue.selectPump(c.returnChoice, c.secondSwitch, current, a, b);
    EXPECT_EQ(chosen, c.chosen ? catalogue.manufacturers[0]->series[0]->pumps[0].get() : nullptr);
    EXPECT_EQ(RecordingPumpDialog::calls,
              (std::vector<std::string>{"A|B|3.000000|p-Zweite|" + std::to_string(c.returnChoice) +
                                        std::to_string(c.secondSwitch) + "|Corvalt"}));
  }
  setPumpenKatalogDlgFactory(nullptr);
}

TEST(PumpenKatalog, LoadAllReadsTheFilesOfEveryCatalogueOfTheKind) {
  ostest::TempDir dir("pmpcatalogs");
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", dir.path().c_str());
  ostest::Touch(
      dir / "Marvek/desktop.info",
      "[DESKTOP_INFO]\n"
      "[KATALOG]\nID:A\nPFAD:A\nARTEN:PMP_TW\nMMD:a.mmd\nPMP_TW:x.pmp\nPMP_HZ:hz.pmp\nPMP_TW:kaputt.pmp\n"
      "PMP_TW:fehlt.pmp\nPMP_TW:corvalt.pmp:zweites Feld\n[ENDE_KATALOG]\n"
      "[KATALOG]\nID:B\nPFAD:B\nARTEN:PMP_HZ\nPMP_HZ:hz.pmp\n[ENDE_KATALOG]\n"
      "[KATALOG]\nID:C\nPFAD:C\nARTEN:PMP_TW\nPMP_TW:y.pmp\n[ENDE_KATALOG]\n"
      "[ENDE_DESKTOP_INFO]\n");
  auto pmp = [](const char* name) {
    return std::string("[PUMPEN]\nVERSION:1\nHERSTELLER:") + name +
           "\nMMD:M\n[SERIE]\nBEZ:S\n[PUMPE]\nBEZ:p\nART:\nBMP:\nPDF:\nREG:\nDN:1\nDPZUL:1\nTZUL:1\nDAT:1\n"
           "[ENDE_PUMPE]\n[ENDE_SERIE]\n[ENDE_PUMPEN]\n";
  };
  ostest::Touch(dir / "Marvek/A/x.pmp", pmp("Xaver"));
  ostest::Touch(dir / "Marvek/A/hz.pmp", pmp("Heizung"));
  ostest::Touch(dir / "Marvek/A/kaputt.pmp", "[PUMPEN]\nVERSION:1\n");
  ostest::Touch(dir / "Marvek/A/corvalt.pmp", pmp("Corvalt"));
  ostest::Touch(dir / "Marvek/B/hz.pmp", pmp("Heizung"));
  ostest::Touch(dir / "Marvek/C/y.pmp", pmp("Ypsilon"));
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));

  mvkPumpenKatalog catalogue;
  fillCatalogue(catalogue);
  catalogue.loadAll("PMP_TW");
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Xaver/S/p", "Corvalt/S/p", "Ypsilon/S/p"}));
  EXPECT_EQ(catalogue.manufacturers[1]->sourceFile, dir / "Marvek/A/corvalt.pmp");
  catalogue.preferHersteller();
  EXPECT_EQ(catalogue.manufacturers[0]->name, "Corvalt");
  catalogue.loadAll("PMP_HZ");
  EXPECT_EQ(pumpNames(catalogue), (std::vector<std::string>{"Heizung/S/p"}));
  catalogue.loadAll("PMP_GAS");
  EXPECT_TRUE(catalogue.manufacturers.empty());
}

TEST(PumpenKatalog, TheShippedPumpCatalogueReads) {
  const std::string shipped =
      std::filesystem::path(MVK_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
      "data/Common Files";
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", shipped.c_str());
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("Desktop.info", "DEU", {}));
  mvkPumpenKatalog catalogue;
  catalogue.loadAll("PMP_TW");
  EXPECT_EQ(pumpNames(catalogue),
            (std::vector<std::string>{"Corvalt/Corvalt Z/Z 15-14 B", "Corvalt/Corvalt Z/Z 10-10 D",
                                      "Corvalt/Corvalt ZE/ZE 25-60", "Corvalt/Corvalt ZE/ZE 20-40"}));
  ASSERT_TRUE(catalogue.getFirstPump());
  EXPECT_EQ(catalogue.getFirstPump()->curves.size(), 3u);
  const mvkPumpe* decentral = catalogue.manufacturers[0]->series[0]->pumps[1].get();
  EXPECT_EQ(decentral->getRegelungKey(), "KENNLINIE|DEZENTRAL");
  const mvkPumpe* electronic = catalogue.manufacturers[0]->series[1]->pumps[0].get();
  CLinearInterpolation table;
  ASSERT_TRUE(electronic->getControlCurve(300, 1, table));
  EXPECT_DOUBLE_EQ(table.GetFirstY(), 150);
  EXPECT_DOUBLE_EQ(table.Interpolate(table.GetX(table.GetSize() - 2), false),
                   table.GetY(table.GetSize() - 2));
  mvkCatalogManager::getInstance()->close();
}
