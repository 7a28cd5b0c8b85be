// The sizes of a valve series in a combo box: the one look-up of the valve data base that fills a window.
#include "VentilDatenbank.h"
#include "os/CodePage.h"
#include "ui/Controls.h"

#include <cstdio>

// Fills the combo box with the sizes that have an article in the record's version, and returns 1
// if there was any. It is emptied even when there is no record.
int VentilDatenbank::FillSerienListe(const VentilDaten* record, ui::CComboBox* combo) const {
  if (!combo) return 0;
  combo->ResetContent();
  if (!record) return 0;
  const std::string maker = ventilText(record->manufacturer);
  const std::string typeName = ventilText(record->type);
  const std::string version = ventilText(record->version);
  bool added = false;
  for (const auto& list : lists_) {
    for (const auto& hersteller : list) {
      if (!os::EqualNoCaseUtf8(hersteller->name, maker)) continue;
      for (const auto& typ : hersteller->typen) {
        if (!os::EqualNoCaseUtf8(typ->name, typeName)) continue;
        for (const auto& size : typ->dimensionen) {
          bool offered = false;
          for (const auto& article : size->artikel)
            offered = offered || os::EqualNoCaseUtf8(article->ausfuehrung, version);
          if (!offered) continue;
          // A size of 0 ends the search with success but adds no entry.
          if (size->dn == 0) return 1;
          char text[16];
          std::snprintf(text, sizeof text, "%d", size->dn);
          combo->AddString(text);
          added = true;
        }
        // Only the first matching type and manufacturer count within a list, but the outer loop
        // goes on, so further lists can add their sizes.
        break;
      }
      break;
    }
  }
  return added ? 1 : 0;
}
