#include "GaebhDlg.h"

#include "os/CodePage.h"

namespace {

constexpr int kGaebhModeFirst = 1454;  // three radio buttons, values 0, 1, 2

std::string gaebhCut(const std::string& text, size_t characters) {
  std::u32string chars = os::Utf8ToUtf32(text);
  if (chars.size() <= characters) return text;
  chars.resize(characters);
  return os::Utf32ToUtf8(chars);
}

}  // namespace

int& CGaebhDlg::RememberedStructureMode() {
  static int mode = 2;
  return mode;
}

bool& CGaebhDlg::RememberedConvertCharset() {
  static bool convert = true;
  return convert;
}

void CGaebhDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Check(dx, 1394, convertCharset);
  ui::DDX_Text(dx, 1077, projectName);
  ui::DDX_Text(dx, 1087, currencyKey);
  ui::DDX_Text(dx, 1088, currencyName);
  ui::DDX_Text(dx, 1076, billName);
  ui::DDX_Text(dx, 1078, clientName);
  for (int value = 0; value < 3; ++value) {
    ui::HWND button = dx->PrepareCtrl(kGaebhModeFirst + value);
    if (!dx->m_bSaveAndValidate)
      ui::SendMessage(button, ui::BM_SETCHECK, value == structureMode ? ui::BST_CHECKED : 0, 0);
    else if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      structureMode = value;
  }
}

void CGaebhDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  RememberedStructureMode() = structureMode;
  RememberedConvertCharset() = convertCharset != 0;
  projectName = gaebhCut(projectName, 60);
  clientName = gaebhCut(clientName, 60);
  EndDialog(ui::IDOK);
}
