// A heating valve file (".pvf") read by the preselection data base and by the catalogue, then looked
// up as the components and the preselection dialogs do: every valve by its names and sizes, every
// presetting, the catalogue's settings and its tree form read back.
#include "fuzz/FuzzEntry.h"

#include "HzArmaturen.h"
#include "VentilDatenbank.h"

namespace fuzz_heatingvalves {

void LookUpAll(VentilDatenbank& db) {
  for (int kind = 0; kind < 4; ++kind)
    for (const auto& maker : db.hersteller(kind))
      for (const auto& type : maker->typen)
        for (const auto& size : type->dimensionen)
          for (const auto& article : size->artikel) {
            VentilDaten record;
            setVentilText(record.manufacturer, maker->name);
            setVentilText(record.type, type->name);
            setVentilText(record.version, article->ausfuehrung);
            record.nominalSize = size->dn + 5;
            db.FindVentil(record, kind);
            std::string text;
            for (float kv : {0.0f, 0.05f, 0.5f, 5.0f, 1e9f})
              VentilDaten::GetVoreinstellung(&record, kv, text);
            double used = 0;
            for (double dp : {0.0, 7.5, 100.0, 1e12})
              VentilDaten::GetNaechsteVoreinstellung(record, &dp, text, &used);
          }
}

void WalkCatalogue(const heating::mvkArmaturenContainer& catalogue) {
  std::string name;
  double value = 0, xp = 0;
  for (int i = 0; const heating::mvkArmaturenAusf* ausf = catalogue.getArmaturAt(i); ++i)
    for (const auto& valve : ausf->armaturen)
      for (int n = 0; n < 4; ++n) {
        if (const auto* thkv = dynamic_cast<const heating::mvkArmaturTHKV*>(valve.get())) {
          thkv->getXpText(1);
          thkv->getXpText(2);
          thkv->getSetting(1 + n % 2, n, name, value, xp);
        } else if (const auto* dross = dynamic_cast<const heating::mvkArmaturDross*>(valve.get())) {
          dross->getSetting(n, name, value);
        } else if (const auto* astrv = dynamic_cast<const heating::mvkArmaturASTRV*>(valve.get())) {
          astrv->getDpSetting(n, name, value);
        }
      }
}

}  // namespace fuzz_heatingvalves

MVK_FUZZ_TARGET(heatingvalves) {
  const std::string path = mvkfuzz::ScratchFile(data, size, "Hersteller.pvf");
  VentilDatenbank db;
  db.LoadFile(path);
  fuzz_heatingvalves::LookUpAll(db);
  heating::mvkArmaturenContainer catalogue;
  if (!catalogue.readPvfFile(path)) return 0;
  fuzz_heatingvalves::WalkCatalogue(catalogue);
  heating::mvkArmaturenContainer again;
  if (!again.fromText(catalogue.toText()) || again.toText() != catalogue.toText())
    __builtin_trap();  // a preselection must store and read back
  return 0;
}
