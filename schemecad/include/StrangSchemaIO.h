#pragma once
// The scheme records as project nodes, as the desktop modules keep them in their project files: the
// node layout of the scheme file without what belongs to the project elements (names, heights,
// temperatures). Each Add function appends the new node to parent, which owns it.

#include "ProNode.h"
#include "SchemaData.h"

#include <memory>

class CNode;

namespace StrangSchemaIO {

CProNodeBase* AddStoreyNode(CProNodeBase* parent, const SchemaData::tStorey& storey);
CProNodeBase* AddStrangDataNode(CProNodeBase* parent, const SchemaData::tStrangData& data);
CProNodeBase* AddConsumUnitNode(CProNodeBase* parent, const SchemaData::tConsumUnit& unit);
CProNodeBase* AddSettingsNode(CProNodeBase* parent, const SchemaData::tSchemeSettings& settings);

// Fields without a value in the node keep theirs; false for a null node.
bool ReadStoreyNode(const CProNodeBase* node, SchemaData::tStorey& storey);
bool ReadStrangDataNode(const CProNodeBase* node, SchemaData::tStrangData& data);
bool ReadConsumUnitNode(const CProNodeBase* node, SchemaData::tConsumUnit& unit);
bool ReadSettingsNode(const CProNodeBase* node, SchemaData::tSchemeSettings& settings);

// Null for null.
std::unique_ptr<CProNodeBase> ConvertToProNode(const CNode* node);
std::unique_ptr<CNode> ConvertToTreeItems(const CProNodeBase* node);

}  // namespace StrangSchemaIO
