#pragma once
// Leaf values of the scheme nodes. Texts are stored whole (a ':' inside stays one value); line breaks
// are kept as "&r" and "&n", which the multi-value reader of older programs reads back as well.

#include "SchemaData.h"

#include <initializer_list>
#include <string>

class CNode;

namespace SchemeNodes {

void AddTextLeaf(CNode& node, const char* name, const std::string& value);
// False (value unchanged) without such a leaf.
bool ReadTextLeaf(const CNode& node, const char* name, std::string& value);
void AddIntsLeaf(CNode& node, const char* name, std::initializer_list<int> values);
// Reads up to count integers; missing ones stay.
bool ReadIntsLeaf(const CNode& node, const char* name, int* values, int count);
bool ReadIntLeaf(const CNode& node, const char* name, int& value);
bool ReadRealLeaf(const CNode& node, const char* name, double& value);

void WriteRadiatorLeaf(CNode& node, const SchemaData::tSymbol& symbol);
void WriteManifoldLeaf(CNode& node, const SchemaData::tSymbol& symbol);
// By the symbol's type: creates its record when missing and fills it from the node's leaf.
void ReadExtraLeaf(const CNode& node, SchemaData::tSymbol& symbol);

}  // namespace SchemeNodes
