#pragma once
// The ambient data of the drinking-water network: the risers, storeys and rooms a pipe can run in, the
// assignments without location and the line types with their pipe series and insulation. Built from
// the drawing's numbered keys ("STRAENGE_%s_%d", "GESCHOSSE_%s_%d", "RAEUME_%s_%d", "OHNEORT_%s_%d",
// "LEITUNGSTYPEN_%s_%d"), the settings record's names and ModelCore's storeys. Network objects refer
// to a location by its 1-based position (0 none) and to a line type by its 0-based position.

#include <memory>
#include <string>
#include <vector>

namespace pt {
class CInsulationTable;
class CPipeSeries;
}  // namespace pt
struct ZusatzRecord;

// A riser, storey or room: stored as "name:assignment".
struct UmgebungOrtEintrag {
  std::string name;
  std::string assignment;  // as stored; the translated "<ohne Zuweisung>" when none was stored
  UmgebungOrtEintrag();
  explicit UmgebungOrtEintrag(const std::string& name);
  // Field 1 the name, field 2 the assignment (empty when missing); valid when either is not empty.
  bool parse(const std::string& text);
  bool isValid() const { return !name.empty() || !assignment.empty(); }
};

// A line type: seven ':'-separated fields, then what the pipe tables resolved.
struct UmgebungMaterialEintrag {
  std::string name;                  // 1
  std::string filter;                // 2, a line-type filter name
  std::string rigidKey;              // 3, "%s#%s#%s#%s", the fourth field the series identifier
  std::string flexibleKey;           // 4
  std::string insulationKey;         // 5, fields 1 and 3 name the insulation table
  int insulation1 = 0;               // 6
  int insulation2 = 0;               // 7
  pt::CPipeSeries* rigid = nullptr;  // not owned; null when not found
  std::string rigidTexts[3];         // series identifier, material, display name
  pt::CPipeSeries* flexible = nullptr;
  std::string flexibleTexts[3];
  pt::CInsulationTable* insulationTable = nullptr;
  std::string insulationTexts[2];  // table name, display name

  UmgebungMaterialEintrag();
  bool parse(const std::string& text);
  bool isValid() const {
    return !name.empty() || !rigidKey.empty() || !flexibleKey.empty() || !insulationKey.empty();
  }
};

// "DIN1988" once the services are set up; fills the first placeholder of the keys.
void setAmbientMediumKey(const std::string& key);
const std::string& getAmbientMediumKey();

// Rebuilds the five lists; false when risers, storeys, rooms and line types are all empty. A pipe
// series the pipe tables do not know is replaced by the default series, reported once per load.
bool loadAmbientData();
void clearAmbientLists();
// The lists and the line-type filters deleted.
void releaseAmbientData();
// Resolves the entry's series and insulation; false when a series fell back to its found default.
bool resolveLineTypeMaterials(UmgebungMaterialEintrag& entry);

// The names of a location (1-based riser, storey and room; empty for 0 or beyond a list).
void getAmbientLocationNames(const ZusatzRecord& location, std::string& room, std::string& storey,
                             std::string& riser);
// The riser at a 0-based index; std::out_of_range outside the list.
const UmgebungOrtEintrag* getRiserEntry(int index);
int getRiserCount();
using UmgebungOrtListe = std::vector<std::unique_ptr<UmgebungOrtEintrag>>;
const UmgebungOrtListe& getAmbientRisers();
const UmgebungOrtListe& getAmbientStoreys();
const UmgebungOrtListe& getAmbientRooms();
const UmgebungOrtListe& getAmbientWithoutLocation();
const std::vector<std::unique_ptr<UmgebungMaterialEintrag>>& getAmbientLineTypes();
// The line type's flexible or rigid series; null when the index is not below the count. A negative
// index throws std::out_of_range.
pt::CPipeSeries* getLineTypePipeSeries(int index, bool flexible);
// The line type's insulation table (may be null) with its two numbers; null (outputs untouched) when
// the index is not below the count. A negative index throws std::out_of_range.
pt::CInsulationTable* getLineTypeInsulation(int index, int& number1, int& number2);
