// The BDH-2 open dialog and the import it starts.

#include "BdhImportDlg.h"

#include "HeizkKatalog.h"
#include "MarvekLib.h"
#include "MatModel.h"

using ui::BOOL;
using ui::FALSE;
using ui::TRUE;
using ui::UINT;

CBdhImportDlg::CBdhImportDlg(ui::CWnd* parent)
    : ui::CFileDialog(TRUE, MatTr("*.DAT"), MatTr("HK.DAT"), ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                      MatTr("BDH 2 Datensatz|HK.DAT||"), parent) {
  m_title = MatTr("BDH-2 Datensatz einlesen");
  SetTemplate(kTemplateId);
}

BOOL CBdhImportDlg::OnInitDialog() {
  BOOL result = ui::CFileDialog::OnInitDialog();
  previewed_ = false;
  ui::HWND frame = ui::GetParent(m_hWnd);
  ui::SetWindowText(ui::GetDlgItem(frame, ui::IDOK), MatTr("Einlesen"));
  ui::EnableWindow(ui::GetDlgItem(frame, ui::chx1), FALSE);
  ui::EnableWindow(ui::GetDlgItem(frame, ui::edt1), FALSE);
  return result;
}

void CBdhImportDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, IDC_BDH_HERSTELLER, m_strHersteller);
  ui::DDX_Text(dx, IDC_BDH_DATUM, m_strDatum);
}

bool CBdhImportDlg::InManufacturerField() const {
  return previewed_ && ui::GetFocus() == ui::GetDlgItem(m_hWnd, IDC_BDH_HERSTELLER);
}

void CBdhImportDlg::Accept() {
  if (previewed_ && UpdateData(TRUE)) EndDialog(ui::IDOK);
}

BOOL CBdhImportDlg::OnFileNameOK() {
  if (InManufacturerField()) return UpdateData(TRUE) ? FALSE : TRUE;
  m_strPath = GetPathName();
  MatPreviewBdh(m_strPath.c_str(), m_strHerstellerVorschau, m_strDatum);
  m_strHersteller = m_strHerstellerVorschau;
  UpdateData(FALSE);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_BDH_HERSTELLER), TRUE);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, IDC_BDH_EINLESEN), TRUE);
  previewed_ = true;
  return TRUE;
}

void CBdhImportDlg::OnOK() {
  // Enter elsewhere is the dialog's own OK, which the user gives through the dialog's part.
  if (InManufacturerField()) Accept();
}

BOOL CBdhImportDlg::OnCmdMsg(UINT id, int code) {
  if (id == IDC_BDH_EINLESEN && code == ui::BN_CLICKED) {
    Accept();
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
    path = dialog.m_strPath;
  }
  MatImportBdhFile(path.c_str());
}
