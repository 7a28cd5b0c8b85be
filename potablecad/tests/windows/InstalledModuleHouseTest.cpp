#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/gfx/tests/TestSupport.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "CtrString.h"
#include "DataTree.h"
#include "InstalledModuleReports.h"
#include "InstalledModuleSupport.h"
#include "MarvekVars.h"
#include "PrintEngine.h"
#include "RegUtil.h"
#include "VxRnModuleExports.h"
#include "WaitMessageTestSupport.h"
#include "ZPumpeDlg.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "modelcore/CatalogManager.h"
#include "modelcore/LayerParts.h"
#include "mvkArmaturenContainer.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHouseInitText = "Herstellerdaten werden initialisiert...";

// The progress bar of the module's wait message, taken over for a while: every position set, with
// the text the window shows at that moment.
class HouseWaitBar : public WaitStepsBar {
 public:
  std::vector<int> positionsWith(const std::string& text) const {
    std::vector<int> positions;
    for (const auto& [shown, position] : steps)
      if (shown == text) positions.push_back(position);
    return positions;
  }
  // The bar of the module's wait window, found by the text it shows.
  bool takeOver(const std::string& text) {
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (ui::GetWindowText(ui::GetDlgItem(window, 1001)) != text) continue;
      ui::HWND bar = ui::GetDlgItem(window, 1000);
      owner_ = ui::CWnd::FromHandlePermanent(bar);
      if (owner_) owner_->Detach();
      return Attach(bar);
    }
    return false;
  }
  ~HouseWaitBar() override {
    ui::HWND bar = Detach();
    if (owner_ && bar) owner_->Attach(bar);
  }

 private:
  ui::CWnd* owner_ = nullptr;
};

// The house drawing of tests/data (written by tools/mkhouse: a house connection, a water heater, a cold
// and a hot riser of three floors, twelve taps) as the working drawing, and a catalogue
// list of the installation's user catalogue and the drawing's symbol catalogue (Haus.tec).
class InstalledModuleHouse : public CadTestDrawing {
 protected:
  // The drawing of tests/data the fixture opens.
  virtual std::string houseDrawing() const { return "Haus.dxf"; }
  void SetUp() override {
    CadTestDrawing::SetUp();
    // The user's languages, as the installation enters them.
    CRegUtil::setLanguage("de");
    CRegUtil::setPrintLanguage("de");
    ASSERT_EQ(db.readDxfFile(std::string(MVK_TEST_DATA_DIR "/") + houseDrawing()), cad::eOk);
    ostest::Touch(
        folder_.path() + "/desktop.info",
        std::string("[DESKTOP_INFO]\nVERSION:1\n[KATALOG]\nID:RN_USER\nNAME:Benutzerdefiniert\nPFAD:") +
            MVK_COMMON_DIR +
            "/Marvek/Kataloge/Benutzer\nARTEN:RS_TW\nMMD:Benutzer.mmd\n"
            "[ENDE_KATALOG]\n[KATALOG]\nID:TW_HAUS\nNAME:Haus\nPFAD:" MVK_TEST_DATA_DIR
            "\nARTEN:TEC_TW\nTecFile_TW:Haus.tec\n[ENDE_KATALOG]\n[KATALOG]\nID:TW_CORVALT\nNAME:Corvalt "
            "Pumpen\nPFAD:" +
            MVK_COMMON_DIR +
            "/Marvek/Kataloge/Corvalt\nARTEN:PMP_TW\nMMD:Corvalt.mmd\nPMP_TW:Pumpen/Corvalt.pmp\n"
            "[ENDE_KATALOG]\n[KATALOG]\nID:TW_STRANGVENTILE\nNAME:Strangregulierventile\nPFAD:" +
            MVK_COMMON_DIR +
            "/Marvek/Kataloge/Strangventile\nARTEN:PVF2\nPVF2:Talbach_TWZ.txt\nPVF2:Rauhenstein_TWT.txt\n"
            "[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  }
  void TearDown() override {
    installed_.unload();
    mvkCatalogManager::getInstance()->close();
    CadTestDrawing::TearDown();
  }
  bool openCatalogues() {  // as the host does
    return mvkCatalogManager::getInstance()->init(folder_.path() + "/desktop.info", "", {});
  }
  // Prints the report to a PDF of the folder through the module's fill entry; the PDF's text (empty
  // without pdftotext).
  std::string printReport(const VxRnModule::tMainTheme::tSubTheme& report, const std::string& name) {
    return printInstalledReport(report, folder_.path() + "/" + name + ".pdf");
  }

  InstalledPotableModule installed_;
  ostest::TempDir folder_{"househost"};
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()};
  os::RecordingMessageBoxHost boxes_;
  ui::ScriptedHost host_;
};

// The desktop's calculation through the installed module on the house drawing: the first command
// without a catalogue says so and leaves the module uninitialised; once the host has opened the
// catalogues, the next one initialises the manufacturer data under the wait message, captures the
// house, sizes it and holds results; a further one initialises nothing. The reports of the themes
// fill through the module's fill entry and print.
TEST_F(InstalledModuleHouse, TheDesktopsCalculationSizesTheHouseAndItsReportsPrint) {
  ASSERT_NO_FATAL_FAILURE(installed_.start());
  CVxRnModuleExports& desk = *installed_.exports();

  desk.Calculate();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text.rfind("Es sind keine Herstellerdaten für Trinkwasser installiert.", 0), 0u);
  EXPECT_EQ(desk.calculated, 0);

  HouseWaitBar bar;
  ASSERT_TRUE(bar.takeOver(kHouseInitText));
  ASSERT_TRUE(openCatalogues());
  boxes_.Answer(os::IDYES);  // every object on the drinking-water layers
  desk.Calculate();
  ASSERT_EQ(boxes_.boxes.size(), 2u) << boxes_.boxes.back().text;
  EXPECT_EQ(boxes_.boxes[1].text.rfind("Sollen alle Objekte auf den Trinkwasser-Layern erfasst werden?", 0),
            0u);
  EXPECT_EQ(bar.positionsWith(kHouseInitText), (std::vector<int>{0, 30, 60, 80, 100}));
  EXPECT_EQ(bar.positionsWith("Trinkwasseranlage: Bemessung der Leitungsanlage...").back(), 100);
  EXPECT_EQ(desk.calculated, 1);
  // Its only messages: the series the pipes took has no loss-coefficient table of its own; the hot
  // water takes longer than the test time to reach some taps.
  for (const VxRnModule::tReport& report : desk.reports)
    EXPECT_TRUE(report.text.rfind("Fehler Widerstandsbeiwerte", 0) == 0 ||
                report.text.rfind("Hinweis Ausstosszeit", 0) == 0)
        << report.text;

  CArrayEx<VxRnModule::tMainTheme> themes;
  ASSERT_EQ(desk.GetReportThemes(themes), 4);
  int entries = 0;
  const VxRnModule::tMainTheme::tSubTheme* segments = nullptr;
  for (const VxRnModule::tMainTheme& theme : themes)
    for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes) {
      ++entries;
      if (theme.text == "Trinkwasser" && report.text == "Teilstrecken") segments = &report;
    }
  EXPECT_EQ(entries, 26);
  ASSERT_NE(segments, nullptr);
  EXPECT_TRUE(segments->fill(nullptr, nullptr, segments->engine));
  const std::string text = printReport(*segments, "teilstrecken");
  if (!text.empty()) {
    // The house connection's segment branches to the cold riser and the heater; the hot-water segments
    // (PWH) are sized too; the runs end at the taps; the pipes took the drawing's default series.
    for (const char* word :
         {"Trinkwasser - Teilstrecken", "Verzweigung nach TS-Nr.: 2, 9", "PWH", "An Entnahmearmatur: WC",
          "An Entnahmearmatur: Dusche", "Edelstahlrohr EN 10312"})
      EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  }

  bar.steps.clear();
  desk.Calculate();
  EXPECT_TRUE(bar.positionsWith(kHouseInitText).empty()) << "no second initialisation";
  EXPECT_EQ(desk.calculated, 1);
  EXPECT_EQ(boxes_.boxes.size(), 2u);

  // The export runs in the print language (German): the bill of materials names its trade through the
  // word book the module found beside itself.
  const std::string asd = folder_.path() + "/haus.asd";
  desk.ExportStuecklisteAsd(asd);
  // The check valve's key keeps its misspelling too; the circulation summaries count under it.
  CtrString::setLanguage("de");
  EXPECT_STREQ(CtrString::translate("Rückflussvehinderer"), "Rückflussverhinderer");
  EXPECT_STREQ(CtrString::translate("- Anzahl Rückflussvehinderer: %d"), "- Anzahl Rückflussverhinderer: %d");
  CtrString::resetLanguage();
  std::string written;
  ASSERT_TRUE(os::ReadFile(asd, written));
  EXPECT_NE(written.find("Name:Trinkwasser"), std::string::npos) << written;
  EXPECT_EQ(written.find("Tinkwasser"), std::string::npos);
}

// The desktop's label request on the calculated house: the installed label definitions and blocks of
// the method label every segment with pipes on the drawing's text layer (its layer parts: the sanitary
// trade "SAN", the texts "TEXTE"), each label with its segment's number, size, length, flow and
// velocity and a leader line to its pipe; the settings keep the layer.
TEST_F(InstalledModuleHouse, TheDesktopsLabelRequestLabelsTheHouseWithTheInstalledLabels) {
  mvkGewerkRecord trade;
  trade.abbreviation = "SAN";
  mvkGewerkeManager::instance()->add("S", trade, &db);
  mvkKomponenteRecord texts;
  texts.abbreviation = "TEXTE";
  mvkKomponentenManager::add("TEXTE", texts, &db);
  layer("SAN_TEXTE");
  ASSERT_NO_FATAL_FAILURE(installed_.start());
  ASSERT_TRUE(openCatalogues());
  boxes_.Answer(os::IDYES);  // every object on the drinking-water layers
  CVxRnModuleExports& desk = *installed_.exports();
  desk.Calculate();
  ASSERT_EQ(desk.calculated, 1);
  const size_t shown = boxes_.boxes.size();

  EXPECT_TRUE(desk.EditLabelSettings());
  for (size_t i = shown; i < boxes_.boxes.size(); ++i) ADD_FAILURE() << boxes_.boxes[i].text;
  std::vector<std::string> numbers;
  size_t leaders = 0;
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    if (cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead); line && line->layer() == "SAN_TEXTE")
      ++leaders;
    cad::ObjectPointer<cad::BlockReference> label(id, cad::OpenMode::kForRead);
    if (!label || label->layer() != "SAN_TEXTE") continue;
    cad::ObjectPointer<cad::BlockTableRecord> block(label->blockTableRecord(), cad::OpenMode::kForRead);
    EXPECT_EQ(block->getName().rfind("TW_TSDefault", 0), 0u) << block->getName();
    std::map<std::string, std::string> values;
    for (cad::ObjectId attributeId : label->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead); attribute)
        values[attribute->tag()] = attribute->textString();
    int number = 0, size = 0;
    double length = 0;
    EXPECT_EQ(std::sscanf(values["TDL"].c_str(), "Nr.%d DN%d %lfm", &number, &size, &length), 3)
        << values["TDL"];
    EXPECT_GT(size, 0) << values["TDL"];
    EXPECT_GT(length, 0) << values["TDL"];
    numbers.push_back(values["TDL"].substr(0, values["TDL"].find(' ')));
    EXPECT_NE(values["QS+"].find(" l/s"), std::string::npos) << values["QS+"];
    EXPECT_EQ(values["GES"].rfind("v = ", 0), 0u) << values["GES"];
  }
  EXPECT_GE(numbers.size(), 10u);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "one label a segment";
  EXPECT_EQ(leaders, numbers.size());
  MARVEKVARS vars{&db};
  EXPECT_EQ(vars.getStringValue("TW_LABEL_LASTSELLAYER", kVarsDrawing), "SAN_TEXTE");
}

}  // namespace

// The house with a circulation return from the top of the hot riser through a thermostatic riser valve
// and the circulation pump back into the heater (tools/mkhouse --zirkulation).
class InstalledModuleCirculationHouse : public InstalledModuleHouse {
 protected:
  std::string houseDrawing() const override { return "Haus-Zirkulation.dxf"; }

  // A drawing setting the module reads when it opens the drawing's data.
  void setDrawingSetting(const char* key, int value) {
    MARVEKVARS vars{&db};
    vars.putInt(key, value, kVarsDrawing);
  }

  // The module initialised with the catalogues, the thermostatic valve series of the installed valve
  // catalogue preselected as the desktop stores it, and the house calculated; the circulation reports
  // of the report tree (its entries 9 to 14).
  void calculate() {
    ASSERT_NO_FATAL_FAILURE(installed_.start());
    ASSERT_TRUE(openCatalogues());
    {
      mvkArmaturenContainer katalog, chosen;
      katalog.loadKataloge();
      const mvkArmaturenAusf* series =
          katalog.findArmatur("Thermowerk Rauhenstein", "Thermostatventil TZV", "Messing");
      ASSERT_NE(series, nullptr);
      ASSERT_TRUE(chosen.insertAusf(series));
      const std::string text = chosen.toText();
      MARVEKVARS vars{&db};
      if (vars.addString("TW_TSTRV", &text, kVarsDrawing) == 1)
        vars.setString("TW_TSTRV", &text, kVarsDrawing, 0);
    }
    boxes_.Answer(os::IDYES);  // every object on the drinking-water layers; raise the heater's temperature
    recalculate();
  }
  // The desktop's calculation command once more, the reports taken anew.
  void recalculate() {
    messages_.clear();
    themes_.RemoveAll();
    circulation_.clear();
    CVxRnModuleExports& desk = *installed_.exports();
    desk.Calculate();
    for (const VxRnModule::tReport& report : desk.reports) messages_ += report.text + "\n";
    std::string boxes;
    for (const auto& box : boxes_.boxes) boxes += box.text + "\n";
    ASSERT_EQ(desk.calculated, 1) << messages_ << boxes;
    ASSERT_GE(desk.GetReportThemes(themes_), 4);
    for (const VxRnModule::tMainTheme& theme : themes_)
      if (theme.text == "Zirkulation")
        for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes)
          circulation_.push_back(&report);
  }

  std::string messages_;
  CArrayEx<VxRnModule::tMainTheme> themes_;

 public:
  std::string print(const VxRnModule::tMainTheme::tSubTheme& report) {
    return printReport(report, "zirkulation" + std::to_string(++printed_));
  }

 private:
  int printed_ = 0;

 protected:
  std::vector<const VxRnModule::tMainTheme::tSubTheme*> circulation_;
};

// The rows of a circulation report whose first column is a number and whose second is a line type
// ("PWH", "PWH-C"): the type and the numbers after it.
std::vector<std::pair<std::string, std::vector<double>>> circulationRows(const std::string& text) {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, type;
    if (!(words >> number >> type) || number.find_first_not_of("0123456789") != std::string::npos ||
        type.rfind("PWH", 0) != 0)
      continue;
    std::vector<double> values;
    for (std::string word; words >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
    rows.emplace_back(type, values);
  }
  return rows;
}

// What every circulation run of the house shows: one installation; circulation records on the
// circulation segment and on the hot-water segments it is attached to (the heat balance lists both, in
// flow order); finite temperatures that fall along the flow, each segment taking over where the last
// one ended, between the surroundings and the heater's temperature; no value that is not a number.
// The six printed reports, by title. In a pipe-in-pipe riser the inner return takes heat from the
// hot water around it: there it may warm, though never past the heater's temperature.
std::map<std::string, std::string> checkCirculationReports(
    InstalledModuleCirculationHouse& house,
    const std::vector<const VxRnModule::tMainTheme::tSubTheme*>& reports, double heaterC,
    bool pipeInPipe = false) {
  std::map<std::string, std::string> texts;
  for (const VxRnModule::tMainTheme::tSubTheme* report : reports) {
    EXPECT_TRUE(report->fill(nullptr, nullptr, report->engine)) << report->text;
    texts[report->text] = house.print(*report);
  }
  const std::string& balance = texts["Wärmebilanz"];
  if (balance.empty()) return texts;  // no pdftotext
  for (const auto& [title, text] : texts) {
    EXPECT_NE(text.find("Zirkulation - " + title), std::string::npos) << text;
    EXPECT_NE(text.find("Zirkulationsanlage Nr. 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Zirkulationsanlage Nr. 2"), std::string::npos) << text;
    expectInstalledReportFinite(text);
  }
  // TS Typ DN s ta Lambda q L Q m t1 t2 dt
  const auto rows = circulationRows(balance);
  int supply = 0, circulation = 0;
  double previous = heaterC;
  for (const auto& [type, values] : rows) {
    ++(type.rfind("PWH-C", 0) == 0 ? circulation : supply);
    EXPECT_EQ(values.size(), 11u) << balance;
    if (values.size() != 11u) break;
    const double ambient = values[2], in = values[8], out = values[9];
    EXPECT_NEAR(in, previous, 0.051) << balance;
    EXPECT_LE(out, pipeInPipe && type == "PWH-C(i)" ? heaterC : in) << balance;
    EXPECT_GE(out, ambient) << balance;
    previous = out;
  }
  EXPECT_EQ(supply, 3) << balance;
  EXPECT_EQ(circulation, 1) << balance;
  EXPECT_EQ(rows.empty() ? "" : rows.back().first, pipeInPipe ? "PWH-C(i)" : "PWH-C")
      << "the return closes the flow path";
  return texts;
}

// The standard method on the house: besides what every run shows, heat losses and a circulation flow
// on every segment, a required pump head and a thermostatic riser valve set to a temperature of its
// catalogue series; the calculation's messages reach the desktop.
TEST_F(InstalledModuleCirculationHouse, TheStandardMethodCalculatesTheCirculation) {
  ASSERT_NO_FATAL_FAILURE(calculate());
  ASSERT_EQ(circulation_.size(), 6u);
  std::map<std::string, std::string> texts = checkCirculationReports(*this, circulation_, 60.0);
  if (texts["Wärmebilanz"].empty()) GTEST_SKIP() << "pdftotext is missing";
  for (const auto& [type, values] : circulationRows(texts["Wärmebilanz"])) {
    EXPECT_GT(values[6], 0) << type << " heat loss";
    EXPECT_GT(values[7], 0) << type << " mass flow";
  }
  for (const auto& [type, values] : circulationRows(texts["Teilstrecken-Druckverluste"]))
    EXPECT_GT(values[1], 0) << type << " mass flow";
  for (const char* word : {"Thermowerk Rauhenstein", "Thermostatventil TZV", "DN 15", "Neutrale Umwälzpumpe",
                           "Regulärer Betrieb", "Thermische Desinfektion", "Anzahl Pumpen: 1",
                           "Anzahl Strangregulierventile: 1"}) {
    bool found = false;
    for (const auto& [title, text] : texts) found = found || text.find(word) != std::string::npos;
    EXPECT_TRUE(found) << word;
  }
  // Nr. Bezeichnung Q [l/h] Förderhöhe [m] T
  double flow = 0, head = 0;
  ASSERT_EQ(std::sscanf(texts["Pumpen"].substr(texts["Pumpen"].find("Umwälzpumpe") + 12).c_str(), "%lf %lf",
                        &flow, &head),
            2)
      << texts["Pumpen"];
  EXPECT_GT(flow, 0);
  EXPECT_GT(head, 0);
  // FL, L, m, R·L, Z, dp Arm, dp Ventil, dp ges, dp Pumpe, dp Rest: the valve takes its share of the
  // path's loss, and the pump's head covers the path.
  const std::string& paths = texts["Fließweg-Druckverluste"];
  std::istringstream path(paths.substr(paths.find("Zirkulationsanlage Nr. 1") + 24));
  double columns[10] = {};
  for (double& column : columns) ASSERT_TRUE(path >> column) << paths;
  EXPECT_GT(columns[6], 0) << paths;
  EXPECT_NEAR(columns[8], columns[7], 0.051) << paths;
  EXPECT_NEAR(columns[9], 0, 0.051) << paths;
  // The valve's row ends in its setting: the set temperature within its series' range.
  const std::string& valves = texts["Strangventile"];
  const std::string row = valves.substr(
      valves.find("Thermowerk Rauhenstein"),
      valves.find('\n', valves.find("Thermowerk Rauhenstein")) - valves.find("Thermowerk Rauhenstein"));
  const double setting = std::strtod(row.substr(row.find_last_of(' ') + 1).c_str(), nullptr);
  EXPECT_GE(setting, 55) << row;
  EXPECT_LE(setting, 60) << row;
  EXPECT_NE(messages_.find("Im Fließweg Nr. 1 wurde kein Rückflussverhinderer gefunden!"), std::string::npos)
      << messages_;
  EXPECT_EQ(messages_.find("Fehler Ventil"), std::string::npos) << messages_;

  // The desktop's next calculation comes to the same circulation.
  const std::string first = messages_;
  ASSERT_NO_FATAL_FAILURE(recalculate());
  EXPECT_EQ(messages_, first);
  const std::map<std::string, std::string> again = checkCirculationReports(*this, circulation_, 60.0);
  for (const auto& [title, text] : again) EXPECT_EQ(text, texts[title]) << title;
}

// The circulation simulation: the pump of the house is the neutral one without an entered head or a
// catalogue curve, so no path is supplied; the desktop hears so, the water stands at the surroundings'
// temperature, the thermal disinfection offers to raise the heater and stops at its limit, and every
// report still prints finite values. With a head entered in the pump's dialog the water circulates in
// both operating cases.
TEST_F(InstalledModuleCirculationHouse, TheSimulationNeedsThePumpsHead) {
  setDrawingSetting("TW_ZIRKSIMULATION", 1);
  ASSERT_NO_FATAL_FAILURE(calculate());
  ASSERT_EQ(circulation_.size(), 6u);
  std::map<std::string, std::string> texts = checkCirculationReports(*this, circulation_, 60.0);
  EXPECT_NE(messages_.find("Der Fließweg Nr.1 wird nicht mit Pumpenleistung versorgt"), std::string::npos)
      << messages_;
  ASSERT_GE(boxes_.boxes.size(), 3u);
  EXPECT_NE(boxes_.boxes[1].text.find("Soll die Temperatur des Trinkwassererwärmers angehoben werden?"),
            std::string::npos);
  EXPECT_NE(boxes_.boxes.back().text.find("über 85 ist nicht sinnvoll"), std::string::npos);

  // The user enters the pump's head in its dialog (reached from the desktop) and calculates again: the
  // simulation now finds a circulation flow that keeps the water hot.
  cad::ObjectId pump;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> insert(id, cad::OpenMode::kForRead);
      if (!insert) continue;
      cad::ObjectPointer<cad::BlockTableRecord> block(insert->blockTableRecord(), cad::OpenMode::kForRead);
      if (block && block->getName() == "TW_ZPUMPE") pump = id;
    }
  }
  ASSERT_FALSE(pump.isNull());
  host_.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kAutomatic)); });
  host_.Then([](ui::HWND d) {
    ui::SetFocus(ui::GetDlgItem(d, CZPumpeDlg::kHead));
    ui::SetWindowText(ui::GetDlgItem(d, CZPumpeDlg::kHead), "1.5");
  });
  host_.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDOK)); });
  void* tree = nullptr;
  EXPECT_TRUE(installed_.exports()->EditComponent(pump, &tree, 0));
  delete static_cast<CNode*>(tree);
  ASSERT_NO_FATAL_FAILURE(recalculate());
  texts = checkCirculationReports(*this, circulation_, 60.0);
  for (const auto& [type, values] : circulationRows(texts["Wärmebilanz"])) {
    EXPECT_GT(values[6], 0) << type << " heat loss";
    EXPECT_GT(values[7], 0) << type << " mass flow";
    EXPECT_GT(values[9], 55) << type << " stays hot";
  }
  // Both operating cases are supplied now; the simulation designs no valve, so the one without a
  // chosen valve is named.
  for (const char* gone : {"Pumpenleistung", "Temperaturunterschreitung"})
    EXPECT_EQ(messages_.find(gone), std::string::npos) << gone << "\n" << messages_;
  EXPECT_NE(messages_.find("Strangregulierventil Nr. 90: Kein passendes Ventil gefunden!"), std::string::npos)
      << messages_;
}

// The house whose circulation return is the inner pipe of a pipe-in-pipe hot riser.
class InstalledModuleInlinerHouse : public InstalledModuleCirculationHouse {
 protected:
  std::string houseDrawing() const override { return "Haus-Inliner.dxf"; }
};

// Inliner circulation on: the riser's segments and the return become one pipe-in-pipe system whose
// return warms from the hot water around it; flows, heat losses and a set valve as before.
TEST_F(InstalledModuleInlinerHouse, TheInlinerCirculationIsCalculated) {
  setDrawingSetting("INLINER_ZIRKULATION", 1);
  ASSERT_NO_FATAL_FAILURE(calculate());
  ASSERT_EQ(circulation_.size(), 6u);
  std::map<std::string, std::string> texts = checkCirculationReports(*this, circulation_, 60.0, true);
  if (texts["Wärmebilanz"].empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_NE(texts["Allgemein"].find("Anzahl Rohr-in-Rohr Systeme: 1"), std::string::npos)
      << texts["Allgemein"];
  const auto rows = circulationRows(texts["Wärmebilanz"]);
  ASSERT_FALSE(rows.empty());
  for (const auto& [type, values] : rows) {
    EXPECT_NE(type.find("(i)"), std::string::npos) << type;
    EXPECT_GT(values[7], 0) << type << " mass flow";
  }
  EXPECT_GT(rows.front().second[6], 0) << "the outer pipe loses heat";
  EXPECT_NE(texts["Strangventile"].find("Thermostatventil TZV"), std::string::npos);
  EXPECT_EQ(messages_.find("Inliner-System"), std::string::npos) << messages_;

  // The next calculation builds the pipe-in-pipe system afresh and comes to the same.
  ASSERT_NO_FATAL_FAILURE(recalculate());
  const std::map<std::string, std::string> again = checkCirculationReports(*this, circulation_, 60.0, true);
  for (const auto& [title, text] : again) EXPECT_EQ(text, texts[title]) << title;
}

// The house with a cold ring main on the first floor, a Venturi nozzle ring on the second floor's hot
// run, a WC with a hygiene flush plate and a hygiene flushing station (tools/mkhouse --ring).
class InstalledModuleRingHouse : public InstalledModuleCirculationHouse {
 protected:
  std::string houseDrawing() const override { return "Haus-Ring.dxf"; }

  // Every report of the tree filled through the module's entry and printed, by its place (1 on).
  std::map<int, std::string> printAll() {
    std::map<int, std::string> texts;
    int index = 0;
    for (const VxRnModule::tMainTheme& theme : themes_)
      for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes)
        if (++index == 3 || index == 5 || (index >= 15 && index <= 18) || index == 26) {
          report.fill(nullptr, nullptr, report.engine);
          texts[index] = print(report);
        }
    return texts;
  }
};

// A row of the segment report: number, type, the rest of its words; the detail line below it.
struct RingHouseSegmentRow {
  int number = 0;
  std::string type;
  std::vector<std::string> words;
  std::string detail;
  // Of the last ten columns (L, ΣQr, Qs, v, Zeta, Z, R/m, R·L, dp Ap, dp ges).
  double column(size_t i) const { return std::strtod(words[words.size() - 10 + i].c_str(), nullptr); }
  // The nominal size closes the word before the columns (the series' name runs into it).
  int dn() const {
    const std::string& word = words[words.size() - 11];
    return std::atoi(word.substr(word.size() >= 2 ? word.size() - 2 : 0).c_str());
  }
};

std::vector<RingHouseSegmentRow> ringHouseSegmentRows(const std::string& text) {
  std::vector<RingHouseSegmentRow> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, type;
    if (!(words >> number >> type) || number.find_first_not_of("0123456789") != std::string::npos ||
        type.rfind("PW", 0) != 0) {
      if (!rows.empty() && rows.back().detail.empty() && line.find("- ") != std::string::npos)
        rows.back().detail = line.substr(line.find("- ") + 2);
      continue;
    }
    RingHouseSegmentRow row;
    row.number = std::atoi(number.c_str());
    row.type = type;
    for (std::string word; words >> word;) row.words.push_back(word);
    if (row.words.size() >= 11) rows.push_back(row);
  }
  return rows;
}

// Ring sizing and the ejection check on, the house calculated through the installed module: both rings
// are captured with one closure each and sized without a fault; the cold ring balances its mesh (the
// two largest draw-offs, WC and shower, leave it; the node flows sum up); the Venturi ring is a ring of
// the nozzle whose closure carries no flow; every hot tap gets its ejection time, and the hint names
// exactly the taps over the test time; both flushing points get their volume, the flushing station is
// exported. A second calculation comes to the same reports.
TEST_F(InstalledModuleRingHouse, RingsFlushingAndEjectionAreCalculated) {
  setDrawingSetting("TW_RINGLEITUNG", 1);
  setDrawingSetting("TW_AUSSTOSS", 1);
  ASSERT_NO_FATAL_FAILURE(calculate());
  for (const char* fault : {"Ringleitung", "Fehler Konstruktion", "Fehler Bemessung"})
    EXPECT_EQ(messages_.find(fault), std::string::npos) << fault << "\n" << messages_;
  EXPECT_NE(messages_.find("Hinweis Venturidüse"), std::string::npos) << messages_;
  std::map<int, std::string> texts = printAll();
  if (texts[5].empty()) GTEST_SKIP() << "pdftotext is missing";
  for (const auto& [index, text] : texts) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
      const std::string number = word.substr(std::min(word.find_first_not_of("+-"), word.size()));
      EXPECT_TRUE(number.rfind("nan", 0) != 0 && number.rfind("inf", 0) != 0) << index << ": " << word;
    }
  }

  // The segments, each once; the closures are the two runs of 5.90 m (cold) and 4.30 m (nozzle ring).
  const std::vector<RingHouseSegmentRow> rows = ringHouseSegmentRows(texts[5]);
  std::map<int, const RingHouseSegmentRow*> byNumber;
  const RingHouseSegmentRow *coldClosure = nullptr, *nozzleClosure = nullptr, *flushWc = nullptr;
  for (const RingHouseSegmentRow& row : rows) {
    EXPECT_TRUE(byNumber.emplace(row.number, &row).second) << "segment " << row.number << " twice";
    if (std::fabs(row.column(0) - 5.90) < 0.001) coldClosure = &row;
    if (std::fabs(row.column(0) - 4.30) < 0.001) nozzleClosure = &row;
    if (row.detail.find("WC mit Hygienespülung") != std::string::npos) flushWc = &row;
  }
  ASSERT_TRUE(coldClosure && nozzleClosure && flushWc) << texts[5];
  EXPECT_EQ(coldClosure->type, "PWC") << "the closure takes the ring's medium";
  EXPECT_GE(coldClosure->dn(), 12);
  EXPECT_GE(nozzleClosure->dn(), 12);
  EXPECT_EQ(nozzleClosure->column(2), 0) << "a nozzle ring's closure carries no design flow";
  // The ring's first section branches to the flush-plate WC and goes on to the next section.
  const RingHouseSegmentRow* first = nullptr;
  int next = 0;
  for (const RingHouseSegmentRow& row : rows) {
    int a = 0, b = 0;
    if (std::sscanf(row.detail.c_str(), "Verzweigung nach TS-Nr.: %d, %d", &a, &b) == 2 &&
        (a == flushWc->number || b == flushWc->number)) {
      first = &row;
      next = a == flushWc->number ? b : a;
    }
  }
  ASSERT_TRUE(first && byNumber.count(next)) << texts[5];
  const double wc = flushWc->column(2), shower = 0.15;
  EXPECT_NEAR(first->column(2) - wc - byNumber[next]->column(2), 0, 0.011) << "node at the WC";
  EXPECT_NEAR(first->column(2) + coldClosure->column(2), wc + shower, 0.011) << "flow into the ring";
  EXPECT_GT(coldClosure->column(2), 0);

  // FW Entnahmearmatur pminV pminFl dp geo ...: the taps of the three floors lie 6, 9 and 12 m above the
  // house connection (10 kPa a metre).
  std::istringstream balance(texts[3].substr(texts[3].find("Druckbilanz der Fließwege")));
  std::map<double, int> heights;
  for (std::string line; std::getline(balance, line);) {
    int path = 0;
    char name[64] = {};
    double supply = 0, minimum = 0, geodetic = 0;
    const size_t numbers = line.find_first_of("0123456789", line.find_first_not_of(" 0123456789"));
    if (std::sscanf(line.c_str(), "%d %63s", &path, name) == 2 && numbers != std::string::npos &&
        std::sscanf(line.c_str() + numbers, "%lf %lf %lf", &supply, &minimum, &geodetic) == 3)
      ++heights[geodetic];
  }
  EXPECT_EQ(heights, (std::map<double, int>{{600, 7}, {900, 7}, {1200, 7}})) << texts[3];

  // The nozzle's ring, printed with the nozzle.
  EXPECT_NE(texts[15].find("Venturidüse Nr."), std::string::npos) << texts[15];
  EXPECT_NE(texts[15].find("Teilstrecke Nr."), std::string::npos) << texts[15];

  // FW Entnahmestelle L Q V T Prüf t Prüf T end t end: nine hot taps, each with a run, a volume and a
  // time; the hint lists those over 15 s.
  std::istringstream ejection(texts[16]);
  std::vector<int> late;
  int taps = 0;
  for (std::string line; std::getline(ejection, line);) {
    int path = 0;
    char name[64] = {};
    double l = 0, q = 0, v = 0, tTest = 0, time = 0, tEnd = 0, timeEnd = 0;
    if (std::sscanf(line.c_str(), "%d %63s %lf %lf %lf %lf %lf %lf %lf", &path, name, &l, &q, &v, &tTest,
                    &time, &tEnd, &timeEnd) != 9)
      continue;
    ++taps;
    EXPECT_GT(l, 0) << line;
    EXPECT_GT(v, 0) << line;
    EXPECT_GT(time, 0) << line;
    EXPECT_GT(tEnd, 45) << line;
    EXPECT_LE(tEnd, 60) << line;
    if (std::lround(time) > 15) late.push_back(path);
  }
  EXPECT_EQ(taps, 9) << texts[16];
  std::string listed;
  for (int path : late) listed += (listed.empty() ? "Fließweg Nr. " : ", ") + std::to_string(path);
  ASSERT_FALSE(late.empty()) << texts[16];
  EXPECT_NE(messages_.find("Hinweis Ausstosszeit"), std::string::npos) << messages_;
  EXPECT_NE(messages_.find(listed + "\n"), std::string::npos) << listed << "\n" << messages_;

  // No sampling valve in the house; both flushing points with the volumes the sizing gave them.
  EXPECT_NE(texts[17].find("Positionsliste Probenahmeventile"), std::string::npos);
  EXPECT_EQ(texts[17].find("Bezeichnung:"), std::string::npos) << texts[17];
  const std::string& flushing = texts[18];
  EXPECT_NE(flushing.find("WC mit Hygienespülung"), std::string::npos) << flushing;
  EXPECT_NE(flushing.find("Spülvolumen Kalt: 3.00 l (nach Auslegung)"), std::string::npos) << flushing;
  const size_t station = flushing.find("Hygienespülstation");
  ASSERT_NE(station, std::string::npos) << flushing;
  double stationVolume = 0;
  ASSERT_EQ(std::sscanf(flushing.c_str() + flushing.find("Spülvolumen Kalt:", station),
                        "Spülvolumen Kalt: %lf", &stationVolume),
            1);
  EXPECT_GT(stationVolume, 0);
  // The export holds the station alone, with the volume of the position list (decimal comma).
  const std::string& xml = texts[26];
  char volume[16];
  std::snprintf(volume, sizeof volume, "%.2f", stationVolume);
  std::string comma = volume;
  comma[comma.find('.')] = ',';
  EXPECT_NE(xml.find("<Spuelmenge>" + comma + "</Spuelmenge>"), std::string::npos) << comma << "\n" << xml;
  EXPECT_EQ(xml.find("<Station>"), xml.rfind("<Station>")) << xml;

  const std::string first_messages = messages_;
  ASSERT_NO_FATAL_FAILURE(recalculate());
  EXPECT_EQ(messages_, first_messages);
  const std::map<int, std::string> again = printAll();
  for (const auto& [index, text] : again) EXPECT_EQ(text, texts[index]) << index;
}

// Ring sizing and the ejection check off: the desktop hears how many rings the house holds, no ring is
// sized (the Venturi ring's hint stays away) and the ejection printout is not offered.
TEST_F(InstalledModuleRingHouse, SwitchedOffTheRingsAreCountedAndNoTapIsTimed) {
  setDrawingSetting("TW_RINGLEITUNG", 0);
  setDrawingSetting("TW_AUSSTOSS", 0);
  ASSERT_NO_FATAL_FAILURE(calculate());
  EXPECT_NE(messages_.find("Hinweis Dimensionierung Ringleitung"), std::string::npos) << messages_;
  EXPECT_NE(messages_.find("Info: Es befinden sich 2 Ringmaschen in der Anlage."), std::string::npos)
      << messages_;
  for (const char* gone : {"Hinweis Venturidüse", "Ausstosszeit"})
    EXPECT_EQ(messages_.find(gone), std::string::npos) << gone << "\n" << messages_;
  int index = 0;
  for (const VxRnModule::tMainTheme& theme : themes_)
    for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes)
      if (++index == 16) {
        EXPECT_FALSE(report.fill(nullptr, nullptr, report.engine)) << report.text;
      }
  EXPECT_EQ(index, 26);
}
