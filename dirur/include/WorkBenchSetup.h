#pragma once

#include "UiTypes.h"
#include "WorkBench.h"
#include "groundwork/ElementTreeCtrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dirur {

class CMainFrame;

// The work bench inside the main frame: the pane with its six tabs; false when it cannot be made.
bool CreateWorkBench(CMainFrame& frame);
// Gives the frame's calls of the work bench (show element, overview, tabs, module items, current module)
// to the process-wide work bench.
void BindWorkBench(CMainFrame& frame);
// Gives the frame, the views and the project library the program's calls (module choice, form data,
// user standards, program starts, trees shown); BindWorkBench ends with it.
void BindFrameCalls(CMainFrame& frame);
// The installed user-interface languages (upper-case codes, at most five), and the language menu
// filled with them (commands 12211 on); false when the menu has no language sub-menu.
std::vector<std::string> InstalledLanguageCodes();
bool BuildLanguageMenu(ui::HMENU menuBar, const std::vector<std::string>& codes);
// Places the work bench at the frame's left between top and bottom; the width it takes.
int LayoutWorkBench(CMainFrame& frame, int top, int bottom);
// The frame's messages of the work bench, the project document, the auto-save and the program
// error; true when handled (result set).
bool HandleFrameMessage(CMainFrame& frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The master-data module entry of the work bench (lives for the run).
CWbModuleItem& MasterDataModuleItem();

// Internal commands 1734-1736 carry an element and a tree in one record (extra data).
struct CWorkBenchRequest {
  gw::CElement* element = nullptr;
  gw::CElementTreeCtrl* tree = nullptr;
};
// The selection request of internal command 1740.
struct CSelectionRequestRecord {
  int viewKind = 0;
  uint32_t moduleId = 0;
  int pagePosition = 0;
  int elementKey = 0;
  int controlId = 0;
  int reserved1 = 0;
  int reserved2 = 0;
  // The library's navigation record behind the request, when there is one.
  const gw::CAusgabePageHelper* place = nullptr;
};
// The document's and the work bench's commands in the frame's table: open, save, save as, 32844, the
// recovery tab (1436) and the element copy and paste (the frame runs every command guarded).
void RegisterDocumentCommands(CMainFrame& frame);
// The internal commands 1730, 1734-1736 and 1740; true when the command is one of them (answer set).
bool HandleWorkBenchCommand(UINT id, int code, void* extra, BOOL& answer);

// Program errors: the exception code a C++ exception escaping a guarded handler reports.
inline constexpr uint32_t kProgramErrorCode = 0xE06D7363;
inline constexpr UINT kMsgProgramError = 0x59A;
inline constexpr UINT kMsgAutoSaveDue = 0x5A6;
inline constexpr UINT kCmdRecoveryTab = 1436;
// Stores the open project as the crash copy "ExceptionBackup.pro" in the recovery folder, which the
// next start opens (Settings value "ExceptionBackup"). False when it could not be written.
bool StoreCrashCopy();
// The value "lastException" records when the connection to the display ended.
inline constexpr uint32_t kDisplayLostCode = 0xE0000001;
// Runs a handler; an exception escaping it stores the open project as the crash copy ("ExceptionBackup")
// and posts the program-error message. False when it failed so.
bool RunGuarded(const std::function<void()>& handler);
// Whether the recovery-tab command is enabled and checked.
bool IsRecoveryTabCommandEnabled();
bool IsRecoveryTabChecked();

}  // namespace dirur
