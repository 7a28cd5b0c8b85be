// The drawing's variables and layer framework, the storey records and the risers' pipe slots.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"

#include "CtrString.h"
#include "LayerKeyText.h"
#include "MarvekVars.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "os/Clock.h"

#include <cstdio>

using namespace SchemaData;

namespace {

// A framework text: translatable ("@section@default") or a symbolic key of the short-key table.
std::string frameworkText(const char* text) {
  // Only the first character decides: a leading '@' goes to translation, anything else to the
  // short-key table. Plain words such as "Kaltwasser" and the empty abbreviation of "$OHNE$"
  // therefore take the table lookup too.
  if (text[0] == '@') return CtrString::translate(text);
  return GetLayerKeyText(text);
}

// Name and abbreviation are resolved through frameworkText; key and line type are handed on
// exactly as written, so they do not vary with the translation.
void appendPreparedMedium(const char* name, const char* key, const char* abbreviation, int color, int weight,
                          const char* lineType) {
  FrameworkHelpers::appendMedium(frameworkText(name), key, frameworkText(abbreviation), color, weight,
                                 lineType);
}

// Here too only name and abbreviation are resolved; the description reaches the framework as the
// literal text.
void appendPreparedTrade(const char* name, const char* key, const char* abbreviation,
                         const char* description) {
  FrameworkHelpers::appendGewerk(frameworkText(name), key, frameworkText(abbreviation), description);
}

}  // namespace

void PrepareDrawing() {
  cad::Database* db = cad::workingDatabase();
  // Without a working database nothing is prepared. Missing variables, by contrast, skip only the
  // variable block, and the framework below is still filled.
  if (!db) return;
  if (MARVEKVARS* vars = getMarvekVars()) {
    const int type = 1, layers = 1;
    const double unit = 1.0, scale = 50.0;
    const std::string mask = "<<GG>>_<<KKKKKKKK>>_<<MMM>>";
    vars->addInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing);
    vars->addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing);
    vars->addDouble("MASSSTAB", &scale, kVarsDrawing);
    vars->addInt("LAYERVERWALTUNG", &layers, kVarsDrawing);
    vars->addString("MCDB_LAYERMASKE", &mask, kVarsDrawing);
    // The layer names follow the drawing's mask (its storey part among them).
    std::string drawingMask;
    // The mask is read back from the drawing instead of reusing the constant above, so the value
    // the variables actually hold is the one that shapes the layer names. An empty one leaves the
    // manager's mask alone.
    if (vars->getString("MCDB_LAYERMASKE", &drawingMask, kVarsDrawing) && !drawingMask.empty())
      mvkFrameworkManager::setLayerMask(drawingMask);
  }
  db->setLtscale(20.0);

  // Only name and abbreviation pass through frameworkText in the loop below. The key is used raw,
  // so the '@' of "@FORMAT" is part of the key and does not start a translation.
  static const struct {
    const char *name, *key, *abbreviation;
    int color, weight;
  } components[] = {
      {"@Komponente@Geschossschnitt", "GSCHNITT", "@LKzl Komp 'Geschossschnitt'@GSCHNITT", 7, 25},
      {"@Komponente@Symbole", "SYMBOLE", "@LKzl Komp 'Symbole'@SYMBOLE", 7, 25},
      {"@Komponente@Heizkörper", "HEIZKP", "@LKzl Komp 'Heizkörper'@HEIZKP", 7, 25},
      {"KOMPONENTE_TEXTE", "TEXTE", "KOMPONENTE_TEXTE_LKRZ", 256, 5},
      {"KOMPONENTE_ZEICHNEN", "ZEICHNEN", "KOMPONENTE_ZEICHNEN_LKRZ", 256, -1},
      {"KOMPONENTE_FORMATE", "@FORMAT", "KOMPONENTE_FORMATE_LKRZ", 256, -1},
  };
  for (const auto& c : components)
    FrameworkHelpers::appendKomponente(frameworkText(c.name), c.key, frameworkText(c.abbreviation), c.color,
                                       c.weight);

  appendPreparedMedium("MEDIUM_OHNE", "$OHNE$", "", 7, -1, "Continuous");
  appendPreparedMedium("@MEDIUM@ohne Berechnung", "OB", "@LKzl Medium 'ohne Berechnung'@OB", 7, 35,
                       "Continuous");
  appendPreparedTrade("GEWERK_ARCHITEKTUR", "A", "GEWERK_ARCHITEKTUR_LKRZ", "Architektur 2D");
  appendPreparedTrade("GEWERK_SANITAER", "S", "GEWERK_SANITAER_LKRZ", "Planung Sanitaer 2D");
  appendPreparedMedium("Kaltwasser", "TWK", "TWK", 90, 35, "Continuous");
  appendPreparedMedium("Warmwasser", "TWW", "TWW", 10, 35, "Continuous");
  appendPreparedMedium("Zirkulation", "TWZ", "TWZ", 40, 35, "Continuous");
  appendPreparedMedium("Schmutzwasser", "SW", "SW", 35, 35, "Continuous");
  appendPreparedMedium("SW-Lüftung", "SWL", "SWL", 35, 25, "SWL");
  appendPreparedTrade("GEWERK_HEIZUNG", "H", "GEWERK_HEIZUNG_LKRZ", "Planung Heizung 2D");
  appendPreparedMedium("MEDIUM_VORLAUF", "VL", "VL", 10, 35, "VL");
  appendPreparedMedium("MEDIUM_RUECKLAUF", "RL", "RL", 172, 35, "RL");
  appendPreparedTrade("GEWERK_GAS", "G", "GEWERK_GAS_LKRZ", "Planung Gas 2D");
  appendPreparedMedium("Gas", "GAS", "GAS", 52, 35, "Continuous");
}

// Matches the drawing's storey records to the scheme by storey number: existing records are
// updated, missing ones created, and surplus ones switched off. Does nothing without a scheme or a
// working database.
void SyncStoreyRecords() {
  CStrangSchema* scheme = drawContext().scheme;
  cad::Database* db = cad::workingDatabase();
  if (!scheme || !db) return;
  mvkGeschossManager* manager = mvkGeschossManager::instance();
  const int n = scheme->GetStoreyCount();
  // Running to the larger of both counts reaches records the scheme no longer covers. With 3
  // storeys and 5 records, numbers 0 to 2 are updated and 3 and 4 become inactive.
  const int count = std::max(n, manager->getCount(db));
  for (int i = 0; i < count; ++i) {
    const cad::ObjectId id = manager->getAtNummer(i, db);
    if (!id.isNull()) {
      std::unique_ptr<mvkGeschossRecord> record = mvkGeschossManager::getRecord(id);
      if (!record) continue;  // not to be opened: left as it is
      if (i < n) {
        const tStorey& storey = scheme->GetStorey(i);
        record->active = true;
        // An empty key or name in the scheme keeps what the record already has, while the
        // measurements below are always overwritten.
        if (!storey.LayerKey.empty()) record->key = storey.LayerKey;
        if (!storey.Name.empty()) record->designation = storey.Name;
        record->height = storey.Height;
        record->floorBuildUp = storey.Bodenaufbau;
        record->suspendedCeiling = storey.Abhangdecke;
      } else {
        // A surplus record is only marked inactive and keeps its key, name and heights; if the
        // scheme grows again, the branch above reactivates it.
        record->active = false;
      }
      mvkGeschossManager::putRecord(id, *record);
      continue;
    }
    // A number past the scheme's storeys that has no record either is a gap, with nothing to
    // create from.
    if (i >= n) continue;
    const tStorey& storey = scheme->GetStorey(i);
    mvkGeschossRecord record;
    record.designation = storey.Name;
    record.created = 1;
    record.active = true;
    record.suspendedCeiling = storey.Abhangdecke;
    record.floorBuildUp = storey.Bodenaufbau;
    record.slab = 200;
    record.height = storey.Height;
    std::string key = storey.LayerKey;
    // Blanks are replaced before the key is checked and stored, so "1 OG" is looked up and
    // appended as "1_OG".
    for (char& c : key)
      if (c == ' ') c = '_';
    // A key of fewer than two characters, or one another record already uses, is replaced by a
    // made one: the last two digits of the tick count and the storey number. A tick count of
    // 123456 at storey 3 gives "56_03".
    if (key.size() < 2 || !manager->getAtDictkuerzel(key, db).isNull()) {
      char made[16];
      std::snprintf(made, sizeof made, "%.2d_%.2d", static_cast<int>(os::GetTickCount() % 100), i % 100);
      key = made;
    }
    // The record carries the same key it is filed under, including a made one.
    record.key = key;
    manager->appendRec(key, record, i, db);
  }
  // Runs once after the loop, when all records have been written or appended.
  manager->updateRecordPoints(db);
}

// Gives each riser's pipe slots their medium according to the net type, then looks up the layer
// for every slot in use. Slots that no rule touches keep the medium they had.
void AssignRiserMediumSlots() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  const int netType = scheme->GetNetType();
  for (int r = 0; r < scheme->GetStrangCount(); ++r) {
    tStrangData& data = scheme->GetStrangData(r);
    if (netType == 0) {
      // The position in this table is the slot number, so a medium has the same slot in every
      // riser whatever the order of its keys. MediumKeys of "SW" and "TWK" fill slots 3 and 0;
      // keys not listed here are ignored.
      static const std::pair<const char*, int> media[] = {
          {"TWK", TWK}, {"TWW", TWW}, {"TWZ", TWZ}, {"SW", SW}};
      for (const std::string& key : data.MediumKeys)
        for (int slot = 0; slot < 4; ++slot)
          if (key == media[slot].first) data.MediumLines[slot].Medium = media[slot].second;
    } else if (netType == 1) {
      // For this net type and the next the slots are fixed, and the riser's MediumKeys are not
      // consulted.
      data.MediumLines[0].Medium = VL;
      data.MediumLines[1].Medium = RL;
    } else if (netType == 2) {
      data.MediumLines[0].Medium = GAS;
    }
    // Must follow the assignment above, because the layer is derived from the medium. A medium of
    // 0 marks an unused slot, whose layer id stays as it is.
    for (tMediumLine& line : data.MediumLines)
      if (line.Medium != 0) line.LayerId = GetPipeLayer(line.Medium);
  }
}
