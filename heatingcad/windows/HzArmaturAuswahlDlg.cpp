/*
 * Keeps a container of selected valve versions for each of four kinds and shows each container in
 * a grid. The grids store no texts: they ask for each cell by notification, and onGridNotify
 * answers from the container. After a container changes, refresh must therefore bring row counts,
 * cells and buttons into step. WindowProc finds the kind a command or notification belongs to and
 * passes it on as the index shared by grids, containers and controls. The check boxes live in
 * members, which UpdateData reads before use and writes back after a change.
 */
#include "HzArmaturAuswahlDlg.h"

#include "GridCell.h"
#include "GridNotify.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzAbgleichDlg.h"
#include "HzArmaturWahlDlg.h"
#include "HzNetBauteil.h"
#include "HzValveDialogSupport.h"
#include "HzValveReplace.h"
#include "VdiLesen.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <cstdlib>
#include <cstring>

namespace heating {

namespace {

// A text handed to the grid, which frees it.
char* ArmAuswahlGridText(const std::string& text) {
  // One byte more than the text for the closing zero. If the allocation fails, the caller gets
  // null and the copy is skipped.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Probes index after index until there is no valve, so it relies on getArmaturAt giving null just
// past the end.
int ArmAuswahlCount(const mvkArmaturenContainer& container) {
  int count = 0;
  while (container.getArmaturAt(count)) ++count;
  return count;
}

// Walks up from the child. A window counts as its own child, so a grid matches as well as an edit
// field inside it.
bool ArmAuswahlIsChildOf(ui::HWND child, ui::HWND parent) {
  for (ui::HWND at = child; at; at = ui::GetParent(at))
    if (at == parent) return true;
  return false;
}

}  // namespace

CArmaturAuswahlDlg::CArmaturAuswahlDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CArmaturAuswahlDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  for (int kind = 0; kind < 4; ++kind) {
    CMvkGridCtrl& grid = grids[kind];
    if (!grid.m_hWnd)
      if (ui::HWND control = ui::GetDlgItem(m_hWnd, kControls[kind].grid)) grid.SubclassGrid(control);
    // A grid whose control is absent stays without a window; the other methods test m_hWnd for
    // that reason.
    if (!grid.m_hWnd) continue;
    grid.SetRowCount(0);
    grid.SetRowHeaderWidth(2);
    grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
    grid.AddColumn(GK_TEXT, hzLang("Hersteller").c_str(), nullptr, 3, GF_READONLY, 0);
    grid.AddColumn(GK_TEXT, hzLang("Ventiltyp").c_str(), nullptr, 8, GF_READONLY, 0);
    grid.AddColumn(GK_TEXT, hzLang("Ausführung").c_str(), nullptr, 3, GF_READONLY, 0);
  }
  // Replacing valves needs a net that has at least been captured, so without a configuration or
  // below that state the replace boxes are disabled.
  const CHeizungConfig* config = getHeizungConfig();
  if (!config || config->calcState < CHeizungConfig::kCaptured)
    for (const KindControls& controls : kControls) enableDlgItem(this, controls.replace, false);
  refresh();
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CArmaturAuswahlDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Check(dx, kAllValves, allValves);
  for (int kind = 0; kind < 4; ++kind) ui::DDX_Check(dx, kControls[kind].replace, replaceExisting[kind]);
}

// Brings the grids in line with the containers. It also runs when the user selects a row, since
// the remove and information buttons depend on the selection.
void CArmaturAuswahlDlg::refresh() {
  for (int kind = 0; kind < 4; ++kind) {
    CMvkGridCtrl& grid = grids[kind];
    if (!grid.m_hWnd) continue;
    const int rows = ArmAuswahlCount(containers[kind]);
    if (grid.RowCount() != rows) grid.SetRowCount(rows);
    // Redrawn even when the row count is unchanged, as the rows may now stand for other versions.
    grid.RedrawCells(-1, -1);
    const bool selected = grid.GetSelRow() >= 0;
    enableDlgItem(this, kControls[kind].remove, selected);
    enableDlgItem(this, kControls[kind].info, selected);
  }
}

// Gives the kind of a grid, of a window inside one, or of a remove button. Other controls give -1.
int CArmaturAuswahlDlg::kindOfControl(ui::HWND control) const {
  if (!control) return -1;
  const int id = ui::GetDlgCtrlID(control);
  for (int kind = 0; kind < 4; ++kind) {
    if (grids[kind].m_hWnd && ArmAuswahlIsChildOf(control, grids[kind].m_hWnd)) return kind;
    if (id == kControls[kind].remove || id == kControls[kind].grid) return kind;
  }
  return -1;
}

int CArmaturAuswahlDlg::focusedKind() const {
  return kindOfControl(ui::GetFocus());
}

void CArmaturAuswahlDlg::add(int kind) {
  // Fetches the state of the all-valves box, which decides what the selection dialog offers.
  UpdateData(ui::TRUE);
  std::string maker, type, version;
  mvkArmaturenAusf* chosen = nullptr;
  if (selectArmatur(this, allValves, maker, type, version, chosen, kind) == 1 && chosen)
    containers[kind].addAusfuehrung(chosen);
  refresh();
}

void CArmaturAuswahlDlg::remove(int kind) {
  // The Delete key passes -1 when the focus is on no grid or remove button.
  if (kind < 0 || kind > 3) return;
  // The boxes are read first because the UpdateData at the end writes all of them back; ticks not
  // yet read would be lost.
  UpdateData(ui::TRUE);
  CMvkGridCtrl& grid = grids[kind];
  if (grid.m_hWnd && grid.GetSelRow() >= 0) {
    if (mvkArmaturenAusf* version = containers[kind].getArmaturAt(grid.GetSelRow()))
      containers[kind].removeAusfuehrung(version);
    // The following versions move up by one, so keeping the selected row would select a version
    // the user did not pick.
    grid.SelectRow(-1);
  }
  // The replace mark is cleared in the dialog and in the configuration alike, whether or not a row
  // was selected.
  replaceExisting[kind] = 0;
  if (CHeizungConfig* config = getHeizungConfig())
    if (int32_t* flag = hzReplaceExistingFlag(*config, kind)) *flag = 0;
  refresh();
  UpdateData(ui::FALSE);
}

void CArmaturAuswahlDlg::information(int kind) {
  // A kind out of range, a missing grid and a row without a version all lead to the same message.
  const mvkArmaturenAusf* version = kind >= 0 && kind < 4 && grids[kind].m_hWnd
                                        ? containers[kind].getArmaturAt(grids[kind].GetSelRow())
                                        : nullptr;
  if (!version) {
    hzUi().message(hzLang("Die Daten konnten nicht gefunden werden.\nBitte neu zuweisen."),
                   os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  CArmaturInfoDlg info(this);
  info.ausfuehrung = version;
  info.DoModal();
}

void CArmaturAuswahlDlg::allValvesSwitched() {
  UpdateData(ui::TRUE);
  // Turning the box on widens the offer and needs no check. Turning it off may leave versions in
  // the lists that no longer fit their kind.
  if (allValves) return;
  bool foreign = false;
  for (int kind = 0; kind < 4; ++kind) foreign = foreign || !containers[kind].hasOnlyKind(kind);
  if (!foreign) return;
  if (hzUi().message(hzLang("Unpassende Armaturenauswahl !\n\nSollen die nicht zur Verfügung stehenden "
                            "Ventiltypen\naus der Auswahl entfernt werden ?"),
                     os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES) {
    // Yes drops the unfitting versions and clears the selections, because rows may have shifted.
    // No switches the box back on and keeps the lists as they are.
    for (int kind = 0; kind < 4; ++kind) containers[kind].keepOnlyKind(kind);
    for (CMvkGridCtrl& grid : grids)
      if (grid.m_hWnd) grid.SelectRow(-1);
  } else {
    allValves = 1;
  }
  refresh();
  UpdateData(ui::FALSE);
}

void CArmaturAuswahlDlg::importValves() {
  if (runVdiImport(this) != ui::IDOK) return;
  mvkArmaturenContainer& catalogue = getArmaturenKatalog();
  catalogue.clear();
  if (catalogue.loadKataloge() == 0)
    hzUi().message(hzLang("Es konnten keine Ventildaten geladen werden!"),
                   os::MB_OK | os::MB_ICONINFORMATION);
}

void CArmaturAuswahlDlg::onGridNotify(int kind, NMGRIDCELL& cell) {
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE: {
      const mvkArmaturenAusf* version = containers[kind].getArmaturAt(cell.row);
      if (!version) return;  // unanswered: no text
      // The row is reported as known even when the grid passes no buffer for the value.
      cell.answer = 1;
      if (!cell.data) return;
      // The column numbers follow the order of the AddColumn calls in OnInitDialog.
      const std::string text = cell.column == 0   ? version->getHerstellerName()
                               : cell.column == 1 ? version->getModellName()
                               : cell.column == 2 ? version->name
                                                  : std::string();
      static_cast<CGrCellValue*>(cell.data)->text = ArmAuswahlGridText(text);
      return;
    }
    case GN_DBLCLICK:
      information(kind);
      return;
    case GN_ROWSELECTED:
      refresh();
      return;
    case GN_DELETEROWS:
      cell.answer = 0;  // the dialog removes the version itself
      // Works on the grid's selected row, not on the row in the notification.
      remove(kind);
      return;
    default:
      return;
  }
}

ui::BOOL CArmaturAuswahlDlg::PreTranslateMessage(ui::MSG* msg) {
  // 0x2E is the Delete key. It is consumed anywhere in the dialog, though it has an effect just
  // where the focus names a kind.
  if (msg && msg->message == ui::WM_KEYDOWN && msg->wParam == 0x2E &&
      ArmAuswahlIsChildOf(msg->hwnd, m_hWnd)) {
    remove(focusedKind());
    return ui::TRUE;
  }
  return CDllDialog::PreTranslateMessage(msg);
}

ui::LRESULT CArmaturAuswahlDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    const ui::HWND from = reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom;
    for (int kind = 0; kind < 4; ++kind)
      if (from && from == grids[kind].m_hWnd) {
        onGridNotify(kind, *reinterpret_cast<NMGRIDCELL*>(lParam));
        // The grid reads its reply from the cell structure, not from this return value.
        return 0;
      }
  }
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    for (int kind = 0; kind < 4; ++kind) {
      const KindControls& controls = kControls[kind];
      if (id == controls.add) {
        add(kind);
        return 0;
      }
      if (id == controls.remove) {
        // The focused control names the kind (its button or its grid).
        const int focused = focusedKind();
        // The kind of the pressed button applies when the focus names none.
        remove(focused >= 0 ? focused : kind);
        return 0;
      }
      if (id == controls.info) {
        information(kind);
        return 0;
      }
      if (id == controls.replace) {
        replaceExisting[kind] = hzReplaceBoxSwitched(this, id, kind);
        return 0;
      }
    }
    if (id == kAllValves) {
      allValvesSwitched();
      return 0;
    }
    if (id == kImport) {
      importValves();
      return 0;
    }
    if (id == kBalancing) {
      runHzBalancingParameters(this);
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

}  // namespace heating
