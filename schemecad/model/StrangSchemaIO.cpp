/*
 * Moves scheme records between their structs and the project node tree, with a CNode tree as the
 * step between. To write, a record goes into a scratch CNode, whose first child is converted and
 * appended to the parent. To read, the project node is converted back and SchemeNodes fills the
 * record from it. A null parent or node gives nullptr or false, and the record stays untouched.
 */
#include "StrangSchemaIO.h"

#include "DataTree.h"
#include "SchemeNodes.h"

using namespace SchemaData;
using SchemeNodes::Form;

namespace StrangSchemaIO {
namespace {

// Writes the record into a scratch node and appends its project-node form to parent.
template <class Write>
CProNodeBase* addNode(CProNodeBase* parent, Write write) {
  if (!parent) return nullptr;
  CNode scratch;
  write(scratch);
  // The scratch node is only a holder: the record is its first child, and anything else written
  // beside it would be dropped.
  return parent->AddNode(ConvertToProNode(scratch.GetChild(0)));
}

// Here the converted root is the record itself, not a child of a holder as in addNode. True means
// that there was a node to read, not that it held every field.
template <class Read>
bool readNode(const CProNodeBase* node, Read read) {
  std::unique_ptr<CNode> tree = ConvertToTreeItems(node);
  if (!tree) return false;
  read(*tree);
  return true;
}

}  // namespace

CProNodeBase* AddStoreyNode(CProNodeBase* parent, const tStorey& storey) {
  return addNode(parent, [&](CNode& n) { SchemeNodes::WriteStorey(n, storey, Form::kProject); });
}

CProNodeBase* AddStrangDataNode(CProNodeBase* parent, const tStrangData& data) {
  return addNode(parent, [&](CNode& n) { SchemeNodes::WriteStrangData(n, data, Form::kProject); });
}

CProNodeBase* AddConsumUnitNode(CProNodeBase* parent, const tConsumUnit& unit) {
  return addNode(parent, [&](CNode& n) { SchemeNodes::WriteConsumUnit(n, unit); });
}

CProNodeBase* AddSettingsNode(CProNodeBase* parent, const tSchemeSettings& settings) {
  return addNode(parent, [&](CNode& n) { SchemeNodes::WriteSettings(n, settings); });
}

bool ReadStoreyNode(const CProNodeBase* node, tStorey& storey) {
  return readNode(node, [&](const CNode& n) { SchemeNodes::ReadStorey(n, storey); });
}

bool ReadStrangDataNode(const CProNodeBase* node, tStrangData& data) {
  return readNode(node, [&](const CNode& n) { SchemeNodes::ReadStrangData(n, data); });
}

bool ReadConsumUnitNode(const CProNodeBase* node, tConsumUnit& unit) {
  return readNode(node, [&](const CNode& n) { SchemeNodes::ReadConsumUnit(n, unit); });
}

bool ReadSettingsNode(const CProNodeBase* node, tSchemeSettings& settings) {
  return readNode(node, [&](const CNode& n) { SchemeNodes::ReadSettings(n, settings); });
}

// Iterative, both ways: the depth of a tree read from a file costs no stack.
std::unique_ptr<CProNodeBase> ConvertToProNode(const CNode* node) {
  if (!node) return nullptr;
  auto root = std::make_unique<CProNodeBase>(node->GetName());
  std::vector<std::pair<const CNode*, CProNodeBase*>> open{{node, root.get()}};
  while (!open.empty()) {
    // The pair is copied out before the pop, as a reference into the vector would dangle.
    auto [from, to] = open.back();
    open.pop_back();
    for (unsigned i = 0; i < from->NrOfLeaves(); ++i) {
      const CLeaf* leaf = from->GetLeaf(i);
      to->AddAtt(leaf->GetName(), leaf->GetRawData());
    }
    for (unsigned i = 0; i < from->NrOfChildren(); ++i) {
      const CNode* child = from->GetChild(i);
      // Children are created while their parent is visited, so siblings A and B keep their order
      // although B, pushed last, is filled first.
      open.emplace_back(child, to->AddNode(child->GetName()));
    }
  }
  return root;
}

std::unique_ptr<CNode> ConvertToTreeItems(const CProNodeBase* node) {
  if (!node) return nullptr;
  auto root = std::make_unique<CNode>(node->name.c_str());
  std::vector<std::pair<const CProNodeBase*, CNode*>> open{{node, root.get()}};
  while (!open.empty()) {
    auto [from, to] = open.back();
    open.pop_back();
    for (const auto& att : from->Atts()) to->AddLeaf(att->name.c_str(), att->value.c_str(), true);
    for (const auto& child : from->Nodes()) open.emplace_back(child.get(), to->AddChild(child->name.c_str()));
  }
  return root;
}

}  // namespace StrangSchemaIO
