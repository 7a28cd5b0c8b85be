// The material of the gas component classes (the pipe's is in GasRohrMaterial.cpp): which article or
// description each class writes into its own articles and at which connections it looks for
// transitions.
#include "GasArmatur.h"
#include "GasMaterial.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"

#include <algorithm>

namespace fuelnet {

namespace {

// Chooses the article or text that a gas component puts into its own articles and adds the
// transitions at its connections. Each determineMaterial here first asks gasMaterialRahmen and
// gives up with false if that fails. Simple devices share two templates; bend, reducer, cross and
// tee start from the pipe types that collectPipeArticles gathers. Connections marked as settled
// are passed over by gasUebergaengeOffen, so types and marks have to be set before the transitions
// are looked for. A handle of 0 means no article throughout, which is why an empty name is not
// looked up.
uint32_t gasArtikelHandle(const std::string& article) {
  return article.empty() ? 0 : matdb::MatStringToHandle(article.c_str());
}

// Own description, then the transition at connection 0 (apparatus, regulator, gate valve, meter).
template <class T>
bool gasBeschreibungUndUebergang(T& component, bool transition) {
  // On false nothing has been written yet, and the caller gets the failure unchanged.
  if (!gasMaterialRahmen(component)) return false;
  gasTextPosition(component.getOwnArticles(), component.getBeschreibung());
  // The meter switches this off in some positions; the other users of this template pass true.
  if (transition) gasUebergangAmAnschluss(&component, 0, gasSystemKatalogID(component));
  return true;
}

// Monitor, cock and thermal shut-off device: the chosen (or first offered) article of their catalogue,
// else the description.
template <class T>
bool gasGewaehlterArtikel(T& component) {
  if (!gasMaterialRahmen(component)) return false;
  const std::string catalogueId = gasSuchKatalog(component.catalogue);
  std::vector<std::string> candidates, texts;
  // For the monitor this filters by nominal flow, type and orientation, which computeLosses sets.
  // The calculation must therefore have run before the material.
  component.getAdditionalData(catalogueId, candidates, texts);
  const std::string article = GasArtikelWahl(candidates, component.chosenArticle);
  if (!article.empty())
    gasArtikelPfad(&component, gasArtikelHandle(article), 1.0, catalogueId, component.passiveProtection);
  else
    gasTextPosition(component.getOwnArticles(), component.getBeschreibung());
  // The transition is searched in the catalogue of the device itself, not in that of the pipe
  // system as in the template above.
  gasUebergangAmAnschluss(&component, 0, catalogueId);
  return true;
}

// Every connection takes its counterpart's type and counts as settled.
void gasGegentypenErledigt(mvkNetBauteil& component, const std::string& catalogueId) {
  // Handle 0 stands for no article, so the types come from the opposite side. The fallback
  // branches use this when no fitting was found.
  GasAnschlussTypenAusArtikel(0, &component, catalogueId);
  GasAnschluesseMaterialErledigt(&component, true);
}

void gasUebergaengeOffen(mvkNetBauteil& component, const std::string& catalogueId) {
  // Missing connections and settled ones are skipped, so a component handled by
  // gasGegentypenErledigt gets no second treatment here.
  for (int i = 0; i < component.getAnschlussAnzahl(); ++i)
    if (component.getAnschluss(i) && !GasAnschlussMaterialErledigt(&component, i))
      gasUebergangAmAnschluss(&component, i, catalogueId);
}

// One article of the table for the two pipe types, exact matches only.
uint32_t gasArtikelFuerRohrtypen(CRohrNetzSystem& system, CMatTableBody* table,
                                 const std::vector<uint32_t>& types) {
  // Two types are needed because the pair below reads both entries. Further entries are ignored.
  if (!table || types.size() < 2) return 0;
  MATHANDLE article = 0;
  MATHANDLE pair[2] = {types[0], types[1]};
  MATHANDLE groups[2] = {0, 0};
  // The handle counts only when the search reports success; otherwise the caller gets 0 and takes
  // its fallback.
  return system.findArticleForSizes(article, table, pair, groups, true, false) ? article : 0;
}

// A one-article set into the own articles, the connection types taken from the article.
void gasArtikelEinfach(mvkNetBauteil& component, uint32_t article, const std::string& catalogueId) {
  // The connection types are set first, so they are in place before the transitions for open
  // connections are looked for.
  GasAnschlussTypenAusArtikel(article, &component, catalogueId);
  matdb::ArtikelSet set;
  matdb::MatSet_AddArticle(set.get(), 1.0f, article, 0);
  GasArtikelSetInStueckliste(catalogueId, set.get(), component.getOwnArticles(), 1.0, true);
}

}  // namespace

// Fills one entry per connection, at the connection's own index, with 0 where no pipe or no
// article is known. A tee with pipes at 0 and 2 gives {a, 0, b}. The result is true as soon as one
// entry is not 0, so callers must still expect gaps.
bool mvkNetBauteil::collectPipeArticles(std::vector<uint32_t>& handles) const {
  // A negative count would turn into a huge size in the cast, hence the lower limit of 0.
  handles.assign(static_cast<size_t>(std::max(getAnschlussAnzahl(), 0)), 0);
  bool found = false;
  for (int i = 0; i < getAnschlussAnzahl(); ++i) {
    const mvkNetAnschluss* connection = getAnschluss(i);
    const mvkNetBauteil* pipe = connection ? connection->neighbour : nullptr;
    if (!pipe || !pipe->isPipe()) continue;
    // The pipe's article stands on the pipe's side of the joint, so the type is read from the
    // counterpart and not from this component's connection.
    const mvkNetAnschluss* back = connection->findGegenanschluss(this);
    const uint32_t handle = back ? gasArtikelHandle(back->typeName) : 0;
    handles[static_cast<size_t>(i)] = handle;
    found = found || handle != 0;
  }
  return found;
}

// Writes the description only and looks for no transition.
bool mvkGasHAE::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  gasTextPosition(getOwnArticles(), getBeschreibung());
  return true;
}

bool mvkGasApparat::determineMaterial() {
  return gasBeschreibungUndUebergang(*this, true);
}

bool mvkGasDruckregler::determineMaterial() {
  return gasBeschreibungUndUebergang(*this, true);
}

bool mvkGasSchieber::determineMaterial() {
  return gasBeschreibungUndUebergang(*this, true);
}

bool mvkGasZaehler::determineMaterial() {
  const mvkNetBauteil* before = getNachbar(0);
  // No transition is wanted when nothing is connected at 0 or when a cock sits there.
  return gasBeschreibungUndUebergang(*this, before && !dynamic_cast<const mvkGasHahn*>(before));
}

bool mvkGasGS::determineMaterial() {
  return gasGewaehlterArtikel(*this);
}

bool mvkGasHahn::determineMaterial() {
  return gasGewaehlterArtikel(*this);
}

bool mvkGasTAE::determineMaterial() {
  return gasGewaehlterArtikel(*this);
}

bool mvkGasVerbraucher::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  const std::string catalogueId = gasSuchKatalog(catalogue);
  std::string article;
  // Without a choice the article follows from the pipe: the type at the opposite side of
  // connection 0 is the search key.
  if (noChoice != 0) {
    const mvkNetAnschluss* connection = getAnschluss(0);
    const mvkNetAnschluss* counterpart = connection ? connection->findGegenanschluss(this) : nullptr;
    const uint32_t type = counterpart ? gasArtikelHandle(counterpart->typeName) : 0;
    MATHANDLE found = 0, group = 0;
    // The order matters: the table of the pipe system is asked first, and the general catalogue
    // table only if that gives no hit.
    CMatTableBody* tables[2] = {gasSystemTabelle(*this, "Endbauteile"),
                                gasKatalogTabelle(gasSystemKatalogID(*this), "Gas.Endbauteile")};
    for (CMatTableBody* table : tables)
      if (getRohrsystemDaten()->findKeyForConnection(found, table, type, group, false)) break;
    if (const char* text = found ? matdb::MatHandleToString(found) : nullptr) article = text;
  } else {
    std::vector<std::string> candidates, texts;
    // The appliance sets are offered only while no article has been chosen, so GasArtikelWahl gets
    // an empty choice here.
    if (chosenArticle.empty()) {
      fillVerbraucherSets(candidates, texts);
      article = GasArtikelWahl(candidates, chosenArticle);
    }
    // Reached with a chosen article, since the sets were skipped, and also when the sets offered
    // nothing.
    if (candidates.empty()) {
      getAdditionalData(catalogueId, candidates, texts);
      article = GasArtikelWahl(candidates, chosenArticle);
    }
  }
  if (!article.empty()) gasArtikelPfad(this, gasArtikelHandle(article), 1.0, catalogueId, passiveProtection);
  // The description is written in addition to an article, unlike the monitor and cock, where it
  // only replaces a missing one.
  if (noChoice == 0) gasTextPosition(getOwnArticles(), getBeschreibung());
  gasUebergangAmAnschluss(this, 0, catalogueId);
  return true;
}

bool mvkGasRichtungsaenderung::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  const std::string catalogueId = gasSystemKatalogID(*this);
  std::vector<uint32_t> types;
  // Without a single known pipe type neither article nor text is written, and only the open
  // connections are dealt with below.
  if (collectPipeArticles(types)) {
    const uint32_t article =
        gasArtikelFuerRohrtypen(*getRohrsystemDaten(), gasSystemTabelle(*this, tecData.values[3]), types);
    if (article) {
      gasArtikelEinfach(*this, article, catalogueId);
    } else {
      gasGegentypenErledigt(*this, catalogueId);
      gasTextPosition(getOwnArticles(), getBeschreibung());
    }
  }
  gasUebergaengeOffen(*this, catalogueId);
  return true;
}

bool mvkGasUebergang::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  const std::string catalogueId = gasSystemKatalogID(*this);
  std::vector<uint32_t> types;
  if (collectPipeArticles(types)) {
    const mvkGasNetContainer* container = getActiveGasContainer();
    // The system tables are used only if all three conditions hold. Otherwise the name is looked
    // up in the catalogue directly.
    const bool underSystem = pipesOnly && container && container->herstellerKatalog == catalogueId;
    auto table = [&](const std::string& name) {
      return underSystem ? gasSystemTabelle(*this, name) : gasKatalogTabelle(catalogueId, name.c_str());
    };
    CRohrNetzSystem& system = *getRohrsystemDaten();
    // A table named in the component's data is searched alone. Without a name, or if the name
    // leads to no table, couplings are tried before reducers.
    uint32_t article = 0;
    // A table of its own that holds no match ends the search.
    if (CMatTableBody* own = tecData.values[3].empty() ? nullptr : table(tecData.values[3]))
      article = gasArtikelFuerRohrtypen(system, own, types);
    else if (!(article = gasArtikelFuerRohrtypen(system, table("Kupplungen"), types)))
      article = gasArtikelFuerRohrtypen(system, table("ReduzierungenUebergaenge"), types);
    if (article)
      gasArtikelPfad(this, article, 1.0, catalogueId, passiveProtection);
    else
      gasGegentypenErledigt(*this, catalogueId);
  }
  // Only connection 0 can get a transition here, and only if the steps above have not settled it.
  if (getAnschluss(0) && !GasAnschlussMaterialErledigt(this, 0))
    gasUebergangAmAnschluss(this, 0, catalogueId);
  return true;
}

bool mvkGasDoppelabzweig::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  const std::string catalogueId = gasSystemKatalogID(*this);
  std::vector<uint32_t> types;
  // No article is searched for a cross: with a known pipe type it always gets its description and
  // takes over the types of its neighbours.
  if (collectPipeArticles(types)) {
    gasGegentypenErledigt(*this, catalogueId);
    gasTextPosition(getOwnArticles(), getBeschreibung());
  }
  gasUebergaengeOffen(*this, catalogueId);
  return true;
}

bool mvkGasAbzweig::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  // Another piece of the manifold carries the manifold's positions.
  if (manifold != 0 && materialFlag == 0) return true;
  // This piece now carries the positions of the manifold. The flag of the collected pieces is
  // cleared further down.
  materialFlag = 1;
  const std::string catalogueId = gasSystemKatalogID(*this);
  if (manifold == 0) {
    std::vector<uint32_t> types;
    if (collectPipeArticles(types)) {
      // The tee search takes exactly three types, so missing ones are filled with 0 to keep the
      // indexes valid.
      types.resize(3, 0);
      MATHANDLE article = 0, groups[3] = {0, 0, 0};
      if (getRohrsystemDaten()->findTeeArticle(article, types[0], types[1], types[2], groups[0], groups[1],
                                               groups[2]) != 0) {
        gasArtikelEinfach(*this, article, catalogueId);
      } else {
        gasGegentypenErledigt(*this, catalogueId);
        gasTextPosition(getOwnArticles(), getBeschreibung());
      }
    }
  } else {
    std::vector<mvkGasAbzweig*> pieces;
    int runSize = 0, meterSide = 0;
    getVerteilerGroessen(pieces, runSize, meterSide);
    // With 0 these pieces return early from their own determineMaterial, so the manifold is listed
    // once and not once per piece.
    for (mvkGasAbzweig* piece : pieces) piece->materialFlag = 0;
    double quantity = 0.0;
    std::string article;
    // Quantity and article must both be usable. The callback then passes the connection types of
    // the article on to all collected pieces.
    if (findVerteilerArtikel(quantity, article) && quantity > 0.0 && !article.empty())
      gasArtikelPfad(this, gasArtikelHandle(article), quantity, catalogueId, passiveProtection,
                     [&pieces, &catalogueId](uint32_t from) {
                       for (mvkGasAbzweig* piece : pieces)
                         GasAnschlussTypenAusArtikel(from, piece, catalogueId);
                     });
    // Inflow connections stay open for their transitions, outflow ones are settled by the manifold.
    for (int i = 0; i < getAnschlussAnzahl(); ++i)
      if (mvkNetAnschluss* connection = getAnschluss(i)) {
        if (connection->kind == 0) connection->materialDone = 0;
        if (connection->kind == 1) connection->materialDone = 1;
      }
    // The pieces are marked as settled after the types have been handed out, so their connections
    // count as done.
    for (mvkGasAbzweig* piece : pieces) {
      GasAnschluesseMaterialErledigt(piece, true);
      piece->setFlagA(1);
    }
  }
  gasUebergaengeOffen(*this, catalogueId);
  return true;
}

}  // namespace fuelnet
