#pragma once
// What the gas component classes share when they determine their material: the catalogue's tables,
// the connection kinds and their type designations, the article path with article sets and passive
// protection, the transition at a connection and the text positions of what was not found.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMatArtikelSet;
class CRohrNetzSystem;
class CMatTableBody;
class StLEntry;
class StLList;
namespace pt {
class CPipeSeries;
}

namespace fuelnet {

class mvkNetBauteil;

// The manufacturer ID of the record that holds the table; empty for none.
std::string GasTabellenHerstellerID(CMatTableBody* table);
// The table "<catalogue ID>\<name>"; null when it is missing.
CMatTableBody* gasKatalogTabelle(const std::string& catalogueId, const char* name);

// The connection-type designation of a nominal size and connection kind (-1 standard, 0 internal and
// 1 external thread, 2 to 6 flanges PN 6 to PN 40); empty for another kind.
std::string GasFlanschBezeichnung(int nominalSize, int kind);
// A connection type's display text in the component's pipe system ("<system>.Texte"), else the name.
std::string GasAnschlussTypAnzeige(const mvkNetBauteil* component, const std::string& typeName);
// The eight connection kinds from -1 "Standard", codes and translated texts.
void GasAnschlussArtenListe(std::vector<int>& codes, std::vector<std::string>& texts);
// The component's connection types (display texts of its pipe system, else the type names) joined
// with " - ".
std::string GasAnschlussTypenText(const mvkNetBauteil* component);
// The chosen article when it is one of the candidates, else the first candidate, else empty.
std::string GasArtikelWahl(const std::vector<std::string>& candidates, const std::string& chosen);

// The article's variant with passive protection; false (the handle kept) when there is none.
bool GasPassivschutzArtikel(uint32_t& article, const std::string& catalogueId);
// The connection types of the component from the article's row of "Anschluesse"; a connection the
// row does not name takes its counterpart's type. True when the row named every connection.
bool GasAnschlussTypenAusArtikel(uint32_t article, mvkNetBauteil* component, const std::string& catalogueId);
void GasAnschluesseMaterialErledigt(mvkNetBauteil* component, bool mark);
bool GasAnschlussMaterialErledigt(const mvkNetBauteil* component, int index);
// "Übergangsstück", a line break and the two connection types at the connection; empty without it.
void GasUebergangsText(std::string& text, const mvkNetBauteil* component, int index);
// A transition piece of the catalogue's "Gas.ReduzierungenUebergaenge" between the two types, added to
// the set; whether one was found.
bool GasUebergangSuchen(mvkNetBauteil* component, const std::string& catalogueId, CMatArtikelSet* set,
                        uint32_t own, uint32_t other);

CMatTableBody* GasArtikelSetGruppen(uint32_t article);
bool GasIstArtikelSet(uint32_t article);
void GasArtikelSetAufloesen(CMatArtikelSet* set);
// The short texts of an article set's articles, one a line (indented); for an article that is no set
// "Kein Kurztext zu <number> gefunden!".
void GasArtikelKurztexteFuellen(uint32_t article, std::string& text);
// A short text for output: carriage returns become blanks; in list form line feeds become "|" and
// ":" becomes "®".
std::string GasAusgabeText(std::string text, bool listForm);
// The position's texts as the parts-list report shows them (list form: one line).
void GasStuecklistenText(StLEntry* position, bool listForm);

// One position per item of the set: quantity times factor, the catalogue's unit, manufacturer and
// texts.
void addArticleSetToList(const std::string& catalogueId, CMatArtikelSet* set, StLList& list, double factor);
// A position of one piece with the text only (no article was found).
void gasTextPosition(StLList& list, const std::string& text);
// The own articles of an article (passive protection, connection types, expanded sets); typesSet is
// told each article that gave the component all its connection types.
void gasArtikelPfad(mvkNetBauteil* component, uint32_t article, double quantity,
                    const std::string& catalogueId, int32_t passiveProtection,
                    const std::function<void(uint32_t)>& typesSet = {});
// The transition at a connection into the connection articles; the connection's material-done mark
// tells whether it was settled.
void gasUebergangAmAnschluss(mvkNetBauteil* component, int index, const std::string& catalogueId);

// The material frame: both lists emptied; whether the component has pipe-system data.
bool gasMaterialRahmen(mvkNetBauteil& component);
// The manufacturer ID of the component's pipe-system table; empty without pipe-system data.
std::string gasSystemKatalogID(const mvkNetBauteil& component);
// The sub-table of the component's pipe-system table; null when it is missing.
CMatTableBody* gasSystemTabelle(const mvkNetBauteil& component, const std::string& name);
// The pipe system's tee article for the three connection types (out: the tee's connections).
bool GasTStueckArtikelSuchen(CRohrNetzSystem& system, uint32_t& article, const uint32_t types[3],
                             uint32_t groups[3]);
// An article of the table whose connection group lists the type; unless exactOnly, else the one of the
// smallest size not below the type's that transition pieces reach. Article 0 when none.
bool GasEndbauteilSuchen(CRohrNetzSystem& system, uint32_t& article, CMatTableBody* table, uint32_t type,
                         uint32_t& group, bool exactOnly);

// The bar length of the series from the pipe system's table "Rohr" (keyed by the series' material key);
// false, the length kept, when there is no value above 0.
bool GasStangenlaenge(const pt::CPipeSeries* series, const CRohrNetzSystem* system, float& barLength);

}  // namespace fuelnet
