// The BDH-2 open dialog and the import it starts.

#include "BdhImportDlg.h"

#include "HeizkKatalog.h"
#include "MarvekLib.h"
#include "MatModel.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using ui::BOOL;
using ui::DWORD;
using ui::FALSE;
using ui::TRUE;
using ui::UINT;

namespace {

// Height of the standard part above the child template, in dialog units.
constexpr short kStandardHeight = 42;

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutDword(std::vector<uint8_t>& out, uint32_t v) {
  PutWord(out, v & 0xFFFF);
  PutWord(out, v >> 16);
}
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  for (char16_t c : os::Utf8ToUtf16(text)) PutWord(out, c);
  PutWord(out, 0);
}

std::vector<uint8_t> WriteTemplate(const ui::DialogTemplate& tmpl) {
  std::vector<uint8_t> out;
  PutDword(out, tmpl.style);
  PutDword(out, tmpl.exStyle);
  PutWord(out, static_cast<uint32_t>(tmpl.items.size()));
  for (short v : {tmpl.x, tmpl.y, tmpl.cx, tmpl.cy}) PutWord(out, static_cast<uint16_t>(v));
  PutWord(out, 0);  // no menu
  PutWord(out, 0);  // the dialog class
  PutText(out, tmpl.title);
  if (tmpl.style & ui::DS_SETFONT) {
    PutWord(out, static_cast<uint32_t>(tmpl.pointSize));
    PutText(out, tmpl.face);
  }
  for (const ui::DialogItemTemplate& item : tmpl.items) {
    while (out.size() % 4) out.push_back(0);
    PutDword(out, item.style);
    PutDword(out, item.exStyle);
    for (short v : {item.x, item.y, item.cx, item.cy}) PutWord(out, static_cast<uint16_t>(v));
    PutWord(out, static_cast<uint32_t>(item.id) & 0xFFFF);
    PutText(out, item.className);
    PutText(out, item.title);
    PutWord(out, 0);  // no creation data
  }
  return out;
}

ui::DialogItemTemplate Item(const char* className, const char* title, int id, DWORD style, short x, short y,
                            short cx, short cy) {
  ui::DialogItemTemplate item;
  item.className = className;
  item.title = title;
  item.id = id;
  item.style = ui::WS_CHILD | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace

CBdhImportDlg::CBdhImportDlg(ui::CWnd* parent)
    : ui::CFileDialog(TRUE, MatTr("*.DAT"), MatTr("HK.DAT"), ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                      MatTr("BDH 2 Datensatz|HK.DAT||"), parent) {
  templateId_ = kTemplateId;
  m_title = MatTr("BDH-2 Datensatz einlesen");
  m_strPath = m_fileName;
}

intptr_t CBdhImportDlg::DoModal() {
  indirect_.clear();
  previewed_ = false;
  ui::DialogTemplate child;
  std::vector<uint8_t> bytes = TemplateBytes();
  if (bytes.empty() || !ui::ParseDialogTemplate(bytes, child)) return -1;

  // The standard part first, the child template's controls below it.
  ui::DialogTemplate whole;
  whole.style =
      ui::DS_MODALFRAME | ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | (child.style & ui::DS_SETFONT);
  whole.pointSize = child.pointSize;
  whole.face = child.face;
  whole.title = m_title;
  whole.cx = std::max<short>(child.cx, 260);
  whole.cy = static_cast<short>(kStandardHeight + child.cy);
  const DWORD visible = ui::WS_VISIBLE;
  whole.items.push_back(Item("Static", "Dateiname:", 0xFFFF, visible, 7, 8, 50, 8));
  whole.items.push_back(Item("Edit", m_fileName.c_str(), IDC_FILE_NAME,
                             visible | ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL, 60, 6, 130, 12));
  whole.items.push_back(
      Item("Button", "Schreibgeschützt öffnen", IDC_FILE_READONLY,
           ((m_flags & ui::OFN_HIDEREADONLY) ? 0 : visible) | ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP, 60, 24,
           130, 10));
  whole.items.push_back(
      Item("Button", "Öffnen", ui::IDOK, visible | ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 196, 6, 57, 14));
  whole.items.push_back(Item("Button", "Abbrechen", ui::IDCANCEL, visible | ui::WS_TABSTOP, 196, 24, 57, 14));
  for (ui::DialogItemTemplate item : child.items) {
    item.y = static_cast<short>(item.y + kStandardHeight);
    whole.items.push_back(std::move(item));
  }
  std::vector<uint8_t> composed = WriteTemplate(whole);
  if (!InitModalIndirect(composed, m_pParentWnd)) return -1;
  intptr_t result = ui::CDialog::DoModal();
  indirect_.clear();
  return result;
}

BOOL CBdhImportDlg::OnInitDialog() {
  BOOL result = ui::CDialog::OnInitDialog();
  ui::SetWindowText(ui::GetDlgItem(m_hWnd, ui::IDOK), MatTr("Einlesen"));
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_FILE_READONLY), FALSE);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_FILE_NAME), FALSE);
  return result;
}

void CBdhImportDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, IDC_BDH_HERSTELLER, m_strHersteller);
  ui::DDX_Text(dx, IDC_BDH_DATUM, m_strDatum);
}

bool CBdhImportDlg::AskForFile() {
  if (ui::CFileDialog::DoModal() != ui::IDOK) return false;
  m_strPath = ui::CFileDialog::GetPathName();
  size_t slash = m_strPath.find_last_of("/\\");
  ui::SetWindowText(ui::GetDlgItem(m_hWnd, IDC_FILE_NAME),
                    slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1));
  return true;
}

BOOL CBdhImportDlg::OnFileNameOK() {
  if (previewed_ && ui::GetFocus() == ui::GetDlgItem(m_hWnd, IDC_BDH_HERSTELLER)) return FALSE;
  MatPreviewBdh(m_strPath.c_str(), m_strHerstellerVorschau, m_strDatum);
  m_strHersteller = m_strHerstellerVorschau;
  UpdateData(FALSE);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_BDH_HERSTELLER), TRUE);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_BDH_EINLESEN), TRUE);
  previewed_ = true;
  return TRUE;
}

void CBdhImportDlg::OnOK() {
  // With the focus in the manufacturer field the previewed file is confirmed again; otherwise the
  // user's choice in the list counts, and no choice leaves the dialog as it is.
  bool inName = previewed_ && ui::GetFocus() == ui::GetDlgItem(m_hWnd, IDC_BDH_HERSTELLER);
  if (!inName && !AskForFile()) return;
  if (OnFileNameOK()) return;
  if (UpdateData(TRUE)) EndDialog(ui::IDOK);
}

BOOL CBdhImportDlg::OnCmdMsg(UINT id, int code) {
  if (id == IDC_BDH_EINLESEN && code == ui::BN_CLICKED) {
    if (previewed_ && UpdateData(TRUE)) EndDialog(ui::IDOK);
    return TRUE;
  }
  return ui::CFileDialog::OnCmdMsg(id, code);
}

void MatImportBdh() {
  std::string path;
  {
    CLangResourceScope scope;
    CBdhImportDlg dialog;
    if (dialog.DoModal() != ui::IDOK) return;
    path = dialog.GetPathName();
  }
  MatImportBdhFile(path.c_str());
}
