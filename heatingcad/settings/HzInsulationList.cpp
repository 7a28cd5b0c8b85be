/*
 * Rebuilds the shared list of insulations that heating offers: a fixed entry for uninsulated pipes
 * first, then the entries stored in the settings variables. Each stored text is split at '^' and
 * its table name is looked up among the loaded insulation tables. Those tables must therefore be
 * there before the rebuild, or the entries keep a null table.
 */
#include "HzInsulationList.h"

#include "DaemmungTabellenEintrag.h"
#include "HeatingServices.h"
#include "HzNetBauteil.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "pipetables/PipeTablesExports.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

pt::CInsulationTable* InsulationTableNamed(const std::string& name) {
  pt::CInsulationTables* tables = getHzInsulationTables();
  for (pt::CInsulationTable* table = InsulationTables_GetFirst(tables); table;
       table = InsulationTables_GetNext(tables, table))
    if (table->name == name) return table;
  return nullptr;
}

// Empty fields are kept, since the position gives the meaning: "a^^b" yields "a", "" and "b", and
// an empty text yields one empty field.
std::vector<std::string> InsulationFields(const std::string& value) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t end = value.find('^', start);
    fields.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// The entries "Daemmungen_<module>_<n>" from 0 to the first missing key; an empty value is skipped,
// an entry of a name already listed updates that entry.
void LoadInsulationEntries(const char* module, std::vector<std::unique_ptr<DaemmungTabellenEintrag>>& list) {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  for (int number = 0;; ++number) {
    std::string value;
    if (!vars->getString("Daemmungen_" + std::string(module) + "_" + std::to_string(number), &value,
                         kVarsDrawingFirst))
      return;
    if (value.empty()) continue;
    std::vector<std::string> fields = InsulationFields(value);
    // Short entries are padded to six fields so that the indexes below are valid; a missing number
    // is then an empty text and reads as 0.
    fields.resize(std::max<size_t>(fields.size(), 6));
    DaemmungTabellenEintrag* entry = nullptr;
    // The search also covers the uninsulated entry placed by resetInsulationList, so a stored
    // entry of that name overwrites it.
    for (const auto& listed : list)
      if (listed->name == fields[1]) entry = listed.get();
    if (!entry) entry = list.emplace_back(std::make_unique<DaemmungTabellenEintrag>()).get();
    entry->code = fields[0];
    entry->name = fields[1];
    entry->tableName = fields[2];
    entry->table = InsulationTableNamed(entry->tableName);
    entry->kind = static_cast<int32_t>(std::strtol(fields[3].c_str(), nullptr, 10));
    entry->number = static_cast<int32_t>(std::strtol(fields[4].c_str(), nullptr, 10));
    entry->value = std::strtof(fields[5].c_str(), nullptr);
  }
}

}  // namespace

void resetInsulationList() {
  const char* module = "Heizung";
  std::vector<std::unique_ptr<DaemmungTabellenEintrag>>& list = getHzInsulationList();
  // The list owns its entries, so pointers to earlier ones are invalid from here on.
  list.clear();
  auto uninsulated = std::make_unique<DaemmungTabellenEintrag>();
  uninsulated->code = "*";
  uninsulated->name = heating::hzLang("ungedämmt");
  uninsulated->tableName = heating::hzLang("ohne");
  list.push_back(std::move(uninsulated));
  LoadInsulationEntries(module, list);
}
