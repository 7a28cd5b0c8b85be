#include "ExportFileChoice.h"

#include "EditorStubs.h"
#include "MarvekLib.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

namespace asciiexport {

std::string ProposedFileName(const std::string& extension) {
  CSysVarGuard prefix("DWGPREFIX", cad::RTSTR, 0);
  std::string proposal = prefix.stringValue() + getDwgName();
  if (getDwgName().size() < 3) return "Stueckliste." + extension;
  proposal.replace(proposal.size() - 3, 3, extension);
  return proposal;
}

bool TakeFileName(std::string& path, const std::string& given, const std::string& extension,
                  const std::string& defaultExtension, const char* filter, unsigned flags, ui::CWnd* owner) {
  if (!given.empty()) {
    path = given;
    return true;
  }
  ui::CFileDialog dialog(ui::FALSE, defaultExtension, ProposedFileName(extension), flags, getLangText(filter),
                         owner);
  if (dialog.DoModal() != ui::IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void ShowBigNumber() {
  mvkMessageBox(getLangText("very big number, check precision"), os::MB_OK);
}

}  // namespace asciiexport
