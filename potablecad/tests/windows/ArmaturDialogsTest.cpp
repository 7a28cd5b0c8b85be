/*
 * Opens the component dialogs modally through a scripted host and checks what the component holds
 * once they close. Callbacks read or type while the dialog is open, then the given button ends it;
 * what a test needs from the dialog object, such as its curve, is copied out inside the callback.
 * Components hold flows in m³/s and pressures in Pa, while the dialogs show m³/h and mbar, hence
 * the factors 3600 and 100 between typed and expected numbers.
 */
#include "AbsperrVentilDlg.h"
#include "Absperrventil.h"
#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "ComponentDialogTestSupport.h"
#include "Druckminderer.h"
#include "DruckmindererDlg.h"
#include "Filter.h"
#include "FilterDlg.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "Rueckflussverhinderer.h"
#include "RueckflussverhindererDlg.h"
#include "ui/Dialog.h"

#include <cmath>

namespace {

// Provides one valve with a calculation record and the host for the dialog runs. Tests of other
// components make their own object and use only the host from here.
class ArmaturDialogs : public ArmaturComponentTest {
 protected:
  void SetUp() override {
    ArmaturComponentTest::SetUp();
    // The expected captions and field texts are German, so the language must be set before a
    // dialog opens.
    initLanguage(0, "de");
    valve = makeComponent<Absperrventil>(kTwAbsperrventil);
    // Tests set the peak flow through this pointer, so the record must exist before they start.
    valve->calcRecord = std::make_unique<BerechnungsWerte>();
  }
  // The cast is unchecked: the handle must belong to a CAbsperrVentilDlg. The tests of other
  // components cast to their own dialog class instead.
  static CAbsperrVentilDlg& dialogOf(ui::HWND modal) {
    return *static_cast<CAbsperrVentilDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  std::unique_ptr<Absperrventil> valve;
  ui::ScriptedHost host;
};

}  // namespace

TEST_F(ArmaturDialogs, TheLossCoefficientSurvivesAConfirmationOutsideModeTwo) {
  BauteilStammdatensatz record;
  record.designation = "AV";
  record.addAttribute("#ZTA", "2.5");
  valve->applyStammdaten(&record);
  ASSERT_FLOAT_EQ(valve->zeta, 2.5f);
  // The 2.5 came from the "#ZTA" attribute. In mode 1 OK must leave it alone, although the dialog
  // has a field for it.
  valve->modus = 1;
  std::string caption;
  EXPECT_EQ(runComponentEdit(host, *valve, {[&](ui::HWND) { caption = chartTextInfo(); }}, ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(caption, "Position des Bauteils: Nicht benannt");
  EXPECT_FLOAT_EQ(valve->zeta, 2.5f);
  EXPECT_EQ(valve->modus, 1);

  // In mode 2 the shown value is the one stored.
  valve->modus = 2;
  runComponentEdit(host, *valve, {[](ui::HWND modal) {
                     componentDlgType(modal, CAbsperrVentilDlg::kZeta, "4");
                     dialogOf(modal).UpdateDisplay();
                   }},
                   ui::IDOK);
  EXPECT_FLOAT_EQ(valve->zeta, 4);
}

TEST_F(ArmaturDialogs, CurveOfACatalogueEntryAndOfALossCoefficient) {
  fillArmaturKvs(valve->armaturListe, {"15:4", "20:16"});
  // Connections of 15 lead the automatic sizing to the "15:4" entry, that is DN 15 with a kvs of
  // 4.
  setArmaturConnections(valve->anschluss, 15, 15);
  valve->calcRecord->peakFlow = 1.0 / 3600;
  valve->nennweite = 40;  // not in the series: sized automatically
  KennlinienDaten curve;
  std::string entryText;
  runComponentEdit(host, *valve, {[&](ui::HWND modal) {
                     curve = dialogOf(modal).curve;
                     entryText = componentDlgText(modal, CAbsperrVentilDlg::kEntryText);
                   }},
                   ui::IDOK);
  // A kvs is the flow in m³/h at a pressure loss of 1 bar, so 4 gives the point 4 / 3600 m³/s at
  // 100000 Pa.
  EXPECT_DOUBLE_EQ(curve.refFlow, 4.0 / 3600);
  EXPECT_DOUBLE_EQ(curve.refValue, 100000);
  EXPECT_EQ(entryText, "DN 15, kvs = 4.0 m³/h, dpÖffn = 0.0 mbar");
  // OK stores 0 for the unknown size 40, not the DN 15 that was found, so the valve stays on
  // automatic sizing.
  EXPECT_EQ(valve->nennweite, 0);

  auto plain = makeComponent<Absperrventil>(kTwAbsperrventil);
  plain->modus = 2;
  plain->zeta = 3;
  plain->dimension.innerDiameter = 0.02;
  setNetContainer(std::make_unique<mvkNetContainer>());
  // Cancel is enough here, because the curve is already there while the dialog is open.
  runComponentEdit(host, *plain, {[&](ui::HWND modal) { curve = dialogOf(modal).curve; }}, ui::IDCANCEL);
  const double area = plain->dimension.getFlowArea();
  EXPECT_DOUBLE_EQ(curve.refFlow, 1.0 / 3600);
  // Loss is zeta * density / 2 * v², with 500 as half the density of water. A round bore of 20 mm
  // has about 3.14e-4 m², so 1 m³/h flows at 0.884 m/s and loses about 3 * 500 * 0.782 = 1173 Pa.
  EXPECT_NEAR(curve.refValue, 3 * 500 * std::pow(1.0 / 3600 / area, 2), 1e-6);
}

TEST_F(ArmaturDialogs, BackflowPreventerKeepsItsZetaOutsideModeTwo) {
  auto preventer = makeComponent<Rueckflussverhinderer>(kTwRueckflussverhinderer);
  preventer->calcRecord = std::make_unique<BerechnungsWerte>();
  preventer->zeta = 2.5f;
  preventer->modus = 0;
  preventer->kvWert = 2;
  KennlinienDaten curve;
  runComponentEdit(host, *preventer, {[&](ui::HWND modal) {
                     curve =
                         static_cast<CRueckflussverhindererDlg*>(ui::CWnd::FromHandlePermanent(modal))->curve;
                   }},
                   ui::IDOK);
  EXPECT_FLOAT_EQ(preventer->zeta, 2.5f);
  // In mode 0 the curve comes from kvWert, 2 m³/h at 1 bar, and the zeta of 2.5 plays no part in
  // it.
  EXPECT_DOUBLE_EQ(curve.refFlow, 2.0 / 3600);
  EXPECT_DOUBLE_EQ(curve.refValue, 100000);
  EXPECT_NEAR(curve.base, 6000, 0.5);

  // Mode 2: the typed value and opening pressure are kept.
  preventer->modus = 2;
  runComponentEdit(
      host, *preventer, {[](ui::HWND modal) {
        componentDlgType(modal, CRueckflussverhindererDlg::kZeta, "3.5");
        componentDlgType(modal, CRueckflussverhindererDlg::kOpening, "40");
        // Moving the focus takes it off the edit field just typed into, as when a user goes on to
        // the next control. Cancel is only focused, not pressed; the run still ends with OK.
        ui::SetFocus(ui::GetDlgItem(modal, ui::IDCANCEL));
        static_cast<CRueckflussverhindererDlg*>(ui::CWnd::FromHandlePermanent(modal))->UpdateDisplay();
      }},
      ui::IDOK);
  EXPECT_FLOAT_EQ(preventer->zeta, 3.5f);
  // Typed in mbar and stored in Pa: 40 * 100 = 4000.
  EXPECT_FLOAT_EQ(preventer->dpOeffnung, 4000);
  EXPECT_EQ(preventer->modus, 2);
}

TEST_F(ArmaturDialogs, SeparatorNominalFlowAndKvFromTheLumpSum) {
  auto separator = makeComponent<Filter>(kTwSystemTrenner);
  separator->calcRecord = std::make_unique<BerechnungsWerte>();
  separator->calcRecord->peakFlow = 2.0 / 3600;
  separator->dpMax = 5000;  // 50 mbar
  std::string kvText, nominal;
  runComponentEdit(host, *separator, {[&](ui::HWND modal) {
                     kvText = componentDlgText(modal, CFilterDlg::kKvText);
                     nominal = componentDlgText(modal, CFilterDlg::kNominalFlow);
                   }},
                   ui::IDOK);
  // Kv is the flow divided by the root of the loss in bar: 1 / sqrt(0.05) = 4.47. The flow used is
  // the nominal 1 m³/h checked below, not the peak of 2, which would give 8.94.
  EXPECT_EQ(kvText, "Entspricht einem Kv-Wert von  4.47 m³/h");
  EXPECT_FLOAT_EQ(separator->vMax * 3600, 1.0f);
  EXPECT_FLOAT_EQ(separator->dpMax, 5000);
}

TEST_F(ArmaturDialogs, FilterResetsASizeTheSeriesLacks) {
  auto filter = makeComponent<Filter>(kTwFilter);
  filter->calcRecord = std::make_unique<BerechnungsWerte>();
  filter->calcRecord->peakFlow = 1.0 / 3600;
  fillArmaturKvs(filter->armaturListe, {"15:2.5", "20:6"});
  setArmaturConnections(filter->anschluss, 15, 15);
  filter->nennweite = 32;
  std::string entry, flowText;
  runComponentEdit(host, *filter, {[&](ui::HWND modal) {
                     entry = componentDlgText(modal, CFilterDlg::kEntryText);
                     flowText = componentDlgText(modal, CFilterDlg::kFlowText);
                   }},
                   ui::IDOK);
  EXPECT_EQ(filter->nennweite, 0);
  // rfind with position 0 matches only at the start of the text, so the rest of the entry is left
  // open.
  EXPECT_EQ(entry.rfind("DN 15, kvs = 2.5 ", 0), 0u) << entry;
  // The loss follows from the kvs of the DN 15 entry: (1 / 2.5)² = 0.16 bar = 160 mbar.
  EXPECT_EQ(flowText, "Akt. Durchfluss/Druckverlust: Q = 1.00 m³/h, dp = 160 mbar");
}

TEST_F(ArmaturDialogs, ReducerDialogsWithAndWithoutSeries) {
  auto reducer = makeComponent<Druckminderer>(kTwDruckminderer);
  reducer->calcRecord = std::make_unique<BerechnungsWerte>();
  reducer->lossValue = 1.5f;
  runComponentEdit(host, *reducer, {[](ui::HWND modal) {
                     ui::Click(ui::GetDlgItem(modal, CDruckmindererDlg::kLossChoice));
                     componentDlgType(modal, CDruckmindererDlg::kSetLoss, "300");
                   }},
                   ui::IDOK);
  // Without a series the typed loss goes to setLoss, 300 mbar as 30000 Pa, and lossValue is kept
  // as it was.
  EXPECT_EQ(reducer->lossFlags, 1);
  EXPECT_FLOAT_EQ(reducer->setLoss, 30000);
  EXPECT_FLOAT_EQ(reducer->lossValue, 1.5f);

  // Once the series has entries a different dialog class opens, and lossValue then counts as the
  // chosen size. 40 is neither 15 nor 20, so OK resets it to 0, while the setLoss of the first run
  // stays.
  fillArmaturKvs(reducer->armaturListe, {"15:10", "20:20"});
  setArmaturConnections(reducer->anschluss, 15, 15);
  reducer->lossValue = 40;  // a size the series lacks
  std::string entry;
  runComponentEdit(
      host, *reducer,
      {[&](ui::HWND modal) { entry = componentDlgText(modal, CDruckmindererArtDlg::kEntryText); }}, ui::IDOK);
  EXPECT_EQ(entry.rfind("DN 15, kvs = 10.0 ", 0), 0u) << entry;
  EXPECT_FLOAT_EQ(reducer->lossValue, 0);
  EXPECT_FLOAT_EQ(reducer->setLoss, 30000);
}
