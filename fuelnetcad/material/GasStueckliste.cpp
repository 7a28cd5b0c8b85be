// The gas parts list: the components' positions in six lists (five sections), the report data of the
// parts-list report and the positions of a bill-of-materials export.
#include "GasStueckliste.h"

#include "GasMaterial.h"
#include "GasNetzWege.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "ASCIIExport.h"
#include "CtrString.h"
#include "ModulePaths.h"
#include "ReportData.h"
#include "StLList.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

namespace fuelnet {

namespace {

// The values index the list arrays below, so kGasStlAnzahl must stay last as their size. The order
// of the pointers in GasStuecklisteSammeln has to match this one.
enum GasStlListe {
  kGasStlVerbraucher,
  kGasStlArmaturen,
  kGasStlRohre,
  kGasStlFormteile,
  kGasStlZubehoer,
  kGasStlGvu,
  kGasStlAnzahl
};

// One pass over the components: those that meet the test and are not yet counted put their
// positions into the list.
struct GasStlDurchgang {
  GasKlassenTest test;
  GasStlListe list;
};

// The class passes before the installations' accessories and bends, in their order.
const GasStlDurchgang kGasStlVorher[] = {
    {GasIstKlasse<mvkGasVerbraucher>, kGasStlVerbraucher},
    {GasIstKlasse<mvkGasTAE>, kGasStlArmaturen},
    {GasIstKlasse<mvkGasGS>, kGasStlArmaturen},
    {GasIstKlasse<mvkGasHahn>, kGasStlArmaturen},
    {GasIstKlasse<mvkGasSchieber>, kGasStlArmaturen},
    {GasIstKlasse<mvkGasApparat>, kGasStlArmaturen},
    {GasIstKlasse<mvkGasRohr>, kGasStlRohre},
    {GasIstKlasse<mvkGasAbzweig>, kGasStlFormteile},
    {GasIstKlasse<mvkGasDoppelabzweig>, kGasStlFormteile},
    {GasIstKlasse<mvkGasRichtungsaenderung>, kGasStlFormteile},
    {GasIstKlasse<mvkGasUebergang>, kGasStlFormteile},
};
// These passes run after the installations' accessories. A component that matches neither table is
// caught by the last loop of GasStuecklisteSammeln.
const GasStlDurchgang kGasStlNachher[] = {
    {GasIstKlasse<mvkGasDruckregler>, kGasStlGvu},
    {GasIstKlasse<mvkGasHAE>, kGasStlGvu},
    {GasIstKlasse<mvkGasZaehler>, kGasStlGvu},
};

// The section texts of the report and of an export; the pipes share their section with the fittings.
struct GasStlAbschnitt {
  // The list that decides whether an export writes the section; both titles are translation keys.
  GasStlListe list;
  const char* reportTitle;
  const char* exportTitle;
};
// The fittings have no row of their own because the pipe section prints them too; a separate row
// would list them twice.
const GasStlAbschnitt kGasStlAbschnitte[] = {
    {kGasStlVerbraucher, "Verbraucher", "Verbraucher"},
    {kGasStlArmaturen, "Armaturen", "Armaturen"},
    {kGasStlRohre, "Rohrleitungen und Zubehör", "Rohrleitungen und Zubehör"},
    {kGasStlZubehoer, "Anlagen-Zubehör", "Anlagenzubehör"},
    {kGasStlGvu, "GVU-Bauteile", "GVU Einbauteile"},
};

// Owns the six lists of one report or export run. The arguments in collect follow the parameter
// order of GasStuecklisteSammeln, which differs from the enum, so the lists are named one by one.
struct GasStlListen {
  std::array<StLList, kGasStlAnzahl> lists;
  StLList& operator[](GasStlListe which) { return lists[which]; }
  void collect(mvkGasAnlage* anlage, const std::vector<std::string>* handles) {
    GasStuecklisteSammeln(anlage, handles, lists[kGasStlFormteile], lists[kGasStlArmaturen],
                          lists[kGasStlRohre], lists[kGasStlZubehoer], lists[kGasStlGvu],
                          lists[kGasStlVerbraucher]);
  }
};

// Rows with this unit show only their text in the report, and exports in ASD or XLS form drop the
// unit.
bool gasStlTextzeile(const StLEntry& position) {
  return position.unit == "_VT";
}

using GasStlZiele = std::array<StLList*, kGasStlAnzahl>;

// Goes pass by pass over all components, so positions arrive grouped by class. Flag A marks a
// component as counted: it belongs to the first pass it meets and is skipped by later ones.
// Positions go to the pass's list or to the fittings, both of which are handed over.
void gasStlDurchgaenge(const std::vector<mvkNetBauteil*>& components, const GasStlDurchgang* first,
                       const GasStlDurchgang* last, const GasStlZiele& lists) {
  for (const GasStlDurchgang* pass = first; pass != last; ++pass)
    for (mvkNetBauteil* component : components) {
      if (component->getFlagA() || !pass->test(*component)) continue;
      component->getBillOfMaterials(lists[pass->list], lists[kGasStlFormteile], 1.0);
      component->setFlagA(1);
    }
}

// The installation's accessories, then its undrawn bends.
void gasStlAnlage(mvkNetAnlage& anlage, StLList& accessories) {
  // Accessories come first. Bends are added only for segments that have a bend count and at least
  // one component.
  if (auto* gas = dynamic_cast<mvkGasAnlage*>(&anlage)) gas->addAccessoriesToPartsList(accessories);
  for (mvkNetTeilstrecke* segment : anlage.segments)
    if (auto* gasSegment = dynamic_cast<mvkGasTeilstrecke*>(segment);
        gasSegment && (gasSegment->bogen90 != 0 || gasSegment->bogen45 != 0) &&
        gasSegment->getBauteilCount() > 0)
      gasSegment->addBendsToPartsList(accessories);
}

// A manufacturer name that is wholly an integer (blanks, an optional sign, digits) names an entry.
bool gasStlIndex(const std::string& name, long& index) {
  size_t at = name.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  // A sign shifts the start of the digits by one; a sign alone then leaves none and is refused. "
  // +12 " gives 12, while "12a" and "1 2" are names.
  size_t digits = at + (name[at] == '+' || name[at] == '-' ? 1 : 0);
  const size_t end = name.find_last_not_of(" \t") + 1;
  if (digits >= end) return false;
  for (size_t i = digits; i < end; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  index = std::strtol(name.c_str() + at, nullptr, 10);
  return true;
}

// Returns the material key of the first series with the wanted flexibility, or an empty text. The
// cast is needed because the iteration is called on a non-const table object.
std::string gasStlErsteReihe(const pt::CPipeTables* tables, bool flexible) {
  if (!tables) return {};
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (const pt::CPipeSeries* series = const_cast<pt::CPipeTables*>(tables)->GetNextSeries(pos))
    if (series->flexible == flexible) return series->materialKey;
  return {};
}

// A pipe position's manufacturer as an export names it.
void gasStlRohrHersteller(StLEntry& position, const mvkGasNetContainer* container) {
  long index = 0;
  if (position.manufacturer.empty()) {
    position.articleNumber.clear();
  } else if (container && gasStlIndex(position.manufacturer, index)) {
    std::string name;
    // An entry's name ends at the first '#': "ABC#7" gives "ABC", and an entry without '#' is
    // taken whole. An index beyond the entries leaves the position's number in place.
    if (index >= 0 && static_cast<size_t>(index) < container->additionalPipeSystems.size())
      name = container->additionalPipeSystems[static_cast<size_t>(index)].substr(
          0, container->additionalPipeSystems[static_cast<size_t>(index)].find('#'));
    else if (index == -1 || index == -2)
      name = gasStlErsteReihe(container->getPipeTables(), index == -2);
    if (!name.empty()) position.manufacturer = name;
  }
  // The key overrides whatever name was found above, also one that was empty.
  if (!position.manufacturerKey.empty()) position.manufacturer = position.manufacturerKey;
  // This test comes last so that it wins over every name set before: a position without a usable
  // article number is exported without a manufacturer as well.
  if (position.articleNumber.empty() || position.articleNumber.find('#') != std::string::npos) {
    position.manufacturer.clear();
    position.articleNumber.clear();
  }
}

void gasStlExportPosition(CASCIIExport& exporter, const StLEntry& position, const std::string& text) {
  exporter.AddPosition(position.quantity, position.unit, position.manufacturer, position.articleNumber, text,
                       {}, 0.0f, position.alternative);
}

}  // namespace

// Collects one installation's components, or those of the whole container when none is given.
// Class passes come first, then accessories and bends, the supply parts, and finally everything
// still uncounted. The lists are appended to, not emptied, and sorted by manufacturer at the end.
void GasStuecklisteSammeln(mvkGasAnlage* anlage, const std::vector<std::string>*, StLList& fittings,
                           StLList& valves, StLList& pipes, StLList& accessories, StLList& supplyParts,
                           StLList& appliances) {
  mvkGasNetContainer* container = getActiveGasContainer();
  std::vector<mvkNetBauteil*> components;
  std::vector<mvkNetAnlage*> anlagen;
  if (anlage) {
    components = anlage->components;
    anlagen.push_back(anlage);
  } else if (container) {
    for (size_t i = 0; i < container->getBauteilCount(); ++i) components.push_back(container->getBauteil(i));
    // getAnlage ends the loop by returning null behind the last installation.
    for (size_t i = 0; mvkNetAnlage* each = container->getAnlage(i); ++i) anlagen.push_back(each);
  }
  // A flag A left set from elsewhere would make the passes skip its component, so all are cleared
  // before counting.
  if (container) container->setFlagA(0);
  for (mvkNetBauteil* component : components) component->setFlagA(0);

  // The order must be that of GasStlListe, since the passes index this array with its values.
  const GasStlZiele lists = {&appliances, &valves, &pipes, &fittings, &accessories, &supplyParts};
  gasStlDurchgaenge(components, std::begin(kGasStlVorher), std::end(kGasStlVorher), lists);
  for (mvkNetAnlage* each : anlagen) gasStlAnlage(*each, accessories);
  gasStlDurchgaenge(components, std::begin(kGasStlNachher), std::end(kGasStlNachher), lists);
  // Components that no pass matched go to the fittings, which here serve as both target lists, so
  // no component is left out.
  for (mvkNetBauteil* component : components) {
    if (component->getFlagA()) continue;
    component->getBillOfMaterials(&fittings, &fittings, 1.0);
    component->setFlagA(1);
  }
  // The flags are handed back cleared, since they are shared with other users of the components.
  for (mvkNetBauteil* component : components) component->setFlagA(0);
  for (StLList* list : lists) list->SortByManufacturer();
}

// A text row gets only its text. Otherwise piece units are shown without decimals and others with
// one, so 3 pieces read "3" and 2.5 metres "2.5". The article number is left out when there is no
// manufacturer.
void GasStuecklisteZeileFuellen(int, CDataTree* row, const StLEntry& position) {
  if (!row) return;
  if (gasStlTextzeile(position)) {
    row->AddValue("KURZTEXT", position.text);
    return;
  }
  row->AddValue("ANZAHL", static_cast<double>(position.quantity), position.IsPieceUnit() ? "%.0f" : "%.1f");
  row->AddValue("EINHEIT", position.unit);
  row->AddValue("KURZTEXT", position.text);
  row->AddValue("ARTNR", position.manufacturer.empty() ? std::string() : position.articleNumber);
  row->AddValue("ALT", std::string(position.alternative ? "A" : ""));
}

// Rebuilds the tree from scratch: one header node, below it a node per section and in that a row
// per position.
void GasStuecklisteFuellen(mvkGasAnlage* anlage, CDataTree& tree, const std::vector<std::string>* handles) {
  tree.cleanUp();
  GasStlListen lists;
  lists.collect(anlage, handles);
  CDataTree* header = tree.AddChild();
  addProgramNameToReport(header, CtrString::translate("Dizozidarizberechnung"));
  int number = 1;
  for (const GasStlAbschnitt& section : kGasStlAbschnitte) {
    // The pipe section prints two lists, pipes first and then fittings, and is left out only if
    // both are empty.
    std::vector<StLList*> parts = {&lists[section.list]};
    if (section.list == kGasStlRohre) parts.push_back(&lists[kGasStlFormteile]);
    if (std::all_of(parts.begin(), parts.end(), [](StLList* list) { return list->GetSize() == 0; })) continue;
    CDataTree* node = header->AddChild();
    node->AddValue("INHALT", std::string(CtrString::translate(section.reportTitle)));
    for (StLList* list : parts)
      for (size_t i = 0; i < list->GetSize(); ++i)
        GasStuecklisteZeileFuellen(number++, node->AddChild(), *list->GetAt(i));
  }
}

// Writes the collected lists section by section. The positions are altered on the way, which is
// harmless because the lists are local to this call. The format name is compared without regard to
// case.
void GasStuecklisteExportieren(mvkGasAnlage* anlage, const std::string& format, CASCIIExport& exporter,
                               const std::vector<std::string>* handles) {
  GasStlListen lists;
  lists.collect(anlage, handles);
  exporter.AddLos(CtrString::translate("Dizozidariz"));
  exporter.AddGewerk(CtrString::translate("Gas"));
  std::string upper = format;
  // The characters are taken as unsigned, since toupper must not be given a negative value.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const bool asd = upper == "ASD";
  const bool spreadsheet = upper == "XLS";
  const mvkGasNetContainer* container = getActiveGasContainer();
  for (const GasStlAbschnitt& section : kGasStlAbschnitte) {
    StLList& list = lists[section.list];
    if (list.GetSize() == 0) continue;
    exporter.AddTitel(CtrString::translate(section.exportTitle));
    if (section.list == kGasStlRohre)
      for (size_t i = 0; i < list.GetSize(); ++i) {
        StLEntry& position = *list.GetAt(i);
        // Pipe positions can carry a series index in place of a manufacturer, so they are resolved
        // here instead of going through GasStuecklistenText like the others.
        gasStlRohrHersteller(position, container);
        const std::string text = GasAusgabeText(position.text, asd);
        // The marker unit "_VT" would otherwise appear as a real unit in these two formats.
        if ((asd || spreadsheet) && gasStlTextzeile(position)) position.unit.clear();
        gasStlExportPosition(exporter, position, text);
      }
    // For the pipe section the pipes are already written, so the second loop takes the fittings;
    // for the others it takes the section's own list.
    StLList& rest = section.list == kGasStlRohre ? lists[kGasStlFormteile] : list;
    for (size_t i = 0; i < rest.GetSize(); ++i) {
      StLEntry& position = *rest.GetAt(i);
      GasStuecklistenText(&position, asd);
      gasStlExportPosition(exporter, position, position.text);
    }
  }
}

// Asks for a calcState above 10, so a network that only satisfies GasNetzErfasst, which needs 6,
// has no parts list yet.
bool GasStuecklisteVerfuegbar() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->calcState > 10;
}

}  // namespace fuelnet
