/*
 * Keeps the state shared between the project and the CAD side in one static object, reached only
 * through the free functions here. Handles are the exception: they hang on the project's elements,
 * so they are found by walking the tree and go away with their element. Most functions that take
 * an element first test that it belongs to the current project and otherwise do nothing or return
 * an empty result. Several takeover functions only append a line to a call log, which
 * InterplayCalls() returns, while show requests and notes are kept in lists and passed on as well.
 */
#include "groundwork/CadInterplay.h"

#include "groundwork/Groundwork.h"
#include "groundwork/ProjectCommands.h"

#include <cstdlib>

namespace gw {

namespace {

struct InterplayState {
  // Not owned. GetSelectedElement() tests the pointer again on each read instead of trusting what
  // was stored.
  CElement* selected = nullptr;
  bool projectOpen = false;
  bool projectHasView = false;
  bool cadMode = false;
  bool canTakeOver = false;
  std::string cadDrawing;
  CViewRequest takeover;
  std::vector<std::string> calls;
  ShowRequestHandler showHandler;
  std::vector<CShowRequest> shows;
  std::vector<std::string> notes;
  CLabelSettings labels;
  std::string productBrowser;
  std::string projectProgram;
};
InterplayState& Interplay() {
  static InterplayState state;
  return state;
}

CProject& Project() {
  return GetCentralObject().Project();
}

bool Valid(int kind, int variant) {
  return (kind == 0 || kind == 1) && (variant == 0 || variant == 1);
}

// Visits the parent before its children, in child order. The visitor cannot stop the walk, which
// is why the searches below keep a found flag and skip the remaining elements. It must not add or
// remove siblings of the element it is given, because the parent's child list is being iterated at
// that moment.
template <typename F>
void Walk(CElement& element, F&& visit) {
  visit(element);
  for (const auto& child : element.children) Walk(*child, visit);
}

// The element when it is still in the project (ids are unique there).
bool InProject(const CElement* element) {
  // Comparing addresses rejects a different element that merely carries the same id. The id is
  // read first, so the pointer must refer to a live element.
  return element && Project().Find(element->id) == element;
}

void Record(std::string call) {
  Interplay().calls.push_back(std::move(call));
}

// The handles of the element, null when it has none.
const CCadHandles* HandlesOf(const CElement* element) {
  return element->cadHandles.get();
}

// The element's handles, made when missing; the element is in the project.
CCadHandles& MakeHandles(const CElement* element) {
  CElement* own = Project().Find(element->id);
  // Made on the first write only, so elements without handles keep a null pointer and reading
  // never allocates.
  if (!own->cadHandles) own->cadHandles = std::make_unique<CCadHandles>();
  return *own->cadHandles;
}

}  // namespace

// An empty string stands for a foreign element, an invalid kind or variant, and a handle that was
// never set.
std::string GetElementHandle(const CElement* element, int kind, int variant) {
  if (!InProject(element) || !Valid(kind, variant)) return {};
  const CCadHandles* handles = HandlesOf(element);
  return handles ? handles->text[kind][variant] : std::string();
}

// An empty handle is stored like any other, which blanks this one slot and leaves the others
// alone.
void SetElementHandle(const CElement* element, int kind, int variant, const std::string& handle) {
  if (!InProject(element) || !Valid(kind, variant)) return;
  MakeHandles(element).text[kind][variant] = handle;
}

void ClearElementHandles() {
  Walk(Project().Root(), [](CElement& element) { element.cadHandles.reset(); });
}

// Appends without looking for duplicates, so adding the same handle twice stores it twice.
void AddElementObjectHandle(const CElement* element, const std::string& handle) {
  if (InProject(element) && !handle.empty()) MakeHandles(element).objects.push_back(handle);
}

// Looks at both variants of one kind, and the first match in walk order wins. The object handles
// are not searched. An empty handle is refused up front because it would match the first unset
// slot.
CElement* FindElementByHandle(const std::string& handle, int kind) {
  if (handle.empty() || (kind != 0 && kind != 1)) return nullptr;
  CElement* found = nullptr;
  Walk(Project().Root(), [&](CElement& element) {
    if (found) return;
    const CCadHandles* handles = HandlesOf(&element);
    if (handles && (handles->text[kind][0] == handle || handles->text[kind][1] == handle)) found = &element;
  });
  return found;
}

// Searches the subtree under the given element, itself included, across both kinds, both variants
// and the object handles.
CElement* SearchHandle(CElement* from, const std::string& handle) {
  if (!from || handle.empty()) return nullptr;
  CElement* found = nullptr;
  Walk(*from, [&](CElement& element) {
    if (found) return;
    const CCadHandles* handles = HandlesOf(&element);
    if (!handles) return;
    for (const auto& kind : handles->text)
      for (const std::string& text : kind)
        if (text == handle) found = &element;
    for (const std::string& text : handles->objects)
      if (text == handle) found = &element;
  });
  return found;
}

// The root is left out by address, even when its kind equals the requested type.
std::vector<CElement*> GetElementList(int type) {
  std::vector<CElement*> list;
  Walk(Project().Root(), [&](CElement& element) {
    if (element.kind == type && &element != &Project().Root()) list.push_back(&element);
  });
  return list;
}

CElement* GetSelectedElement() {
  return IsProjectElement(Interplay().selected) ? Interplay().selected : nullptr;
}

void SetSelectedElement(const CElement* element) {
  // An element that fails the test clears the selection rather than keeping the earlier one.
  Interplay().selected = IsProjectElement(element) ? const_cast<CElement*>(element) : nullptr;
}

bool IsProjectOpen(bool withView) {
  return Interplay().projectOpen && (!withView || Interplay().projectHasView);
}

void SetProjectOpen(bool open, bool withView) {
  Interplay().projectOpen = open;
  // A closed project never counts as having a view: open false with withView true stores false.
  Interplay().projectHasView = open && withView;
}

bool GetCadMode() {
  return Interplay().cadMode;
}
void SetCadMode(bool on) {
  Interplay().cadMode = on;
}
// The arguments play no part. The flag survives closing the project but has no effect until one is
// open again.
bool CanTakeDataOver(int, int) {
  return Interplay().projectOpen && Interplay().canTakeOver;
}
void SetCanTakeDataOver(bool can) {
  Interplay().canTakeOver = can;
}
std::string GetProjectCadDrawing() {
  return Interplay().cadDrawing;
}
void SetProjectCadDrawing(const std::string& drawing) {
  Interplay().cadDrawing = drawing;
}

CViewRequest& GetBuildingTakeoverRequest() {
  return Interplay().takeover;
}

int GetCadTakeoverValue() {
  return kCadTakeoverValue;
}

// Returns the kind of the element with this id, or 0 for key 0 and for an unknown id.
int GetTakeoverValueForKey(int key) {
  if (key == 0) return 0;
  const CElement* element = Project().Find(key);
  return element ? element->kind : 0;
}

void PrepareTakeover() {
  Record("PrepareTakeover");
}
void RefreshElementState() {
  Record("RefreshElementState");
}
// Values first 1, second 2 and key 7 are logged as "ShowTakeoverView 1 2 7".
void ShowTakeoverView(const CViewRequest& request) {
  Record("ShowTakeoverView " + std::to_string(request.first) + " " + std::to_string(request.second) + " " +
         std::to_string(request.elementKey));
}
void TakeBuildingOver(int argument) {
  Record("TakeBuildingOver " + std::to_string(argument));
}
void CompleteNewProject() {
  Record("CompleteNewProject");
}
// Unlike the log-only calls around it, this one also marks the project as modified.
void NotifyProjectChanged() {
  Project().SetModifiedFlag(true);
  Record("NotifyProjectChanged");
}
// A null element is logged with id 0.
void ZoomToElement(const CElement* element, const std::string& handle) {
  Record("ZoomToElement " + std::to_string(element ? element->id : 0) + " " + handle);
}
const std::vector<std::string>& InterplayCalls() {
  return Interplay().calls;
}
void ClearInterplayCalls() {
  Interplay().calls.clear();
}

void SetShowRequestHandler(ShowRequestHandler handler) {
  Interplay().showHandler = std::move(handler);
}

void RequestShow(int kind, int elementId, const CElement* element) {
  CShowRequest request{kind, elementId, element};
  // Stored before the handler runs, so a handler that reads ShowRequests() already finds its own
  // request there.
  Interplay().shows.push_back(request);
  if (Interplay().showHandler) Interplay().showHandler(request);
}

const std::vector<CShowRequest>& ShowRequests() {
  return Interplay().shows;
}

void WriteNote(const std::string& text) {
  Interplay().notes.push_back(text);
  GetCentralObject().OutputText(0, text);
}

const std::vector<std::string>& Notes() {
  return Interplay().notes;
}

// Takes one more than the highest id in the tree. Ids 3, 7 and 5 raise the candidate from 1 to 4,
// then to 8, where it stays.
CElement* NewBuildingElement() {
  int id = 1;
  Walk(Project().Root(), [&](CElement& element) {
    if (element.id >= id) id = element.id + 1;
  });
  return Project().AddElement(0, id, kTypeBuilding, "Gebäude");
}

// Looks at the root's direct children only; a building nested deeper is not found.
CElement* GetFirstBuilding() {
  for (const auto& child : Project().Root().children)
    if (child->kind == kTypeBuilding) return child.get();
  return nullptr;
}

// The caller owns the returned node. Only direct children that are storeys are listed, in project
// order, and a null building gives a null node.
ProNodePtr GetBuildingNode(const CElement* building) {
  if (!building) return nullptr;
  auto node = std::make_unique<CProNodeBase>("Gebaeude");
  node->AddAtt("Name", building->name);
  for (const auto& child : building->children) {
    if (child->kind != kTypeStorey) continue;
    CProNodeBase* storey = node->AddNode("Geschoss");
    storey->AddAtt("Name", child->name);
    storey->AddAtt("Id", std::to_string(child->id));
  }
  return node;
}

// Each attribute maps an element id (its name) to a handle (its value). The name "12" is taken;
// "12a", "0" and "-3" are skipped, as are ids the project does not know. The result counts
// accepted attributes, so an id named twice counts twice and keeps the later handle.
int TakeDrawingHandles(const CProNodeBase& map) {
  int taken = 0;
  for (const auto& child : map.Atts()) {
    if (child->value.empty() || child->name.empty()) continue;
    char* end = nullptr;
    const long id = std::strtol(child->name.c_str(), &end, 10);
    // The upper bound keeps the cast to int below from changing the value where long is wider than
    // int.
    if (*end != '\0' || id <= 0 || id > 0x7fffffff) continue;
    const CElement* element = Project().Find(static_cast<int>(id));
    if (!element) continue;
    SetElementHandle(element, kHandleFirst, 0, child->value);
    ++taken;
  }
  return taken;
}

CLabelSettings& GetLabelSettings() {
  return Interplay().labels;
}

// Values from 0 to 256 pass unchanged and all others become 256: 7 gives 7.0, while -1 and 300
// give 256.0.
double ConvertLabelColour(int colour) {
  return colour < 0 || colour > 256 ? 256.0 : static_cast<double>(colour);
}

std::string GetProductBrowserPath() {
  return Interplay().productBrowser;
}
void SetProductBrowserPath(const std::string& path) {
  Interplay().productBrowser = path;
}
std::string GetProjectProgram() {
  return Interplay().projectProgram;
}
void SetProjectProgram(const std::string& path) {
  Interplay().projectProgram = path;
}

void ResetInterplayState() {
  // The handles live on the elements, so replacing the state object alone would leave them behind.
  ClearElementHandles();
  // Also drops the show handler and the logs. The object stays at its address, so references from
  // GetLabelSettings() or GetBuildingTakeoverRequest() remain valid and now see default values.
  Interplay() = InterplayState();
}

}  // namespace gw
