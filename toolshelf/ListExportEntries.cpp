// The list exports as the dialogs call them: under the wait cursor, with a progress bar; the exports
// themselves know neither.
#include "ExcelListExport.h"
#include "StList.h"
#include "TextStListExport.h"

#include "ui/Controls.h"
#include "ui/Cursor.h"

namespace {

// The bar's range is set when it changes, its position at every move.
ListExportProgress ProgressOfBar(ui::CProgressCtrl* bar) {
  if (!bar || !bar->m_hWnd) return {};
  return [bar, range = -1](int position, int upper) mutable {
    if (upper != range) {
      bar->SetRange32(0, upper);
      range = upper;
    }
    bar->SetPos(position);
  };
}

}  // namespace

int CStListExport::CreateStList(CStList& list, const std::string& outputFile,
                                const std::string& formatTemplate, const std::string& outputTemplate,
                                CProjectInfo* project, ui::CProgressCtrl* progress) {
  ui::CWaitCursor wait;
  return CreateStList(list, outputFile, formatTemplate, outputTemplate, project, ProgressOfBar(progress));
}

bool CExcelListExport::doExport(CExcelRowArray& rows, const std::string& outputFile,
                                const std::string& sheetName, const std::string& formatTemplate,
                                const std::string& outputTemplate, int& pageCounter,
                                CExcelProjectInfo* project, ui::CProgressCtrl* progress, bool append) {
  ui::CWaitCursor wait;
  return doExport(rows, outputFile, sheetName, formatTemplate, outputTemplate, pageCounter, project,
                  ProgressOfBar(progress), append);
}

int CTextStListExport::CreateStList(CStList& list, const std::string& outputFile,
                                    const std::string& templateFile, CProjectInfo* project) {
  ui::CWaitCursor wait;
  return CreateStList(list, outputFile, templateFile, project, ListExportProgress());
}
