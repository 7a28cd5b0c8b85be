#pragma once

#include "ArticleDb.h"
#include "ArticleDbApi.h"
#include "ui/Controls.h"
#include "ui/FileDialog.h"

#include <string>
#include <vector>

class CMatDatenSatz;

// The DATANORM import dialog: a file-open dialog whose panel chooses the record and the character set
// and shows the header of the selected file. Accepting a name imports the file set beside it.
class ARTICLEDB_API CDnImport : public ui::CFileDialog {
 public:
  enum : ui::UINT { IDD = 150 };
  enum : int {
    IDC_INFO = 1046,
    IDC_PROGRESS = 1063,
    IDC_DATE = 1067,
    IDC_RECORDS = 2005,
    IDC_RECORDS_LABEL = 2015,
    IDC_OEM = 2017
  };
  // handle: the record to import into, 0 to let the user choose; manufacturer: a name to preselect.
  CDnImport(MATHANDLE handle, const char* manufacturer, ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void OnFileNameChange() override;
  ui::BOOL OnFileNameOK() override;

 private:
  void FillRecordList();
  CMatDatenSatz* ChosenRecord() const;

  ui::CComboBox records_;
  ui::CButton oem_;
  ui::CProgressCtrl progress_;
  MATHANDLE handle_;
  std::string manufacturer_;
  std::vector<CMatDatenSatz*> choices_;  // the records in list order
  bool listFilled_ = false;
};

// Shows CDnImport and imports the chosen DATANORM file set.
ARTICLEDB_API void MatImportDatanormDialog(MATHANDLE handle, const char* manufacturer);
// Asks for a text database file and loads it into the handle's record.
ARTICLEDB_API void MatImportTextFile(MATHANDLE handle);
