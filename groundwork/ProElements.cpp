/*
 * Works on the element tree of the project: it attaches module extensions, copies, inserts,
 * removes and searches elements, and keeps what modules register. Extension data read before its
 * module is present waits in storedElex until AttachExtensions creates the matching extension,
 * which then reads it. Changes are collected as element ids by MarkModified and worked off by
 * UpdateProject. Registrations, services and pending marks live in one state object, which
 * ResetModuleRegistrations empties.
 */
#include "groundwork/ProElements.h"

#include "groundwork/Application.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace gw {

CProElex::~CProElex() = default;
CReportThemeEntry::~CReportThemeEntry() = default;

namespace {

// Binds an extension to an element kind: an element of that kind gets one extension from the
// factory, stored under the key.
struct ElexClass {
  int kind;
  std::string key;
  int module;
  ElexFactory factory;
};

struct ElementServices {
  std::vector<ElexClass> classes;
  CModuleRegistrations registrations;
  std::map<std::string, ServiceFn> services;
  std::vector<std::string> createDefHk;
  bool loadingOrClosing = false;
  // A first value of 0 means the numbers have not been set yet.
  unsigned projectInfo[3] = {0, 0, 0};
  std::string printLayout;
  // Elements marked modified since the last project update, by id (an element may be gone by then).
  std::vector<int> modified;
};

ElementServices& ElementState() {
  static ElementServices services;
  return services;
}

int FreshElementId() {
  return ProjectFreeIds().Take();
}

// Makes the extension part of the element and hands it the data stored under its key, if there is
// some.
void AdoptElex(CElement& element, std::unique_ptr<CProElex> elex) {
  // Set before ReadData, so that the extension can already reach its element while reading.
  elex->element = &element;
  const std::string key = elex->key;
  auto stored = element.storedElex.find(key);
  if (stored != element.storedElex.end()) {
    // The node leaves storedElex for good: from here on the extension holds the data, and a copy
    // gets it back through WriteData.
    ProNodePtr node = std::move(stored->second);
    element.storedElex.erase(stored);
    elex->ReadData(std::move(node));
  }
  element.elex[key] = std::move(elex);
}

// The ':'-separated integer fields of a text.
std::vector<std::string> ColonFields(const std::string& text) {
  // Empty fields in the middle are kept, but a colon at the end adds none: "12::5" gives three
  // fields, "12:5:" gives two.
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, ':')) fields.push_back(field);
  return fields;
}

// Answers the built-in request: the first attribute starts with a room id and a riser id. "12:34"
// puts a heating surface into room 12 with a link to riser 34, and the answer carries the new
// surface's id.
ProNodePtr CreateDefaultHeatingSurface(const CProNodeBase& request) {
  const CProAttBase* leaf = request.GetAttAt(0);
  if (!leaf) return nullptr;
  // Noted before the checks, so that CreateDefHkRequests also lists requests that fail.
  ElementState().createDefHk.push_back(leaf->value);
  const std::vector<std::string> fields = ColonFields(leaf->value);
  if (fields.size() < 2) return nullptr;
  CElement* room = FindProjectElement(std::atoi(fields[0].c_str()));
  CElement* riser = FindProjectElement(std::atoi(fields[1].c_str()));
  // Both ends are checked before the first insert, so a bad request leaves the tree as it was.
  if (!room || room->kind != kProRaum || !riser) return nullptr;
  CElement* surface = InsertChildAt(*room, NewElement(kProHeizflaeche, "Heizkörper"));
  CElement* link = InsertChildAt(*surface, NewElement(kProStrangAnbindung, riser->name));
  link->linkedId = riser->id;
  auto answer = std::make_unique<CProNodeBase>("Answer");
  answer->AddAtt("", std::to_string(surface->id));
  return answer;
}

}  // namespace

// Acts only on later calls of AttachExtensions; elements that already exist gain nothing until
// then.
void RegisterElexClass(int kind, const std::string& key, int module, ElexFactory factory) {
  ElementState().classes.push_back({kind, key, module, std::move(factory)});
}

// Removes the factories alone. Extensions already attached stay with their elements.
void UnregisterElexClasses(int module) {
  auto& classes = ElementState().classes;
  classes.erase(
      std::remove_if(classes.begin(), classes.end(), [&](const ElexClass& c) { return c.module == module; }),
      classes.end());
}

void AttachExtensions(CElement& element, bool deep) {
  // Without classes there is nothing to attach at any depth (a loaded project's million elements).
  if (ElementState().classes.empty()) return;
  // A key the element already has is passed over, so calling this again, for instance after
  // another module has registered, adds only what is new.
  for (const ElexClass& c : ElementState().classes)
    if (c.kind == element.kind && !element.elex.count(c.key) && c.factory)
      if (std::unique_ptr<CProElex> elex = c.factory()) AdoptElex(element, std::move(elex));
  if (deep)
    for (auto& child : element.children) AttachExtensions(*child, true);
}

CProElex* GetElex(const CElement& element, const std::string& key) {
  auto it = element.elex.find(key);
  return it == element.elex.end() ? nullptr : it->second.get();
}

// If a module has several extensions on the element, the first in the order of the element's elex
// map is returned.
CProElex* GetElexOfModule(const CElement& element, int module) {
  for (const auto& [key, elex] : element.elex)
    if (elex->moduleNumber == module) return elex.get();
  return nullptr;
}

// A missing attribute reads as 0 and so cannot be told from one set to 0.
int GetAttribute(const CElement& element, uint32_t key) {
  auto it = element.attributes.find(key);
  return it == element.attributes.end() ? 0 : it->second;
}

void SetAttribute(CElement& element, uint32_t key, int value) {
  element.attributes[key] = value;
}

// The index counts children of the given kind only and goes down at each match: with index 1 the
// first match lowers it to 0 and the second is returned.
CElement* GetChildOfKind(const CElement& parent, int kind, int index) {
  if (index < 0) return nullptr;
  for (const auto& child : parent.children)
    if (child->kind == kind && index-- == 0) return child.get();
  return nullptr;
}

CElement* FirstChildOfKind(const CElement& parent, int kind) {
  return GetChildOfKind(parent, kind, 0);
}

int CountChildrenOfKind(const CElement& parent, int kind) {
  return static_cast<int>(std::count_if(parent.children.begin(), parent.children.end(),
                                        [kind](const auto& child) { return child->kind == kind; }));
}

namespace {
// Depth first below element; passed tells whether `after` has been met.
CElement* NextBelow(const CElement& element, int kind, const CElement* after, bool& passed) {
  for (const auto& child : element.children) {
    // Tested before the element is compared with `after`, so that `after` itself is not returned
    // but its own descendants can be.
    if (passed && child->kind == kind) return child.get();
    if (child.get() == after) passed = true;
    if (CElement* found = NextBelow(*child, kind, after, passed)) return found;
  }
  return nullptr;
}
}  // namespace

// Walks the elements of a kind one by one: start with null and pass the last result each time. The
// search begins at top on every call, and an `after` that is not below top gives null.
CElement* NextOfKind(const CElement& top, int kind, const CElement* after) {
  bool passed = after == nullptr;
  return NextBelow(top, kind, after, passed);
}

// Counts the siblings of the same kind that come first. Among kinds 3, 4, 3 the last child has
// index 1; without a parent the result is -1.
int IndexAmongKind(const CElement& element) {
  if (!element.parent) return -1;
  int index = 0;
  for (const auto& child : element.parent->children) {
    if (child->id == element.id) return index;
    if (child->kind == element.kind) ++index;
  }
  return -1;
}

// Takes over the child and returns it at its new place; a negative position or one past the end
// appends. If no id is free, the child is destroyed and null comes back.
CElement* InsertChildAt(CElement& parent, std::unique_ptr<CElement> child, int position) {
  if (!child) return nullptr;
  // Ids stay unique: an id the project already has is replaced.
  if (FindProjectElement(child->id) && (child->id = FreshElementId()) == 0) return nullptr;
  // Only the child's own id was checked above. Descendants keep theirs, so a subtree must come
  // with fresh ids, as CopyElement gives them.
  child->parent = &parent;
  auto& children = parent.children;
  auto at = position < 0 || position >= static_cast<int>(children.size()) ? children.end()
                                                                          : children.begin() + position;
  // The pointer stays good when the list grows later, because the list moves the owners and not
  // the elements.
  CElement* added = children.insert(at, std::move(child))->get();
  SetProjectChanged();
  return added;
}

namespace {
// Copies an element and its subtree with ids drawn from one shared source. The parent of the
// topmost copy is left for the insert to set.
std::unique_ptr<CElement> CopyWithIds(const CElement& element, CFreeIds& ids) {
  auto copy = std::make_unique<CElement>(ids.Take(), element.kind, element.name);
  // Id 0 means none is left. Null then passes up through the recursion, so there is a complete
  // copy or none.
  if (copy->id == 0) return nullptr;
  copy->remark = element.remark;
  copy->number = element.number;
  copy->attributes = element.attributes;
  copy->upperLevel = element.upperLevel;
  copy->supplyTemp = element.supplyTemp;
  copy->returnTemp = element.returnTemp;
  // The link keeps its target: a copied link still refers to the same element as the original.
  copy->linkedId = element.linkedId;
  if (element.data) SetElementData(*copy, element.data.get());
  for (const auto& [module, ext] : element.Extensions()) copy->AddExtension(module) = *ext;
  // A node has a single owner, so it is duplicated by writing it to text and reading that back.
  for (const auto& [key, node] : element.storedElex) {
    std::string text;
    if (node && node->WriteToString(text, false)) copy->storedElex[key] = ProNodeFromText(text);
  }
  // Live extensions are saved as stored nodes first, and AttachExtensions below then builds new
  // ones from them. In the other order the new extensions would find no data. Where no class is
  // registered, the node stays stored.
  for (const auto& [key, elex] : element.elex)
    if (ProNodePtr node = elex->WriteData()) copy->storedElex[key] = std::move(node);
  AttachExtensions(*copy, false);
  for (const auto& child : element.children) {
    std::unique_ptr<CElement> childCopy = CopyWithIds(*child, ids);
    if (!childCopy) return nullptr;
    childCopy->parent = copy.get();
    copy->children.push_back(std::move(childCopy));
  }
  return copy;
}
}  // namespace

std::unique_ptr<CElement> CopyElement(const CElement& element) {
  // One local source serves the whole subtree, handed down by reference.
  CFreeIds ids = ProjectFreeIds();
  return CopyWithIds(element, ids);
}

// Destroys the child with its subtree, so the caller's pointer is dead after a true result. The
// child is looked up by address and must sit directly below parent.
bool RemoveChild(CElement& parent, const CElement* child) {
  auto& children = parent.children;
  auto it =
      std::find_if(children.begin(), children.end(), [child](const auto& c) { return c.get() == child; });
  if (!child || it == children.end()) return false;
  children.erase(it);
  SetProjectChanged();
  return true;
}

void MarkModified(CElement& element) {
  std::vector<int>& modified = ElementState().modified;
  // An element is listed once, however often it changes before the next update.
  if (std::find(modified.begin(), modified.end(), element.id) == modified.end())
    modified.push_back(element.id);
  SetProjectChanged();
}

// Gives the caller a copy of its own; a change to it reaches the element only through
// SetElementData.
ProNodePtr GetElementData(const CElement& element) {
  std::string text;
  if (!element.data || !element.data->WriteToString(text, false)) return nullptr;
  return ProNodeFromText(text);
}

void SetElementData(CElement& element, const CProNodeBase* node) {
  std::string text;
  // The text is written before the old data is dropped, so node may even be the element's own
  // data. Null or an unwritable node clears the data.
  if (!node || !node->WriteToString(text, false)) {
    element.data.reset();
    return;
  }
  element.data = ProNodeFromText(text);
}

CElement& ProjectElement() {
  return GetProjekt().Root(CProjekt::kBuilding);
}

CElement* RootElement() {
  return FirstChildOfKind(ProjectElement(), kProGebaeude);
}

// The three net types 0 to 2 share one root, and only the kind from RiserKindOf tells their risers
// apart.
CElement* GetRiserList(int netType) {
  return netType >= 0 && netType <= 2 ? &GetProjekt().Root(CProjekt::kRiser) : nullptr;
}

int RiserKindOf(int netType) {
  static constexpr int kKinds[] = {kProStrangTw, kProStrang, kProStrangGas};
  return netType >= 0 && netType <= 2 ? kKinds[netType] : -1;
}

bool IsProjectLoadingOrClosing() {
  return ElementState().loadingOrClosing;
}

void SetProjectLoadingOrClosing(bool on) {
  ElementState().loadingOrClosing = on;
  // Marks belong to the project that was open.
  if (on) ElementState().modified.clear();
}

int UpdateProject() {
  // Each modified element's extensions recalculate it (event 2); an extension may mark others.
  std::vector<int> modified;
  // Swapped out before the loop: marks that extensions set while recalculating go into the now
  // empty list and wait for the next call, so the loop ends even if two elements keep marking each
  // other.
  modified.swap(ElementState().modified);
  for (int id : modified) {
    CElement* element = FindProjectElement(id);
    if (!element) continue;
    // An extension that adds one to the element must not move the list under the loop.
    std::vector<CProElex*> extensions;
    // The pointers are gathered first for that reason; an extension added during the loop does not
    // get this event.
    for (auto& [key, elex] : element->elex)
      if (elex) extensions.push_back(elex.get());
    for (CProElex* elex : extensions) elex->OnEvent(2);
  }
  RefreshProjectViews();
  return 1;
}

int SelectProjectElementInTree() {
  RefreshProjectViews();
  return 1;
}

// Fails like Navigate does: without a navigator, with an unregistered module or with an unknown
// element id other than 0.
bool PostShowElement(int module, int elementId) {
  CAusgabePageHelper where;
  where.moduleId = module;
  where.elementId = elementId;
  return GetCentralObject().Navigate(where);
}

const unsigned* ProjectInfoValues() {
  // Points into the state that SetProjectInfoValues fills, so the numbers registered below are
  // visible through the same pointer.
  const unsigned* values = ElementState().projectInfo;
  if (values[0] == 0)
    SetProjectInfoValues(ui::RegisterWindowMessage("MvkProjectElementQuery"),
                         ui::RegisterWindowMessage("MvkProjectElementDragOver"),
                         ui::RegisterWindowMessage("MvkProjectElementDrop"));
  return values;
}

void SetProjectInfoValues(unsigned a, unsigned b, unsigned c) {
  unsigned* values = ElementState().projectInfo;
  values[0] = a, values[1] = b, values[2] = c;
}

CModuleRegistrations& Registrations() {
  return ElementState().registrations;
}

void RegisterModuleTitle(int module, const std::string& title) {
  Registrations().titles.emplace_back(module, title);
}

void RegisterViewPage(const CViewPageRecord& record, int flag) {
  (void)flag;
  Registrations().viewPages.push_back(record);
}

void RegisterMainKind(int module, int kind, CElement* root) {
  (void)root;
  Registrations().mainKinds.emplace_back(module, kind);
}

void SetCommandImage(const CModuleCommand& command) {
  std::vector<CModuleCommand>& commands = Registrations().commands;
  // A command is identified by module and command number together; an entry with the same pair is
  // replaced in place.
  auto same = [&](const CModuleCommand& c) {
    return c.module == command.module && c.command == command.command;
  };
  if (auto it = std::find_if(commands.begin(), commands.end(), same); it != commands.end())
    *it = command;
  else
    commands.push_back(command);
}

void UnregisterCommandImages(int module) {
  std::erase_if(Registrations().commands, [&](const CModuleCommand& c) { return c.module == module; });
}

void RegisterReportRoot(CReportThemeEntry* root) {
  // The list holds the bare pointer, so the owner must unregister the root before destroying it.
  if (root) Registrations().reportRoots.push_back(root);
}

void RegisterInsertableKind(const CInsertableKind& record) {
  Registrations().insertableKinds.push_back(record);
}

std::vector<CInsertableKind> InsertableKindsBelow(int parentKind) {
  std::vector<CInsertableKind> kinds;
  for (const CInsertableKind& k : Registrations().insertableKinds)
    if (k.parentKind == parentKind) kinds.push_back(k);
  return kinds;
}

void UnregisterReportRoot(CReportThemeEntry* root) {
  auto& roots = Registrations().reportRoots;
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}

void RegisterService(const std::string& name, ServiceFn fn) {
  ElementState().services[name] = std::move(fn);
}

ProNodePtr CallService(const std::string& name, const CProNodeBase& request) {
  auto it = ElementState().services.find(name);
  // A registered service goes before the built-in one of the same name. Registered with an empty
  // function it gives null and so switches the built-in one off.
  if (it != ElementState().services.end()) return it->second ? it->second(request) : nullptr;
  if (name == "CreateDefHk") return CreateDefaultHeatingSurface(request);
  return nullptr;
}

std::vector<std::string>& CreateDefHkRequests() {
  return ElementState().createDefHk;
}

std::string GetPrintLayoutSetting() {
  return ElementState().printLayout;
}

void SetPrintLayoutSetting(const std::string& setting) {
  ElementState().printLayout = setting;
}

std::string ProfileNameOfModule(const std::string& key) {
  (void)key;
  return GetProfileName();
}

void ResetModuleRegistrations() {
  // Each field is cleared by hand, so a field added to ElementServices needs its line here too.
  // Extensions already attached to elements are not touched.
  ElementServices& services = ElementState();
  services.classes.clear();
  services.registrations = {};
  services.services.clear();
  services.createDefHk.clear();
  services.loadingOrClosing = false;
  std::fill(std::begin(services.projectInfo), std::end(services.projectInfo), 0u);
  services.printLayout.clear();
  services.modified.clear();
}

}  // namespace gw
