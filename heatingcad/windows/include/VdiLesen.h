#pragma once
// The import of manufacturer valve data in VDI 3805 form (sheet 2): the source files and one data set
// chosen, a valve file (".pvf") as target; OK checks the source, writes the log "log.txt" in the
// temporary folder, converts the data set and closes.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <memory>
#include <string>
#include <vector>

class CVdiRecordStore;

class CVdiLesen : public CDllDialog {
 public:
  enum : int { IDD = 102, kProgress = 1387, kDataSets = 1408, kTargets = 1409, kBrowse = 1349 };

  explicit CVdiLesen(ui::CWnd* parent = nullptr);
  ~CVdiLesen() override;

  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int expectedSheet = 2;  // set by the caller

 private:
  intptr_t chooseSourceFiles();
  void OnSelchangeDataSet();
  void updateTargetPath();
  // Appends to the log; false when the source names another sheet than the expected one; openLog
  // when that or a repeated variant name asks the user to look at the log.
  bool checkSourceFile(std::string& log, bool& openLog);
  void addTarget(const std::string& name, const std::string* folder);

  std::unique_ptr<CVdiRecordStore> store_;
  std::string sourcePattern_;
  std::string sourceExtension_ = "tga";
  std::string targetFolder_;
  std::string sourceFolder_;
  std::string targetPath_;
  std::string sourcePath_;
  int layout_ = 1;
  std::vector<std::unique_ptr<std::string>> targetFolders_;  // item data of the target list
  ui::CProgressCtrl progress_;
  ui::CComboBox dataSets_;
  ui::CComboBox targets_;
};

// Runs the import for sheet 2 modally; IDOK when a valve file was written (the caller reloads its
// valve data), else IDCANCEL.
intptr_t runVdiImport(ui::CWnd* parent);
