// The common rules of the gas material determination: catalogue tables, connection kinds and type
// designations, article sets, passive protection, transitions and text positions.
#include "GasMaterial.h"

#include "GasNetBauteil.h"

#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <algorithm>
#include <iterator>

namespace fuelnet {

namespace {

// A copy of one set entry, held by value so that callers can change it without touching the set.
struct GasSetItem {
  float quantity;
  MATHANDLE article;
  uint32_t flags;
};

// Takes a snapshot of the set in its order and skips null entries, so callers can loop over it
// independently of the set's own positions.
std::vector<GasSetItem> gasSetItems(const CMatArtikelSet* set) {
  std::vector<GasSetItem> items;
  for (matdb::MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(set, pos);
    if (item) items.push_back({item->quantity, item->article, item->flags});
  }
  return items;
}

// Handle 0 and a handle without text both become an empty string, since a null pointer must not
// reach std::string.
std::string gasHandleText(MATHANDLE handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

// An empty name gives 0, which the searches below treat as "no type" and refuse.
MATHANDLE gasTypeHandle(const std::string& name) {
  return name.empty() ? 0 : matdb::MatStringToHandle(name.c_str());
}

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// such as "\n" by "\n  ", is not found again and the loop ends. The searched text must not be
// empty.
void gasReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Puts the article number in place of the first "%s"; a translation without that placeholder is
// returned as it is.
std::string gasNoShortText(const std::string& number) {
  std::string text = getLangText("Kein Kurztext zu %s gefunden!");
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, number);
  return text;
}

// The display text of a connection type in its pipe system's texts, else the type name.
std::string gasTypeDisplayText(const mvkNetBauteil* component, const std::string& typeName) {
  const CRohrNetzSystem* system = component ? component->getRohrsystemDaten() : nullptr;
  const MATHANDLE handle = gasTypeHandle(typeName);
  std::string text;
  if (system && handle && system->GetSystemTable()) {
    const std::string id = GasTabellenHerstellerID(system->GetSystemTable());
    // The text table is named after the pipe system: a system X in catalogue K is looked up as
    // "K\X.Texte".
    if (CMatTableBody* texts = gasKatalogTabelle(id, (system->GetName() + ".Texte").c_str()))
      if (matdb::MatGetString(text, texts, handle, 0, 0) != MAT_OK) text.clear();
  }
  // Every failed step above leaves text empty, so a caller gets the raw type name rather than
  // nothing.
  return text.empty() ? typeName : text;
}

// Whole inches and fraction are written without a gap, so 32 gives "11/4" for one and a quarter.
// Sizes not listed, such as 200, give "?".
const char* gasInchText(int nominalSize) {
  switch (nominalSize) {
    case 6:
    case 8:
      return "1/4";
    case 10:
    case 12:
      return "3/8";
    case 15:
      return "1/2";
    case 20:
      return "3/4";
    case 25:
      return "1";
    case 32:
      return "11/4";
    case 40:
      return "11/2";
    case 50:
      return "2";
    case 65:
      return "21/2";
    case 80:
      return "3";
    case 100:
      return "4";
    case 125:
      return "5";
    case 150:
      return "6";
    default:
      return "?";
  }
}

// Rounds up to the next listed size: 70 becomes 80 and 80 stays 80. Above 1000 the size is
// returned unchanged. The table must stay in ascending order for the binary search.
int gasFlangeSize(int nominalSize) {
  static constexpr int kSizes[] = {10,  15,  20,  25,  32,  40,  50,  65,  80,  100, 125, 150,
                                   200, 250, 300, 350, 400, 500, 600, 700, 800, 900, 1000};
  const int* at = std::lower_bound(std::begin(kSizes), std::end(kSizes), nominalSize);
  return at == std::end(kSizes) ? nominalSize : *at;
}

}  // namespace

std::string GasAnschlussTypAnzeige(const mvkNetBauteil* component, const std::string& typeName) {
  return gasTypeDisplayText(component, typeName);
}

// A null table or a failed query gives an empty id, which gasKatalogTabelle in turn answers with
// null, so the two can be chained without checks between them.
std::string GasTabellenHerstellerID(CMatTableBody* table) {
  std::string id;
  if (!table || matdb::MatGetTableHerstellerID(id, table) != MAT_OK) id.clear();
  return id;
}

// Opens the table by its full path "catalogue\name" without a parent table. An empty id is refused
// first, as the path would otherwise begin with the backslash.
CMatTableBody* gasKatalogTabelle(const std::string& catalogueId, const char* name) {
  if (catalogueId.empty()) return nullptr;
  CMatTableBody* table = nullptr;
  const std::string path = catalogueId + "\\" + name;
  if (matdb::MatGetTable(table, nullptr, path.c_str()) != MAT_OK) return nullptr;
  return table;
}

// Kind -1 picks by size: up to 50 an inner thread, above that the PN16 flange. So 50 gives "2IG"
// and 65 gives "Flansch_DIN_PN16!65". Flange sizes are rounded up by gasFlangeSize, thread sizes
// are not. Kinds outside -1 to 6 give an empty text.
std::string GasFlanschBezeichnung(int nominalSize, int kind) {
  if (kind == -1) kind = nominalSize > 50 ? 4 : 0;
  if (kind == 0 || kind == 1) return std::string(gasInchText(nominalSize)) + (kind == 0 ? "IG" : "AG");
  static const char* const kFlanges[] = {"Flansch_DIN_PN6", "Flansch_DIN_PN10", "Flansch_DIN_PN16",
                                         "Flansch_DIN_PN25", "Flansch_DIN_PN40"};
  if (kind < 2 || kind > 6) return {};
  return std::string(kFlanges[kind - 2]) + "!" + std::to_string(gasFlangeSize(nominalSize));
}

// The codes are the kinds GasFlanschBezeichnung takes, from -1 for its choice by size up to 6. The
// texts therefore sit one place higher in the array than their code, and both tables must change
// together.
void GasAnschlussArtenListe(std::vector<int>& codes, std::vector<std::string>& texts) {
  codes.clear();
  texts.clear();
  static const char* const kKinds[] = {"Standard",      "Innengewinde",  "Außengewinde",  "Flansch PN 6",
                                       "Flansch PN 10", "Flansch PN 16", "Flansch PN 25", "Flansch PN 40"};
  for (int code = -1; code <= 6; ++code) {
    codes.push_back(code);
    texts.push_back(getLangText(kKinds[code + 1]));
  }
}

// Joins the display texts of the connections in index order, as in "A - B". Missing connections
// are skipped without leaving a separator behind.
std::string GasAnschlussTypenText(const mvkNetBauteil* component) {
  std::string result;
  if (!component) return result;
  for (int i = 0; i < component->getAnschlussAnzahl(); ++i)
    if (const mvkNetAnschluss* connection = component->getAnschluss(i)) {
      if (!result.empty()) result += " - ";
      result += gasTypeDisplayText(component, connection->typeName);
    }
  return result;
}

// Keeps the earlier choice while it is still among the candidates, else takes the first one;
// without candidates the result is empty even if something was chosen.
std::string GasArtikelWahl(const std::vector<std::string>& candidates, const std::string& chosen) {
  if (!chosen.empty() && std::find(candidates.begin(), candidates.end(), chosen) != candidates.end())
    return chosen;
  return candidates.empty() ? std::string() : candidates.front();
}

// The article is both input and output: it is replaced by its protected variant only when true is
// returned and stays as it was on every false.
bool GasPassivschutzArtikel(uint32_t& article, const std::string& catalogueId) {
  CMatTableBody* table = gasKatalogTabelle(catalogueId, "Gas.Passivschutz");
  if (!table || !article || matdb::MatHasKey(table, article) != MAT_OK) return false;
  uint32_t variant = 0;
  if (matdb::MatGetValue(variant, table, article, 0, 0) != MAT_OK || !variant) return false;
  article = variant;
  return true;
}

// Connection n takes the type at position n of the article's row. Where the table has none, the
// type name of the connected counterpart is copied, if there is one. The result is true only if no
// existing connection needed that fallback; with article 0 every one of them does.
bool GasAnschlussTypenAusArtikel(uint32_t article, mvkNetBauteil* component, const std::string& catalogueId) {
  if (!component) return false;
  CMatTableBody* table = gasKatalogTabelle(catalogueId, "Anschluesse");
  if (!table) return false;
  bool all = true;
  for (int n = 0; n < component->getAnschlussAnzahl(); ++n) {
    mvkNetAnschluss* connection = component->getAnschluss(n);
    if (!connection) continue;
    uint32_t type = 0;
    if (article && matdb::MatGetValue(type, table, article, n, 0) == MAT_OK && type) {
      connection->typeName = gasHandleText(type);
      continue;
    }
    // The loop goes on after a miss, so the remaining connections still get their types although
    // the result is already false.
    all = false;
    if (const mvkNetAnschluss* counterpart = connection->findGegenanschluss(component))
      connection->typeName = counterpart->typeName;
  }
  return all;
}

// Sets or clears the same mark that gasUebergangAmAnschluss writes per connection, here for all
// connections of the component at once.
void GasAnschluesseMaterialErledigt(mvkNetBauteil* component, bool mark) {
  if (!component) return;
  for (int n = 0; n < component->getAnschlussAnzahl(); ++n)
    if (mvkNetAnschluss* connection = component->getAnschluss(n)) connection->materialDone = mark ? 1 : 0;
}

// A missing component or connection counts as not done.
bool GasAnschlussMaterialErledigt(const mvkNetBauteil* component, int index) {
  const mvkNetAnschluss* connection = component ? component->getAnschluss(index) : nullptr;
  return connection && connection->materialDone != 0;
}

// Gives a heading line and below it "own type - counterpart's type" in display texts. The text
// stays empty when the connection has no counterpart, as there is nothing to join.
void GasUebergangsText(std::string& text, const mvkNetBauteil* component, int index) {
  text.clear();
  const mvkNetAnschluss* connection = component ? component->getAnschluss(index) : nullptr;
  const mvkNetAnschluss* counterpart = connection ? connection->findGegenanschluss(component) : nullptr;
  if (!counterpart) return;
  text = std::string(getLangText("Übergangsstück")) + "\n" +
         gasTypeDisplayText(component, connection->typeName) + " - " +
         gasTypeDisplayText(component, counterpart->typeName);
}

// Searches the catalogue's transition table for an article that fits both types. The set may be
// null when the caller only wants to know whether one exists; otherwise one piece of it is added.
// Both types must be non-zero.
bool GasUebergangSuchen(mvkNetBauteil* component, const std::string& catalogueId, CMatArtikelSet* set,
                        uint32_t own, uint32_t other) {
  CRohrNetzSystem* system = component ? component->getRohrsystemDaten() : nullptr;
  if (!system) return false;
  CMatTableBody* table = gasKatalogTabelle(catalogueId, "Gas.ReduzierungenUebergaenge");
  if (!table || !own || !other) return false;
  MATHANDLE article = 0;
  MATHANDLE pair[2] = {own, other};
  MATHANDLE groups[2] = {0, 0};
  if (!system->findArticleForSizes(article, table, pair, groups, false, false) || !article) return false;
  if (set) matdb::MatSet_AddArticle(set, 1.0f, article, 0);
  return true;
}

// The group table comes from the article's own manufacturer, not from the catalogue chosen in the
// drawing.
CMatTableBody* GasArtikelSetGruppen(uint32_t article) {
  std::string id;
  if (!article || matdb::MatGetHerstellerID(id, article) != MAT_OK || id.empty()) return nullptr;
  return gasKatalogTabelle(id, "Gas.ArtikelSetGruppen");
}

bool GasIstArtikelSet(uint32_t article) {
  CMatTableBody* groups = GasArtikelSetGruppen(article);
  return groups && matdb::MatIsArticleSetOf(article, groups);
}

// Expands the set in place. The group table is taken from the first item's manufacturer and used
// for the whole set, so items of different manufacturers should not be mixed in one call.
void GasArtikelSetAufloesen(CMatArtikelSet* set) {
  const std::vector<GasSetItem> items = gasSetItems(set);
  if (items.empty()) return;
  if (CMatTableBody* groups = GasArtikelSetGruppen(items.front().article))
    matdb::MatSet_ExpandSetsOf(set, groups);
}

// Builds a substitute for a missing short text. A single article gets the "no short text" message
// with its number; an article set gets one line per member, with that message for members lacking
// a text of their own.
void GasArtikelKurztexteFuellen(uint32_t article, std::string& text) {
  if (!GasIstArtikelSet(article)) {
    text = gasNoShortText(gasHandleText(article));
    return;
  }
  matdb::ArtikelSet set;
  matdb::MatSet_AddArticle(set.get(), 1.0f, article, 0);
  GasArtikelSetAufloesen(set.get());
  text.clear();
  bool first = true;
  for (matdb::MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set.get()); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(set.get(), pos);
    std::string line;
    if (matdb::MatSetItem_GetText(item, line) != MAT_OK || line.empty())
      line = gasNoShortText(gasHandleText(item->article));
    if (!first) text += "\n";
    text += line;
    first = false;
  }
  // Done after joining, so that breaks between members and breaks inside a member's text are both
  // indented; only the very first line stays at the margin.
  gasReplaceAll(text, "\n", "\n  ");
}

// The list form keeps an entry on one line by turning line breaks into '|', and it replaces ':' by
// '®'. Carriage returns become blanks in both forms.
std::string GasAusgabeText(std::string text, bool listForm) {
  if (listForm) {
    gasReplaceAll(text, "\n", "|");
    gasReplaceAll(text, ":", "®");
  }
  gasReplaceAll(text, "\r", " ");
  return text;
}

// Prepares a position for output by changing it in place. The list form also shortens the text and
// appends the dimension text, so a second call on the same position would append it again.
void GasStuecklistenText(StLEntry* position, bool listForm) {
  if (!position) return;
  std::string text = GasAusgabeText(position->text, listForm);
  if (listForm) {
    const std::string maybe = getLangText("Ggf.");
    // Everything from the translated "Ggf." on is cut off. A text that begins with it is kept
    // whole, since cutting at 0 would leave nothing.
    if (const size_t at = maybe.empty() ? std::string::npos : text.find(maybe);
        at != std::string::npos && at > 0)
      text.resize(at);
    if (!position->dimensionText.empty()) text += " " + position->dimensionText;
  }
  position->text = text;
  // The key takes precedence over the manufacturer name. This must come before the next test,
  // which drops the article number only if there is still no manufacturer.
  if (!position->manufacturerKey.empty()) position->manufacturer = position->manufacturerKey;
  if (position->manufacturer.empty()) position->articleNumber.clear();
}

// Expands the set in place and adds one position per resulting item, its quantity multiplied by
// the factor: 2 pieces with factor 1.5 give 3. The first info table supplies manufacturer and
// unit, the second the sort key; either may be missing, and the positions are then added with
// defaults.
void addArticleSetToList(const std::string& catalogueId, CMatArtikelSet* set, StLList& list, double factor) {
  GasArtikelSetAufloesen(set);
  CMatTableBody* info1 = gasKatalogTabelle(catalogueId, "ArtikelInfo1");
  CMatTableBody* info2 = gasKatalogTabelle(catalogueId, "ArtikelInfo2");
  std::string manufacturer;
  // For the catalogue "USER" no manufacturer name is looked up, so it stays empty as it does after
  // a failed query.
  if (catalogueId != "USER" && (!info1 || matdb::MatGetHerstellerName(manufacturer, info1) != MAT_OK))
    manufacturer.clear();
  for (const GasSetItem& item : gasSetItems(set)) {
    const float quantity = static_cast<float>(item.quantity * factor);
    // A set the expansion left as it is holds itself: no article to order, its text only.
    if (GasIstArtikelSet(item.article)) {
      std::string text;
      if (matdb::MatGetKurzText(text, item.article) != MAT_OK || text.empty())
        text = gasHandleText(item.article);
      list.AddPosition(quantity, getLangText("@Stückliste_Menge@Stck"), "", "", "", text, "", 0, "", 0);
      continue;
    }
    // The piece unit is the default and stays in place when the catalogue has no first info table.
    std::string unit = getLangText("@Stückliste_Menge@Stck");
    if (info1) getArticleStringTableText(unit, info1, item.article);
    std::string shortText;
    if (matdb::MatGetKurzText(shortText, item.article) != MAT_OK || shortText.empty())
      shortText = getLangText("@Stücklistenausgabe@Kein Kurztext verfügbar");
    std::string sortKey;
    if (!info2 || matdb::MatGetString(sortKey, info2, item.article, 0, 5) != MAT_OK) sortKey.clear();
    // Of the item's flags only the lowest bit is carried into the position.
    list.AddPosition(quantity, unit, manufacturer, catalogueId, gasHandleText(item.article), shortText, "", 0,
                     sortKey, static_cast<int32_t>(item.flags & 1));
  }
}

// Adds a pure text row: one piece, without manufacturer, article number or sort key.
void gasTextPosition(StLList& list, const std::string& text) {
  list.AddPosition(1.0f, getLangText("@Stückliste_Menge@Stck"), "", "", "", text, "", 0, "", 0);
}

// Turns a chosen article into parts-list positions and sets the component's connection types on
// the way. Protection variant and types are first sought for the article as a whole and, where
// that fails, for the items of the expanded set in turn. The callback runs at most once, with the
// article that supplied all types.
void gasArtikelPfad(mvkNetBauteil* component, uint32_t article, double quantity,
                    const std::string& catalogueId, int32_t passiveProtection,
                    const std::function<void(uint32_t)>& typesSetBy) {
  if (!component) return;
  const bool wanted = passiveProtection == 1;
  // This may replace the article, so it has to stand before the type lookup and before the set is
  // filled; both then work with the protected variant.
  bool protectedArticle = wanted && GasPassivschutzArtikel(article, catalogueId);
  bool typesSet = GasAnschlussTypenAusArtikel(article, component, catalogueId);
  if (typesSet && typesSetBy) typesSetBy(article);
  matdb::ArtikelSet set;
  matdb::MatSet_AddArticle(set.get(), static_cast<float>(quantity), article, 0);
  GasArtikelSetAufloesen(set.get());
  // Each item is a copy because the protection lookup below may overwrite its article.
  for (GasSetItem item : gasSetItems(set.get())) {
    // Once one article has been replaced the search stops, so at most one item of the set gets its
    // protected variant.
    if (wanted && !protectedArticle) protectedArticle = GasPassivschutzArtikel(item.article, catalogueId);
    matdb::ArtikelSet one;
    matdb::MatSet_AddArticle(one.get(), item.quantity, item.article, item.flags);
    if (!typesSet) {
      typesSet = GasAnschlussTypenAusArtikel(item.article, component, catalogueId);
      if (typesSet && typesSetBy) typesSetBy(item.article);
    }
    // The item's quantity already comes from the set, hence the factor 1.0 here; passing the
    // quantity again would count it twice.
    addArticleSetToList(catalogueId, one.get(), component->getOwnArticles(), 1.0);
  }
}

// Finds the part joining a connection to its counterpart: first through the pipe system, then in
// the catalogue's transition table. If neither has one, a text position names both types instead,
// so the gap shows in the parts list. Without a counterpart nothing is added and the mark stays
// untouched.
void gasUebergangAmAnschluss(mvkNetBauteil* component, int index, const std::string& catalogueId) {
  mvkNetAnschluss* connection = component ? component->getAnschluss(index) : nullptr;
  const mvkNetAnschluss* counterpart = connection ? connection->findGegenanschluss(component) : nullptr;
  if (!counterpart) return;
  matdb::ArtikelSet set;
  const MATHANDLE own = gasTypeHandle(connection->typeName);
  const MATHANDLE other = gasTypeHandle(counterpart->typeName);
  CRohrNetzSystem* system = component->getRohrsystemDaten();
  bool found = system && system->collectArticleIds(set.get(), own, other, false, 0);
  if (!found) found = GasUebergangSuchen(component, catalogueId, set.get(), own, other);
  if (matdb::MatSet_GetHeadPosition(set.get()))
    addArticleSetToList(catalogueId, set.get(), component->getConnectionArticles(), 1.0);
  if (!found) {
    std::string text;
    GasUebergangsText(text, component, index);
    gasTextPosition(component->getConnectionArticles(), text);
  }
  // The mark records only a real article; a connection that got just the text position stays open.
  connection->materialDone = found ? 1 : 0;
}

// Both lists are emptied first, as a repeated determination would otherwise add its positions to
// the old ones. They are emptied even when false is returned because the component has no pipe
// system.
bool gasMaterialRahmen(mvkNetBauteil& component) {
  component.getOwnArticles().RemoveAll();
  component.getConnectionArticles().RemoveAll();
  return component.getRohrsystemDaten() != nullptr;
}

std::string gasSystemKatalogID(const mvkNetBauteil& component) {
  const CRohrNetzSystem* system = component.getRohrsystemDaten();
  return system ? GasTabellenHerstellerID(system->GetSystemTable()) : std::string();
}

// Opens the name relative to the pipe system's table, whereas gasKatalogTabelle starts from a
// catalogue id. Null without a system, its table or a name.
CMatTableBody* gasSystemTabelle(const mvkNetBauteil& component, const std::string& name) {
  const CRohrNetzSystem* system = component.getRohrsystemDaten();
  CMatTableBody* parent = system ? system->GetSystemTable() : nullptr;
  CMatTableBody* table = nullptr;
  if (!parent || name.empty() || matdb::MatGetTable(table, parent, name.c_str()) != MAT_OK) return nullptr;
  return table;
}

// All three types are required. The article is set to 0 at the start and stays so on failure,
// while the groups are written only on success.
bool GasTStueckArtikelSuchen(CRohrNetzSystem& system, uint32_t& article, const uint32_t types[3],
                             uint32_t groups[3]) {
  article = 0;
  if (!types[0] || !types[1] || !types[2]) return false;
  MATHANDLE found = 0;
  MATHANDLE out[3] = {0, 0, 0};
  if (system.collectArtikelSets(found, false, types[0], types[1], types[2], out) == 0 || !found) return false;
  article = found;
  std::copy(std::begin(out), std::end(out), groups);
  return true;
}

// Searches the table for an end component. A connection that directly lists the type wins at once;
// otherwise, unless exactOnly is set, the smallest one not below the wanted size that can be
// joined by a transition. For size 25 and connections of 40, 32 and 20, the 32 is chosen if it can
// be joined.
bool GasEndbauteilSuchen(CRohrNetzSystem& system, uint32_t& article, CMatTableBody* table, uint32_t type,
                         uint32_t& group, bool exactOnly) {
  article = 0;
  group = 0;
  if (!table || !type) return false;
  const int32_t size = system.SizeOf(type);
  int32_t bestSize = 0;
  for (matdb::MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
    const MATHANDLE key = matdb::MatGetNextKey(table, pos);
    const MATHANDLE own = key ? system.ConnectionOf(key, 0) : 0;
    if (!own) continue;
    // Tested before the size rules, so a direct match ends the search even if a candidate needing
    // a transition is already held.
    if (system.ListsConnection(own, type)) {
      article = key;
      group = own;
      return true;
    }
    if (exactOnly) continue;
    const int32_t ownSize = system.SizeOf(own);
    // A non-zero article means a candidate is held. Equal sizes do not replace it, so the earlier
    // key in the table wins.
    if (ownSize < size || (article && ownSize >= bestSize)) continue;
    // The set is null because only the existence of a joining article matters here; the article
    // itself is not collected.
    if (!system.collectArticleIds(nullptr, own, type, false, 0)) continue;
    article = key;
    group = own;
    bestSize = ownSize;
  }
  return article != 0;
}

}  // namespace fuelnet
