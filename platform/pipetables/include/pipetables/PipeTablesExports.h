#pragma once
// PipeTables as the CAD modules bind it: by ordinal through the table "mvkOrdinalExports", member
// operations as plain functions taking the object first (a null object does nothing and answers 0 or
// null). The modules keep a series table and an insulation table in memory of their own
// (sizeof(pt::CPipeTables), sizeof(pt::CInsulationTables)), built and ended by ordinal.

#include "pipetables/InsulationTables.h"
#include "pipetables/PipeTables.h"

#include <cstdint>
#include <string>

extern "C" {
PIPETABLES_API pt::CPipeTables* PipeTables_Construct(void* memory);              // 3
PIPETABLES_API pt::CInsulationTables* InsulationTables_Construct(void* memory);  // 7
PIPETABLES_API void PipeTables_Destroy(pt::CPipeTables* tables);                 // 13
PIPETABLES_API void InsulationTables_Destroy(pt::CInsulationTables* tables);     // 15
// The folder the series files are read from; empty or null: the shared data folder's.
PIPETABLES_API void PipeTables_SetSourceFolder(pt::CPipeTables* tables, const char* folder);  // 147
// Reads the series again: those of every catalogue and those of this one.
PIPETABLES_API void PipeTables_LoadCatalogue(pt::CPipeTables* tables, const char* catalogueId);  // 156
// Every dimension enabled (flag 2), before a module applies its deactivated dimensions.
PIPETABLES_API void PipeTables_Finish(pt::CPipeTables* tables);  // 126
// The regulation's table (CInsulationTables::MakeRegulationTable) for the catalogue.
PIPETABLES_API void InsulationTables_LoadCatalogue(pt::CInsulationTables* tables,
                                                   const char* catalogueId);  // 157
// Rows sorted by outside diameter, empty rows dropped.
PIPETABLES_API void InsulationTables_Finish(pt::CInsulationTables* tables);  // 127
// The tables as they are count as unchanged.
PIPETABLES_API void PipeTables_MarkUnchanged(pt::CPipeTables* tables);              // 94
PIPETABLES_API void InsulationTables_MarkUnchanged(pt::CInsulationTables* tables);  // 95
PIPETABLES_API pt::CPipeSeries* PipeTables_GetDefaultFlexible(pt::CPipeTables* t);  // 54
PIPETABLES_API pt::CPipeSeries* PipeTables_GetDefaultRigid(pt::CPipeTables* t);     // 57
// The 16-bit index of the series an identifier names; 0xFFFF when unknown.
PIPETABLES_API uint16_t PipeTables_GetSeriesIndex(pt::CPipeTables* t, const char* seriesKey);  // 83
// The series at the index becomes the default of its kind (not for a series of the other kind).
PIPETABLES_API void PipeTables_SetDefaultFlexible(pt::CPipeTables* t, uint16_t index);  // 135
PIPETABLES_API void PipeTables_SetDefaultRigid(pt::CPipeTables* t, uint16_t index);     // 138
// Look-ups of the line types (AmbientLookups.cpp). The series of an identifier and kind (1 rigid,
// 0 flexible); null when unknown or of the other kind.
PIPETABLES_API pt::CPipeSeries* PipeTables_FindSeries(pt::CPipeTables* t, const char* seriesKey,
                                                      int kind);  // 80
// The series' sleeve value ("SCHUTZTUELLE"); 0 without a series.
PIPETABLES_API int32_t PipeTables_GetSleeveValue(const pt::CPipeSeries* series);  // 175
// The display name of the series an identifier names (the identifier itself when unknown).
PIPETABLES_API void PipeTables_GetSeriesDisplayName(pt::CPipeTables* t, const char* seriesKey,
                                                    std::string* out);  // 203
// The display name of the insulation table of a name (the name itself when unknown).
PIPETABLES_API void InsulationTables_GetDisplayName(pt::CInsulationTables* t, const char* name,
                                                    std::string* out);  // 204
// The insulation tables in order: the first, then the one after a table; null past the end.
PIPETABLES_API pt::CInsulationTable* InsulationTables_GetFirst(pt::CInsulationTables* t);  // 33
PIPETABLES_API pt::CInsulationTable* InsulationTables_GetNext(pt::CInsulationTables* t,
                                                              const pt::CInsulationTable* table);  // 102
}
