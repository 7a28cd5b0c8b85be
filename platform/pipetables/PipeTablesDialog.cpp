/*
 * Runs a modal dialog that edits a CPipeTables in place: which dimensions of a series are marked,
 * which reference table it uses, and the default rigid and flexible series. DoModal builds the
 * template in memory, OnInitDialog fills the controls, and OnCmdMsg routes the user's changes to
 * the Take methods. The member shown_ ties the controls to a series: the dimension list and the
 * reference box hold the data of series_[shown_], or nothing at -1. Dimension flags and the
 * reference go into the tables as they are edited, the two defaults only in OnOK.
 */
#include "pipetables/PipeTablesDialog.h"

#include "ui/Controls.h"
#include "ui/DialogBuilder.h"

namespace pt {

namespace {

std::string PipeTablesDialogName(const CPipeSeries& series) {
  return series.GetDisplayName().empty() ? series.seriesKey : series.GetDisplayName();
}

// SendMessage returns only after the control has handled the text, so passing the buffer of a
// temporary string is enough.
void PipeTablesDialogAdd(ui::HWND control, ui::UINT message, const std::string& text) {
  ui::SendMessage(control, message, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
}

}  // namespace

PipeTablesReferenceKeys& PipeTablesReferences() {
  static PipeTablesReferenceKeys references;  // the library's, as the exports set it
  return references;
}

CPipeTablesDialog::CPipeTablesDialog(CPipeTables& tables, ui::CWnd* parent)
    : CDialog(0, parent), tables_(tables) {
  // The three vectors hold borrowed pointers in table order; the tables must outlive the dialog
  // and keep their series while it exists.
  POSITION pos = tables_.GetFirstSeriesPos();
  while (CPipeSeries* series = tables_.GetNextSeries(pos)) {
    series_.push_back(series);
    (series->flexible ? flexible_ : rigid_).push_back(series);
  }
}

intptr_t CPipeTablesDialog::DoModal() {
  ui::DialogTemplate dialog;
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  dialog.cx = 400;
  dialog.cy = 230;
  dialog.title = "Rohrtabellen";
  const ui::DWORD child = ui::WS_CHILD | ui::WS_VISIBLE;
  // LBS_NOTIFY makes the list boxes report LBN_SELCHANGE, which OnCmdMsg relies on. Neither list
  // nor combo has a sort style, so an entry's index is also its index in the vector it was filled
  // from.
  const ui::DWORD list = child | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::LBS_NOTIFY;
  const ui::DWORD combo = child | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::CBS_DROPDOWNLIST;
  // Each label stands directly before its control, because its & shortcut moves the focus to the
  // next control that can take it. Both columns keep a margin of 7: 203 + 190 = 393 of 400.
  dialog.items = {
      {child | ui::SS_LEFT, 0, 7, 7, 190, 10, -1, "Static", "&Rohrreihen:"},
      {list, 0, 7, 19, 190, 110, kSeriesList, "ListBox", ""},
      {child | ui::SS_LEFT, 0, 203, 7, 190, 10, -1, "Static", "&Dimensionen (markiert: verfügbar):"},
      {list | ui::LBS_MULTIPLESEL, 0, 203, 19, 190, 110, kDimensionList, "ListBox", ""},
      {child | ui::SS_LEFT, 0, 7, 137, 110, 10, -1, "Static", "R&eferenztabelle:"},
      {combo, 0, 120, 135, 273, 100, kReferenceCombo, "ComboBox", ""},
      {child | ui::SS_LEFT, 0, 7, 155, 110, 10, -1, "Static", "Standard &starre Rohre:"},
      {combo, 0, 120, 153, 273, 100, kDefaultRigid, "ComboBox", ""},
      {child | ui::SS_LEFT, 0, 7, 173, 110, 10, -1, "Static", "Standard &flexible Rohre:"},
      {combo, 0, 120, 171, 273, 100, kDefaultFlexible, "ComboBox", ""},
      {child | ui::WS_TABSTOP | ui::BS_AUTOCHECKBOX, 0, 7, 209, 270, 12, kMarkInDrawing, "Button",
       "Rohrnetz in der &Zeichnung markieren"},
      {child | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0, 289, 207, 50, 16, ui::IDOK, "Button", "OK"},
      {child | ui::WS_TABSTOP, 0, 343, 207, 50, 16, ui::IDCANCEL, "Button", "Abbrechen"},
  };
  if (!InitModalIndirect(ui::BuildDialogTemplate(dialog), m_pParentWnd)) return -1;
  const intptr_t result = CDialog::DoModal();
  // The marking ends with the dialog.
  if (marked_ && tables_.dialogDrawing) tables_.dialogDrawing(0);
  // Cleared so that a second DoModal on the same object starts unmarked.
  marked_ = false;
  return result;
}

ui::BOOL CPipeTablesDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ui::HWND list = ui::GetDlgItem(m_hWnd, kSeriesList);
  for (CPipeSeries* series : series_)
    PipeTablesDialogAdd(list, ui::LB_ADDSTRING, PipeTablesDialogName(*series));
  const PipeTablesReferenceKeys& references = PipeTablesReferences();
  ui::HWND reference = ui::GetDlgItem(m_hWnd, kReferenceCombo);
  if (references.text)
    for (const std::string& key : references.keys)
      PipeTablesDialogAdd(reference, ui::CB_ADDSTRING, references.text(key));
  // Without a text function the box stays empty, so it is disabled, as it is when there are no
  // keys.
  ui::EnableWindow(reference, references.text && !references.keys.empty());
  for (auto [id, offered, flexible] :
       {std::tuple{kDefaultRigid, &rigid_, false}, {kDefaultFlexible, &flexible_, true}}) {
    ui::HWND box = ui::GetDlgItem(m_hWnd, id);
    const CPipeSeries* current = tables_.GetDefaultSeries(flexible);
    // Stays -1 when the kind has no series; CB_SETCURSEL then leaves the box without a selection.
    int select = -1;
    for (std::size_t i = 0; i < offered->size(); ++i) {
      PipeTablesDialogAdd(box, ui::CB_ADDSTRING, PipeTablesDialogName(*(*offered)[i]));
      if ((*offered)[i] == current) select = static_cast<int>(i);
    }
    ui::SendMessage(box, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(select), 0);
  }
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kMarkInDrawing), tables_.dialogDrawing != nullptr);
  const int start = tables_.dialogStartSeries;
  // A start index out of range falls back to the first series: with 3 series, 2 stays 2 and 5
  // becomes 0.
  shown_ = series_.empty() ? -1 : (start >= 0 && start < static_cast<int>(series_.size()) ? start : 0);
  // Setting the selection by message sends no LBN_SELCHANGE, so ShowSeries has to be called
  // explicitly.
  ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(shown_), 0);
  ShowSeries();
  GotoDlgCtrl(GetDlgItem(kSeriesList));
  // FALSE tells the dialog manager that the focus has already been set.
  return ui::FALSE;
}

// The dimensions and the reference table of the series chosen in the list.
void CPipeTablesDialog::ShowSeries() {
  ui::HWND dimensions = ui::GetDlgItem(m_hWnd, kDimensionList);
  ui::SendMessage(dimensions, ui::LB_RESETCONTENT, 0, 0);
  ui::HWND reference = ui::GetDlgItem(m_hWnd, kReferenceCombo);
  // Cleared first, since the series' set name may match none of the keys.
  ui::SendMessage(reference, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(-1), 0);
  if (shown_ < 0) return;
  CPipeSeries& series = *series_[static_cast<std::size_t>(shown_)];
  POSITION pos = series.GetFirstDimensionPos();
  int index = 0;
  while (const CPipeDimension* dimension = series.GetNextDimension(pos)) {
    PipeTablesDialogAdd(dimensions, ui::LB_ADDSTRING, dimension->name);
    ui::SendMessage(dimensions, ui::LB_SETSEL, (dimension->flags & DimensionFlag()) ? 1 : 0, index++);
  }
  const std::vector<std::string>& keys = PipeTablesReferences().keys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == series.setName) ui::SendMessage(reference, ui::CB_SETCURSEL, i, 0);
}

// ShowSeries and TakeDimensions both use this one bit, so what is displayed is what gets written
// back.
uint32_t CPipeTablesDialog::DimensionFlag() const {
  return tables_.dialogOptions == kDialogGasPipeSystems ? kDimensionAvailable : kDimensionEnabled;
}

void CPipeTablesDialog::TakeDimensions() {
  if (shown_ < 0) return;
  const uint32_t flag = DimensionFlag();
  CPipeSeries& series = *series_[static_cast<std::size_t>(shown_)];
  ui::HWND dimensions = ui::GetDlgItem(m_hWnd, kDimensionList);
  POSITION pos = series.GetFirstDimensionPos();
  int index = 0;
  while (CPipeDimension* dimension = series.GetNextDimension(pos)) {
    // The list was filled by the same walk, so the running index finds the dimension's entry. An
    // error result is negative and counts as not selected.
    const bool active = ui::SendMessage(dimensions, ui::LB_GETSEL, static_cast<ui::WPARAM>(index++), 0) > 0;
    // Only the dialog's own bit changes: flags 0x12 with flag 0x2 deselected become 0x10.
    const uint32_t flags = active ? dimension->flags | flag : dimension->flags & ~flag;
    // Skipping equal flags keeps merely browsing the series from setting changed.
    if (flags == dimension->flags) continue;
    dimension->flags = flags;
    tables_.changed = true;
  }
}

void CPipeTablesDialog::TakeReference() {
  const PipeTablesReferenceKeys& references = PipeTablesReferences();
  if (shown_ < 0 || !references.text) return;
  const ui::LRESULT chosen = ui::SendMessage(ui::GetDlgItem(m_hWnd, kReferenceCombo), ui::CB_GETCURSEL, 0, 0);
  // With nothing selected the result is negative, and the series keeps its set name, even one that
  // is not among the keys.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= references.keys.size()) return;
  CPipeSeries& series = *series_[static_cast<std::size_t>(shown_)];
  const std::string& key = references.keys[static_cast<std::size_t>(chosen)];
  if (series.setName == key) return;
  series.setName = key;
  tables_.changed = true;
}

ui::BOOL CPipeTablesDialog::OnCmdMsg(ui::UINT id, int code) {
  if (id == kSeriesList && code == ui::LBN_SELCHANGE) {
    // Must run before shown_ moves: the list still holds the previous series' marks, which would
    // otherwise be written to the newly chosen one.
    TakeDimensions();
    const ui::LRESULT index = ui::SendMessage(ui::GetDlgItem(m_hWnd, kSeriesList), ui::LB_GETCURSEL, 0, 0);
    shown_ = index >= 0 && static_cast<std::size_t>(index) < series_.size() ? static_cast<int>(index) : -1;
    ShowSeries();
    return ui::TRUE;
  }
  if (id == kDimensionList && code == ui::LBN_SELCHANGE) {
    TakeDimensions();
    return ui::TRUE;
  }
  if (id == kMarkInDrawing && code == ui::BN_CLICKED) {
    marked_ =
        ui::SendMessage(ui::GetDlgItem(m_hWnd, kMarkInDrawing), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
    if (tables_.dialogDrawing) tables_.dialogDrawing(marked_ ? 1 : 0);
    return ui::TRUE;
  }
  if (id == kReferenceCombo && code == ui::CBN_SELCHANGE) {
    TakeReference();
    return ui::TRUE;
  }
  return CDialog::OnCmdMsg(id, code);
}

void CPipeTablesDialog::OnOK() {
  TakeDimensions();
  for (auto [id, flexible] : {std::pair{kDefaultRigid, false}, {kDefaultFlexible, true}}) {
    const std::vector<CPipeSeries*>& offered = flexible ? flexible_ : rigid_;
    const ui::LRESULT chosen = ui::SendMessage(ui::GetDlgItem(m_hWnd, id), ui::CB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= offered.size()) continue;
    // The box index counts only series of one kind, so the table index is looked up by key: the
    // first flexible series may be fifth in the tables.
    const CPipeSeries* series = offered[static_cast<std::size_t>(chosen)];
    // GetDefaultSeries also answers the first series of the kind when none is set; confirming that
    // one stores nothing and leaves changed alone.
    if (series == tables_.GetDefaultSeries(flexible)) continue;
    if (tables_.SetDefaultSeries(flexible, tables_.GetSeriesIndex(series->seriesKey))) tables_.changed = true;
  }
  EndDialog(ui::IDOK);
}

}  // namespace pt
