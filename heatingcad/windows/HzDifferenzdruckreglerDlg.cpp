/*
 * Edits a differential pressure controller, or shows the values of the linked controller read-only
 * when the component is a sensor. The edit fields are exchanged with a value set that belongs to
 * the caller, while the valve and the fixed size are changed directly on the component. A command
 * therefore reads the fields first, changes and balances the component, copies the new figures
 * into the value set and finally writes the fields again. Both objects are held by reference and
 * must outlive the dialog.
 */
#include "HzDifferenzdruckreglerDlg.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzValveDialogSupport.h"
#include "HzValveParts.h"
#include "VentilDatenbank.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

CDifferenzdruckreglerDlg::CDifferenzdruckreglerDlg(heating::Differenzdruckregler& controller,
                                                   heating::HzReglerWerte& values, ui::CWnd* parent)
    : CDllDialog(IDD, parent), controller_(controller), values_(values) {}

void CDifferenzdruckreglerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Control(dx, kSizes, sizes_);
  ui::DDX_Text(dx, kSetpoint, values_.setpoint);
  // The range check follows the exchange of its own field, so a rejected entry is tied to that
  // control.
  ui::DDV_MinMaxFloat(dx, values_.setpoint, 0.0f, 10000000.0f);
  ui::DDX_Text(dx, kDesignDp, values_.designDp);
  ui::DDX_Text(dx, kOffset, values_.offset);
  ui::DDV_MinMaxFloat(dx, values_.offset, -10000.0f, 50000.0f);
  ui::DDX_Text(dx, kKvs, values_.kvs);
  ui::DDV_MinMaxFloat(dx, values_.kvs, 0.0f, 10000.0f);
  ui::DDX_Text(dx, kKvRequired, values_.kvRequired);
  ui::DDX_Text(dx, kProduct, values_.productText);
  ui::DDX_Text(dx, kPresetting, values_.presettingText);
  ui::DDX_Check(dx, kFixedSize, fixedSize);
}

void CDifferenzdruckreglerDlg::fillSizes(bool enable) {
  // Without the valve database there is nothing to choose from, so the choice is disabled and the
  // size list is left as it is.
  if (!getHzVentilDatenbank()) {
    enableDlgItem(this, kChoose, false);
    return;
  }
  hzFillValveSizes(this, sizes_, kSizes, kFixedSize, controller_.valve, controller_.fixedDn, enable);
  // Filling the list is given the check box too, so the member is read back from the control;
  // otherwise the next UpdateData(FALSE) could overwrite the box with an old state.
  fixedSize = hzIsChecked(this, kFixedSize) ? 1 : 0;
}

ui::BOOL CDifferenzdruckreglerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(heating::hzDialogTitle(controller_.getDisplayName()));
  const bool sensor = !controller_.isController();
  if (sensor) {
    SetWindowText(heating::hzLang("Differenzdruckgeber"));
    setDlgItemReadOnly(this, kSetpoint, true);
    enableDlgItem(this, ui::IDCANCEL, false);
    // For a sensor this call supplies the values shown below. A negative result means that no
    // controller is linked, and the dialog ends before anything is filled in.
    if (controller_.linkedControllerValues(values_) < 0) {
      hzUi().message(heating::hzLang("Keinen Differenzdruckregler gefunden.\nBitte verwenden Sie den Befehl "
                                     "'Zuordnen', um die Verbindung wiederherzustellen !"),
                     os::MB_OK | os::MB_ICONINFORMATION);
      EndDialog(ui::IDCANCEL);
      return ui::TRUE;
    }
  }
  UpdateData(ui::FALSE);
  fillSizes(false);
  // A chosen product determines kvs and setpoint, so both are locked until the valve is removed.
  if (controller_.valve.manufacturer[0]) {
    setDlgItemReadOnly(this, kKvs, true);
    setDlgItemReadOnly(this, kSetpoint, true);
  }
  if (sensor) {
    showDlgItem(this, kProduct, false);
    for (int id : {int{kChoose}, int{kRemove}, int{kFixedSize}, int{kSizes}}) enableDlgItem(this, id, false);
    for (int id : {int{kSetpoint}, int{kOffset}, int{kKvs}, int{kKvRequired}, int{kDesignDp}})
      setDlgItemReadOnly(this, id, true);
  }
  // The second transfer shows the fixedSize that fillSizes has just read back.
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CDifferenzdruckreglerDlg::takeFromController(bool withOffset) {
  controller_.accessValue(103, &values_.setpoint, 0);
  controller_.accessValue(126, &values_.kvs, 0);
  // A mere change of size leaves the offset alone, so an entered one stays; choosing or removing a
  // valve fetches it too.
  if (withOffset) controller_.accessValue(125, &values_.offset, 0);
}

ui::LRESULT CDifferenzdruckreglerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // A sensor's commands go straight to the base class, so none of the branches below can change
  // the component.
  if (message != ui::WM_COMMAND || !controller_.isController())
    return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  const bool button = code == ui::BN_CLICKED;
  if (id == kChoose && button) {
    // Entries are taken in before the work starts, because the closing UpdateData(FALSE) rewrites
    // the fields from values_ and would lose them.
    UpdateData(ui::TRUE);
    VentilDatenbank* data = getHzVentilDatenbank();
    if (data && data->AutoAuswahl(&controller_.valve, kVentilStrangAuto, this) == 1) {
      values_.productText = heating::hzVentilTitle(controller_.valve);
      values_.presettingText.clear();
      // The balance has to run on the new valve before its figures are copied, or the fields would
      // show those of the previous one.
      controller_.balance();
      takeFromController(true);
      if (controller_.valve.manufacturer[0]) {
        setDlgItemReadOnly(this, kKvs, true);
        setDlgItemReadOnly(this, kSetpoint, true);
      }
      fillSizes(true);
    }
    UpdateData(ui::FALSE);
    return 0;
  }
  if (id == kRemove && button) {
    UpdateData(ui::TRUE);
    controller_.resetValve(true);
    values_.productText.clear();
    takeFromController(true);
    setDlgItemReadOnly(this, kKvs, false);
    setDlgItemReadOnly(this, kSetpoint, false);
    UpdateData(ui::FALSE);
    return 0;
  }
  if (id == kFixedSize && button) {
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    UpdateData(ui::TRUE);
    // Unticked means fixedDn 0. Ticked with no size selected (0) leaves the former fixedDn in
    // place.
    if (!fixedSize)
      controller_.fixedDn = 0;
    else if (const int size = hzSelectedSize(sizes_))
      controller_.fixedDn = static_cast<int16_t>(size);
    UpdateData(ui::FALSE);
    return result;
  }
  if (id == kSizes && code == ui::CBN_SELENDOK) {
    UpdateData(ui::TRUE);
    const int size = hzSelectedSize(sizes_);
    // Picking the size already fixed needs no new balance. Going from 20 to 25 clears the
    // presetting text, balances with 25 and drops a calculation state above 1 to 1.
    if (size != controller_.fixedDn) {
      values_.presettingText.clear();
      controller_.fixedDn = static_cast<int16_t>(size);
      controller_.balance();
      takeFromController(false);
      if (CHeizungConfig* config = getHeizungConfig(); config && config->calcState > 1) config->calcState = 1;
    }
    // Picking a size by hand counts as fixing it, so the box is ticked even if the size is the
    // same.
    fixedSize = 1;
    UpdateData(ui::FALSE);
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHzPressureController(heating::Differenzdruckregler& controller, heating::HzReglerWerte& values,
                             ui::CWnd* parent) {
  CDifferenzdruckreglerDlg dialog(controller, values, parent ? parent : ui::AfxGetMainWnd());
  const int result = static_cast<int>(dialog.DoModal());
  // The other fields already sit in values through the reference; this one is a member of the
  // dialog and is copied on OK.
  if (result == ui::IDOK) values.fixedSize = dialog.fixedSize != 0;
  return result;
}
