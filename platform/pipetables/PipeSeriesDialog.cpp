/*
 * Lets the user pick one pipe series of one kind and gives back its key text. The constructor
 * gathers the series on offer, DoModal builds the dialog template in memory, OnInitDialog fills
 * the list, and OnOK turns the selected row back into a series. Row numbers and positions in
 * offered_ must agree throughout. RunPipeSeriesSelection wraps these steps in one call.
 */
#include "pipetables/PipeSeriesDialog.h"

#include "PipeTablesWalk.h"

#include "ui/Controls.h"
#include "ui/DialogBuilder.h"

namespace pt {

namespace {

bool PipeSeriesDialogHasEnabled(CPipeSeries& series, uint32_t enabledFlag) {
  POSITION pos = series.GetFirstDimensionPos();
  while (const CPipeDimension* dimension = series.GetNextDimension(pos))
    if (dimension->flags & enabledFlag) return true;
  return false;
}

}  // namespace

CPipeSeriesDialog::CPipeSeriesDialog(CPipeTables& tables, int mode, const std::string& current,
                                     const std::string& def, ui::CWnd* parent, uint32_t enabledFlag)
    : CDialog(0, parent), tables_(tables), mode_(mode), current_(current), default_(def) {
  // The low two bits of mode choose the kind, and any value but kSelectFlexible means rigid.
  // kSelectEnabledOnly is tested separately.
  const bool flexible = (mode & 3) == kSelectFlexible;
  POSITION pos = tables_.GetFirstSeriesPos();
  while (CPipeSeries* series = tables_.GetNextSeries(pos)) {
    if (series->flexible != flexible) continue;
    if ((mode_ & kSelectEnabledOnly) && !PipeSeriesDialogHasEnabled(*series, enabledFlag)) continue;
    // Only the pointer is kept, so the tables must outlive the dialog and may not drop a series
    // while it is open.
    offered_.push_back(series);
  }
}

intptr_t CPipeSeriesDialog::DoModal() {
  ui::DialogTemplate dialog;
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  dialog.cx = 220;
  dialog.cy = 150;
  dialog.title = (mode_ & 3) == kSelectFlexible ? "Rohrreihe wählen (flexible Rohre)"
                                                : "Rohrreihe wählen (starre Rohre)";
  const ui::DWORD child = ui::WS_CHILD | ui::WS_VISIBLE;
  // LBS_NOTIFY is what makes the list report the double click that OnCmdMsg waits for. The list
  // has no sorting style, because sorted rows would no longer match offered_.
  dialog.items = {
      {child | ui::SS_LEFT, 0, 7, 7, 206, 10, -1, "Static", "&Rohrreihe:"},
      {child | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::LBS_NOTIFY, 0, 7, 19, 206, 100,
       kSeriesList, "ListBox", ""},
      {child | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0, 109, 127, 50, 16, ui::IDOK, "Button", "OK"},
      {child | ui::WS_TABSTOP, 0, 163, 127, 50, 16, ui::IDCANCEL, "Button", "Abbrechen"},
  };
  if (!InitModalIndirect(ui::BuildDialogTemplate(dialog), m_pParentWnd)) return -1;
  return CDialog::DoModal();
}

ui::BOOL CPipeSeriesDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ui::HWND list = ui::GetDlgItem(m_hWnd, kSeriesList);
  // Both texts are reduced to the identifier, since that is what seriesKey holds. An empty
  // identifier matches no series.
  const std::string currentId = detail::IdentifierOfKeyText(current_);
  const std::string defaultId = detail::IdentifierOfKeyText(default_);
  int select = -1, fallback = -1;
  for (std::size_t i = 0; i < offered_.size(); ++i) {
    std::string text = offered_[i]->GetDisplayName();
    if (text.empty()) text = offered_[i]->seriesKey;
    if (!defaultId.empty() && offered_[i]->seriesKey == defaultId) {
      text += " (Standard)";
      if (fallback < 0) fallback = static_cast<int>(i);
    }
    if (select < 0 && !currentId.empty() && offered_[i]->seriesKey == currentId) select = static_cast<int>(i);
    ui::SendMessage(list, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
  }
  // The current series wins, then the default, then the first row. With nothing on offer -1 leaves
  // the list without a selection, and OK is disabled below.
  if (select < 0) select = fallback >= 0 ? fallback : (offered_.empty() ? -1 : 0);
  ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(select), 0);
  if (ui::CWnd* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(!offered_.empty());
  GotoDlgCtrl(GetDlgItem(kSeriesList));
  // FALSE says that the focus has been set here; with TRUE the dialog would move it to its first
  // control.
  return ui::FALSE;
}

ui::BOOL CPipeSeriesDialog::OnCmdMsg(ui::UINT id, int code) {
  if (id == kSeriesList && code == ui::LBN_DBLCLK) {
    OnOK();
    return ui::TRUE;
  }
  return CDialog::OnCmdMsg(id, code);
}

// Without a selection the dialog simply stays open, also after a double click. The key text is
// stored before EndDialog, so it is there when DoModal returns.
void CPipeSeriesDialog::OnOK() {
  const ui::LRESULT index = ui::SendMessage(ui::GetDlgItem(m_hWnd, kSeriesList), ui::LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= offered_.size()) return;  // nothing chosen yet
  chosen_ = tables_.GetSeriesKeyText(*offered_[static_cast<std::size_t>(index)]);
  EndDialog(ui::IDOK);
}

// Writes chosen and returns 1 only after OK. On cancel or when the dialog cannot be created,
// chosen keeps its old value.
int RunPipeSeriesSelection(CPipeTables& tables, int mode, const std::string& current, const std::string& def,
                           std::string& chosen, ui::CWnd* parent, uint32_t enabledFlag) {
  CPipeSeriesDialog dialog(tables, mode, current, def, parent, enabledFlag);
  if (dialog.DoModal() != ui::IDOK) return 0;
  chosen = dialog.GetChosenName();
  return 1;
}

}  // namespace pt
