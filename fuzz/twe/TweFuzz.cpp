// The water-heater sizing text ("TWE") a drawing keeps with its water heater: read, calculated and
// written back as the dialog and the printout do.
#include "fuzz/FuzzEntry.h"

#include "TweDaten.h"

#include <string>

MVK_FUZZ_TARGET(twe) {
  TweDaten twe;
  if (twe.ReadXml(std::string(reinterpret_cast<const char*>(data), size))) {
    twe.SetTemperaturen(10, 60);
    twe.Calculate();
    for (const auto& type : twe.dwellingTypes) {
      type->GetBelegung();
      type->GetBedarfskennzahl(twe);
      type->GetZapfstellenSumme(twe);
    }
    std::string text;
    twe.WriteXml(text);
  }
  return 0;
}
