/*
 * Edits the flows, minimum pressure, height and inlet link of a Strangausgang. editStrangausgang
 * copies the component's values into the dialog in display units, runs it, and writes them back in
 * the callback given to runComponentDialog. The stored link is tested in OnInitDialog by
 * validateStrangausgangLink, and the resulting validatedInlet then decides which fields are
 * locked, which handle OnOK hands back and whether pressure and flows are written at all. If the
 * linked inlet has changed afterwards, the network starts are resolved again.
 */
#include "StrangausgangDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "EditorStubs.h"
#include "EntityUtil.h"
#include "ModuleHelpers.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "Strangeingang.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The components reachable from the component through its connections, itself included.
std::vector<mvkNetBauteil*> strangausgangSubnet(mvkNetBauteil& component) {
  // The vector is both the result and the work queue of a breadth-first walk.
  std::vector<mvkNetBauteil*> found{&component};
  // Indexed rather than iterated, because push_back below grows the vector during the walk and may
  // move its storage.
  for (size_t next = 0; next < found.size(); ++next) {
    for (int i = 0; i < found[next]->getConnectionCount(); ++i) {
      mvkNetBauteil* neighbour = nullptr;
      if (!found[next]->getAnschlussObject(i, neighbour) || !neighbour) continue;
      // Adding a component only once is what ends the walk on loops: from A to B, the way back to
      // A is found here and dropped.
      if (std::find(found.begin(), found.end(), neighbour) == found.end()) found.push_back(neighbour);
    }
  }
  return found;
}

void strangausgangReadOnly(ui::CWnd* dialog, int id, bool readOnly) {
  if (ui::CWnd* field = dialog->GetDlgItem(id)) field->SendMessage(ui::EM_SETREADONLY, readOnly ? 1 : 0, 0);
}
// The text an inlet shows for the outlet: its number, then its designation in parentheses.
std::string strangausgangInletText(Strangeingang& inlet, mvkNetBauteil& outlet, const char* format) {
  // Numbers count from zero internally and from one on screen, so 0 is shown as 1. The cast to
  // long matches the %ld in the formats passed in.
  std::string text = formatLangText(format, static_cast<long>(inlet.getNumber()) + 1);
  std::wstring designation;
  inlet.queryConnection(3, &designation, &outlet);
  if (!designation.empty()) text += " (" + std::string(designation.begin(), designation.end()) + ")";
  return text;
}

// Reads the medium of the neighbour at connection 0, not of the component itself. An open first
// connection gives 0.
uint16_t strangausgangFirstMedium(mvkNetBauteil& component) {
  mvkNetBauteil* first = nullptr;
  return component.getAnschlussObject(0, first) && first ? first->medium : 0;
}
}  // namespace

int zoomToPointWithArrow(const mvkBasePoint3d& point) {
  return CadEditorCallStub(point);
}

// Each test relies on the ones before it, and an inlet is returned only after all have passed. A
// null result with an empty status means that no handle is stored or that one end has an open
// first connection; the other failures leave a message in status.
Strangeingang* validateStrangausgangLink(Strangausgang& outlet, std::string& status) {
  status.clear();
  const std::string& handle = outlet.inletHandle;
  if (handle.empty()) return nullptr;
  if (!isValidHandle(handle)) {
    status = langText("Fehler: Anbindung nicht in dieser Zeichnung.");
    return nullptr;
  }
  // Without a captured network the handle cannot be turned into an object, so the message names
  // the stored handle instead.
  mvkNetErfassung* capture = getNetErfassung();
  if (!capture) {
    status = formatLangText("Netz ist noch nicht erfaßt. Anbindung an: %s", handle.c_str());
    return nullptr;
  }
  mvkNetComponent* object = capture->findByHandle(handle);
  if (!object) {
    status = langText("Fehler: Anbindung nicht im erfaßten Netz.");
    return nullptr;
  }
  auto* inlet = dynamic_cast<Strangeingang*>(object);
  if (!inlet) {
    status = langText("Fehler: Anbindungsbauteil ist kein Strangeingang.");
    return nullptr;
  }
  // A link may only join separate subnets, so an inlet that the outlet already reaches through its
  // own connections is refused.
  const std::vector<mvkNetBauteil*> subnet = strangausgangSubnet(outlet);
  if (std::find(subnet.begin(), subnet.end(), inlet) != subnet.end()) {
    status = langText("Fehler: Anbindungsbauteil ist im gleichen Teilnetz.");
    return nullptr;
  }
  mvkNetBauteil* inletFirst = nullptr;
  mvkNetBauteil* outletFirst = nullptr;
  // With either first connection open there is no pair of media to compare, hence no link and no
  // message.
  if (!inlet->getAnschlussObject(0, inletFirst) || !inletFirst ||
      !outlet.getAnschlussObject(0, outletFirst) || !outletFirst)
    return nullptr;
  // The whole medium value has to be equal. An outlet on a pipe with only the kTwKalt bit does not
  // match an inlet on a pipe that has kTwKalt and kTwWarm set.
  if (inletFirst->medium != outletFirst->medium) {
    status = langText("Fehler: Leitungstyp zur Anbindung stimmt nicht überein.\n");
    return nullptr;
  }
  status = strangausgangInletText(*inlet, outlet, "Anbindung O.K.: Bauteil-Nr:%ld");
  return inlet;
}

CStrangausgangDlg::CStrangausgangDlg(Strangausgang& outlet, ui::CWnd* parent)
    : CEndHeightDialog(IDD, parent), outlet_(outlet) {}

ui::BOOL CStrangausgangDlg::OnInitDialog() {
  CEndHeightDialog::OnInitDialog();
  for (int id : {int{kInletList}, int{kPickInlet}, 30155, int{kLinkStatus}}) showDlgItem(this, id, false);
  const uint16_t medium = outlet_.medium;
  if (medium != 0 && medium != kTwUnbekannt) {
    if (!(medium & kTwKalt))
      for (int id : {int{kColdFlow}, int{kColdContinuousFlow}}) strangausgangReadOnly(this, id, true);
    if (!(medium & kTwWarm))
      for (int id : {int{kWarmFlow}, int{kWarmContinuousFlow}}) strangausgangReadOnly(this, id, true);
  }
  // Has to run before fillInletList and updateReadOnly, which both read validatedInlet.
  validatedInlet = validateStrangausgangLink(outlet_, linkStatus);
  SetDlgItemText(kLinkStatus, linkStatus);
  fillInletList();
  updateReadOnly();
  return ui::TRUE;
}

void CStrangausgangDlg::DoDataExchange(ui::CDataExchange* dx) {
  CEndHeightDialog::DoDataExchange(dx);
  DDX_BFText(dx, kMinFlowPressure, minFlowPressure);
  DDX_PressureUnitText(dx, 30042);
  DDX_BFText(dx, kColdFlow, coldFlow);
  DDX_BFText(dx, kWarmFlow, warmFlow);
  DDX_BFText(dx, kColdContinuousFlow, coldContinuousFlow);
  DDX_BFText(dx, kWarmContinuousFlow, warmContinuousFlow);
  DDX_BFText(dx, kLargestSingleFlow, largestSingleFlow);
  ui::DDX_Check(dx, kContinuousFlows, continuousFlows);
}

void CStrangausgangDlg::fillInletList() {
  ui::CWnd* list = GetDlgItem(kInletList);
  if (!list) return;
  // CB_ADDSTRING returns the position of the new entry, which is kept so that the matching one can
  // be selected at the end.
  auto add = [&](const std::string& text) {
    return static_cast<int>(
        list->SendMessage(ui::CB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str())));
  };
  // This entry stays selected unless the loop below meets the validated inlet.
  int selected = add(langText("(Keine Anbindung)"));
  add(langText("Aus Zeichnung wählen"));
  const uint16_t medium = strangausgangFirstMedium(outlet_);
  for (Strangeingang* inlet : getCapturedStrangeingaenge()) {
    // Two open first connections both give medium 0 and so count as equal: an unconnected outlet
    // is offered the unconnected inlets.
    if (strangausgangFirstMedium(*inlet) != medium) continue;
    const int index = add(strangausgangInletText(*inlet, outlet_, "Bauteil-Nr. %ld"));
    if (inlet == validatedInlet) selected = index;
  }
  list->SendMessage(ui::CB_SETCURSEL, static_cast<ui::WPARAM>(selected), 0);
}

// The check state is read from the control, since continuousFlows changes only when data is
// exchanged. A link locks the five fields whatever the box says; without one they are editable
// only while it is checked.
void CStrangausgangDlg::updateReadOnly() {
  const bool linked = validatedInlet != nullptr;
  ui::CWnd* box = GetDlgItem(kContinuousFlows);
  const bool checked = box && box->SendMessage(ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  for (int id : {int{kMinFlowPressure}, int{kColdFlow}, int{kColdContinuousFlow}, int{kWarmFlow},
                 int{kWarmContinuousFlow}})
    strangausgangReadOnly(this, id, linked || !checked);
  if (linked) strangausgangReadOnly(this, kLargestSingleFlow, true);
}

// Leaves its result in handleText, where an empty text means no link. If the data exchange fails,
// the dialog stays open.
void CStrangausgangDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  handleText.clear();
  if (validatedInlet) {
    handleText = validatedInlet->getHandle();
    zoomToPointWithArrow(validatedInlet->getCenter());
  } else if (isValidHandle(outlet_.inletHandle)) {
    // A link that is not validated now (network not captured, or stale) is kept while its object exists;
    // the calculation reports it when it stays unresolved.
    handleText = outlet_.inletHandle;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CStrangausgangDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kContinuousFlows &&
      ui::HIWORD(wParam) == ui::BN_CLICKED) {
    // The base class handles the click first, then the fields follow the new check state.
    const ui::LRESULT result = CEndHeightDialog::WindowProc(message, wParam, lParam);
    updateReadOnly();
    return result;
  }
  return CEndHeightDialog::WindowProc(message, wParam, lParam);
}

int editStrangausgang(Strangausgang& outlet, ui::CWnd* parent) {
  zoomToPointWithArrow(outlet.getCenter());
  CStrangausgangDlg dialog(outlet, componentDialogParent(parent));
  dialog.title = componentDialogTitle(outlet.getDisplayName());
  // The display unit is chosen by -1 here and in convertPressureToPa below; both calls need the
  // same value for the pressure to survive the round trip.
  dialog.minFlowPressure = convertPressure(outlet.minFlowPressure, -1);
  // Flows are scaled by 1000 for the dialog and by 0.001 on the way back: a stored 0.00007 is
  // edited as 0.07.
  dialog.coldFlow = outlet.coldFlow * 1000.0f;
  dialog.warmFlow = outlet.warmFlow * 1000.0f;
  dialog.coldContinuousFlow = outlet.coldContinuousFlow * 1000.0f;
  dialog.warmContinuousFlow = outlet.warmContinuousFlow * 1000.0f;
  dialog.largestSingleFlow = outlet.largestSingleFlow * 1000.0f;
  dialog.continuousFlows = outlet.continuousFlows ? 1 : 0;
  dialog.setHeightFrom(outlet, outlet.heightMode, outlet.givenHeight);
  // Kept for the comparison after the dialog, because the callback overwrites linkedInlet.
  Strangeingang* before = outlet.linkedInlet;
  const int result = runComponentDialog(outlet, dialog, [&] {
    // With a validated inlet the outlet keeps its stored pressure and flows; the matching fields
    // were read-only anyway.
    if (!dialog.validatedInlet) {
      outlet.minFlowPressure = convertPressureToPa(dialog.minFlowPressure, -1);
      outlet.continuousFlows = dialog.continuousFlows ? 1 : 0;
      outlet.coldFlow = dialog.coldFlow * 0.001f;
      outlet.warmFlow = dialog.warmFlow * 0.001f;
      outlet.coldContinuousFlow = dialog.coldContinuousFlow * 0.001f;
      outlet.warmContinuousFlow = dialog.warmContinuousFlow * 0.001f;
      outlet.largestSingleFlow = dialog.largestSingleFlow * 0.001f;
      // Asked only when continuous and calculation flows are both present, where cold or warm
      // alone is enough to make a sum positive. Yes clears the two calculation flows and keeps the
      // continuous ones.
      if (outlet.continuousFlows && outlet.coldContinuousFlow + outlet.warmContinuousFlow > 0 &&
          outlet.coldFlow + outlet.warmFlow > 0 &&
          mvkMessageBox(langText("Bei diesem Strangausgang wurden Dauerdurchflüsse angegeben.\nSollen die "
                                 "Berechnungsdurchflüsse zurückgesetzt werden?"),
                        os::MB_YESNO | os::MB_ICONQUESTION, "") == os::IDYES)
        outlet.coldFlow = outlet.warmFlow = 0;
    }
    dialog.storeHeight(outlet.heightMode, outlet.givenHeight);
    outlet.setInletHandle(dialog.handleText);
    // A handle that was kept without validation is stored with a null linkedInlet and linkValid 0,
    // so the handle alone does not prove a usable link.
    outlet.linkedInlet = dialog.validatedInlet;
    outlet.linkValid = outlet.linkedInlet ? 1 : 0;
  });
  // A new resolution is needed only when the linked inlet differs, a network container exists and
  // the calculation has got beyond level 0. checkConnections comes last so that it sees the
  // resolved network.
  if (result == 1 && outlet.linkedInlet != before && getNetContainer() && getC1988Config().calcLevel > 0) {
    getNetContainer()->resolveNetworkStarts(true);
    outlet.checkConnections();
  }
  return result;
}
