#pragma once
// The data-tree nodes of the scheme records, shared by the scheme file and the project nodes. The
// file form also carries names, heights and temperatures, which in a project belong to its elements.

#include "SchemaData.h"

class CNode;

namespace SchemeNodes {

enum class Form { kFile, kProject };

void WriteSection(CNode& parent, const SchemaData::tSection& section, const char* name);
void WriteSymbol(CNode& parent, const SchemaData::tSymbol& symbol, Form form);
void WriteStorey(CNode& parent, const SchemaData::tStorey& storey, Form form);
void WriteStrangData(CNode& parent, const SchemaData::tStrangData& data, Form form);
void WriteConsumUnit(CNode& parent, const SchemaData::tConsumUnit& unit);
void WriteSettings(CNode& parent, const SchemaData::tSchemeSettings& settings);

void ReadSection(const CNode& node, SchemaData::tSection& section);
// One symbol from its node (a side's child, or a tool-bar file's "Symbol").
void ReadSymbol(const CNode& node, SchemaData::tSymbol& symbol);
// Appends one symbol per child node.
void ReadSide(const CNode& node, SchemaData::tStrangSide& side);
void ReadStorey(const CNode& node, SchemaData::tStorey& storey);
void ReadStrangData(const CNode& node, SchemaData::tStrangData& data);
void ReadConsumUnit(const CNode& node, SchemaData::tConsumUnit& unit);
void ReadSettings(const CNode& node, SchemaData::tSchemeSettings& settings);

}  // namespace SchemeNodes
