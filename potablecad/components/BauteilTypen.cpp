#include "BauteilTypen.h"

#include "NetBauteil.h"
#include "NetFactory.h"
#include "Rohr.h"

// One row per code; a new class replaces the null of its row (the rows stay apart so that those edits
// merge on their own).
const std::array<BauteilTypEintrag, kBauteilTypCount>& getBauteilTypTabelle() {
  static const std::array<BauteilTypEintrag, kBauteilTypCount> table = {{
      // house connection
      {kTwHausanschluss, &createHausanschluss},
      // pressure reducer
      {kTwDruckminderer, &createDruckminderer},
      // valve
      {kTwVentil, &createVentil},
      // riser valve
      {kTwStrangventil, &createStrangventil},
      // pump
      {kTwPumpe, &createPumpe},
      // fitting
      {kTwFormstueck, &createFormstueck},
      // tee
      {kTwTstueck, &createTstueck},
      // manifold
      {kTwVerteiler, &createVerteiler},
      // draw-off point
      {kTwVerbraucher, &createVerbraucher},
      // riser inlet
      {kTwStrangeingang, &createStrangeingang},
      // riser outlet
      {kTwStrangausgang, &createStrangausgang},
      // water heater
      {kTwWassererwaermer, &createWassererwaermer},
      // end closure
      {kTwAbschluss, &createAbschluss},
      // water meter
      {kTwZaehler, &createZaehler},
      // connection box
      {kTwDose, &createDose},
      // filter
      {kTwFilter, &createFilter},
      // softening unit (a meter)
      {kTwEnthaertung, &createZaehler},
      // dosing unit (a meter)
      {kTwDosierung, &createZaehler},
      // thermostatic mixer
      {kTwMischer, &createMischer},
      // hydrant
      {kTwHydrant, &createHydrant},
      // system separator
      {kTwSystemTrenner, &createSystemTrenner},
      // backflow preventer
      {kTwRueckflussverhinderer, &createRueckflussverhinderer},
      // shut-off valve
      {kTwAbsperrventil, &createAbsperrventil},
      // expansion vessel
      {kTwAusdehnungsgefaess, &createAusdehnungsgefaess},
      // flow divider
      {kTwVenturiDuese, &createVenturiDuese},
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
  return &createRohr;
}
