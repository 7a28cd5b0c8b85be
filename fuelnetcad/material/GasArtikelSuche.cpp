// The two passes of an article candidate search.
#include "GasArtikelSuche.h"

#include "GasMaterial.h"
#include "GasNetBauteil.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "RohrNetzSystem.h"

namespace fuelnet {

// Both lists grow together, so entry i of artikel and entry i of kurztexte belong to the same
// article. A handle of 0 or one without text still adds an empty entry to keep them in step.
void GasArtikelListen::add(uint32_t article) {
  const char* text = article ? matdb::MatHandleToString(article) : nullptr;
  std::string shortText;
  if (matdb::MatGetKurzText(shortText, article) != MAT_OK || shortText.empty())
    GasArtikelKurztexteFuellen(article, shortText);
  artikel.emplace_back(text ? text : "");
  kurztexte.push_back(shortText);
}

// Tries up to two tables and stops after the first one from which collect adds something. Results
// already in found stay, which is why success is measured against the size before the pass.
void gasArtikelSuche(const mvkNetBauteil& component, const std::string& catalogue, bool underSystem,
                     const char* table, const std::function<void(CMatTableBody*, GasArtikelListen&)>& collect,
                     GasArtikelListen& found) {
  const CRohrNetzSystem* system = component.getRohrsystemDaten();
  if (!system || !table) return;
  const mvkGasNetContainer* container = getActiveGasContainer();
  const std::string chosen = container ? container->herstellerKatalog : std::string();
  CMatTableBody* systemTable = system->GetSystemTable();
  // The first pass looks below the system table only if that table and the catalogue searched both
  // belong to the container's chosen catalogue; otherwise it opens the plain table name without a
  // parent.
  CMatTableBody* parent =
      underSystem && systemTable && GasTabellenHerstellerID(systemTable) == chosen && catalogue == chosen
          ? systemTable
          : nullptr;
  const std::string paths[2] = {table, catalogue + "\\Gas." + table};
  CMatTableBody* parents[2] = {parent, nullptr};
  for (int pass = 0; pass < 2; ++pass) {
    CMatTableBody* body = nullptr;
    if (matdb::MatGetTable(body, parents[pass], paths[pass].c_str()) != MAT_OK || !body) continue;
    const size_t before = found.artikel.size();
    collect(body, found);
    if (found.artikel.size() > before) return;
  }
}

}  // namespace fuelnet
