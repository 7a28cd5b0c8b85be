/*
 * Carries the commands that act on the open project: finding and creating elements, checks, undo
 * and redo, and the operations a library installs. Callbacks are set from outside and called here;
 * a command whose callback is missing does nothing. Element lookups search the project's roots in
 * turn, and facts about an element such as flags and linked texts are kept by its id. The whole
 * state sits in one object, so that a reset is a single assignment.
 */
#include "groundwork/ProjectCommands.h"

#include "groundwork/ProElements.h"

#include "groundwork/CadInterplay.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <map>
#include <optional>

namespace gw {

namespace {

// Both directions of one change; either may be empty and is then skipped, while the step still
// moves between the lists.
struct UndoStep {
  std::function<void()> undo;
  std::function<void()> redo;
};

struct CommandsState {
  CProjectState project;
  std::map<int, uint32_t> elementFlags;
  std::map<int, std::optional<std::string>> linked;
  CViewRequests views;
  int changeReports = 0;
  int nothingFound = 0;
  Checker checker;
  bool extended = false;
  BatchRunner batch;
  std::vector<UndoStep> undo;
  std::vector<UndoStep> redo;
  bool undoAvailable = true;
  // The element operation has a default that shows the element in the views; the other commands
  // have no entry until SetLibraryOperation installs one.
  std::map<ui::UINT, CLibraryOperation> operations = {
      {kCmdElementOperation, {[](CElement* element) { ShowElementInView(element); }, {}}}};
  std::vector<CElement*> openElements;
  bool taskRunning = false;
  CLibraryToolBar toolBar;
  std::function<bool(CElement*)> stateQuery;
  std::function<bool(uint32_t, int)> modeQuery;
  int refreshes = 0;
  CElement* lastShown = nullptr;
};

CommandsState& CommandState() {
  static CommandsState state;
  return state;
}

// Compares addresses and never reads through wanted, so it can be asked about a pointer whose
// element may be gone.
bool Contains(const CElement& element, const CElement* wanted) {
  if (&element == wanted) return true;
  return std::any_of(element.children.begin(), element.children.end(),
                     [&](const auto& child) { return Contains(*child, wanted); });
}

std::vector<CElement*> AllRoots() {
  CProjekt& projekt = GetProjekt();
  std::vector<CElement*> roots;
  for (int kind = 0; kind < CProjekt::kRootKinds; ++kind)
    roots.push_back(&projekt.Root(static_cast<CProjekt::RootKind>(kind)));
  return roots;
}

// Null when nothing is installed for the command. The callers also test run, because an installed
// operation may have it empty.
CLibraryOperation* Operation(ui::UINT command) {
  auto it = CommandState().operations.find(command);
  return it == CommandState().operations.end() ? nullptr : &it->second;
}

}  // namespace

CProjectState& GetProjectState() {
  return CommandState().project;
}

// Ids are looked up across the roots in the order of RootKind, and the first hit wins.
CElement* FindProjectElement(int id) {
  for (CElement* root : AllRoots())
    if (CElement* found = CProject::FindIn(*root, id)) return found;
  return nullptr;
}

bool IsProjectElement(const CElement* element) {
  if (!element) return false;
  const auto roots = AllRoots();
  return std::any_of(roots.begin(), roots.end(), [&](CElement* root) { return Contains(*root, element); });
}

bool CProjectState::StructureEditing() const {
  return (GetProjekt().moduleFlags & kStructureEditing) != 0;
}

// The new element has its id and extensions but is not in the project yet; the caller owns it
// until it is inserted.
std::unique_ptr<CElement> NewElement(int kind, const std::string& name) {
  const int id = ProjectFreeIds().Take();
  // Id 0 means that none is free. The user is told here, so callers only have to stop on null.
  if (id == 0) {
    os::AfxMessageBox("Das Projekt hat keine freie Elementnummer mehr. Das Element wurde nicht angelegt.",
                      os::MB_OK | os::MB_ICONEXCLAMATION);
    return nullptr;
  }
  auto element = std::make_unique<CElement>(id, kind, name);
  AttachExtensions(*element, false);
  return element;
}

std::unique_ptr<CElement> NewBuilding() {
  return NewElement(2, "Gebäude");
}

// Appends without checking the id or marking the project as changed; InsertChildAt does both. A
// missing child gives the parent back.
CElement* InsertChild(CElement* parent, std::unique_ptr<CElement> child, int, int) {
  if (!parent) return nullptr;
  if (!child) return parent;
  child->parent = parent;
  parent->children.push_back(std::move(child));
  return parent->children.back().get();
}

void RegisterElement(CElement* element) {
  if (element) SetProjectChanged();
}

void SetElementFlags(const CElement* element, uint32_t flags) {
  if (element) CommandState().elementFlags[element->id] = flags;
}

uint32_t GetElementFlags(const CElement* element) {
  if (!element) return 0;
  auto it = CommandState().elementFlags.find(element->id);
  return it == CommandState().elementFlags.end() ? 0 : it->second;
}

CElement* FirstChildOfKind(CElement* parent, int kind) {
  if (!parent) return nullptr;
  for (auto& child : parent->children)
    if (child->kind == kind) return child.get();
  return nullptr;
}

// A null text removes the entry, whereas an empty text is kept as a linked text.
void SetLinkedObject(const CElement* element, const std::string* text) {
  if (!element) return;
  if (text)
    CommandState().linked[element->id] = *text;
  else
    CommandState().linked.erase(element->id);
}

const std::string* GetLinkedObject(const CElement* element) {
  if (!element) return nullptr;
  auto it = CommandState().linked.find(element->id);
  // The pointer leads into the stored entry and holds only until that entry is set again or
  // removed.
  return it == CommandState().linked.end() || !it->second ? nullptr : &*it->second;
}

std::string GetTypeName(int kind) {
  switch (kind) {
    case 0:
      return "Projekt";
    case 2:
      return "Gebäude";
    case 3:
      return "Geschoss";
    case 4:
      return "Raum";
    case 6:
      return "Heizfläche";
    default:
      return "Element";
  }
}

CViewRequests& GetViewRequests() {
  return CommandState().views;
}

void ShowElementInView(CElement* element) {
  if (!element) return;
  if (CommandState().views.bringForward) CommandState().views.bringForward(element);
  if (CommandState().views.showInTree) CommandState().views.showInTree(element);
}

void ReportProjectChange() {
  ++CommandState().changeReports;
  SetProjectChanged();
}

void ReportNothingFound() {
  ++CommandState().nothingFound;
  GetCentralObject().OutputText(2, "Es wurden keine Fehler, Warnungen oder Hinweise gefunden.");
}

int ProjectChangeReports() {
  return CommandState().changeReports;
}
int NothingFoundReports() {
  return CommandState().nothingFound;
}

void SetChecker(Checker checker) {
  CommandState().checker = std::move(checker);
}

void OpenCheckRun(const std::string& text) {
  GetCentralObject().BeginCheck(text);
}

void RunCheck(CheckKind kind) {
  // Pending changes are recalculated first, so that the checker sees current values. This happens
  // even when no checker is set.
  if (kind == CheckKind::update) UpdateProject();
  if (CommandState().checker) CommandState().checker(kind, CommandState().extended);
}

void SetExtendedMode(bool on) {
  CommandState().extended = on;
}
bool GetExtendedMode() {
  return CommandState().extended;
}

CCheckCounts ReadCheckCounts() {
  CCheckCounts counts;
  CGroundwork& central = GetCentralObject();
  // The receiver writes each count through the pointer while the message is handled. Without a
  // receiver window nothing is written and the counts keep their initial values.
  central.OutputCommand(11, reinterpret_cast<ui::LPARAM>(&counts.errors));
  central.OutputCommand(12, reinterpret_cast<ui::LPARAM>(&counts.warnings));
  central.OutputCommand(13, reinterpret_cast<ui::LPARAM>(&counts.hints));
  return counts;
}

void CloseCheckRun() {
  // The empty text ends the run without a closing line, as EndCheck then sends 0.
  GetCentralObject().EndCheck({});
}

void SetBatchRunner(BatchRunner runner) {
  CommandState().batch = std::move(runner);
}

bool HasBatchRunner() {
  return static_cast<bool>(CommandState().batch);
}

void RunBatch(const std::vector<CElement*>& elements, const std::string& caption) {
  if (CommandState().batch) CommandState().batch(elements, caption);
}

void RecordUndoStep(std::function<void()> undo, std::function<void()> redo) {
  CommandState().undo.push_back({std::move(undo), std::move(redo)});
  // A new change makes the undone steps unusable, since they build on a state that no longer comes
  // back.
  CommandState().redo.clear();
}

bool CanUndo() {
  return !CommandState().undo.empty();
}
bool CanRedo() {
  return !CommandState().redo.empty();
}
bool IsUndoAvailable() {
  return CommandState().undoAvailable;
}
void SetUndoAvailable(bool available) {
  CommandState().undoAvailable = available;
}

// Takes the newest step, runs it and then files it for Redo. After steps A and B, one call runs
// B's undo and leaves A to undo and B to redo. While undo is switched off, both lists stay as they
// are.
void Undo() {
  if (CommandState().undo.empty() || !CommandState().undoAvailable) return;
  // Moved out of the list before it runs, so a change to the list from inside the step cannot
  // touch it.
  UndoStep step = std::move(CommandState().undo.back());
  CommandState().undo.pop_back();
  if (step.undo) step.undo();
  CommandState().redo.push_back(std::move(step));
}

// Mirror of Undo. The step goes back directly and not through RecordUndoStep, which would clear
// the remaining redo steps.
void Redo() {
  if (CommandState().redo.empty() || !CommandState().undoAvailable) return;
  UndoStep step = std::move(CommandState().redo.back());
  CommandState().redo.pop_back();
  if (step.redo) step.redo();
  CommandState().undo.push_back(std::move(step));
}

void SetLibraryOperation(ui::UINT command, CLibraryOperation operation) {
  CommandState().operations[command] = std::move(operation);
}

std::vector<CElement*>& OpenElements() {
  return CommandState().openElements;
}
bool IsLibraryTaskRunning() {
  return CommandState().taskRunning;
}
void SetLibraryTaskRunning(bool running) {
  CommandState().taskRunning = running;
}

bool CanRunOpenElementOperation() {
  CLibraryOperation* op = Operation(kCmdOpenElementOperation);
  if (!op || !op->canDo) return false;
  // One suitable open element is enough to enable the command; with no open elements it is
  // disabled.
  return std::any_of(CommandState().openElements.begin(), CommandState().openElements.end(),
                     [&](CElement* element) { return op->canDo(element); });
}

void RunOpenElementOperation() {
  CLibraryOperation* op = Operation(kCmdOpenElementOperation);
  if (!op || !op->run) return;
  // Elements that canDo turns down are passed over and the others are still handled; without canDo
  // the operation runs for each element.
  for (CElement* element : CommandState().openElements)
    if (!op->canDo || op->canDo(element)) op->run(element);
}

void RunLibraryTask() {
  CLibraryOperation* op = Operation(kCmdLibraryTask);
  // The running flag keeps the task from starting a second time from within itself, for example
  // through a command handled while it runs.
  if (!op || !op->run || CommandState().taskRunning) return;
  CommandState().taskRunning = true;
  op->run(nullptr);
  CommandState().taskRunning = false;
}

void EditSelectedElement() {
  CElement* selected = GetSelectedElement();
  // Editing needs a selected element and CAD mode, and it covers only the kinds 2, 3 and 4, which
  // GetTypeName calls Gebäude, Geschoss and Raum.
  if (!selected || !GetCadMode()) return;
  if (selected->kind != 2 && selected->kind != 3 && selected->kind != 4) return;
  CLibraryOperation* op = Operation(kCmdEditSelected);
  if (op && op->run) op->run(selected);
}

void RunElementOperation(CElement* element) {
  CLibraryOperation* op = Operation(kCmdElementOperation);
  if (element && op && op->run) op->run(element);
}

void RunProjectOperation() {
  CLibraryOperation* op = Operation(kCmdProjectOperation);
  if (op && op->run) op->run(nullptr);
}

CLibraryToolBar& GetLibraryToolBar() {
  return CommandState().toolBar;
}

// Returned by reference, so the same call serves to install the query and to use it; it may be
// empty and must be tested first.
std::function<bool(CElement*)>& ElementStateQuery() {
  return CommandState().stateQuery;
}
std::function<bool(uint32_t, int)>& ModeQuery() {
  return CommandState().modeQuery;
}

void ElementShown(int kind, CElement* element, int value) {
  (void)kind;
  (void)value;
  CommandState().lastShown = element;
}

void RefreshLibrary(int) {
  ++CommandState().refreshes;
  RefreshProjectViews();
}

int LibraryRefreshCount() {
  return CommandState().refreshes;
}
CElement* LastShownElement() {
  return CommandState().lastShown;
}

void ResetProjectCommands() {
  // Besides clearing callbacks, undo steps and counters, this brings back the default element
  // operation.
  CommandState() = CommandsState{};
}

}  // namespace gw
