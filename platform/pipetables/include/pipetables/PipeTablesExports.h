#pragma once
// PipeTables as the CAD modules bind it: by ordinal through the table "mvkOrdinalExports", member
// operations as plain functions taking the object first (a null object does nothing and answers 0 or
// null). The modules keep a series table and an insulation table in memory of their own
// (sizeof(pt::CPipeTables), sizeof(pt::CInsulationTables)), built and ended by ordinal.

#include "pipetables/InsulationTables.h"
#include "pipetables/PipeTables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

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
// The series of a kind (1 rigid, 0 flexible) by its series name (its identifier), or by series name,
// "#" and its third key part (the plain display name, which must match too); null when unknown or of
// the other kind.
PIPETABLES_API pt::CPipeSeries* PipeTables_FindSeriesByName(pt::CPipeTables* t, int rigid,
                                                            const char* name);  // 81
// The series' sleeve value ("SCHUTZTUELLE", the series property of the material determination); 0
// without a series.
PIPETABLES_API int32_t PipeTables_GetSleeveValue(const pt::CPipeSeries* series);  // 175
// The display name of the series an identifier names (the identifier itself when unknown).
PIPETABLES_API void PipeTables_GetSeriesDisplayName(pt::CPipeTables* t, const char* seriesKey,
                                                    std::string* out);  // 203
// The series' short designation ("KURZNAME", what dimension texts begin with); empty without a series.
PIPETABLES_API void PipeTables_GetShortName(const pt::CPipeSeries* series, std::string* out);  // 207
// A series name text as the modules keep it, for display: a key text "<material>#<table>#<display
// name>#<series key>" or a series key gives the display name of the series it names in the tables'
// language; a key text of an unknown series its third field; any other text itself.
PIPETABLES_API void PipeTables_ConvertSeriesName(pt::CPipeTables* t, const char* name,
                                                 std::string* out);  // 208
// The display name of the insulation table of a name (the name itself when unknown).
PIPETABLES_API void InsulationTables_GetDisplayName(pt::CInsulationTables* t, const char* name,
                                                    std::string* out);  // 204
// The insulation tables in order: the first, then the one after a table; null past the end.
PIPETABLES_API pt::CInsulationTable* InsulationTables_GetFirst(pt::CInsulationTables* t);  // 33
PIPETABLES_API pt::CInsulationTable* InsulationTables_GetNext(pt::CInsulationTables* t,
                                                              const pt::CInsulationTable* table);  // 102
// The size from a start DN in a direction (+1 up, -1 down) in the series of a kind (1 rigid, 0
// flexible) and index (pt::PipeTableLookupSize); -1 for an unknown kind or index.
PIPETABLES_API int PipeTables_LookupSize(pt::CPipeTables* t, int kind, int tableIndex,
                                         pt::CPipeSizeEntry* entry, int startDn, int direction);  // 39
// The sizes of a series in order: the first, then the one after a size; null past the end.
PIPETABLES_API const pt::CPipeDimension* PipeTables_GetFirstSize(const pt::CPipeSeries* series);  // 30
PIPETABLES_API const pt::CPipeDimension* PipeTables_GetNextSize(const pt::CPipeSeries* series,
                                                                const pt::CPipeDimension* size);  // 99
// The rows of an insulation table in order: the first, then the one after a row; null past the end.
PIPETABLES_API const pt::CInsulationRow* InsulationTables_GetFirstRow(
    const pt::CInsulationTable* table);  // 31
PIPETABLES_API const pt::CInsulationRow* InsulationTables_GetNextRow(const pt::CInsulationTable* table,
                                                                     const pt::CInsulationRow* row);  // 100
// The series in order: the first, then the one after a series; null past the end.
PIPETABLES_API pt::CPipeSeries* PipeTables_GetFirstSeries(pt::CPipeTables* t);  // 32
PIPETABLES_API pt::CPipeSeries* PipeTables_GetNextSeries(pt::CPipeTables* t,
                                                         const pt::CPipeSeries* series);  // 101
// The pipe-table dialog (PipeTablesDialog.h). Its option mask, kept for the dialog.
PIPETABLES_API void PipeTables_SetDialogOptions(pt::CPipeTables* t, uint32_t options);  // 140
// The series the dialog opens on (its place in the tables, 0 first).
PIPETABLES_API void PipeTables_SetDialogStart(pt::CPipeTables* t, int series);  // 130
// The series a key text names (its fourth '#'-field counts) becomes the default of its kind; an
// unknown key or a series of the other kind changes nothing. Neither counts as an edit of the tables.
PIPETABLES_API void PipeTables_SetDialogDefaultRigid(pt::CPipeTables* t, const char* key);     // 139
PIPETABLES_API void PipeTables_SetDialogDefaultFlexible(pt::CPipeTables* t, const char* key);  // 136
// The callback the dialog's check box "Rohrnetz in der Zeichnung markieren" calls with 1 and 0 (and
// with 0 when the dialog closes while it is ticked); null: the dialog offers no such box.
PIPETABLES_API void PipeTables_SetDrawingCallback(pt::CPipeTables* t, void (*callback)(int on));  // 141
// The reference-table keys the dialog offers (null: none) and their text function (null: the
// dialog offers no reference table); for the library as a whole.
PIPETABLES_API void PipeTables_SetReferenceKeys(const std::vector<std::string>* keys);  // 205
PIPETABLES_API void PipeTables_SetReferenceText(pt::RefTableTextFn text);               // 206
// Shows the dialog over the parent; 1 when the user confirmed, else 0.
PIPETABLES_API int PipeTables_ShowDialog(pt::CPipeTables* t, ui::CWnd* parent);  // 120
// The key text of the default series of a kind (CPipeTables::GetSeriesKeyText), empty without one;
// valid until the next call.
PIPETABLES_API const char* PipeTables_GetDialogDefaultRigid(pt::CPipeTables* t);     // 58
PIPETABLES_API const char* PipeTables_GetDialogDefaultFlexible(pt::CPipeTables* t);  // 55
// Non-zero when the tables were edited since they were last marked unchanged.
PIPETABLES_API int PipeTables_IsChanged(pt::CPipeTables* t);  // 201
// The edits are the tables' state now: the tables count as unchanged.
PIPETABLES_API void PipeTables_AcceptChanges(pt::CPipeTables* t);  // 122
}
