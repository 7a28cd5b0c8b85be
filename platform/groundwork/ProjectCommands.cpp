#include "groundwork/ProjectCommands.h"

#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/Projekt.h"

#include <algorithm>
#include <map>
#include <optional>

namespace gw {

namespace {

struct UndoStep {
  std::function<void()> undo;
  std::function<void()> redo;
};

struct State {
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
  std::map<ui::UINT, CLibraryOperation> operations;
  std::vector<CElement*> openElements;
  bool taskRunning = false;
  CLibraryToolBar toolBar;
  std::function<bool(CElement*)> stateQuery;
  std::function<bool(uint32_t, int)> modeQuery;
  int refreshes = 0;
  CElement* lastShown = nullptr;
};

State& S() {
  static State state;
  return state;
}

CElement* FindIn(CElement& element, int id) {
  if (element.id == id) return &element;
  for (auto& child : element.children)
    if (CElement* found = FindIn(*child, id)) return found;
  return nullptr;
}

bool Contains(const CElement& element, const CElement* wanted) {
  if (&element == wanted) return true;
  return std::any_of(element.children.begin(), element.children.end(),
                     [&](const auto& child) { return Contains(*child, wanted); });
}

int MaxId(const CElement& element) {
  int id = element.id;
  for (const auto& child : element.children) id = std::max(id, MaxId(*child));
  return id;
}

std::vector<CElement*> AllRoots() {
  CProjekt& projekt = GetProjekt();
  std::vector<CElement*> roots;
  for (int kind = 0; kind < CProjekt::kRootKinds; ++kind)
    roots.push_back(&projekt.Root(static_cast<CProjekt::RootKind>(kind)));
  return roots;
}

CLibraryOperation* Operation(ui::UINT command) {
  auto it = S().operations.find(command);
  return it == S().operations.end() ? nullptr : &it->second;
}

}  // namespace

CProjectState& GetProjectState() {
  return S().project;
}

CElement* FindProjectElement(int id) {
  for (CElement* root : AllRoots())
    if (CElement* found = FindIn(*root, id)) return found;
  return nullptr;
}

bool IsProjectElement(const CElement* element) {
  if (!element) return false;
  const auto roots = AllRoots();
  return std::any_of(roots.begin(), roots.end(), [&](CElement* root) { return Contains(*root, element); });
}

std::unique_ptr<CElement> NewElement(int kind, const std::string& name) {
  int next = 0;
  for (CElement* root : AllRoots()) next = std::max(next, MaxId(*root));
  return std::make_unique<CElement>(next + 1, kind, name);
}

std::unique_ptr<CElement> NewBuilding() {
  return NewElement(2, "Gebäude");
}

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
  if (element) S().elementFlags[element->id] = flags;
}

uint32_t GetElementFlags(const CElement* element) {
  if (!element) return 0;
  auto it = S().elementFlags.find(element->id);
  return it == S().elementFlags.end() ? 0 : it->second;
}

CElement* FirstChildOfKind(CElement* parent, int kind) {
  if (!parent) return nullptr;
  for (auto& child : parent->children)
    if (child->kind == kind) return child.get();
  return nullptr;
}

void SetLinkedObject(const CElement* element, const std::string* text) {
  if (!element) return;
  if (text)
    S().linked[element->id] = *text;
  else
    S().linked.erase(element->id);
}

const std::string* GetLinkedObject(const CElement* element) {
  if (!element) return nullptr;
  auto it = S().linked.find(element->id);
  return it == S().linked.end() || !it->second ? nullptr : &*it->second;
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
  return S().views;
}

void ShowElementInView(CElement* element) {
  if (!element) return;
  if (S().views.bringForward) S().views.bringForward(element);
  if (S().views.showInTree) S().views.showInTree(element);
}

void ReportProjectChange() {
  ++S().changeReports;
  SetProjectChanged();
}

void ReportNothingFound() {
  ++S().nothingFound;
  GetCentralObject().OutputText(2, "Es wurden keine Fehler, Warnungen oder Hinweise gefunden.");
}

int ProjectChangeReports() {
  return S().changeReports;
}
int NothingFoundReports() {
  return S().nothingFound;
}

void SetChecker(Checker checker) {
  S().checker = std::move(checker);
}

void OpenCheckRun(const std::string& text) {
  GetCentralObject().BeginCheck(text);
}

void RunCheck(CheckKind kind) {
  if (S().checker) S().checker(kind, S().extended);
}

void SetExtendedMode(bool on) {
  S().extended = on;
}
bool GetExtendedMode() {
  return S().extended;
}

CCheckCounts ReadCheckCounts() {
  CCheckCounts counts;
  CGroundwork& central = GetCentralObject();
  central.OutputCommand(11, reinterpret_cast<ui::LPARAM>(&counts.errors));
  central.OutputCommand(12, reinterpret_cast<ui::LPARAM>(&counts.warnings));
  central.OutputCommand(13, reinterpret_cast<ui::LPARAM>(&counts.hints));
  return counts;
}

void CloseCheckRun() {
  GetCentralObject().EndCheck({});
}

void SetBatchRunner(BatchRunner runner) {
  S().batch = std::move(runner);
}

void RunBatch(const std::vector<CElement*>& elements, const std::string& caption) {
  if (S().batch) S().batch(elements, caption);
}

void RecordUndoStep(std::function<void()> undo, std::function<void()> redo) {
  S().undo.push_back({std::move(undo), std::move(redo)});
  S().redo.clear();
}

bool CanUndo() {
  return !S().undo.empty();
}
bool CanRedo() {
  return !S().redo.empty();
}
bool IsUndoAvailable() {
  return S().undoAvailable;
}
void SetUndoAvailable(bool available) {
  S().undoAvailable = available;
}

void Undo() {
  if (S().undo.empty() || !S().undoAvailable) return;
  UndoStep step = std::move(S().undo.back());
  S().undo.pop_back();
  if (step.undo) step.undo();
  S().redo.push_back(std::move(step));
}

void Redo() {
  if (S().redo.empty() || !S().undoAvailable) return;
  UndoStep step = std::move(S().redo.back());
  S().redo.pop_back();
  if (step.redo) step.redo();
  S().undo.push_back(std::move(step));
}

void SetLibraryOperation(ui::UINT command, CLibraryOperation operation) {
  S().operations[command] = std::move(operation);
}

std::vector<CElement*>& OpenElements() {
  return S().openElements;
}
bool IsLibraryTaskRunning() {
  return S().taskRunning;
}
void SetLibraryTaskRunning(bool running) {
  S().taskRunning = running;
}

bool CanRunOpenElementOperation() {
  CLibraryOperation* op = Operation(kCmdOpenElementOperation);
  if (!op || !op->canDo) return false;
  return std::any_of(S().openElements.begin(), S().openElements.end(),
                     [&](CElement* element) { return op->canDo(element); });
}

void RunOpenElementOperation() {
  CLibraryOperation* op = Operation(kCmdOpenElementOperation);
  if (!op || !op->run) return;
  for (CElement* element : S().openElements)
    if (!op->canDo || op->canDo(element)) op->run(element);
}

void RunLibraryTask() {
  CLibraryOperation* op = Operation(kCmdLibraryTask);
  if (!op || !op->run || S().taskRunning) return;
  S().taskRunning = true;
  op->run(nullptr);
  S().taskRunning = false;
}

void EditSelectedElement() {
  CElement* selected = S().project.selected;
  if (!selected || !S().project.cadMode) return;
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
  return S().toolBar;
}

std::function<bool(CElement*)>& ElementStateQuery() {
  return S().stateQuery;
}
std::function<bool(uint32_t, int)>& ModeQuery() {
  return S().modeQuery;
}

void ElementShown(int kind, CElement* element, int value) {
  (void)kind;
  (void)value;
  S().lastShown = element;
}

void RefreshLibrary(int) {
  ++S().refreshes;
  RefreshProjectViews();
}

int LibraryRefreshCount() {
  return S().refreshes;
}
CElement* LastShownElement() {
  return S().lastShown;
}

void ResetProjectCommands() {
  S() = State{};
}

}  // namespace gw
