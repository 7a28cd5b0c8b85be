#include "pipetables/PipeTablesExports.h"

#include "os/Module.h"

#include <new>

pt::CPipeTables* PipeTables_Construct(void* memory) {
  return memory ? new (memory) pt::CPipeTables() : nullptr;
}

pt::CInsulationTables* InsulationTables_Construct(void* memory) {
  return memory ? new (memory) pt::CInsulationTables() : nullptr;
}

void PipeTables_Destroy(pt::CPipeTables* tables) {
  if (tables) tables->~CPipeTables();
}

void InsulationTables_Destroy(pt::CInsulationTables* tables) {
  if (tables) tables->~CInsulationTables();
}

void PipeTables_SetSourceFolder(pt::CPipeTables* tables, const char* folder) {
  if (tables) tables->sourceFolder = folder ? folder : "";
}

void PipeTables_LoadCatalogue(pt::CPipeTables* tables, const char* catalogueId) {
  if (!tables) return;
  tables->RemoveAll();
  tables->catalogueFilter = catalogueId ? catalogueId : "";
  tables->LoadFolder(tables->sourceFolder.empty() ? pt::CPipeTables::DefaultFolder() : tables->sourceFolder);
  tables->changed = true;
}

void PipeTables_Finish(pt::CPipeTables* tables) {
  if (!tables) return;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    pt::POSITION at = series->GetFirstDimensionPos();
    while (pt::CPipeDimension* dimension = series->GetNextDimension(at))
      dimension->flags |= pt::kDimensionEnabled;
  }
}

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

pt::CPipeSeries* PipeTables_GetDefaultFlexible(pt::CPipeTables* t) {
  return t ? t->GetDefaultSeries(true) : nullptr;
}

pt::CPipeSeries* PipeTables_GetDefaultRigid(pt::CPipeTables* t) {
  return t ? t->GetDefaultSeries(false) : nullptr;
}

uint16_t PipeTables_GetSeriesIndex(pt::CPipeTables* t, const char* seriesKey) {
  const int index = t && seriesKey ? t->GetSeriesIndex(seriesKey) : -1;
  return index < 0 || index >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(index);
}

void PipeTables_SetDefaultFlexible(pt::CPipeTables* t, uint16_t index) {
  if (t && t->SetDefaultSeries(true, index)) t->changed = true;
}

void PipeTables_SetDefaultRigid(pt::CPipeTables* t, uint16_t index) {
  if (t && t->SetDefaultSeries(false, index)) t->changed = true;
}

namespace {

void* PipeTablesExport(auto function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const os::OrdinalExport mvkOrdinalExports[];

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
    {175, PipeTablesExport(&PipeTables_GetSleeveValue)},
    {203, PipeTablesExport(&PipeTables_GetSeriesDisplayName)},
    {204, PipeTablesExport(&InsulationTables_GetDisplayName)},
    {33, PipeTablesExport(&InsulationTables_GetFirst)},
    {102, PipeTablesExport(&InsulationTables_GetNext)},
    {0, nullptr},
};
