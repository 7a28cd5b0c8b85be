#pragma once
// The scheme records as project nodes, as the desktop modules keep them in their project files: the
// node layout of the scheme file without what belongs to the project elements (names, heights,
// temperatures). Each Add function appends the new node to parent, which owns it.

#include "ProNode.h"
#include "SchemaData.h"
#include "SchemeCadApi.h"

#include <memory>

class CNode;

namespace StrangSchemaIO {

SCHEMECAD_API CProNodeBase* AddStoreyNode(CProNodeBase* parent, const SchemaData::tStorey& storey);
SCHEMECAD_API CProNodeBase* AddStrangDataNode(CProNodeBase* parent, const SchemaData::tStrangData& data);
SCHEMECAD_API CProNodeBase* AddConsumUnitNode(CProNodeBase* parent, const SchemaData::tConsumUnit& unit);
SCHEMECAD_API CProNodeBase* AddSettingsNode(CProNodeBase* parent,
                                            const SchemaData::tSchemeSettings& settings);

// Fields without a value in the node keep theirs; false for a null node.
SCHEMECAD_API bool ReadStoreyNode(const CProNodeBase* node, SchemaData::tStorey& storey);
SCHEMECAD_API bool ReadStrangDataNode(const CProNodeBase* node, SchemaData::tStrangData& data);
SCHEMECAD_API bool ReadConsumUnitNode(const CProNodeBase* node, SchemaData::tConsumUnit& unit);
SCHEMECAD_API bool ReadSettingsNode(const CProNodeBase* node, SchemaData::tSchemeSettings& settings);

// Null for null.
SCHEMECAD_API std::unique_ptr<CProNodeBase> ConvertToProNode(const CNode* node);
SCHEMECAD_API std::unique_ptr<CNode> ConvertToTreeItems(const CProNodeBase* node);

}  // namespace StrangSchemaIO
