#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatDialogs.h"
#include "MatModel.h"
#include "os/FileSystem.h"

#include "gfx/Image.h"
#include "gfx/Objects.h"

#include <algorithm>

namespace {

constexpr int kMatListId = 2004;
constexpr int kMatPreviewId = 1029;

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A device-independent bitmap file only; null when missing or not a bitmap.
std::unique_ptr<gfx::Bitmap> LoadDib(const std::string& path) {
  std::string resolved = os::ResolvePath(path);
  std::string bytes;
  if (!os::ReadFile(resolved, bytes) || bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    return nullptr;
  auto bitmap = std::make_unique<gfx::Bitmap>();
  if (!gfx::LoadImageBytes(bytes, *bitmap)) return nullptr;
  return bitmap;
}

// Paints the dialog's preview centred and unscaled.
class PreviewFrame : public ui::CWnd {
 public:
  explicit PreviewFrame(const CChooseMatDlg& owner) : owner_(owner) {}
  void OnPaint(ui::CDC* dc) override {
    const gfx::Bitmap* bitmap = owner_.GetPreview();
    if (!dc || !bitmap || !dc->gfx()) return;
    ui::RECT client;
    GetClientRect(&client);
    int x = std::max(0, (client.right - bitmap->Width()) / 2);
    int y = std::max(0, (client.bottom - bitmap->Height()) / 2);
    dc->gfx()->DrawBitmap(*bitmap, gfx::RECT{x, y, x + bitmap->Width(), y + bitmap->Height()});
  }

 private:
  const CChooseMatDlg& owner_;
};

}  // namespace

CChooseMatDlg::CChooseMatDlg(ui::CWnd* parent) : ui::CDialog(IDD, parent) {}

CChooseMatDlg::~CChooseMatDlg() = default;

ui::BOOL CChooseMatDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  list.SubclassDlgItem(kMatListId, this);
  list.SetLineCount(2);
  int remembered = -1;
  if (!firstEntry.empty()) {
    int at = list.AddString(firstEntry);
    list.SetItemData(at, 0);
    if (handle == 0) remembered = at;
  }
  CMatTableBody* table = nullptr;
  if (MatGetTable(table, parentTable, tableName.c_str()) == MAT_OK && table) {
    MATPOS pos = MatGetFirstKeyPos(table);
    while (pos) {
      MATHANDLE key = MatGetNextKey(table, pos);
      if (!key) continue;
      std::string text;
      if (showShortTexts)
        MatGetKurzText(text, key);
      else
        MatGetString(text, table, key, 0, 0);
      int at = list.AddString(text);
      list.SetItemData(at, key);
      if (key == handle && remembered < 0) remembered = at;
    }
  }
  SetWindowText(caption);
  if (remembered >= 0) {
    list.SetCurSel(remembered);
    OnSelChange();
  } else {
    LoadPreview("");
  }
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kMatPreviewId)) {
    auto painter = std::make_unique<PreviewFrame>(*this);
    painter->SubclassWindow(frame);
    frame_ = std::move(painter);
  }
  SetWindowContextHelpId(0);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  return ui::TRUE;
}

ui::BOOL CChooseMatDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (ui::LOWORD(wParam) == kMatListId && ui::HIWORD(wParam) == ui::LBN_SELCHANGE) {
    OnSelChange();
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

void CChooseMatDlg::OnSelChange() {
  int selected = list.GetCurSel();
  if (selected < 0) return;
  handle = static_cast<MATHANDLE>(list.GetItemData(selected));
  if (handle) {
    std::string file;
    MatGetArticlePicture(file, 0, handle);
    LoadPreview(file);
  } else {
    LoadPreview("Default");
  }
}

std::string CChooseMatDlg::PictureFolder() const {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = nullptr;
  MATHANDLE recordHandle = 0;
  if (parentTable && MatGetRecordOfTable(recordHandle, parentTable) == MAT_OK)
    record = frame.Slot((recordHandle >> 24) - 1);
  if (!record) record = frame.current;
  if (!record) return {};
  return FolderOf(FolderOf(os::ResolvePath(record->path))) + "/BMP";
}

void CChooseMatDlg::LoadPreview(const std::string& name) {
  preview_.reset();
  previewPath_.clear();
  std::string folder = PictureFolder();
  auto pathOf = [&](const std::string& n) {
    if (n.find(':') != std::string::npos || (!n.empty() && n[0] == '/')) return n;
    return folder + "/" + (n.empty() ? std::string("Default") : n) + ".BMP";
  };
  std::vector<std::string> tries{pathOf(name)};
  if (name.size() > 8) tries.push_back(pathOf(name.substr(0, 8)));
  tries.push_back(folder + "/DEFAULT.BMP");
  for (const std::string& path : tries) {
    if (auto bitmap = LoadDib(path)) {
      preview_ = std::move(bitmap);
      previewPath_ = os::ResolvePath(path);
      break;
    }
  }
  if (m_hWnd) {
    if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kMatPreviewId)) ui::InvalidateRect(frame, nullptr, ui::TRUE);
  }
}

intptr_t MatChooseArticle(MATHANDLE& handle, CMatTableBody* parent, const char* tableName,
                          const char* caption, const char* firstEntry) {
  CLangResourceScope scope;
  CChooseMatDlg dialog;
  dialog.showShortTexts = true;
  dialog.parentTable = parent;
  dialog.tableName = tableName ? tableName : "";
  dialog.caption = caption ? caption : "";
  dialog.firstEntry = firstEntry ? firstEntry : "";
  dialog.handle = handle;
  intptr_t result = dialog.DoModal();
  handle = dialog.handle;
  return result;
}
