/*
 * Edits a hydrant whose flow, minimum pressure and nominal diameter come from its fixture unless
 * it has values of its own. The own values use a negative number for "take the fixture's", while
 * separate shown values are what the controls display. DoDataExchange derives the shown values on
 * writing and decides on reading whether each one becomes an own value. Mode buttons and left
 * fields pass through Refresh, and the height buttons fetch the height from the drawing.
 * editHydrant loads the dialog and stores the result.
 */
#include "HydrantDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "Hydrant.h"
#include "ModuleHelpers.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Verbraucher.h"
#include "ui/Dialog.h"

#include <cmath>

CHydrantDlg::CHydrantDlg(Hydrant* edited, ui::CWnd* parent) : CDllDialog(IDD, parent), hydrant(edited) {}

ui::BOOL CHydrantDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(componentDialogTitle(hydrant ? hydrant->getDisplayName() : std::string()));
  fonts_.create(*this);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CHydrantDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) {
    // An own value of 0 or more wins over the fixture's. The factor 1000 is undone on reading:
    // 0.0005 is shown as 0.5.
    shownFlow_ = (ownFlow >= 0 ? ownFlow : fixture.getQKD()) * 1000.0f;
    shownPressure_ = convertPressure(ownPressure >= 0 ? ownPressure : fixture.getMinFlowPressure(), -1);
    // Here 0 does not count as an own diameter, so the fixture's is shown, and a negative fixture
    // diameter appears as 0.
    shownDn_ = ownDn > 0 ? ownDn : (fixture.dn >= 0 ? fixture.dn : 0);
    UpdateControls();
  }
  ui::DDX_Text(dx, kHeightCaption, heightCaption);
  ui::DDX_Text(dx, kCaptureHint, captureHint);
  ddxRadioTriple(dx, {kHeightFromDrawing, kHeightFromDrawingAlways, kHeightGiven}, heightMode);
  DDX_BFText(dx, kHeight, height);
  ddxRadioTriple(dx, {kModePressure, kModeBoth, kModeNone}, calcMode);
  DDX_BFText(dx, kPressure, shownPressure_);
  ui::DDV_MinMaxFloat(dx, shownPressure_, 0.0f, convertPressure(1e10f, -1));
  DDX_PressureUnitText(dx, kPressureUnit);
  DDX_BFText(dx, kFlow, shownFlow_);
  ui::DDV_MinMaxFloat(dx, shownFlow_, 0.0f, 1000.0f);
  ui::DDX_Text(dx, kDn, shownDn_);
  ui::DDV_MinMaxInt(dx, shownDn_, 0, 1000);
  if (!dx->m_bSaveAndValidate) return;
  // A shown fixture value stays the fixture's, so later master-data changes still apply.
  const float pressure = convertPressureToPa(shownPressure_, -1);
  if (!(ownPressure < 0 && std::fabs(pressure - fixture.getMinFlowPressure()) <= 0.00001f))
    ownPressure = pressure;
  const float flow = shownFlow_ * 0.001f;
  // The tolerance of 0.00001 equals 0.01 in the field: 0.505 typed over a fixture flow of 0.5
  // still counts as the fixture's, 0.6 becomes an own value. Once an own flow exists, each reading
  // is stored, even one equal to the fixture's.
  if (!(ownFlow < 0 && std::fabs(flow - fixture.getQKD()) <= 0.00001f)) ownFlow = flow;
  if (!(ownDn < 0 && shownDn_ == (fixture.dn >= 0 ? fixture.dn : 0))) ownDn = shownDn_;
}

void CHydrantDlg::UpdateControls() {
  auto readOnly = [this](int id, bool value) {
    if (ui::CWnd* field = GetDlgItem(id)) field->SendMessage(ui::EM_SETREADONLY, value ? 1 : 0, 0);
  };
  // Mode 0 leaves only the pressure editable, mode 1 pressure and flow, mode 2 neither. Any other
  // value leaves the fields as they are.
  if (calcMode >= 0 && calcMode <= 2) {
    readOnly(kPressure, calcMode == 2);
    readOnly(kFlow, calcMode != 1);
  }
  // Reset is offered as soon as one own value exists. The font calls below use the same tests,
  // field by field.
  enableDlgItem(this, kReset, ownFlow >= 0 || ownPressure >= 0 || ownDn >= 0);
  fonts_.apply(*this, kFlow, ownFlow >= 0);
  fonts_.apply(*this, kPressure, ownPressure >= 0);
  fonts_.apply(*this, kDn, ownDn >= 0);
}

void CHydrantDlg::Refresh() {
  // The read may turn a shown value into an own one, and the write then updates fonts, Reset
  // button and read-only states.
  if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
}

ui::LRESULT CHydrantDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED && (id == kHeightFromDrawing || id == kHeightFromDrawingAlways)) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      if (id == kHeightFromDrawingAlways)
        OnHeightFromDrawingAlways();
      else
        OnHeightFromDrawing();
      return result;
    }
    if (code == ui::BN_CLICKED && (id == kModePressure || id == kModeBoth || id == kModeNone)) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      Refresh();
      return result;
    }
    if (code == ui::BN_CLICKED && id == kReset) {
      OnResetToMasterData();
      return 0;
    }
    if (code == ui::EN_KILLFOCUS && id == kHeight) {
      OnHeightEdited();
      return 0;
    }
    if (code == ui::EN_KILLFOCUS && (id == kFlow || id == kPressure || id == kDn)) {
      Refresh();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CHydrantDlg::OnHeightFromDrawing() {
  UpdateData(ui::TRUE);
  // This choice respects the setting for heights and gives 0 when it is off.
  // OnHeightFromDrawingAlways takes the drawing's height regardless.
  height = hydrant && getC1988Config().useHeights ? static_cast<float>(getDrawingHeightOf(*hydrant)) : 0.0f;
  UpdateData(ui::FALSE);
}

void CHydrantDlg::OnHeightFromDrawingAlways() {
  if (!UpdateData(ui::TRUE)) return;
  height = hydrant ? static_cast<float>(getDrawingHeightOf(*hydrant)) : 0.0f;
  UpdateData(ui::FALSE);
}

// Leaving the height field, even unchanged, selects the given height.
void CHydrantDlg::OnHeightEdited() {
  checkGivenHeightButton(*this);
  // The member is set along with the button, so a write to the controls before the next read keeps
  // this choice.
  heightMode = 2;
}

void CHydrantDlg::OnResetToMasterData() {
  ownDn = -1;
  ownPressure = ownFlow = -1;
  // Only written, not read first: a read would compare the old field contents with the fixture and
  // could make them own values again.
  UpdateData(ui::FALSE);
}

int editHydrant(Hydrant& hydrant, ui::CWnd* parent) {
  CHydrantDlg dialog(&hydrant, componentDialogParent(parent));
  dialog.ownPressure = hydrant.ownMinFlowPressure;
  dialog.calcMode = hydrant.calcMode;
  dialog.ownFlow = hydrant.ownFlow;
  dialog.fixture = hydrant.fixture;
  if (hydrant.ownDn > 0) dialog.ownDn = hydrant.ownDn;
  const EndHeightDialogStart height = startEndHeightDialog(hydrant, hydrant.heightMode, hydrant.givenHeight);
  dialog.heightMode = height.mode;
  dialog.height = height.value;
  dialog.heightCaption = height.caption;
  dialog.captureHint = height.captureHint;
  return runComponentDialog(hydrant, dialog, [&] {
    hydrant.ownMinFlowPressure = dialog.ownPressure;
    hydrant.ownDn = static_cast<int16_t>(dialog.ownDn);
    hydrant.ownFlow = dialog.ownFlow;
    hydrant.calcMode = static_cast<uint8_t>(dialog.calcMode);
    // Cleared first and filled again only for the stored mode 1, so no old given height survives a
    // change to a height from the drawing. The dialog's index is not the stored code:
    // heightModeOfDialog translates it.
    hydrant.givenHeight = 0;
    hydrant.heightMode = heightModeOfDialog(dialog.heightMode);
    if (hydrant.heightMode == 1) hydrant.givenHeight = dialog.height;
  });
}
