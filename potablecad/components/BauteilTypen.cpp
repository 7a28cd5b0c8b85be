#include "BauteilTypen.h"

#include "NetBauteil.h"
#include "NetFactory.h"

// One row per code; a new class replaces the null of its row (the rows stay apart so that those edits
// merge on their own).
const std::array<BauteilTypEintrag, kBauteilTypCount>& getBauteilTypTabelle() {
  static const std::array<BauteilTypEintrag, kBauteilTypCount> table = {{
      // house connection
      {kTwHausanschluss, &createHausanschluss},
      // pressure reducer
      {kTwDruckminderer, nullptr},
      // valve
      {kTwVentil, nullptr},
      // riser valve
      {kTwStrangventil, nullptr},
      // pump
      {kTwPumpe, nullptr},
      // fitting
      {kTwFormstueck, &createFormstueck},
      // tee
      {kTwTstueck, nullptr},
      // manifold
      {kTwVerteiler, nullptr},
      // draw-off point
      {kTwVerbraucher, nullptr},
      // riser inlet
      {kTwStrangeingang, &createStrangeingang},
      // riser outlet
      {kTwStrangausgang, &createStrangausgang},
      // water heater
      {kTwWassererwaermer, nullptr},
      // end closure
      {kTwAbschluss, &createAbschluss},
      // water meter
      {kTwZaehler, nullptr},
      // connection box
      {kTwDose, &createDose},
      // filter
      {kTwFilter, nullptr},
      // softening unit (a meter)
      {kTwEnthaertung, nullptr},
      // dosing unit (a meter)
      {kTwDosierung, nullptr},
      // thermostatic mixer
      {kTwMischer, &createMischer},
      // hydrant
      {kTwHydrant, nullptr},
      // system separator
      {kTwSystemTrenner, nullptr},
      // backflow preventer
      {kTwRueckflussverhinderer, nullptr},
      // shut-off valve
      {kTwAbsperrventil, nullptr},
      // expansion vessel
      {kTwAusdehnungsgefaess, nullptr},
      // flow divider
      {kTwVenturiDuese, nullptr},
  }};
  return table;
}

std::unique_ptr<mvkNetBauteil> createBauteil(int32_t typeCode, const std::string& typeName,
                                             const std::string& systemKey, const std::string& thirdName,
                                             const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData) {
  for (const BauteilTypEintrag& entry : getBauteilTypTabelle()) {
    if (entry.typeCode != typeCode) continue;
    if (!entry.create) return nullptr;
    return entry.create(typeName, systemKey, thirdName, handle, std::move(entityData));
  }
  return nullptr;
}

BauteilRohrCreateFunction getRohrCreateFunction() {
  // The pipe class is not part of the module yet.
  return nullptr;
}
