#include "ASDModuleExport.h"

#include "DllDialog.h"
#include "ExportFileChoice.h"
#include "MarvekLib.h"
#include "ProjectAddress.h"
#include "ReportUtil.h"
#include "StringEx.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

int CASDModuleExport::Export(const std::string& name) {
  std::string path;
  if (!asciiexport::TakeFileName(path, name, "ASD", "ASD",
                                 "Angebot Stückliste (*.ASD)|*.ASD|Alle Dateien (*.*)|*.*||",
                                 ui::OFN_HIDEREADONLY | ui::OFN_PATHMUSTEXIST, parentWindow))
    return -1;
  if (name.empty()) {
    if (os::FileExists(path)) {
      std::string question;
      mvkLoadString(question, 25314);
      String::ReplaceAll(question, "%s", path);
      if (mvkMessageBox(question, os::MB_YESNOCANCEL) != os::IDYES) return -1;
    }
  }
  projectData.reset();
  if (projectAddress) {
    projectData.emplace();
    for (const char* key : mvkProjectAddress::kKeys) (*projectData)[key] = *projectAddress->field(key);
  }
  const int positions = CASDExport::Export(path);
  if (positions < 0) mvkMessageBox(getLangText("Dateifehler !"), os::MB_OK);
  return positions;
}
