/*
 * Edits a riser outlet: mass flow, heat output, spread, losses and its link to an inlet. Typing in
 * one of the linked quantities goes through WindowProc to changed, which derives the others,
 * updates the pressure loss and refills the dialog without disturbing the field being typed in.
 * givenQuantity and lossKind record which of two related fields is the input, and the other is
 * read-only. checkLink judges the link on opening and dissolveLink removes it. editHzOutlet
 * chooses the dialog by template and copies results back on IDOK.
 */
#include "HzStrangausgangDlg.h"

#include "EntityUtil.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HzConnectionSearch.h"
#include "HzDialogExchange.h"
#include "HzNetModel.h"
#include "HzStrangeingang.h"
#include "HzValveParts.h"
#include "NetCapture.h"
#include "NumberExchange.h"
#include "PfeilEinstellung.h"
#include "PtrChain.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <cmath>

// Tells whether the text is still being typed, so that it is not yet calculated with. Empty text
// and "1," are pending. With trailingZero, "1,0" is pending too, since more decimals may follow,
// but "10" is not.
bool hzOutletTypingPending(const std::string& text, bool trailingZero) {
  if (text.empty() || text.back() == '.' || text.back() == ',') return true;
  return trailingZero && text.back() == '0' && text.find_first_of(".,") != std::string::npos;
}

// UpdateData would reformat the field being typed in and move its caret. Its text and selection
// are therefore saved, the dialog is refilled, and both are put back. With typing 0 this is a
// plain refill.
void hzOutletRefill(ui::CDialog& dialog, int typing) {
  ui::CWnd* edit = typing ? dialog.GetDlgItem(typing) : nullptr;
  const std::string typed = edit ? dialog.GetDlgItemText(typing) : std::string();
  // EM_GETSEL packs the start into the low word and the end into the high word, which is how they
  // are restored below.
  const ui::LRESULT selection = edit ? edit->SendMessage(ui::EM_GETSEL, 0, 0) : 0;
  dialog.UpdateData(ui::FALSE);
  if (!edit) return;
  dialog.SetDlgItemText(typing, typed);
  edit->SendMessage(ui::EM_SETSEL, ui::LOWORD(selection), ui::HIWORD(selection));
}

CHeizungsstrangausgangDlg::CHeizungsstrangausgangDlg(ui::CWnd* parent, ui::UINT templateId)
    : CDllDialog(templateId, parent), templateId(templateId) {}

void CHeizungsstrangausgangDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  hzDdxRadio(dx, m_hWnd, {kHeatOutputGiven, kMassFlowGiven}, givenQuantity);
  hzDdxRadio(dx, m_hWnd, {kZetaGiven, kPressureLossGiven}, lossKind);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  ui::DDX_Text(dx, kMassFlow, massFlow);
  ui::DDX_Text(dx, kHeatOutput, heatOutput);
  DDX_BFText(dx, kZeta, zeta);
  DDX_BFText(dx, kWaterContent, waterContent);
  ui::DDX_Text(dx, kSpecificOutput, specificOutput);
  ui::DDX_Text(dx, kStatus, linkStatus);
  ui::DDX_Text(dx, kDescription, description);
  // The limit applies to the member in both directions, so a longer typed description is cut
  // before it reaches the caller.
  if (description.size() > heating::Heizungsstrangausgang::kDescriptionMax)
    description.resize(heating::Heizungsstrangausgang::kDescriptionMax);
  ui::DDX_Text(dx, kCircuits, circuitsText);
  ui::DDX_Text(dx, kSpread, spread);
  ui::DDX_Text(dx, kSpreadText, spreadText);
}

// Refilling changes the edit texts and so sends EN_CHANGE. While the flag is set, WindowProc
// passes commands straight to the base class; otherwise each refill would start new calculations.
void CHeizungsstrangausgangDlg::refill(int typing) {
  refilling_ = true;
  hzOutletRefill(*this, typing);
  refilling_ = false;
}

// Remembers the point so that OnOK can repeat the call with it. arrowShown is left to the callers.
void CHeizungsstrangausgangDlg::showArrowAt(const mvkBasePoint3d& point) {
  arrowPoint = point;
  mvkPfeilEinstellung::getInstance()->showArrowMarker(point, 0.0, -1);
}

// Changes just the member; the text appears with the next refill.
void CHeizungsstrangausgangDlg::showSpread() {
  spreadText = heating::hzFormatLang("bei %.1f K Spreizung", spread);
}

// Only the panel kinds' circuit pipe has a loss of its own.
void CHeizungsstrangausgangDlg::pressureStep() {
  // For the two panel kinds the loss is recalculated from the current flow, both temperatures and
  // the pipe data that OnInitDialog copied. For other kinds the method returns and the typed loss
  // stays.
  if (outlet->outletKind != heating::Heizungsstrangausgang::kPipeArea &&
      outlet->outletKind != heating::Heizungsstrangausgang::kConcreteCore)
    return;
  pressureLoss = heating::circuitPressureLoss(massFlow, supplyTemperature, returnTemperature,
                                              pipeInnerDiameter, pipeRoughness, pipeLength);
}

// Tests the link from the cheapest condition to the most costly and stops at the first that fails,
// leaving its text in linkStatus. linkedInletObject is set only when the whole chain passes, so a
// null there means no confirmed inlet object.
void CHeizungsstrangausgangDlg::checkLink() {
  using heating::mvkNetBauteil;
  if (linkHandleText.empty()) {
    linkStatus = heating::hzLang("(nicht angebunden)");
    return;
  }
  if (!isValidHandle(linkHandleText)) {
    linkStatus = heating::hzLang("Fehler: Strangeingang nicht in dieser Zeichnung.");
    return;
  }
  // Before the net is captured there is no inlet object to keep. The inlet is reached through its
  // handle just long enough to show the arrow, and linkedInletObject stays null.
  if (!getHzNetErfassung()) {
    linkStatus =
        heating::hzFormatLang("Netz ist noch nicht erfaßt. Anbindung an: %s", linkHandleText.c_str());
    heating::hzWithStrandEnd(linkHandleText, heating::kHzStrangeingang, [&](mvkNetBauteil& inlet) {
      showArrowAt(inlet.getCenter());
      arrowShown = true;
    });
    return;
  }
  mvkNetBauteil* found = heating::hzCapturedStrandEnd(linkHandleText);
  if (!found) return;
  // This test has to come before the cast to Heizungsstrangeingang further down, which does no
  // check of its own.
  if (found->typeCode != heating::kHzStrangeingang) {
    linkStatus = heating::hzLang("Fehler: Anbindebauteil ist kein Strangeingang.");
    return;
  }
  // Collects what is connected to the outlet. An inlet already in that group belongs to the same
  // partial net and is not accepted as a link target.
  PtrChain group;
  heating::collectConnected(outlet, group);
  if (group.Contains(found)) {
    linkStatus = heating::hzLang("Fehler: Strangeingang ist im gleichen Teilnetz.");
    return;
  }
  linkedInletObject = static_cast<heating::Heizungsstrangeingang*>(found);
  showArrowAt(found->getCenter());
  arrowShown = true;
  linkStatus = heating::hzLang("Anbindung O.K.");
}

ui::BOOL CHeizungsstrangausgangDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  for (int id : {int{kStatus}, int{kHidden}, int{kLink}}) showDlgItem(this, id, false);
  // The caller must set the outlet before DoModal; without one the rest of the set-up, which reads
  // from it, is left out.
  if (!outlet) return ui::TRUE;
  SetWindowText(hzDialogTitle(outlet->getDisplayName()));
  description = outlet->getDescriptionText();
  linkHandleText.clear();
  // Fetches the handle of the linked inlet, which checkLink then judges.
  outlet->accessValue(77, &linkHandleText, 0);
  linkedInletObject = nullptr;
  checkLink();
  // One of zeta and pressure loss is the input and the other is locked; WindowProc swaps them when
  // a radio button is clicked.
  if (lossKind == 1)
    setDlgItemReadOnly(this, kZeta, true);
  else
    setDlgItemReadOnly(this, kPressureLoss, true);
  if (givenQuantity == 0) {
    setDlgItemReadOnly(this, kMassFlow, true);
  } else {
    // Any value other than 0 counts as mass flow given and is brought to 1, so that it matches a
    // radio button and the later comparisons with 1.
    givenQuantity = 1;
    setDlgItemReadOnly(this, kHeatOutput, true);
  }
  // Two zero temperatures count as not set. Both get the same value, so the spread is 0 as long as
  // flow and output are zero too.
  if (supplyTemperature == 0 && returnTemperature == 0) supplyTemperature = returnTemperature = 283.15;
  // With neither flow nor output there is nothing to derive the spread from, so the plain
  // temperature difference is used.
  spread = massFlow == 0 && heatOutput == 0
               ? supplyTemperature - returnTemperature
               : heating::spreadFromFlow(heatOutput, massFlow, supplyTemperature, returnTemperature);
  showSpread();
  circuitsText = outlet->circuitsText;
  pipeInnerDiameter = outlet->pipeInnerDiameter;
  pipeLength = outlet->pipeLength;
  pipeRoughness = outlet->pipeRoughness;
  enableDlgItem(this, kUnlink, !outlet->linkHandle.empty());
  // refill is used instead of UpdateData so that the first display does not count as typing.
  refill();
  return ui::TRUE;
}

void CHeizungsstrangausgangDlg::changed(int id) {
  // A trailing zero counts as unfinished for these two fields alone; in the heat output or the
  // spread "1,0" is calculated at once.
  const bool trailingZero = id == kMassFlow || id == kSpecificOutput;
  // Unfinished or unreadable text leaves the members and the other fields as they were until the
  // next keystroke.
  if (hzOutletTypingPending(GetDlgItemText(id), trailingZero) || !UpdateData(ui::TRUE)) return;
  switch (id) {
    case kMassFlow:
      // The return temperature and the spread are kept and the supply follows: 303.15 with a
      // spread of 10 gives 313.15. With a spread below 1e-6 the heat output keeps its old value.
      supplyTemperature = spread + returnTemperature;
      if (std::fabs(supplyTemperature - returnTemperature) >= 1e-6)
        heatOutput = heating::heatOutputFromMassFlow(massFlow, supplyTemperature, returnTemperature);
      givenQuantity = 1;
      setDlgItemReadOnly(this, kHeatOutput, true);
      break;
    case kHeatOutput:
      // The reverse case: the typed output is the input, the mass flow follows from it and becomes
      // read-only.
      massFlow = heating::massFlowFromHeatOutput(heatOutput, supplyTemperature, returnTemperature);
      givenQuantity = 0;
      setDlgItemReadOnly(this, kMassFlow, true);
      break;
    case kSpread:
      // A typed spread moves the return and keeps the supply: 343.15 with a spread of 20 gives
      // 323.15. The quantity that is not given is then recalculated.
      returnTemperature = supplyTemperature - spread;
      if (givenQuantity == 1)
        heatOutput = heating::heatOutputFromMassFlow(massFlow, supplyTemperature, returnTemperature);
      else
        massFlow = heating::massFlowFromHeatOutput(heatOutput, supplyTemperature, returnTemperature);
      break;
    default:  // the specific output
      // The outlet converts the specific output to a heat output, and the mass flow follows from
      // that. Neither the temperatures nor givenQuantity change.
      heatOutput = outlet->moduleHeatOutput(specificOutput);
      massFlow = heating::massFlowFromHeatOutput(heatOutput, supplyTemperature, returnTemperature);
      break;
  }
  // The specific output does not touch the temperatures, so the spread and its text are still
  // right in that case.
  if (id != kSpecificOutput) {
    spread = supplyTemperature - returnTemperature;
    showSpread();
  }
  // The loss depends on the new flow and temperatures, so it comes after the switch and before the
  // refill. Passing the id keeps the text being typed.
  pressureStep();
  refill(id);
}

void CHeizungsstrangausgangDlg::dissolveLink() {
  // The handle is read before unlinking because it is needed afterwards to find the inlet if no
  // inlet object is held.
  std::string handle;
  outlet->accessValue(77, &handle, 0);
  if (!handle.empty() &&
      hzUi().message(heating::hzLang("Wollen Sie die bestehende Anbindung wirklich trennen?"),
                     os::MB_OKCANCEL | os::MB_ICONQUESTION) == ui::IDOK) {
    // Set before unlinkInlet is called, so the flag is already in place while it runs.
    outlet->unlinkPartner = 1;
    outlet->unlinkInlet();
    std::string none;
    outlet->accessValue(78, &none, 0);
    outlet->accessValue(75, &none, 0);
    outlet->writeToEntity();
    // One function serves both ways to the inlet: the object found by checkLink, or, if there is
    // none, the inlet reached through the saved handle.
    const auto clearInlet = [&](heating::mvkNetBauteil& inlet) {
      inlet.accessValue(78, &none, 0);
      inlet.accessValue(75, &none, 0);
      inlet.writeToEntity();
      showArrowAt(inlet.getCenter());
      arrowShown = false;
    };
    if (linkedInletObject)
      clearInlet(*linkedInletObject);
    else
      heating::hzWithStrandEnd(handle, heating::kHzStrangeingang, clearInlet);
    // The dialog's own link state is reset before closing, because editHzOutlet copies linkKnown
    // and linkedInletObject to the caller.
    linkStatus.clear();
    linkKnown = false;
    linkedInletObject = nullptr;
    refill();
    // Closing with IDOK makes editHzOutlet copy the results, and switchTemplate tells the caller
    // that the dialog ended because the link was dissolved.
    switchTemplate = true;
    EndDialog(ui::IDOK);
  }
  description.clear();
  refill();
}

void CHeizungsstrangausgangDlg::OnOK() {
  // Repeats the arrow call for the remembered point only while an arrow is marked as shown, then
  // clears the mark.
  if (arrowShown) {
    showArrowAt(arrowPoint);
    arrowShown = false;
  }
  CDllDialog::OnOK();
}

ui::LRESULT CHeizungsstrangausgangDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // During a refill the edit notifications come from the dialog itself and must not reach changed.
  if (message != ui::WM_COMMAND || refilling_) return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (code == ui::BN_CLICKED && id == kUnlink) {
    dissolveLink();
    return 0;
  }
  if (code == ui::EN_CHANGE &&
      (id == kMassFlow || id == kHeatOutput || id == kSpecificOutput || id == kSpread)) {
    changed(id);
    return 0;
  }
  // From here on only the four radio buttons are handled; other commands go to the base class.
  if (code != ui::BN_CLICKED ||
      (id != kHeatOutputGiven && id != kMassFlowGiven && id != kZetaGiven && id != kPressureLossGiven))
    return CDllDialog::WindowProc(message, wParam, lParam);
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  // Reads the typed texts into the members first, so the refill in the second branch does not
  // discard them.
  UpdateData(ui::TRUE);
  const bool massGiven = id == kMassFlowGiven;
  const bool lossGiven = id == kPressureLossGiven;
  // The clicked button swaps the read-only states of its pair and moves the focus to the field
  // that is now the input. No quantity is recalculated here; that waits for the next typed value.
  if (id == kHeatOutputGiven || massGiven) {
    givenQuantity = massGiven ? 1 : 0;
    setDlgItemReadOnly(this, kMassFlow, !massGiven);
    setDlgItemReadOnly(this, kHeatOutput, massGiven);
    if (ui::CWnd* edit = GetDlgItem(massGiven ? kMassFlow : kHeatOutput)) GotoDlgCtrl(edit);
  } else {
    lossKind = lossGiven ? 1 : 0;
    setDlgItemReadOnly(this, kZeta, lossGiven);
    setDlgItemReadOnly(this, kPressureLoss, !lossGiven);
    if (ui::CWnd* edit = GetDlgItem(lossGiven ? kPressureLoss : kZeta)) GotoDlgCtrl(edit);
    refill();
  }
  return result;
}

namespace {

int editHzPanelOutlet(heating::Heizungsstrangausgang& outlet, heating::HzOutletDialogValues& values,
                      ui::CWnd* parent) {
  // The panel dialog gets neither zeta, the loss kind nor link data, and those entries of the
  // caller's record stay unchanged. It hands back the return temperature, which a typed spread can
  // move.
  CStrangausgangFHKDlg dialog(parent);
  dialog.outlet = &outlet;
  dialog.description = values.description;
  dialog.massFlow = values.massFlow;
  dialog.supplyTemperature = values.supplyTemperature;
  dialog.returnTemperature = values.returnTemperature;
  dialog.pressureLoss = values.pressureLoss;
  dialog.waterContent = values.waterContent;
  dialog.specificOutput = values.specificOutput;
  dialog.heatOutput = values.heatOutput;
  dialog.givenQuantity = values.givenQuantity;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    values.massFlow = dialog.massFlow;
    values.pressureLoss = dialog.pressureLoss;
    values.waterContent = dialog.waterContent;
    values.specificOutput = dialog.specificOutput;
    values.heatOutput = dialog.heatOutput;
    values.returnTemperature = dialog.returnTemperature;
    values.description = dialog.description;
    values.givenQuantity = dialog.givenQuantity;
  }
  return result;
}

}  // namespace

int editHzOutlet(heating::Heizungsstrangausgang& outlet, heating::HzOutletDialogValues& values,
                 ui::CWnd* parent) {
  // Resolved before the branch so that both dialogs get the main window when the caller names no
  // parent.
  parent = parent ? parent : ui::AfxGetMainWnd();
  if (values.templateId == heating::HzOutletDialogValues::kPanelTemplate)
    return editHzPanelOutlet(outlet, values, parent);
  CHeizungsstrangausgangDlg dialog(parent, static_cast<ui::UINT>(values.templateId));
  // The description is not passed in because OnInitDialog reads it from the outlet, yet it is
  // copied back on IDOK.
  dialog.outlet = &outlet;
  dialog.linkKnown = values.linkKnown;
  dialog.massFlow = values.massFlow;
  dialog.heatOutput = values.heatOutput;
  dialog.supplyTemperature = values.supplyTemperature;
  dialog.returnTemperature = values.returnTemperature;
  dialog.pressureLoss = values.pressureLoss;
  dialog.zeta = values.zeta;
  dialog.waterContent = values.waterContent;
  dialog.lossKind = values.lossKind;
  dialog.givenQuantity = values.givenQuantity;
  dialog.specificOutput = values.specificOutput;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    values.massFlow = dialog.massFlow;
    values.heatOutput = dialog.heatOutput;
    values.pressureLoss = dialog.pressureLoss;
    values.zeta = dialog.zeta;
    values.waterContent = dialog.waterContent;
    values.lossKind = dialog.lossKind;
    values.givenQuantity = dialog.givenQuantity;
    values.description = dialog.description;
    values.linkKnown = dialog.linkKnown;
    // Null unless checkLink confirmed an inlet object and the link was not dissolved afterwards.
    values.linkedInlet = dialog.linkedInletObject;
    values.switchTemplate = dialog.switchTemplate;
  }
  return result;
}
