/*
 * Chooses the article set for a radiator connection whose flow and return sit at two of the
 * positions A to P. The layout object holds the choice: clicks, the set list and the row combo
 * change it, then positionsChanged redraws the buttons, loads the set for the new kind and row,
 * refills the row combo and rebuilds the two texts. The quantity boxes go through checkBoxChanged
 * and storeQuantity to the amount of the current set. runHzAnschlussSetDialog wraps all this for a
 * request and takes the texts and flags back on OK.
 */
#include "HzAnschlussSetDlg.h"

#include "ArticleDbImport.h"
#include "DllDialog.h"
#include "HzConnectionSets.h"
#include "HzDialogServices.h"
#include "MatArtikelSet.h"
#include "os/FileSystem.h"
#include "ui/App.h"
#include "ui/Paint.h"

#include <algorithm>

namespace {

// The position buttons' controls, "A" to "P".
constexpr int kAnschlussPositionControls[16] = {1069, 1071, 1067, 1066, 1499, 1065, 1075, 1073,
                                                1063, 1062, 1061, 1060, 1072, 1074, 1076, 1077};
constexpr int kAnschlussSetList = 1049;

bool anschlussChecked(ui::CWnd* dialog, int id) {
  return ui::SendMessage(ui::GetDlgItem(dialog->m_hWnd, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
}

void anschlussCheck(ui::CWnd* dialog, int id, bool on) {
  ui::SendMessage(ui::GetDlgItem(dialog->m_hWnd, id), ui::BM_SETCHECK, on ? ui::BST_CHECKED : 0, 0);
}

}  // namespace

// A letter outside the range gives 0 instead of an index past the table. 'E', for example, is
// index 4 and so control 1499.
int CAnschlussSetDlg::positionControl(char position) {
  return position >= 'A' && position <= 'P' ? kAnschlussPositionControls[position - 'A'] : 0;
}

// The reverse search of positionControl. WindowProc relies on the '\0' for a foreign control to
// leave that control's drawing to the base.
char CAnschlussSetDlg::positionOf(int control) {
  for (int i = 0; i < 16; ++i)
    if (kAnschlussPositionControls[i] == control) return static_cast<char>('A' + i);
  return '\0';
}

CAnschlussSetDlg::CAnschlussSetDlg(ui::CWnd* parent) : CSetArtDlg(parent) {
  templateId_ = IDD;
  name = "Heizung";
}

void CAnschlussSetDlg::DoDataExchange(ui::CDataExchange* dx) {
  // The template is the radiator's own: its pipe systems are 6124, its picture 1029, no variants.
  ui::CDialog::DoDataExchange(dx);
  ExchangeControls(dx, kSystemCombo, kPositionCombo, kPicture);
}

// Climbs from the table to its root and puts each name in front of the path so far, so a table C
// inside B inside A gives "A.B.C". The limit of 64 steps ends the walk even if the parents formed
// a ring. A null table gives an empty path.
std::string CAnschlussSetDlg::tablePathOf(CMatTableBody* table) const {
  std::string path;
  for (int depth = 0; table && depth < 64; ++depth, table = matdb::MatGetParentTable(table)) {
    const char* part = matdb::MatGetTableNameStr(table);
    path = std::string(part ? part : "") + (path.empty() ? "" : "." + path);
  }
  return path;
}

ui::BOOL CAnschlussSetDlg::OnInitDialog() {
  // The stored choice first, so the base opens on its pipe system, consumer set, row and kind.
  if (!setIdentifier.empty()) {
    layout.applyIdentifier(setIdentifier);
    CMatTableBody* table = nullptr;
    // If the stored path finds no table, systemTable keeps the value it had and the base opens on
    // that.
    if (!layout.tablePath.empty() && matdb::MatGetTable(table, nullptr, layout.tablePath.c_str()) == MAT_OK &&
        table)
      systemTable = table;
    consumerSetName = layout.consumerSet;
  } else if (!connectionCode.empty()) {
    layout.applyCode(connectionCode);
  }
  // positionsChanged compares the layout's kind with the current one to detect a new set, so both
  // must agree before the user can click.
  currentInstallKind = initialInstallKind = layout.kind;
  currentSupplyVariant = initialSupplyVariant = layout.row;
  CSetArtDlg::OnInitDialog();
  if (lock) showDlgItem(this, kDoubleSet, false);
  // Selects in the systems combo and sets check boxes, so it follows the base's initialisation.
  if (!setIdentifier.empty()) applyIdentifier();
  showPositions();
  // Comes last because it reads the selected entry of the row combo. It rewrites both texts from
  // the layout, even when the user changes nothing.
  rebuildTexts();
  return ui::TRUE;
}

void CAnschlussSetDlg::applyIdentifier() {
  // The pipe system by the third part of the table path, as the box shows it.
  std::string third = layout.tablePath;
  // Each round cuts off one leading part: "A.B.C.D" becomes "B.C.D", then "C.D", and the line
  // after the loop leaves "C". A path with fewer than three parts ends up empty and selects
  // nothing.
  for (int dots = 0; dots < 2; ++dots) {
    const size_t dot = third.find('.');
    third = dot == std::string::npos ? std::string() : third.substr(dot + 1);
  }
  third = third.substr(0, third.find('.'));
  for (int i = 0; i < systems.GetCount(); ++i)
    if (!third.empty() && os::EqualNoCase(systems.GetLBText(i), third)) {
      // SetCurSel sends no CBN_SELCHANGE, so the consumer sets are refilled here by hand, and just
      // when the selection really moves.
      if (systems.GetCurSel() != i) {
        systems.SetCurSel(i);
        FillVerbraucherSets();
      }
      break;
    }
  takeQuantityOfSet();
  // The lowest bit of the flag word is the state of the fitting box; checkBoxChanged keeps the two
  // in step.
  if (flagWord & 1) anschlussCheck(this, kFittingBox, true);
  storeQuantity();
}

// Sets the boxes from the amount of the caller's set. An amount other than 1 or 2 leaves both
// boxes clear, as does a missing set, which counts as 3.
void CAnschlussSetDlg::takeQuantityOfSet() {
  const float amount = callerSet ? callerSet->amount : 3.0f;
  anschlussCheck(this, kSingleSet, amount == 1.0f);
  anschlussCheck(this, kDoubleSet, amount == 2.0f);
  layout.setQuantityBoxes(amount == 1.0f, amount == 2.0f);
}

// Spreads layout.quantity to the base's modes, the controls, the current set and the grid. The
// quantity must be set beforehand through setQuantityBoxes.
void CAnschlussSetDlg::storeQuantity() {
  // The base shows a set's items by its modes: the single set (1), the double set (2), else the whole.
  mode2 = layout.quantity == 1.0f ? 1 : 0;
  mode1 = layout.quantity == 2.0f ? 1 : 0;
  // Only the lowest bit follows the quantity; the other mode flags keep their values.
  modeFlags = layout.quantity == 3.0f ? (modeFlags | 1u) : (modeFlags & ~1u);
  UpdateAnbindeControls();
  if (CMatArtikelSet* set = GetCurrentSet()) set->amount = layout.quantity;
  grid.RedrawCells(-1, -1);
}

void CAnschlussSetDlg::FillSupplyVariants() {
  // The empty marks are renewed before the groups and the current set are worked out for the
  // chosen row.
  UpdateSet();
  FillSetGroups();
  // The set of the pair's kind at the chosen row; a pair without kind has none.
  currentInstallKind = layout.kind;
  currentSupplyVariant = layout.kind >= 0 ? layout.row : -1;
  UpdateCurrentSet();
  // UpdateCurrentSet may have made another set current, so the chosen quantity is written to it
  // again.
  if (CMatArtikelSet* set = GetCurrentSet()) set->amount = layout.quantity;
}

// Notes for each kind whether its cell in the chosen row is empty. positionHasSet reads these
// marks to shade the buttons.
void CAnschlussSetDlg::UpdateSet() {
  if (!systemTable || !consumerSetKey) return;
  CMatTableBody* table = ChosenConsumerSets();
  if (!table) return;
  // The kinds are the indexes of the consumer set's cells, the rows their columns.
  supplyVariantCount = std::max(matdb::MatGetColumnCount(table, consumerSetKey), 0);
  emptyCells.assign(static_cast<size_t>(supplyVariantCount), 0);
  for (int kind = 0; kind < supplyVariantCount; ++kind) {
    uint32_t entry = 0;
    // Just the explicit empty-cell result marks a kind as missing; another result, a failed read
    // included, leaves it as present.
    emptyCells[static_cast<size_t>(kind)] =
        matdb::MatGetValue(entry, table, consumerSetKey, kind, layout.row) == MAT_EMPTY_CELL ? 1 : 0;
  }
  // The button colours depend on the marks, so the buttons have to be drawn again.
  for (char position = 'A'; position <= 'P'; ++position)
    ui::InvalidateRect(ui::GetDlgItem(m_hWnd, positionControl(position)), nullptr, ui::TRUE);
}

// Tells whether at least one kind with a set in the chosen row has its flow or return at this
// position.
bool CAnschlussSetDlg::positionHasSet(char position) const {
  using heating::HzAnschlussLayout;
  // Without marks (no consumer-set table) nothing is known to be missing.
  if (supplyVariantCount <= 0) return true;
  // Several conditions meet here: the kind must have a set, touch the position, and come back from
  // kindOf for its own pair. The last one drops kinds which the present vSet setting does not use
  // for that pair.
  for (int kind = 0; kind < supplyVariantCount && kind < HzAnschlussLayout::kKinds; ++kind) {
    const char flow = HzAnschlussLayout::flowOf(kind), ret = HzAnschlussLayout::returnOf(kind);
    if (!SetMarkedEmpty(kind) && (flow == position || ret == position) &&
        HzAnschlussLayout::kindOf(flow, ret, layout.vSet) == kind)
      return true;
  }
  return false;
}

void CAnschlussSetDlg::FillInstallKinds() {
  installKinds.ResetContent();
  std::string text;
  // Rows are added until the first empty text, with 1000 as the upper limit should none come.
  for (int row = 0; row < 1000 && !(text = InstallKindText(row)).empty(); ++row) {
    const int index = installKinds.AddString(text);
    // The entry keeps its row as item data, so OnCommand need not assume that the place in the
    // combo equals the row.
    installKinds.SetItemData(index, static_cast<uintptr_t>(row));
    if (row == layout.row) installKinds.SetCurSel(index);
  }
}

void CAnschlussSetDlg::showPositions() {
  for (char position = 'A'; position <= 'P'; ++position) {
    showDlgItem(this, positionControl(position), heating::HzAnschlussLayout::visible(position, layout.vSet));
    ui::InvalidateRect(ui::GetDlgItem(m_hWnd, positionControl(position)), nullptr, ui::TRUE);
  }
}

void CAnschlussSetDlg::rebuildTexts() {
  layout.tablePath = tablePathOf(systemTable);
  layout.consumerSet = consumerSetName;
  // The row text is taken from the combo as shown, so FillInstallKinds has to run before this
  // method. Without a window or a selection the position text is empty.
  const int chosen = installKinds.m_hWnd ? installKinds.GetCurSel() : -1;
  layout.position = chosen >= 0 ? installKinds.GetLBText(chosen) : std::string();
  // Both texts are built from the layout, so its path, consumer set and position are brought up to
  // date first.
  setIdentifier = layout.identifier();
  connectionCode = layout.code();
}

void CAnschlussSetDlg::positionsChanged() {
  // A new kind is another set, as when the base's installation kind changes.
  if (layout.kind != currentInstallKind) modified = 1;
  // FillSupplyVariants takes over the layout's kind as the current one, so the comparison above
  // has to come before it. A mouse click depends on that comparison for the modified mark; the
  // other callers set the mark themselves.
  showPositions();
  FillSupplyVariants();
  FillInstallKinds();
  rebuildTexts();
}

// Keeps the three boxes from contradicting each other, then derives the quantity from what they
// show. Ticking the fitting box clears both set boxes, and unticking it with both clear ticks the
// double set.
void CAnschlussSetDlg::checkBoxChanged(int id) {
  if (id == kFittingBox) {
    if (anschlussChecked(this, kFittingBox)) {
      flagWord |= 1u;
      anschlussCheck(this, kDoubleSet, false);
      anschlussCheck(this, kSingleSet, false);
    } else {
      flagWord &= ~1u;
      if (!(anschlussChecked(this, kDoubleSet) && anschlussChecked(this, kSingleSet)))
        anschlussCheck(this, kDoubleSet, true);
    }
  } else if (anschlussChecked(this, id)) {
    // Ticking one set box clears the other. Unticking one leaves the other alone, so both may be
    // clear.
    anschlussCheck(this, id == kSingleSet ? kDoubleSet : kSingleSet, false);
  }
  // The boxes are read back after the corrections above, not before, so the quantity matches what
  // the user sees.
  layout.setQuantityBoxes(anschlussChecked(this, kSingleSet), anschlussChecked(this, kDoubleSet));
  storeQuantity();
  modified = 1;
  rebuildTexts();
}

ui::BOOL CAnschlussSetDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const int id = ui::LOWORD(wParam), code = ui::HIWORD(wParam);
  if (id == kSystemCombo && code == ui::CBN_SELCHANGE) {
    FillVerbraucherSets();
    modified = 1;
    rebuildTexts();
    return ui::TRUE;
  }
  if (id == kAnschlussSetList && code == ui::LBN_SELCHANGE) {
    // The base handles the selection first, as the layout then takes the consumer set's name from
    // consumerSetName.
    CSetArtDlg::OnCommand(wParam, lParam);
    layout.chooseConsumerSet(consumerSetName);
    modified = 1;
    positionsChanged();
    return ui::TRUE;
  }
  if (id == kPositionCombo && code == ui::CBN_SELENDOK) {
    const int chosen = installKinds.GetCurSel();
    if (chosen < 0) return ui::TRUE;
    layout.row = std::max(static_cast<int>(installKinds.GetItemData(chosen)), 0);
    // The row has changed, so the layout is refreshed and both ends are placed again, the flow
    // with true and the return with false.
    layout.refresh();
    layout.place(layout.flow, true);
    layout.place(layout.ret, false);
    modified = 1;
    positionsChanged();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && (id == kSingleSet || id == kDoubleSet || id == kFittingBox)) {
    checkBoxChanged(id);
    return ui::TRUE;
  }
  return CSetArtDlg::OnCommand(wParam, lParam);
}

// Catches mouse clicks on the position buttons before the buttons get them, because a right click
// has to count as well as a left one.
ui::BOOL CAnschlussSetDlg::PreTranslateMessage(ui::MSG* msg) {
  const ui::UINT message = msg->message;
  const bool left =
      message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONUP || message == ui::WM_LBUTTONDBLCLK;
  const bool right = message == ui::WM_RBUTTONDOWN || message == ui::WM_RBUTTONUP;
  // Only the dialog's own clicks: a dialog opened above it keeps its own.
  if ((left || right) && msg->hwnd && (msg->hwnd == m_hWnd || ui::GetParent(msg->hwnd) == m_hWnd)) {
    // The coordinates are signed 16-bit values: a low word of 65535 means -1, left of the window.
    // They relate to the window that was hit, so they are turned into screen coordinates to
    // compare with the buttons' rectangles.
    ui::POINT at{static_cast<short>(ui::LOWORD(msg->lParam)), static_cast<short>(ui::HIWORD(msg->lParam))};
    ui::ClientToScreen(msg->hwnd, at);
    for (char position = 'A'; position <= 'P'; ++position) {
      ui::HWND button = ui::GetDlgItem(m_hWnd, positionControl(position));
      ui::RECT area;
      // Hidden buttons are passed over. The right and bottom edges do not belong to the area: a
      // button from 100 to 120 covers 100 to 119.
      if (!button || !ui::IsWindowVisible(button) || !ui::GetWindowRect(button, area) || at.x < area.left ||
          at.x >= area.right || at.y < area.top || at.y >= area.bottom)
        continue;
      // The button takes no press of its own: the release marks the position.
      if ((message == ui::WM_LBUTTONUP || message == ui::WM_RBUTTONUP) && !lock) {
        layout.click(position, left);
        positionsChanged();
      }
      // Presses and double clicks are swallowed too, and so are clicks under the lock, where the
      // release marks nothing.
      return ui::TRUE;
    }
  }
  return CSetArtDlg::PreTranslateMessage(msg);
}

ui::LRESULT CAnschlussSetDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_DRAWITEM && lParam) {
    auto& item = *reinterpret_cast<ui::DRAWITEMSTRUCT*>(lParam);
    const char position = positionOf(static_cast<int>(item.CtlID));
    if (position && item.hDC) {
      // A position no set of the chosen row uses is shaded.
      const ui::COLORREF fill = position == layout.flow    ? ui::RGB(255, 0, 0)
                                : position == layout.ret   ? ui::RGB(0, 0, 255)
                                : positionHasSet(position) ? ui::GetSysColor(ui::COLOR_BTNFACE)
                                                           : ui::GetSysColor(ui::COLOR_BTNSHADOW);
      item.hDC->FillSolidRect(&item.rcItem, fill);
      item.hDC->FrameRect(&item.rcItem, ui::GetSysColor(ui::COLOR_BTNSHADOW));
      return ui::TRUE;
    }
  }
  return CSetArtDlg::WindowProc(message, wParam, lParam);
}

void CAnschlussSetDlg::OnOK() {
  rebuildTexts();
  if (CMatArtikelSet* set = GetCurrentSet()) set->amount = layout.quantity;
  // The caller's amount is written after the base's OnOK and under the IsEnded test, so a dialog
  // that stays open leaves it alone.
  CSetArtDlg::OnOK();
  // The base stored the chosen set; the quantity goes with it.
  if (IsEnded() && callerSet) callerSet->amount = layout.quantity;
}

// Takes the caller's set and loads it with the articles that the identifier names. Each lookup
// that fails returns early and leaves the set's articles as they are.
void CAnschlussSetDlg::SetArtikelSet(CMatArtikelSet* set, const std::string& identifier) {
  callerSet = set;
  if (!set) return;
  const heating::HzSetIdentifier split = heating::hzSplitSetIdentifier(identifier);
  layout.vSet = !split.consumerSet.empty() && (split.consumerSet[0] == 'V' || split.consumerSet[0] == 'v');
  layout.row = split.row;
  layout.kind = split.kind;
  CMatTableBody* table = nullptr;
  if (split.tablePath.empty() || matdb::MatGetTable(table, nullptr, split.tablePath.c_str()) != MAT_OK ||
      !table)
    return;
  // The groups are looked up two levels above the pipe system: for "A.B.C" that is table A.
  CMatTableBody* parent = matdb::MatGetParentTable(table);
  CMatTableBody* grandparent = parent ? matdb::MatGetParentTable(parent) : nullptr;
  CMatTableBody* groups = nullptr;
  if (grandparent && matdb::MatGetTable(groups, grandparent, "ArtikelSetGruppen") == MAT_OK && groups)
    set->table = groups;
  // "C-1" and other kinds outside the table name no entry.
  CMatTableBody* consumerSetsTable = nullptr;
  uint32_t entry = 0;
  if (split.kind < 0 || split.kind >= heating::HzAnschlussLayout::kKinds || split.row < 0 ||
      matdb::MatGetTable(consumerSetsTable, table, "VerbraucherSets") != MAT_OK || !consumerSetsTable)
    return;
  const MATHANDLE key = matdb::MatStringToHandle(split.consumerSet.c_str());
  if (key && matdb::MatGetValue(entry, consumerSetsTable, key, split.kind, split.row) == MAT_OK && entry) {
    // The old articles are removed once the new entry is known to exist, so an unknown identifier
    // does not empty the set.
    matdb::MatSet_RemoveAll(set);
    matdb::MatSet_LoadSet(set, entry);
  }
}

// Returns 1 after OK and 2 otherwise; with 2 the request's texts and count stay unchanged.
int runHzAnschlussSetDialog(HzAnschlussSetRequest& request) {
  // Declared first and therefore destroyed last, after the own set and the dialog.
  const matdb::Scope scope;
  matdb::ArtikelSet own;
  CAnschlussSetDlg dialog(ui::AfxGetMainWnd());
  dialog.title = request.title;
  dialog.setIdentifier = request.setName;
  dialog.connectionCode = request.connectionCode;
  // The request's count travels as the flag word. The dialog changes just its lowest bit, so the
  // other bits come back as they went in.
  dialog.flagWord = static_cast<uint32_t>(request.count);
  // Without a set of the consumer's the choice still needs one to work on.
  dialog.callerSet = request.articles ? request.articles : own.get();
  if (dialog.DoModal() != ui::IDOK) return 2;
  request.setName = dialog.setIdentifier;
  request.connectionCode = dialog.connectionCode;
  request.count = static_cast<int32_t>(dialog.flagWord);
  return 1;
}
