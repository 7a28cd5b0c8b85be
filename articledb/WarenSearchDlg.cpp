#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatDialogs.h"

namespace {

constexpr int kWarenListId = 2004;
constexpr int kWarenPictureId = 2009;

// The picker's last picture file lives for the whole process.
std::string& LastFile() {
  static std::string file;
  return file;
}
int& LoadCount() {
  static int count = 0;
  return count;
}

}  // namespace

const std::string& MatPickArticleLastFile() {
  return LastFile();
}

int MatPickArticleLoadCount() {
  return LoadCount();
}

CWarenSearchDlg::CWarenSearchDlg(const std::vector<MATHANDLE>* articles, ui::CWnd* parent)
    : ui::CDialog(IDD, parent), articles_(articles), picture_(std::make_unique<CmvkImageWnd>()) {}

CWarenSearchDlg::~CWarenSearchDlg() = default;

ui::BOOL CWarenSearchDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kWarenPictureId)) picture_->SubclassWindow(frame);
  picture_->SetAlignment(ALIGN_CENTER);
  picture_->SetAlignment(ALIGN_RIGHT);
  picture_->SetStretchMode(4);
  picture_->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  list.SubclassDlgItem(kWarenListId, this);
  list.SetLineCount(2);
  list.ResetContent();
  if (articles_) {
    for (MATHANDLE article : *articles_) {
      std::string text;
      if (MatGetKurzText(text, article) != MAT_OK) continue;
      int at = list.AddString(text);
      list.SetItemData(at, article);
    }
  }
  SetWindowContextHelpId(0x083E0000);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, 0x083E0000 + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  return ui::TRUE;
}

ui::BOOL CWarenSearchDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (ui::LOWORD(wParam) == kWarenListId && ui::HIWORD(wParam) == ui::LBN_SELCHANGE) {
    int selected = list.GetCurSel();
    if (selected >= 0) {
      chosen = static_cast<MATHANDLE>(list.GetItemData(selected));
      std::string file;
      MatGetArticlePicture(file, 0, chosen);
      if (!file.empty() && file != LastFile()) {
        LastFile() = file;
        ++LoadCount();
        picture_->Load(file);
      }
      if (ui::CWnd* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(ui::TRUE);
    }
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

MATHANDLE MatPickArticle(uint32_t, const std::vector<MATHANDLE>* articles) {
  CLangResourceScope scope;
  CWarenSearchDlg dialog(articles);
  dialog.DoModal();
  return dialog.chosen;
}
