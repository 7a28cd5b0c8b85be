/*
 * Offers the pipe and insulation tables as plain functions and publishes them, together with the
 * lookups, in a list of ordinals. A caller constructs the tables in its own memory, sets the
 * source folder, loads a catalogue and finishes it; the folder must come first because loading
 * reads it. Loading also sets the changed flag, so marking the tables unchanged belongs after it.
 * Default series, dialog settings and that flag live in the tables object, while the reference
 * keys and text are reached without one.
 */
#include "pipetables/PipeTablesExports.h"

#include "os/Module.h"
#include "pipetables/PipeTablesDialog.h"

#include "PipeTablesWalk.h"

#include <new>

// Builds the object in place, so the memory must be large enough and aligned for CPipeTables. It
// stays the caller's; PipeTables_Destroy ends the object's life.
pt::CPipeTables* PipeTables_Construct(void* memory) {
  return memory ? new (memory) pt::CPipeTables() : nullptr;
}

pt::CInsulationTables* InsulationTables_Construct(void* memory) {
  return memory ? new (memory) pt::CInsulationTables() : nullptr;
}

// Runs only the destructor. The memory is not freed here, because PipeTables_Construct did not
// allocate it.
void PipeTables_Destroy(pt::CPipeTables* tables) {
  if (tables) tables->~CPipeTables();
}

void InsulationTables_Destroy(pt::CInsulationTables* tables) {
  if (tables) tables->~CInsulationTables();
}

void PipeTables_SetSourceFolder(pt::CPipeTables* tables, const char* folder) {
  if (tables) tables->sourceFolder = folder ? folder : "";
}

// The filter has to be set before LoadFolder, since LoadFile asks AcceptsSeries about each series
// and that compares against it. A null id becomes an empty filter, which lets series of every
// catalogue through except the gas-only ones outside the gas module. The tables count as changed
// even when no file could be read.
void PipeTables_LoadCatalogue(pt::CPipeTables* tables, const char* catalogueId) {
  if (!tables) return;
  tables->RemoveAll();
  tables->catalogueFilter = catalogueId ? catalogueId : "";
  tables->LoadFolder(tables->sourceFolder.empty() ? pt::CPipeTables::DefaultFolder() : tables->sourceFolder);
  tables->changed = true;
}

// The size lookup passes over rows that are not enabled, and LoadFile does not set this flag, so
// loaded tables need this step. Other flags of a dimension are kept.
void PipeTables_Finish(pt::CPipeTables* tables) {
  if (!tables) return;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    pt::POSITION at = series->GetFirstDimensionPos();
    while (pt::CPipeDimension* dimension = series->GetNextDimension(at))
      dimension->flags |= pt::kDimensionEnabled;
  }
}

// Reads no file: whatever the id, the content is the one built-in regulation table. The old tables
// go first because AddTable refuses a name that is already there.
void InsulationTables_LoadCatalogue(pt::CInsulationTables* tables, const char* catalogueId) {
  if (!tables) return;
  tables->RemoveAll();
  tables->catalogueId = catalogueId ? catalogueId : "";
  tables->AddTable(pt::CInsulationTables::MakeRegulationTable());
  tables->changed = true;
}

void InsulationTables_Finish(pt::CInsulationTables* tables) {
  if (tables) tables->Finish();
}

void PipeTables_MarkUnchanged(pt::CPipeTables* tables) {
  if (tables) tables->changed = false;
}

void InsulationTables_MarkUnchanged(pt::CInsulationTables* tables) {
  if (tables) tables->changed = false;
}

// Without a valid choice this is the first flexible series in the tables, and null only when there
// is none.
pt::CPipeSeries* PipeTables_GetDefaultFlexible(pt::CPipeTables* t) {
  return t ? t->GetDefaultSeries(true) : nullptr;
}

pt::CPipeSeries* PipeTables_GetDefaultRigid(pt::CPipeTables* t) {
  return t ? t->GetDefaultSeries(false) : nullptr;
}

// 0xFFFF stands for "not found". Index 65534 is the highest that can be returned; anything from
// 65535 up is reported as not found too, as it would clash with the marker or be cut off.
uint16_t PipeTables_GetSeriesIndex(pt::CPipeTables* t, const char* seriesKey) {
  const int index = t && seriesKey ? t->GetSeriesIndex(seriesKey) : -1;
  return index < 0 || index >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(index);
}

// An index that is out of range or belongs to a rigid series is refused, and then the changed flag
// stays as it was.
void PipeTables_SetDefaultFlexible(pt::CPipeTables* t, uint16_t index) {
  if (t && t->SetDefaultSeries(true, index)) t->changed = true;
}

void PipeTables_SetDefaultRigid(pt::CPipeTables* t, uint16_t index) {
  if (t && t->SetDefaultSeries(false, index)) t->changed = true;
}

pt::CPipeSeries* PipeTables_GetFirstSeries(pt::CPipeTables* t) {
  if (!t) return nullptr;
  pt::POSITION pos = t->GetFirstSeriesPos();
  return t->GetNextSeries(pos);
}

// Searches for the given series from the front on each call, so a full walk takes quadratic time.
// A series that is last, or not in these tables, gives null.
pt::CPipeSeries* PipeTables_GetNextSeries(pt::CPipeTables* t, const pt::CPipeSeries* series) {
  if (!t || !series) return nullptr;
  pt::POSITION pos = t->GetFirstSeriesPos();
  while (const pt::CPipeSeries* at = t->GetNextSeries(pos))
    if (at == series) return pos ? t->GetNextSeries(pos) : nullptr;
  return nullptr;
}

void PipeTables_SetDialogOptions(pt::CPipeTables* t, uint32_t options) {
  if (t) t->dialogOptions = options;
}

void PipeTables_SetDrawingCallback(pt::CPipeTables* t, void (*callback)(int on)) {
  if (t) t->dialogDrawing = callback;
}

void PipeTables_SetDialogStart(pt::CPipeTables* t, int series) {
  if (t) t->dialogStartSeries = series;
}

namespace {

// An unknown key, or one of a series of the other kind, leaves the present default in place.
void PipeTablesSetDefaultOfKey(pt::CPipeTables* t, const char* key, bool flexible) {
  if (!t || !key) return;
  const int index = t->GetSeriesIndex(pt::detail::IdentifierOfKeyText(key));
  if (index >= 0) t->SetDefaultSeries(flexible, index);  // what the dialog starts with: no edit
}

// The text is kept in the tables so that the pointer outlives the call. The next call on the same
// tables, for either kind, overwrites it, so a caller that wants both defaults must copy the first
// before asking for the second.
const char* PipeTablesDefaultKeyText(pt::CPipeTables* t, bool flexible) {
  if (!t) return "";
  const pt::CPipeSeries* series = t->GetDefaultSeries(flexible);
  t->answer = series ? t->GetSeriesKeyText(*series) : std::string();
  return t->answer.c_str();
}

}  // namespace

void PipeTables_SetDialogDefaultRigid(pt::CPipeTables* t, const char* key) {
  PipeTablesSetDefaultOfKey(t, key, false);
}

void PipeTables_SetDialogDefaultFlexible(pt::CPipeTables* t, const char* key) {
  PipeTablesSetDefaultOfKey(t, key, true);
}

// Copies the keys, so the caller's vector may go afterwards; null empties the list. The setting is
// not tied to one CPipeTables object.
void PipeTables_SetReferenceKeys(const std::vector<std::string>* keys) {
  pt::PipeTablesReferences().keys = keys ? *keys : std::vector<std::string>();
}

void PipeTables_SetReferenceText(pt::RefTableTextFn text) {
  pt::PipeTablesReferences().text = text;
}

// Blocks until the dialog closes. Only OK gives 1; cancelling, a dialog that could not be opened
// and null tables all give 0.
int PipeTables_ShowDialog(pt::CPipeTables* t, ui::CWnd* parent) {
  if (!t) return 0;
  pt::CPipeTablesDialog dialog(*t, parent);
  return dialog.DoModal() == ui::IDOK ? 1 : 0;
}

const char* PipeTables_GetDialogDefaultRigid(pt::CPipeTables* t) {
  return PipeTablesDefaultKeyText(t, false);
}

const char* PipeTables_GetDialogDefaultFlexible(pt::CPipeTables* t) {
  return PipeTablesDefaultKeyText(t, true);
}

int PipeTables_IsChanged(pt::CPipeTables* t) {
  return t && t->changed ? 1 : 0;
}

// Has the same effect as PipeTables_MarkUnchanged but is published under its own ordinal, 122
// beside 94.
void PipeTables_AcceptChanges(pt::CPipeTables* t) {
  if (t) t->changed = false;
}

namespace {

// The functions have different signatures, so the list holds bare addresses. Whoever takes one out
// must cast it back to the exact signature before calling.
void* PipeTablesExport(auto function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

// A const array at namespace scope would otherwise be local to this source. This declaration gives
// it external linkage, an unmangled name and default visibility, so that it can be found by name
// in the built module.
extern "C" __attribute__((visibility("default"))) const os::OrdinalExport mvkOrdinalExports[];

// The numbers are the contract with callers, so a function must keep its ordinal. The entries are
// not sorted (200 stands before 80), so a search may not assume order. The list carries no length:
// {0, nullptr} marks its end and must stay last.
const os::OrdinalExport mvkOrdinalExports[] = {
    {3, PipeTablesExport(&PipeTables_Construct)},
    {7, PipeTablesExport(&InsulationTables_Construct)},
    {13, PipeTablesExport(&PipeTables_Destroy)},
    {15, PipeTablesExport(&InsulationTables_Destroy)},
    {54, PipeTablesExport(&PipeTables_GetDefaultFlexible)},
    {57, PipeTablesExport(&PipeTables_GetDefaultRigid)},
    {83, PipeTablesExport(&PipeTables_GetSeriesIndex)},
    {94, PipeTablesExport(&PipeTables_MarkUnchanged)},
    {95, PipeTablesExport(&InsulationTables_MarkUnchanged)},
    {126, PipeTablesExport(&PipeTables_Finish)},
    {127, PipeTablesExport(&InsulationTables_Finish)},
    {135, PipeTablesExport(&PipeTables_SetDefaultFlexible)},
    {138, PipeTablesExport(&PipeTables_SetDefaultRigid)},
    {147, PipeTablesExport(&PipeTables_SetSourceFolder)},
    {156, PipeTablesExport(&PipeTables_LoadCatalogue)},
    {157, PipeTablesExport(&InsulationTables_LoadCatalogue)},
    {200, PipeTablesExport(&pt::PipeTablesInitLanguage)},
    {80, PipeTablesExport(&PipeTables_FindSeries)},
    {81, PipeTablesExport(&PipeTables_FindSeriesByName)},
    {175, PipeTablesExport(&PipeTables_GetSleeveValue)},
    {203, PipeTablesExport(&PipeTables_GetSeriesDisplayName)},
    {207, PipeTablesExport(&PipeTables_GetShortName)},
    {208, PipeTablesExport(&PipeTables_ConvertSeriesName)},
    {204, PipeTablesExport(&InsulationTables_GetDisplayName)},
    {33, PipeTablesExport(&InsulationTables_GetFirst)},
    {102, PipeTablesExport(&InsulationTables_GetNext)},
    {39, PipeTablesExport(&PipeTables_LookupSize)},
    {30, PipeTablesExport(&PipeTables_GetFirstSize)},
    {99, PipeTablesExport(&PipeTables_GetNextSize)},
    {31, PipeTablesExport(&InsulationTables_GetFirstRow)},
    {100, PipeTablesExport(&InsulationTables_GetNextRow)},
    {32, PipeTablesExport(&PipeTables_GetFirstSeries)},
    {101, PipeTablesExport(&PipeTables_GetNextSeries)},
    {140, PipeTablesExport(&PipeTables_SetDialogOptions)},
    {141, PipeTablesExport(&PipeTables_SetDrawingCallback)},
    {130, PipeTablesExport(&PipeTables_SetDialogStart)},
    {139, PipeTablesExport(&PipeTables_SetDialogDefaultRigid)},
    {136, PipeTablesExport(&PipeTables_SetDialogDefaultFlexible)},
    {205, PipeTablesExport(&PipeTables_SetReferenceKeys)},
    {206, PipeTablesExport(&PipeTables_SetReferenceText)},
    {120, PipeTablesExport(&PipeTables_ShowDialog)},
    {58, PipeTablesExport(&PipeTables_GetDialogDefaultRigid)},
    {55, PipeTablesExport(&PipeTables_GetDialogDefaultFlexible)},
    {201, PipeTablesExport(&PipeTables_IsChanged)},
    {122, PipeTablesExport(&PipeTables_AcceptChanges)},
    {0, nullptr},
};
