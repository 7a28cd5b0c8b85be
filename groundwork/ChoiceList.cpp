/*
 * Turns a marked-up string into a list of keyed choices and lets the user pick one. SetItems()
 * parses the text, SetCurrent() names the preselected key, and Run() returns the chosen key or an
 * empty string. An installed answerer replaces the dialog altogether. An empty key marks a
 * separator throughout.
 */
#include "groundwork/ChoiceList.h"

#include "ui/App.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/DialogBuilder.h"
#include "ui/Wnd.h"

namespace gw {

namespace {

ChoiceAnswerer& ChoiceListAnswerer() {
  static ChoiceAnswerer answerer;
  return answerer;
}

constexpr int kChoiceListId = 100;

// The list in a small modal window: OK takes the selected item, a double click too.
class CChoiceListDialog : public ui::CDialog {
 public:
  explicit CChoiceListDialog(const CChoiceList& list) : list_(list) {}
  ui::BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    box_.Attach(ui::GetDlgItem(m_hWnd, kChoiceListId));
    for (const CChoiceList::Item& item : list_.Items()) {
      const int at = box_.AddString(item.key.empty() ? std::string(24, '-') : item.caption);
      // One row is stored for each line added, and the box is not sorted, so a box index is also
      // an index into rows_.
      rows_.push_back(&item);
      if (!item.key.empty() && item.key == list_.Current()) box_.SetCurSel(at);
    }
    // With no current key among the items, the first entry that is not a separator is selected.
    if (box_.GetCurSel() < 0)
      for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i]->key.empty()) {
          box_.SetCurSel(static_cast<int>(i));
          break;
        }
    box_.SetFocus();
    // FALSE tells the dialog manager to keep the focus just set on the list.
    return ui::FALSE;
  }
  void OnOK() override {
    const int at = box_.GetCurSel();
    if (at >= 0 && at < static_cast<int>(rows_.size())) chosen = rows_[static_cast<size_t>(at)]->key;
    if (chosen.empty()) return;  // a separator is no choice
    // Lets go of the control before the dialog destroys it, so box_ is not left holding a dead
    // handle.
    box_.Detach();
    CDialog::OnOK();
  }
  void OnCancel() override {
    box_.Detach();
    CDialog::OnCancel();
  }
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (ui::LOWORD(wParam) == kChoiceListId && ui::HIWORD(wParam) == ui::LBN_DBLCLK) {
      OnOK();
      return ui::TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }
  std::string chosen;

 private:
  const CChoiceList& list_;
  // Points into the list's own items, so the list must not change while the dialog is open.
  std::vector<const CChoiceList::Item*> rows_;
  ui::CListBox box_;
};

}  // namespace

// After the swap the parameter holds the previous answerer, which the caller can put back later.
ChoiceAnswerer SetChoiceAnswerer(ChoiceAnswerer answerer) {
  std::swap(ChoiceListAnswerer(), answerer);
  return answerer;
}

// The text "|CMD|<a||First><SEPARATOR><b||Second>" gives key a, a separator and key b. A body
// without "||" is skipped, and an unclosed "<" ends the parsing.
void CChoiceList::SetItems(const std::string& text) {
  items_.clear();
  size_t at = text.rfind("|CMD|", 0) == 0 ? 5 : 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    const std::string body = text.substr(at + 1, end - at - 1);
    const size_t bar = body.find("||");
    if (body == "SEPARATOR")
      items_.push_back({});
    else if (bar != std::string::npos)
      items_.push_back({body.substr(0, bar), body.substr(bar + 2)});
    at = end + 1;
  }
}

// The key is taken only when bit 8 is set: flag 9 sets it, flag 4 changes nothing.
void CChoiceList::SetCurrent(const std::string& key, int flag) {
  if (flag & 8) current_ = key;
}

std::string CChoiceList::Run(int) {
  if (ChoiceListAnswerer()) return ChoiceListAnswerer()(*this);
  ui::DialogTemplate layout;
  layout.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME | ui::DS_SETFONT;
  layout.cx = 220;
  layout.cy = 120;
  layout.pointSize = 8;
  layout.face = "MS Shell Dlg";
  // LBS_NOTIFY is needed for the list to report the double click that OnCommand() handles.
  layout.items = {
      {ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::LBS_NOTIFY, 0, 5,
       5, 210, 88, kChoiceListId, "ListBox", ""},
      {ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0, 110, 99, 50, 14, ui::IDOK,
       "Button", "OK"},
      {ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, 0, 165, 99, 50, 14, ui::IDCANCEL, "Button",
       "Abbrechen"},
  };
  const std::vector<uint8_t> bytes = ui::BuildDialogTemplate(layout);
  CChoiceListDialog dialog(*this);
  // A dialog that cannot be set up gives the same empty result as a cancelled one.
  if (!dialog.InitModalIndirect(bytes, ui::AfxGetMainWnd())) return {};
  return dialog.DoModal() == ui::IDOK ? dialog.chosen : std::string();
}

}  // namespace gw
