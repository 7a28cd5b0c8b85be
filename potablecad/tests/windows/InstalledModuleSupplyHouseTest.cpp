#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/gfx/tests/TestSupport.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "AusdehnungsgefaessDlg.h"
#include "DataTree.h"
#include "DruckmindererDlg.h"
#include "InstalledModuleReports.h"
#include "InstalledModuleSupport.h"
#include "PotableDesk.h"
#include "PrintEngine.h"
#include "RegUtil.h"
#include "VxRnModuleExports.h"
#include "WassererwaermerDlg.h"
#include "ZaehlerDlg.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "modelcore/CatalogManager.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The house of tests/data with its supply components (tools/mkhouse --versorgung: a water meter and a
// pressure reducer above the house connection, an expansion vessel in the heater's cold feed, a wall
// hydrant on the cold riser) as the working drawing, with the drawing's symbol catalogue Haus.tec.
class InstalledModuleSupplyHouse : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    CRegUtil::setLanguage("de");
    CRegUtil::setPrintLanguage("de");
    ASSERT_EQ(db.readDxfFile(MVK_TEST_DATA_DIR "/Haus-Versorgung.dxf"), cad::eOk);
    ostest::Touch(
        folder_.path() + "/desktop.info",
        std::string("[DESKTOP_INFO]\nVERSION:1\n[KATALOG]\nID:RN_USER\nNAME:Benutzerdefiniert\nPFAD:") +
            MVK_COMMON_DIR +
            "/Marvek/Kataloge/Benutzer\nARTEN:RS_TW\nMMD:Benutzer.mmd\n"
            "[ENDE_KATALOG]\n[KATALOG]\nID:TW_HAUS\nNAME:Haus\nPFAD:" MVK_TEST_DATA_DIR
            "\nARTEN:TEC_TW\nTecFile_TW:Haus.tec\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  }
  void TearDown() override {
    installed_.unload();
    mvkCatalogManager::getInstance()->close();
    CadTestDrawing::TearDown();
  }

  // The inserts of the drawing by block name, in drawing order, with their insertion points.
  std::multimap<std::string, std::pair<cad::ObjectId, cad::Point3d>> inserts() {
    std::multimap<std::string, std::pair<cad::ObjectId, cad::Point3d>> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> insert(id, cad::OpenMode::kForRead);
      if (!insert) continue;
      cad::ObjectPointer<cad::BlockTableRecord> block(insert->blockTableRecord(), cad::OpenMode::kForRead);
      if (block) found.emplace(block->getName(), std::make_pair(id, insert->position()));
    }
    return found;
  }
  cad::ObjectId insertOf(const std::string& block) {
    const auto found = inserts();
    const auto at = found.find(block);
    return at == found.end() ? cad::ObjectId() : at->second.first;
  }
  // The taps of the floor at that height.
  std::vector<cad::ObjectId> tapsOfFloor(double z) {
    std::vector<cad::ObjectId> taps;
    for (const auto& [name, insert] : inserts())
      if ((name == "TW_WC" || name == "TW_WT" || name == "TW_DU" || name == "TW_SP") && insert.second.z == z)
        taps.push_back(insert.first);
    return taps;
  }

  // The desktop's calculation command; the messages it hands the desktop, one a line.
  std::string calculate() {
    CVxRnModuleExports& desk = *installed_.exports();
    desk.Calculate();
    std::string messages;
    for (const VxRnModule::tReport& report : desk.reports) messages += report.text + "\n";
    std::string boxes;
    for (const auto& box : boxes_.boxes) boxes += box.text + "\n";
    EXPECT_EQ(desk.calculated, 1) << messages << boxes;
    return messages;
  }

  // The reports of every theme by "theme/title", after a calculation.
  std::map<std::string, const VxRnModule::tMainTheme::tSubTheme*> reports() {
    themes_.RemoveAll();
    EXPECT_GE(installed_.exports()->GetReportThemes(themes_), 4);
    std::map<std::string, const VxRnModule::tMainTheme::tSubTheme*> found;
    for (const VxRnModule::tMainTheme& theme : themes_)
      for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes)
        found[theme.text + "/" + report.text] = &report;
    return found;
  }

  // The report printed to a PDF of the folder through the module's fill entry; its text (empty without
  // pdftotext).
  std::string print(const VxRnModule::tMainTheme::tSubTheme* report) {
    EXPECT_NE(report, nullptr);
    if (!report) return {};
    EXPECT_TRUE(report->fill(nullptr, nullptr, report->engine)) << report->text << " is available";
    return printInstalledReport(*report, folder_.path() + "/report" + std::to_string(++printed_) + ".pdf");
  }

  InstalledPotableModule installed_;
  ostest::TempDir folder_{"supplyhost"};
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()};
  os::RecordingMessageBoxHost boxes_;
  ui::ScriptedHost host_;
  CArrayEx<VxRnModule::tMainTheme> themes_;
  int printed_ = 0;
};

// The rows of the segment report: number, then ΣQr, Qs and the apparatus loss (a "-" reads 0).
struct SupplySegmentRow {
  double sum = 0, peak = 0, apparatus = 0;
  std::string end;  // the tap a run ends at
};
std::map<int, SupplySegmentRow> supplySegmentRows(const std::string& text) {
  std::map<int, SupplySegmentRow> rows;
  std::istringstream lines(text);
  int last = -1;
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t at = line.find("An Entnahmearmatur: "); at != std::string::npos && last >= 0) {
      rows[last].end = line.substr(at + 20);
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.size() < 12 || tokens[0].find_first_not_of("0123456789") != std::string::npos ||
        tokens[1].rfind("PW", 0) != 0)
      continue;
    const auto value = [&](std::size_t fromEnd) {
      return std::strtod(tokens[tokens.size() - fromEnd].c_str(), nullptr);
    };
    last = std::stoi(tokens[0]);
    rows[last] = {value(9), value(8), value(2), {}};
  }
  return rows;
}

// The number after a label in a printout (NaN when the label is missing).
double supplyValueAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The messages the desktop receives, but the loss-coefficient notes of the pipes' series and the
// ejection hint.
std::string supplyHints(const std::string& messages) {
  std::string hints;
  std::istringstream lines(messages);
  bool ejection = false;  // the hot taps' ejection hint belongs to the ring house's test
  for (std::string line; std::getline(lines, line);) {
    const bool title =
        (line.rfind("Hinweis ", 0) == 0 || line.rfind("Fehler ", 0) == 0) && line.back() == ':';
    if (title) ejection = line == "Hinweis Ausstosszeit:";
    if (ejection || line == "Fehler Widerstandsbeiwerte:" || line.rfind("Teilstrecke-Nr: ", 0) == 0 ||
        line.rfind("Das Rohrsystem hat keine Tabelle der Widerstandsbeiwerte", 0) == 0)
      continue;
    hints += line + "\n";
  }
  return hints;
}

constexpr const char* kSupplyVesselWithoutStorage =
    "Hinweis Armaturenauslegung:\nBauteil Nr. 25 (Ausdehnungsgefäß)\nFür die Bemessung des Gefäßes ist die "
    "Angabe eines Speichervolumens am Trinkwassererwärmer erforderlich.\n";

// The desktop hands over two flats as usage units and the house connection's supply pressure, and
// calculates: the flats' runs take the unit's simultaneous flow instead of the curve's, the meter is
// sized for the peak flow, the reducer takes the loss of the type its valve data give for that flow,
// the hydrant's fire-water flow is counted, and the vessel asks for the heater's storage volume; once
// that is entered in the heater's dialog the vessel is sized. The printouts and the bill of materials
// show them.
TEST_F(InstalledModuleSupplyHouse, UsageUnitsAndSupplyComponentsAreCalculated) {
  ASSERT_NO_FATAL_FAILURE(installed_.start());
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init(folder_.path() + "/desktop.info", "", {}));
  auto* desk = dynamic_cast<CVxPotableDesk*>(installed_.exports());
  ASSERT_NE(desk, nullptr) << "the desktop reaches the module's own exports";
  boxes_.Answer(os::IDYES);  // every object on the drinking-water layers

  EXPECT_EQ(supplyHints(calculate()), kSupplyVesselWithoutStorage);
  auto found = reports();
  EXPECT_FALSE(found["Trinkwasser/Nutzungseinheit"]->fill(nullptr, nullptr,
                                                          found["Trinkwasser/Nutzungseinheit"]->engine))
      << "no units yet";
  const std::string segmentsBefore = print(found["Trinkwasser/Teilstrecken"]);
  if (segmentsBefore.empty()) GTEST_SKIP() << "pdftotext is missing";
  const auto before = supplySegmentRows(segmentsBefore);

  // Two flats: the taps of the first and of the second floor; the house connection at 4.5 bar.
  const std::vector<cad::ObjectId> first = tapsOfFloor(0), second = tapsOfFloor(3000);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  desk->AddUsageUnit(first, true);
  desk->AddUsageUnit(second, false);
  desk->SaveUsageUnits();
  desk->SaveHausanschluss(insertOf("TW_HAUSANSCHLUSS"), 4500.0f);
  EXPECT_EQ(supplyHints(calculate()), kSupplyVesselWithoutStorage);
  found = reports();
  std::map<std::string, std::string> texts;
  for (const char* title : {"Trinkwasser/Allgemein", "Trinkwasser/Nutzungseinheit",
                            "Trinkwasser/Teilstrecken", "Trinkwasser/Spitzendurchfluss"}) {
    texts[title] = print(found[title]);
    expectInstalledReportFinite(texts[title]);
  }

  // The units list their four taps, all counted.
  const std::string& units = texts["Trinkwasser/Nutzungseinheit"];
  for (const char* word :
       {"Nutzungseinheit Nr. 1", "Nutzungseinheit Nr. 2", "Anzahl gleichzeitiger Nutzer: 2"})
    EXPECT_NE(units.find(word), std::string::npos) << word << "\n" << units;
  int counted = 0;
  for (std::size_t at = units.find("berücksichtigt"); at != std::string::npos;
       at = units.find("berücksichtigt", at + 1))
    ++counted;
  EXPECT_EQ(counted, 8) << units;

  // Inside a flat a run carries the two largest draws behind it instead of the curve's flow: the start
  // of each flat's cold run the shower and the WC. Nothing outside the flats changes, the house
  // connection's segment among it.
  const auto after = supplySegmentRows(texts["Trinkwasser/Teilstrecken"]);
  ASSERT_EQ(after.size(), before.size());
  int changed = 0, showerAndWc = 0;
  for (const auto& [number, row] : after) {
    const SupplySegmentRow& was = before.at(number);
    EXPECT_NEAR(row.sum, was.sum, 1e-9) << number;
    if (std::abs(row.peak - was.peak) < 0.005) continue;
    ++changed;
    EXPECT_LE(row.peak, row.sum + 1e-9) << number;
    if (std::abs(row.peak - (0.15 + 0.13)) < 0.005) ++showerAndWc;
  }
  EXPECT_EQ(showerAndWc, 2) << texts["Trinkwasser/Teilstrecken"];
  EXPECT_EQ(changed % 2, 0) << "both flats alike";
  EXPECT_NEAR(after.at(1).peak, before.at(1).peak, 1e-9);

  // The hydrant's fire-water flow is counted at the house connection and carried by its branch.
  const std::string& flows = texts["Trinkwasser/Spitzendurchfluss"];
  EXPECT_NE(flows.find("Löschwasser (D)"), std::string::npos) << flows;
  EXPECT_NEAR(supplyValueAfter(flows, "Löschwasserdurchfluss :"), 0.40, 1e-9) << flows;
  const double peak = supplyValueAfter(flows, "Spitzendurchfluss :");
  EXPECT_NEAR(peak, after.at(1).peak, 1e-9) << flows;
  int hydrants = 0;
  for (const auto& [number, row] : after)
    if (row.end == "Wandhydrant") {
      ++hydrants;
      EXPECT_NEAR(row.peak, 0.40, 1e-9) << number;
    }
  EXPECT_EQ(hydrants, 1) << texts["Trinkwasser/Teilstrecken"];

  // The connection's pressure reaches the balance; the meter, sized for the peak flow, loses its maximum
  // loss (1000 hPa) at the square of the share of its size's maximum flow (the smallest size whose
  // nominal flow, half the maximum, covers the peak flow); the reducer, the rest of the segment's
  // apparatus loss, that of the kvs of one of its sizes.
  const std::string& general = texts["Trinkwasser/Allgemein"];
  EXPECT_NEAR(supplyValueAfter(general, "Mindestversorgungsdruck   "), 4500, 1e-9) << general;
  const double flow = peak * 3.6;  // m³/h
  const double sizes[] = {3.0, 5.0, 10.0, 20.0, 32.0};
  int sizeIndex = -1;
  for (int i = 4; i >= 0; --i)
    if (sizes[i] / 2 >= flow) sizeIndex = i;
  ASSERT_GE(sizeIndex, 0);
  const double size = sizes[sizeIndex];
  const double meter = supplyValueAfter(general, "Wasserzähler");
  EXPECT_NEAR(meter, 1000 * (flow / size) * (flow / size), 0.6) << general;
  const double reducer = after.at(1).apparatus - meter;
  double reducerKvs = 0;
  for (double kvs : {2.5, 4.0, 6.3, 10.0})
    if (std::abs(reducer - 1000 * (flow / kvs) * (flow / kvs)) < 1.0) reducerKvs = kvs;
  EXPECT_GT(reducerKvs, 0) << reducer << "\n" << texts["Trinkwasser/Teilstrecken"];

  // Their dialogs, reached from the desktop, show the same: the meter's chosen size and the flow, the
  // reducer's type chosen for the flow.
  int chosen = -1;
  std::string meterFlow, reducerType;
  host_.Then([&](ui::HWND d) {
    chosen = static_cast<int>(ui::SendMessage(ui::GetDlgItem(d, CZaehlerDlg::kSizes), ui::LB_GETCURSEL));
    meterFlow = ui::GetWindowText(ui::GetDlgItem(d, CZaehlerDlg::kFlow));
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  host_.Then([&](ui::HWND d) {
    reducerType = ui::GetWindowText(ui::GetDlgItem(d, CDruckmindererArtDlg::kEntryText));
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  void* untouched = nullptr;
  EXPECT_FALSE(desk->EditComponent(insertOf("TW_ZAEHLER"), &untouched, 0));
  EXPECT_FALSE(desk->EditComponent(insertOf("TW_DRUCKMINDERER"), &untouched, 0));
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(chosen, sizeIndex);
  char flowText[64];
  std::snprintf(flowText, sizeof flowText, "%5.2f m3/h", flow);
  EXPECT_NE(meterFlow.find(flowText), std::string::npos) << meterFlow << " " << flowText;
  char kvsText[32];
  std::snprintf(kvsText, sizeof kvsText, "kvs = %.1f", reducerKvs);
  EXPECT_NE(reducerType.find(kvsText), std::string::npos) << reducerType;

  // The heater's storage volume, entered in its dialog (reached from the desktop); the next
  // calculation sizes the vessel, which its dialog shows.
  host_.Then([](ui::HWND d) {
    ui::SetFocus(ui::GetDlgItem(d, CWassererwaermerDlg::kStorageVolume));
    ui::SetWindowText(ui::GetDlgItem(d, CWassererwaermerDlg::kStorageVolume), "300");
  });
  host_.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDOK)); });
  void* tree = nullptr;
  EXPECT_TRUE(desk->EditComponent(insertOf("TW_SPEICHER"), &tree, 0));
  delete static_cast<CNode*>(tree);
  EXPECT_EQ(supplyHints(calculate()), "");
  std::string result, volume, pressure, expansion;
  host_.Then([&](ui::HWND d) {
    result = ui::GetWindowText(ui::GetDlgItem(d, CAusdehnungsgefaessDlg::kResult));
    volume = ui::GetWindowText(ui::GetDlgItem(d, CAusdehnungsgefaessDlg::kNominalVolume));
    pressure = ui::GetWindowText(ui::GetDlgItem(d, CAusdehnungsgefaessDlg::kPressure));
    expansion = ui::GetWindowText(ui::GetDlgItem(d, CAusdehnungsgefaessDlg::kExpansionVolume));
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  tree = nullptr;
  EXPECT_FALSE(desk->EditComponent(insertOf("TW_AUSDEHNUNGSGEFAESS"), &tree, 0));
  delete static_cast<CNode*>(tree);
  EXPECT_EQ(result, "Ergebnis: Mindest-Nennvolumen des Ausdehnungsgefäßes.");
  // Heights are not considered and the reducer gives no loss as a pressure: the vessel sees
  // the connection's 4.5 bar; the minimum volume covers the heater's expansion between the pre-pressure
  // (0.2 bar below) and the end pressure (0.8 of the safety valve's 10 bar).
  EXPECT_EQ(pressure, "4.5");
  const double p = 4.5, p0 = p - 0.2, pe = 0.8 * 10;
  const double f = (p0 + 1) / (p + 1) + (pe - p0) / (pe + 1) - 1;
  EXPECT_NEAR(std::strtod(volume.c_str(), nullptr), std::strtod(expansion.c_str(), nullptr) / f,
              0.5 / f + 0.5)
      << volume << " " << expansion;

  // The bill of materials names the reducer with its catalogue record and the hydrant with the
  // consumers.
  const std::string asd = folder_.path() + "/haus.asd";
  desk->ExportStuecklisteAsd(asd);
  std::string written;
  ASSERT_TRUE(os::ReadFile(asd, written));
  for (const char* position :
       {":1.00:Benutzerdefiniert:13::Druckminderer|", ":1.00::::Wandhydrant|", "Speichervolumen\xAE 300 l"})
    EXPECT_NE(written.find(position), std::string::npos) << position << "\n" << written;
}

}  // namespace

namespace {

// The riser-scheme assistant hands the flats over on a drawing the module has not calculated yet: the
// units it saved are the ones the first calculation counts.
TEST_F(InstalledModuleSupplyHouse, UsageUnitsHandedOverBeforeTheFirstCalculationCount) {
  ASSERT_NO_FATAL_FAILURE(installed_.start());
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init(folder_.path() + "/desktop.info", "", {}));
  auto* desk = dynamic_cast<CVxPotableDesk*>(installed_.exports());
  ASSERT_NE(desk, nullptr);
  desk->AddUsageUnit(tapsOfFloor(0), true);
  desk->AddUsageUnit(tapsOfFloor(3000), false);
  desk->SaveUsageUnits();
  boxes_.Answer(os::IDYES);
  calculate();
  auto found = reports();
  const VxRnModule::tMainTheme::tSubTheme* units = found["Trinkwasser/Nutzungseinheit"];
  ASSERT_NE(units, nullptr);
  ASSERT_TRUE(units->fill(nullptr, nullptr, units->engine)) << "the units reached the calculation";
  const std::string text = print(units);
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  EXPECT_NE(text.find("Nutzungseinheit Nr. 2"), std::string::npos) << text;
}

}  // namespace
