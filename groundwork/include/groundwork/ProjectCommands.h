#pragma once

#include "groundwork/ProjectFile.h"  // ClearCheckLog, the view-parameter table

#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "groundwork/ToolBar.h"
#include "ui/Defs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the desktop's main frame asks of the project library beyond the project tree: the project's
// flags and view settings, structure elements, check runs, the batch over heating surfaces, undo,
// view requests, the library's own commands and its tool bar.
namespace gw {

// The project's flag word and settings.
inline constexpr uint32_t kStructureEditing = 4;
inline constexpr uint32_t kElementNew = 0x10;

struct GW_API CProjectViewSettings {
  int viewMode = 0;  // 0 to 3
  uint8_t viewDetail = 0;
  uint8_t libraryHandler = 0;  // tool-bar requests go to the library
};

// The library's project state beside the project object. The structure-editing flag is the
// project's module flag word (CProjekt::moduleFlags), the CAD mode, the open project and the
// selection are the interplay's (CadInterplay.h).
struct GW_API CProjectState {
  bool buildingSections = false;
  int secondStructure = 0;
  int sectionCount = 0;
  bool viewDetailInLibrary = false;   // what the library was last told of the view-detail flag
  bool offersColorProperties = true;  // the library offers the colour-property dialog
  CProjectViewSettings settings;
  int updateNesting = 0;
  bool StructureEditing() const;
};
GW_API CProjectState& GetProjectState();

// Any element of the project (building tree or another root) by id; null when there is none.
GW_API CElement* FindProjectElement(int id);
// Whether the element is still in the project.
GW_API bool IsProjectElement(const CElement* element);

// Elements. A new element gets an id no element of the project has.
GW_API std::unique_ptr<CElement> NewElement(int kind, const std::string& name);
GW_API std::unique_ptr<CElement> NewBuilding();
// Child insertion: with a child it is appended below the parent and returned; without one the
// parent is only asked to show itself (the arguments are the caller's position hints).
GW_API CElement* InsertChild(CElement* parent, std::unique_ptr<CElement> child, int a, int b);
GW_API void RegisterElement(CElement* element);
GW_API void SetElementFlags(const CElement* element, uint32_t flags);
GW_API uint32_t GetElementFlags(const CElement* element);
// The first child of a kind, or null.
GW_API CElement* FirstChildOfKind(CElement* parent, int kind);
// The object linked to an element (heating surfaces): null when none is linked.
GW_API void SetLinkedObject(const CElement* element, const std::string* text);
GW_API const std::string* GetLinkedObject(const CElement* element);
// The library's name of an element type.
GW_API std::string GetTypeName(int kind);

// View requests: the element comes forward and is shown in its tree. The program installs what
// runs; the library counts them.
struct GW_API CViewRequests {
  std::function<void(CElement*)> bringForward;
  std::function<void(CElement*)> showInTree;
};
GW_API CViewRequests& GetViewRequests();
GW_API void ShowElementInView(CElement* element);

// Notes to the user through the check log.
GW_API void ReportProjectChange();
GW_API void ReportNothingFound();
GW_API int ProjectChangeReports();
GW_API int NothingFoundReports();

// Check runs: opened in the check log, the check run, its counts read, closed. A checker adds its
// messages through the central object's output entries.
enum class CheckKind { update, check };
using Checker = std::function<void(CheckKind kind, bool extended)>;
GW_API void SetChecker(Checker checker);
GW_API void OpenCheckRun(const std::string& text);
GW_API void RunCheck(CheckKind kind);
GW_API void SetExtendedMode(bool on);
GW_API bool GetExtendedMode();
struct GW_API CCheckCounts {
  int32_t errors = 0;
  int32_t warnings = 0;
  int32_t hints = 0;
};
GW_API CCheckCounts ReadCheckCounts();
GW_API void CloseCheckRun();

// The batch over heating surfaces.
using BatchRunner = std::function<void(const std::vector<CElement*>& elements, const std::string& caption)>;
GW_API void SetBatchRunner(BatchRunner runner);
// Whether a module has installed the batch operation.
GW_API bool HasBatchRunner();
GW_API void RunBatch(const std::vector<CElement*>& elements, const std::string& caption);

// Undo and redo: each recorded step knows how to go back and forth.
GW_API void RecordUndoStep(std::function<void()> undo, std::function<void()> redo);
GW_API bool CanUndo();
GW_API bool CanRedo();
GW_API bool IsUndoAvailable();
GW_API void SetUndoAvailable(bool available);
GW_API void Undo();
GW_API void Redo();

// The library's own operations behind the commands 12134, 12223, 30203, 30209 and 32812: each an
// entry point with its enable query. The element operation (30209) is the library's: the element
// comes forward in its tree and its view. The program installs the project operation (32812); a
// module may install the others. Without an operation a command does nothing.
inline constexpr ui::UINT kCmdOpenElementOperation = 12134;
inline constexpr ui::UINT kCmdLibraryTask = 12223;
inline constexpr ui::UINT kCmdEditSelected = 30203;
inline constexpr ui::UINT kCmdElementOperation = 30209;
inline constexpr ui::UINT kCmdProjectOperation = 32812;
struct GW_API CLibraryOperation {
  std::function<void(CElement* element)> run;
  // Per element of the open-element list (12134): whether it can do the operation.
  std::function<bool(CElement* element)> canDo;
};
GW_API void SetLibraryOperation(ui::UINT command, CLibraryOperation operation);
GW_API std::vector<CElement*>& OpenElements();
GW_API bool IsLibraryTaskRunning();
GW_API void SetLibraryTaskRunning(bool running);
GW_API void RunOpenElementOperation();
GW_API bool CanRunOpenElementOperation();
GW_API void RunLibraryTask();
// The edit operation of the selected element's type (4, 3 or 2), in CAD mode only.
GW_API void EditSelectedElement();
GW_API void RunElementOperation(CElement* element);
GW_API void RunProjectOperation();

// The library's tool bar is ToolBar.h's.

// The view-parameter table is ProjectFile.h's.
// The element's state query and the library's mode query (both false unless set).
GW_API std::function<bool(CElement*)>& ElementStateQuery();
GW_API std::function<bool(uint32_t, int)>& ModeQuery();
// The library is told that an element is shown (kind, element, value).
GW_API void ElementShown(int kind, CElement* element, int value);
GW_API void RefreshLibrary(int argument);
GW_API int LibraryRefreshCount();
GW_API CElement* LastShownElement();

// Back to a fresh state (tests).
GW_API void ResetProjectCommands();

}  // namespace gw
