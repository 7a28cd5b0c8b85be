#include "groundwork/Projekt.h"

#include "DataTree.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>

namespace gw {

CZyExtensionModule::~CZyExtensionModule() = default;

namespace {

const char* const kRootNames[CProjekt::kRootKinds] = {"Projekt", "Strangschema", "Stammdaten", "Sicherungen"};
// A project file is at most this long; anything longer is refused unread.
constexpr long kMaxProjectBytes = 256L * 1024 * 1024;

bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= low && out <= high;
}

std::string LeafText(CNode& node, const char* name, bool& ok) {
  CLeaf* leaf = node.FindLeaf(name);
  if (!leaf) {
    ok = false;
    return {};
  }
  return leaf->GetOnlyValue(':');
}

long long LeafInt(CNode& node, const char* name, long long low, long long high, bool& ok) {
  long long value = 0;
  if (!ParseInt(LeafText(node, name, ok), low, high, value)) ok = false;
  return value;
}

void StoreElement(const CElement& element, CNode& node) {
  node.AddLeaf("Id", std::to_string(element.id).c_str());
  node.AddLeaf("Typ", std::to_string(element.kind).c_str());
  node.AddLeaf("Name", element.name.c_str());
  node.AddLeaf("Bemerkung", element.remark.c_str());
  for (const auto& [module, ext] : element.Extensions()) {
    CNode* e = node.AddChild("Erweiterung");
    e->AddLeaf("Modul", std::to_string(module).c_str());
    e->AddLeaf("Aktiv", ext->active ? "1" : "0");
    e->AddLeaf("Bemerkung", ext->remark.c_str());
  }
  for (const auto& child : element.children) StoreElement(*child, *node.AddChild("Element"));
}

// Reads the node's element content into element: extensions and children. False on damage.
bool LoadChildren(CNode& node, CElement& element, std::set<int>& ids) {
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) {
    CNode& child = *node.GetChild(i);
    bool ok = true;
    if (child.GetName() == "Erweiterung") {
      int module = static_cast<int>(LeafInt(child, "Modul", INT32_MIN, INT32_MAX, ok));
      long long active = LeafInt(child, "Aktiv", 0, 1, ok);
      std::string remark = LeafText(child, "Bemerkung", ok);
      if (!ok || element.GetExtension(module)) return false;
      CElementExt& ext = element.AddExtension(module);
      ext.active = active == 1;
      ext.remark = remark;
    } else if (child.GetName() == "Element") {
      int id = static_cast<int>(LeafInt(child, "Id", 1, INT32_MAX, ok));
      int kind = static_cast<int>(LeafInt(child, "Typ", INT32_MIN, INT32_MAX, ok));
      std::string name = LeafText(child, "Name", ok);
      std::string remark = LeafText(child, "Bemerkung", ok);
      if (!ok || !ids.insert(id).second) return false;
      auto sub = std::make_unique<CElement>(id, kind, name);
      sub->remark = remark;
      sub->parent = &element;
      if (!LoadChildren(child, *sub, ids)) return false;
      element.children.push_back(std::move(sub));
    } else {
      return false;
    }
  }
  return true;
}

const char* const kAddressFieldNames[CProjectMasterData::kFields] = {
    "Name", "Land", "PLZ", "Ort", "Strasse", "Telefon", "Telefax", "EMail", "Zusatz"};

void StoreMasterData(const CProjectMasterData& data, CNode& node) {
  node.AddLeaf("Text1", data.text1.c_str());
  node.AddLeaf("Text2", data.text2.c_str());
  node.AddLeaf("Text3", data.text3.c_str());
  node.AddLeaf("Datum", data.date.c_str());
  node.AddLeaf("Projektverwaltung", data.projectManagement ? "1" : "0");
  for (const auto& block : data.address) {
    CNode* address = node.AddChild("Adresse");
    for (int field = 0; field < CProjectMasterData::kFields; ++field)
      address->AddLeaf(kAddressFieldNames[field], block[static_cast<std::size_t>(field)].c_str());
  }
}

// False when the node is not a sound master-data record (every field present, five blocks).
bool LoadMasterData(CNode& node, CProjectMasterData& data) {
  bool ok = true;
  data.text1 = LeafText(node, "Text1", ok);
  data.text2 = LeafText(node, "Text2", ok);
  data.text3 = LeafText(node, "Text3", ok);
  data.date = LeafText(node, "Datum", ok);
  data.projectManagement = LeafInt(node, "Projektverwaltung", 0, 1, ok) == 1;
  if (!ok || node.NrOfChildren() != CProjectMasterData::kBlocks) return false;
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) {
    CNode& address = *node.GetChild(i);
    if (address.GetName() != "Adresse") return false;
    for (int field = 0; field < CProjectMasterData::kFields; ++field)
      data.address[i][static_cast<std::size_t>(field)] = LeafText(address, kAddressFieldNames[field], ok);
  }
  return ok;
}

void Reparent(CElement& element) {
  for (auto& child : element.children) child->parent = &element;
}

}  // namespace

CProjekt::CProjekt() {
  for (int kind = kRiser; kind < kRootKinds; ++kind)
    ownRoots_[kind] = std::make_unique<CElement>(kRootIds[kind], kind, kRootNames[kind]);
  rootList_ = {&Root(kBuilding), &Root(kMasterTables), &Root(kRecovery)};
}

CProjekt::~CProjekt() = default;

void CProjekt::RegisterModule(CZyExtensionModule* module) {
  if (module) modules_.push_back(module);
}

bool CProjekt::RemoveModule(CZyExtensionModule* module) {
  auto it = std::find(modules_.begin(), modules_.end(), module);
  if (it == modules_.end()) return false;
  modules_.erase(it);
  return true;
}

CZyExtensionModule* CProjekt::GetNextModule(std::size_t& pos) const {
  if (pos == 0 || pos > modules_.size()) {
    pos = 0;
    return nullptr;
  }
  CZyExtensionModule* module = modules_[pos - 1];
  pos = pos < modules_.size() ? pos + 1 : 0;
  return module;
}

CElement& CProjekt::Root(RootKind kind) {
  if (kind == kBuilding || kind < 0 || kind >= kRootKinds) return GetCentralObject().Project().Root();
  return *ownRoots_[kind];
}

void CProjekt::AddRootElement(CElement* root) {
  if (root && std::find(rootList_.begin(), rootList_.end(), root) == rootList_.end())
    rootList_.push_back(root);
}

CElement* CProjekt::RootOf(const CElement* element) {
  while (element && element->parent) element = element->parent;
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (&Root(static_cast<RootKind>(kind)) == element) return &Root(static_cast<RootKind>(kind));
  return nullptr;
}

bool CProjekt::IsEmpty() const {
  auto* self = const_cast<CProjekt*>(this);
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (!self->Root(static_cast<RootKind>(kind)).children.empty()) return false;
  return true;
}

void CProjekt::Empty() {
  for (int kind = 0; kind < kRootKinds; ++kind) Root(static_cast<RootKind>(kind)).children.clear();
  moduleFlags = 0;
  GetProjectData() = CProjectMasterData{};
}

bool CProjekt::StoreToText(std::string& text) const {
  auto* self = const_cast<CProjekt*>(this);
  CNode root("Marvek-Projekt");
  root.AddLeaf("Format", "1");
  root.AddLeaf("Modulflags", std::to_string(moduleFlags).c_str());
  StoreMasterData(GetProjectData(), *root.AddChild("Projektdaten"));
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& element = self->Root(static_cast<RootKind>(kind));
    CNode* node = root.AddChild("Wurzel");
    node->AddLeaf("Art", std::to_string(kind).c_str());
    // Position in the list of roots from 1; 0: not listed.
    auto at = std::find(rootList_.begin(), rootList_.end(), &element);
    node->AddLeaf("Liste", std::to_string(at == rootList_.end() ? 0 : at - rootList_.begin() + 1).c_str());
    node->AddLeaf("Name", element.name.c_str());
    node->AddLeaf("Bemerkung", element.remark.c_str());
    for (const auto& [module, ext] : element.Extensions()) {
      CNode* e = node->AddChild("Erweiterung");
      e->AddLeaf("Modul", std::to_string(module).c_str());
      e->AddLeaf("Aktiv", ext->active ? "1" : "0");
      e->AddLeaf("Bemerkung", ext->remark.c_str());
    }
    for (const auto& child : element.children) StoreElement(*child, *node->AddChild("Element"));
  }
  return root.WriteToString(text, false, true, true, 0, ':');
}

bool CProjekt::LoadFromText(const std::string& text) {
  std::unique_ptr<CNode> tree;
  if (TreeItems::ReadFromString(text, tree, 1) != 1 || !tree || tree->GetName() != "Marvek-Projekt")
    return false;
  bool ok = true;
  if (LeafInt(*tree, "Format", 1, 1, ok) != 1 || !ok) return false;
  uint32_t flags = static_cast<uint32_t>(LeafInt(*tree, "Modulflags", 0, UINT32_MAX, ok));
  if (!ok) return false;
  // Everything is read into fresh roots first; the project changes only when all of it is sound.
  std::unique_ptr<CElement> roots[kRootKinds];
  int listed[kRootKinds] = {};
  std::set<int> ids;
  // Files from before the master data were kept in the project have none: theirs are empty.
  CProjectMasterData masterData;
  bool hasMasterData = false;
  for (unsigned i = 0; i < tree->NrOfChildren(); ++i) {
    CNode& node = *tree->GetChild(i);
    if (node.GetName() == "Projektdaten") {
      if (std::exchange(hasMasterData, true) || !LoadMasterData(node, masterData)) return false;
      continue;
    }
    if (node.GetName() != "Wurzel") return false;
    int kind = static_cast<int>(LeafInt(node, "Art", 0, kRootKinds - 1, ok));
    // A kind out of range is no index.
    if (!ok) return false;
    listed[kind] = static_cast<int>(LeafInt(node, "Liste", 0, kRootKinds, ok));
    std::string name = LeafText(node, "Name", ok);
    std::string remark = LeafText(node, "Bemerkung", ok);
    if (!ok || roots[kind]) return false;
    roots[kind] = std::make_unique<CElement>(kRootIds[kind], kind, name);
    roots[kind]->remark = remark;
    if (!LoadChildren(node, *roots[kind], ids)) return false;
  }
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (!roots[kind]) return false;
  std::vector<CElement*> list(kRootKinds, nullptr);
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (listed[kind] && std::exchange(list[listed[kind] - 1], &Root(static_cast<RootKind>(kind))))
      return false;
  std::erase(list, nullptr);
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& target = Root(static_cast<RootKind>(kind));
    target.name = roots[kind]->name;
    target.remark = roots[kind]->remark;
    target.children = std::move(roots[kind]->children);
    Reparent(target);
  }
  // Extensions of the roots: copied over the old ones.
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& target = Root(static_cast<RootKind>(kind));
    target.ClearExtensions();
    for (const auto& [module, ext] : roots[kind]->Extensions()) target.AddExtension(module) = *ext;
  }
  rootList_ = std::move(list);
  moduleFlags = flags;
  GetProjectData() = std::move(masterData);
  return true;
}

bool CProjekt::Store(std::FILE* file) const {
  std::string text;
  if (!file || !StoreToText(text)) return false;
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

bool CProjekt::Load(std::FILE* file) {
  if (!file) return false;
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, n);
    if (static_cast<long>(text.size()) > kMaxProjectBytes) return false;
  }
  if (std::ferror(file) || text.find('\0') != std::string::npos) return false;
  return LoadFromText(text);
}

CProjekt& GetProjekt() {
  static CProjekt projekt;
  return projekt;
}

}  // namespace gw

namespace gw {

bool ElementToNodeText(const CElement& element, const std::string& nodeName, std::string& text) {
  CNode root(nodeName.c_str());
  StoreElement(element, *root.AddChild("Element"));
  return root.WriteToString(text, false, true, true, 0, ':');
}

std::unique_ptr<CElement> ElementFromNodeText(const std::string& text, std::string* nodeName) {
  std::unique_ptr<CNode> tree;
  if (text.empty() || TreeItems::ReadFromString(text, tree, 1) != 1 || !tree || tree->NrOfChildren() != 1 ||
      tree->GetChild(0)->GetName() != "Element")
    return nullptr;
  // The node is read below a holder; its ids only have to be sound among themselves.
  CElement holder(0, 0, "");
  std::set<int> ids;
  if (!LoadChildren(*tree, holder, ids) || holder.children.size() != 1) return nullptr;
  std::unique_ptr<CElement> element = std::move(holder.children.front());
  element->parent = nullptr;
  // Fresh ids, so the element can join the project beside its original.
  int next = MaxElementId();
  std::vector<CElement*> stack{element.get()};
  while (!stack.empty()) {
    CElement* e = stack.back();
    stack.pop_back();
    if (next == INT32_MAX) return nullptr;
    e->id = ++next;
    for (auto& child : e->children) stack.push_back(child.get());
  }
  if (nodeName) *nodeName = tree->GetName();
  return element;
}

}  // namespace gw
