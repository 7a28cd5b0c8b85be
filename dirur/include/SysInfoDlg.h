#pragma once

#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

// One module loaded into the process.
struct tModuleInfo {
  uintptr_t address = 0;  // where the loader mapped it
  std::string path;       // canonical full path
  std::string version;    // "a.b.c.d" from the module's version resource, empty without one
  int64_t date = 0;       // last write time of the file (seconds since 1970), 0 before 1900
};

// The modules of the process, from the loader; true (the loader always answers).
bool EnumerateLoadedModules(std::vector<tModuleInfo>& modules);
// -1, 0 or 1: the first numbers compared as integers, then the whole texts without regard to case,
// after trailing zeros and dots are trimmed.
int CompareVersions(const std::string& a, const std::string& b);
// The file name with extension, and the folder with its trailing separator.
std::string GetFileName(const std::string& path);
std::string GetFolder(const std::string& path);
// The version of a loaded module from its version resource ("FILEVERSION=a.b.c.d"), empty without one.
std::string ModuleVersion(const std::string& path);

// The system information dialog: the process's modules in a sortable list, written to a text file
// on request.
class CDlgSysInfo : public ui::CDialog {
 public:
  enum : ui::UINT { kPrint = 1024, kSystemInfo = 1025, kList = 1026, kFillTimer = 1024 };

  CDlgSysInfo();
  ~CDlgSysInfo() override;

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnTimer(ui::UINT_PTR id) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The modules come from here (the loader unless a test gives its own).
  std::function<bool(std::vector<tModuleInfo>&)> enumerate = EnumerateLoadedModules;

  ui::CListCtrl& List() { return list_; }
  ui::CButton& PrintButton() { return print_; }
  ui::CButton& SystemInfoButton() { return systemInfo_; }
  const std::vector<tModuleInfo>& Modules() const { return modules_; }
  // A click on a column heading.
  void SortBy(int column);
  // Writes "sysinfo.txt" in the temporary folder and opens it; its path, empty when not written.
  std::string Print();

  // The sort state, process-wide as the list keeps it between runs.
  static int s_sortColumn;
  static bool s_ascending;

 private:
  void Fill();
  void Layout();

  ui::CListCtrl list_;
  ui::CButton ok_;
  ui::CButton print_;
  ui::CButton systemInfo_;
  ui::CFont font_;
  std::vector<tModuleInfo> modules_;
};

}  // namespace dirur
