// The gas pipe's material: the pipe in metres with its article and short text in the print language,
// the pre-text line of its series, the accessories of a pipe material set, the couplings of a series
// delivered in bars, and the transition at its start.
#include "GasMaterial.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "RegUtil.h"
#include "RohrNetzSystem.h"
#include "pipetables/PipeTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuelnet {

namespace {

// The table in the print language when the record has it ("<name>.<language>"), else the table.
CMatTableBody* gasDruckspracheTabelle(const std::string& catalogueId, const std::string& name,
                                      const std::string& language) {
  CMatTableBody* table = gasKatalogTabelle(catalogueId, name.c_str());
  if (!table || language.empty()) return table;
  // For table KurzText and language "de" this looks up "KurzText.de". The base table has to exist,
  // otherwise the language table is not tried.
  CMatTableBody* local = gasKatalogTabelle(catalogueId, (name + "." + language).c_str());
  return local ? local : table;
}

// A missing table, a zero key or a failed read all give an empty text, so callers can chain
// lookups without checking each step.
std::string gasZellText(CMatTableBody* table, uint32_t key, int index, int column) {
  std::string text;
  if (!table || !key || matdb::MatGetString(text, table, key, index, column) != MAT_OK) text.clear();
  return text;
}

std::string gasHandleName(uint32_t handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

// Empty text gives handle 0, which gasZellText and the article lookups treat as "no key".
uint32_t gasNameHandle(const std::string& text) {
  return text.empty() ? 0 : matdb::MatStringToHandle(text.c_str());
}

// The tables a pipe position reads, opened once.
struct GasRohrTabellen {
  std::string id;
  CMatTableBody* info1 = nullptr;
  CMatTableBody* info2 = nullptr;
  CMatTableBody* kurzText = nullptr;

  std::string sortPrefix(uint32_t article) const { return gasZellText(info2, article, 0, 5); }
  std::string shortText(uint32_t article) const { return gasZellText(kurzText, article, 0, 0); }
  std::string unit(uint32_t article) const {
    std::string text = getLangText("@Stückliste_Menge@Stck");
    if (info1) getArticleStringTableText(text, info1, article);
    return text;
  }
};

// The manufacturer name of the record that holds the article, read through one of the record's article
// tables.
std::string gasArtikelHersteller(uint32_t article) {
  std::string id, name;
  if (!article || matdb::MatGetHerstellerID(id, article) != MAT_OK) return {};
  // The first table that opens decides: if its name cannot be read, the result is empty and the
  // later tables are not tried.
  for (const char* table : {"KurzText", "ArtikelInfo1", "Anschluesse"})
    if (CMatTableBody* body = gasKatalogTabelle(id, table))
      return matdb::MatGetHerstellerName(name, body) == MAT_OK ? name : std::string();
  return {};
}

// True for neighbours where a pipe end needs no transition of its own. A null neighbour gives
// false, so the caller checks for a counterpart first.
bool gasRohrEndeOhneUebergang(const mvkNetBauteil* neighbour) {
  return dynamic_cast<const mvkGasRohr*>(neighbour) || dynamic_cast<const mvkGasAbzweig*>(neighbour) ||
         dynamic_cast<const mvkGasDoppelabzweig*>(neighbour) ||
         dynamic_cast<const mvkGasRichtungsaenderung*>(neighbour) ||
         dynamic_cast<const mvkGasEingang*>(neighbour);
}

}  // namespace

// Writes barLength only on success, so the caller's preset stays as the default. Text that is no
// number parses as 0 and is rejected like zero or negative lengths.
bool GasStangenlaenge(const pt::CPipeSeries* series, const CRohrNetzSystem* system, float& barLength) {
  CMatTableBody* parent = system ? system->GetSystemTable() : nullptr;
  CMatTableBody* bars = nullptr;
  if (!series || !parent || matdb::MatGetTable(bars, parent, "Rohr") != MAT_OK || !bars) return false;
  const std::string text = gasZellText(bars, gasNameHandle(series->materialKey), 0, 0);
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(value > 0.0)) return false;
  barLength = static_cast<float>(value);
  return true;
}

// Returns false before adding anything if the material frame refuses, the length is not positive
// or connection 0 is missing. Otherwise it adds couplings, then set accessories, the pre-text and
// the pipe itself, and last the transition at the start. It relies on setUpConnections having
// filled the start's calcSize.
bool mvkGasRohr::determineMaterial() {
  if (!gasMaterialRahmen(*this)) return false;
  const double length = getLength();
  mvkNetAnschluss* start = getAnschluss(0);
  if (!(length > 0.0) || !start) return false;

  std::string language;
  // Without a print language the string is empty and the base tables are used.
  if (!CRegUtil::getPrintLanguage(language, false)) language.clear();
  GasRohrTabellen tables;
  tables.id = gasSystemKatalogID(*this);
  tables.info1 = gasKatalogTabelle(tables.id, "ArtikelInfo1");
  tables.info2 = gasKatalogTabelle(tables.id, "ArtikelInfo2");
  tables.kurzText = gasDruckspracheTabelle(tables.id, "KurzText", language);
  CMatTableBody* sets = gasKatalogTabelle(tables.id, "Rohrmaterialsets");

  const pt::CPipeDimension* size = getSizeRecord();
  const std::string pipeType =
      size && !size->coupling.empty() ? size->coupling : std::string(getSizeArtikelText());
  const uint32_t article = size ? gasNameHandle(size->article) : 0;
  std::string manufacturer = gasArtikelHersteller(article);
  // The container's manufacturer steps in only when the article itself leads to none.
  if (manufacturer.empty())
    if (const mvkGasNetContainer* container = getActiveGasContainer()) manufacturer = container->hersteller;

  // Bars joined by couplings: one coupling per whole bar length.
  float bar = 5.0f;
  // The result is not checked, because bar keeps its 5 m when the system's table has no usable
  // length.
  GasStangenlaenge(pipeSeries, getRohrsystemDaten(), bar);
  if (pipeSeries && (pipeSeries->flags & pt::kSeriesCouplings) && bar <= length) {
    MATHANDLE coupling = 0;
    // A coupling joins two pieces of the same pipe, so both ends ask for the same type.
    MATHANDLE pair[2] = {gasNameHandle(pipeType), gasNameHandle(pipeType)};
    MATHANDLE groups[2] = {0, 0};
    CMatTableBody* couplings = gasSystemTabelle(*this, "Kupplungen");
    if (couplings &&
        getRohrsystemDaten()->findArticleForSizes(coupling, couplings, pair, groups, true, false) &&
        coupling) {
      matdb::ArtikelSet set;
      matdb::MatSet_AddArticle(set.get(), 1.0f, coupling, 0);
      // With 5 m bars, a 12 m pipe gets floor(12 / 5) = 2 couplings and a 5 m pipe gets 1;
      // anything shorter never reaches this point. They go to the connection articles, not to the
      // pipe's own.
      GasArtikelSetInStueckliste(tables.id, set.get(), getConnectionArticles(), std::floor(length / bar),
                                 true);
    }
  }

  // Only the pre-text and pipe lines use "-1" for an unknown manufacturer; the accessories above
  // pass the plain name, even if empty.
  const std::string pipeManufacturer = manufacturer.empty() ? std::string("-1") : manufacturer;
  double factor = 1.0;
  std::string number, text, sortKey;
  // An article with a short text of its own is billed directly, and a material set under the same
  // key is then ignored.
  if (std::string shortText = tables.shortText(article); article && !shortText.empty()) {
    number = gasHandleName(article);
    text = shortText;
    sortKey = tables.sortPrefix(article) + number;
  } else if (uint32_t first = 0;
             article && sets && matdb::MatGetValue(first, sets, article, 0, 1) == MAT_OK) {
    // Walks the set's rows until one has no member. Row 0 becomes the pipe position added further
    // down and the others are added here as accessories. For a 12 m pipe, 1.0 in row 0 gives 12 m
    // of pipe, and 0.5 in row 1 gives 6 units of that member.
    for (int k = 0;; ++k) {
      uint32_t member = 0;
      if (matdb::MatGetValue(member, sets, article, k, 1) != MAT_OK) break;
      double perMetre = 0.0;
      if (matdb::MatGetValueDouble(perMetre, sets, article, k, 0) != MAT_OK) perMetre = 0.0;
      const std::string memberNumber = gasHandleName(member);
      if (k == 0) {
        factor = perMetre;
        number = memberNumber;
        text = tables.shortText(member);
        sortKey = tables.sortPrefix(member) + memberNumber;
        continue;
      }
      getOwnArticles().AddPosition(static_cast<float>(perMetre * length), tables.unit(member), manufacturer,
                                   tables.id, memberNumber, tables.shortText(member) + "\n", "", 0,
                                   "ZZ" + tables.sortPrefix(member) + memberNumber, 0);
    }
  } else {
    // With neither short text nor set, the line is described by the series name and connection
    // types, and its article number stays empty.
    const std::string name = pipeSeries ? pipeSeries->GetDisplayName() : getDisplayName();
    text = name + "\n" + GasAnschlussTypenText(this) + "\n";
    char key[256];
    // Padding the size to four digits keeps sizes in numeric order when keys are compared as text:
    // 25 becomes 0025 and sorts before 0100. A very long name is cut to fit the buffer.
    std::snprintf(key, sizeof key, "USER%s%04d", name.c_str(), static_cast<int>(start->calcSize));
    sortKey = key;
  }

  // The series' pre-text as one line of its own (equal lines of several pipes merge).
  std::string preText;
  // RVT-NONE marks a size that has no pre-text.
  if (size && size->preText != "RVT-NONE")
    if (CMatTableBody* preTexts = gasDruckspracheTabelle(tables.id, "Rohrvortexte", language)) {
      preText = gasZellText(preTexts, gasNameHandle(size->preText), 0, 0);
      // Each pass shortens the text by one character, so the loop ends.
      for (size_t at; (at = preText.find("\r\n")) != std::string::npos;) preText.replace(at, 2, "\n");
    }
  if (!preText.empty())
    getOwnArticles().AddPosition(1.0f, "_VT", pipeManufacturer, tables.id, "", preText, "", 0, "000001", 0);
  // The factor is 1 unless a material set supplied its own quantity per metre in row 0.
  getOwnArticles().AddPosition(static_cast<float>(factor * length), getLangText("@Stückliste_Länge@m"),
                               pipeManufacturer, tables.id, number, text, "",
                               static_cast<int16_t>(start->calcSize), sortKey, 0);

  // The start meets a component of another connection type; the end is settled by the component there.
  const mvkNetAnschluss* counterpart = start->findGegenanschluss(this);
  // An open start has no counterpart and so gets no transition.
  if (counterpart && !gasRohrEndeOhneUebergang(start->neighbour)) gasUebergangAmAnschluss(this, 0, tables.id);
  return true;
}

}  // namespace fuelnet
