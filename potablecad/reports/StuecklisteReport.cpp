/*
 * Collects the bill of materials from the captured components and writes it as a printout, a text
 * file or an export. collectBillOfMaterials sorts the material into six lists, which the report
 * and the export each fill afresh and then walk section by section. The report numbers its
 * positions through all sections and writes pipes either plainly or in manufacturer blocks, as the
 * configuration says. Printing and text export share one engine and one data tree, so each run
 * loads its layout and refills the tree.
 */
#include "StuecklisteReport.h"

#include "ASCIIExport.h"
#include "Config1988.h"
#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "MarvekVars.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "PotableReportSupport.h"
#include "PotableVars.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "ReportLayouts.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "Teilstrecke.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// The values index both StuecklisteLists and the pointer array in collectBillOfMaterials, so their
// order must match that array.
enum StuecklisteList { kStlPipes, kStlNozzles, kStlFittings, kStlValves, kStlConsumers, kStlOther };

// One round over the components: the types it takes and the list their material goes to.
struct StuecklistePass {
  std::initializer_list<uint16_t> types;
  StuecklisteList main;
};

// The component passes in their order; a nozzle goes to its own list in the pass of the fittings.
const StuecklistePass kStuecklistePasses[] = {
    {{kTwVerbraucher, kTwHydrant}, kStlConsumers},
    {{kTwDruckminderer}, kStlValves},
    {{kTwVentil, kTwAbsperrventil, kTwRueckflussverhinderer}, kStlValves},
    {{kTwStrangventil}, kStlValves},
    {{kTwPumpe}, kStlValves},
    {{kTwMischer}, kStlValves},
    {{kTwWassererwaermer}, kStlValves},
    {{kTwZaehler}, kStlValves},
    {{kTwVerteiler}, kStlValves},
    {{kTwFilter, kTwEnthaertung, kTwDosierung, kTwAusdehnungsgefaess, kTwSystemTrenner}, kStlValves},
    {{kTwRohr}, kStlPipes},
    {{kTwDose, kTwTstueck, kTwFormstueck, kTwVenturiDuese}, kStlFittings},
    {{kTwHausanschluss, kTwStrangeingang, kTwStrangausgang, kTwAbschluss}, kStlOther},
};

// Headings travel in the pipe list as ordinary entries, marked by this unit.
bool StuecklisteIsHeading(const StLEntry& entry) {
  return entry.unit == "_VT";
}

// The segment holding each component, as the network's own search finds it: supply, circulation,
// then branch segments, the first one wins.
std::unordered_map<const mvkNetBauteil*, mvkNetTeilstrecke*> StuecklisteSegmentsOf(mvkNetContainer* network) {
  std::unordered_map<const mvkNetBauteil*, mvkNetTeilstrecke*> segments;
  if (!network || !network->firstFliessweg()) return segments;
  // emplace keeps an existing key, so the order of the three collectors decides which segment
  // wins. Without a supply collector the map stays empty, even if circulation paths exist.
  for (mvkNetFliessweg* collector :
       {network->firstFliessweg(), network->firstZirkFliessweg(), network->firstBranchFliessweg()}) {
    if (!collector) continue;
    for (mvkNetTeilstrecke* segment : collector->teilstrecken)
      for (const mvkNetBauteil* component : segment->bauteile) segments.emplace(component, segment);
  }
  return segments;
}

// A segment's pipe dimension: its nominal size and that of its inner pipe.
bool StuecklisteHasPipeDimension(const mvkNetTeilstrecke& segment) {
  // Both start at 0, so a segment counts as soon as one size is set: 20 and 0 pass, 0 and 0 do
  // not.
  int outer = 0, inner = 0;
  segment.getPipeDimension(&outer, &inner);
  return outer + inner > 0;
}

const char* StuecklisteNozzleTitle() {
  return CtrString::translate("Venturidüse");
}

// With asd set, "A:\r\nB" becomes "A® |B"; without it, "A: \nB", as carriage returns turn into
// spaces in both cases.
std::string StuecklisteReplaced(std::string text, bool asd) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r')
      out += ' ';
    else if (asd && c == '\n')
      out += '|';
    else if (asd && c == ':')
      out += "\xC2\xAE";  // U+00AE
    else
      out += c;
  }
  return out;
}

// An empty list writes no section title and uses no number. The number is passed by reference, so
// the next section continues the count.
void StuecklisteWriteSection(CDataTree* root, const char* title, StLList& list, int& number) {
  if (list.GetSize() == 0) return;
  CDataTree* section = root->AddChild();
  section->AddValue("INHALT", std::string(title));
  for (size_t i = 0; i < list.GetSize(); ++i)
    writeStuecklisteEntry(number++, section->AddChild(), *list.GetAt(i));
}

void StuecklisteBlankLine(CDataTree* section) {
  section->AddChild()->AddValue("KURZTEXT", std::string(" "));
}

// The pipe list's positions that are no pipes.
void StuecklisteInsulation(CDataTree* root, const std::vector<const StLEntry*>& rest, int& number) {
  if (rest.empty()) return;
  CDataTree* section = root->AddChild();
  section->AddValue("INHALT", std::string(CtrString::translate("Dämmung")));
  for (const StLEntry* entry : rest) writeStuecklisteEntry(number++, section->AddChild(), *entry);
}

// Pipes and their insulation, one after the other.
void StuecklistePipesPlain(CDataTree* root, StLList& pipes, int& number) {
  // Splits by nominal size, keeping headings with the pipes although they may have no size. The
  // order within each part is that of the sorted list.
  std::vector<const StLEntry*> pipeEntries, rest;
  for (size_t i = 0; i < pipes.GetSize(); ++i) {
    const StLEntry* entry = pipes.GetAt(i);
    (entry->nominalSize > 0 || StuecklisteIsHeading(*entry) ? pipeEntries : rest).push_back(entry);
  }
  if (!pipeEntries.empty()) {
    CDataTree* section = root->AddChild();
    section->AddValue("INHALT", std::string(CtrString::translate("Rohrleitungen")));
    for (size_t i = 0; i < pipeEntries.size(); ++i) {
      // The first row gets no blank line above it, even when it is a heading.
      if (i > 0 && StuecklisteIsHeading(*pipeEntries[i])) StuecklisteBlankLine(section);
      writeStuecklisteEntry(number++, section->AddChild(), *pipeEntries[i]);
    }
  }
  StuecklisteInsulation(root, rest, number);
}

// Pipes in blocks of one manufacturer, each block with its line-type groups.
void StuecklistePipesGrouped(CDataTree* root, StLList& pipes, int& number) {
  // Groups in the order their tags are tried; written in the order TW, TWM, TWW, TWZ.
  static const char* const kTags[4] = {"#TWW", "#TWZ", "#TWM", "#TW"};
  // Labels share the index of the tags. "#TW" must be tried last because it is contained in the
  // other three: a key with "#TWZ" would otherwise land in the TW group.
  static const char* const kLabels[4] = {"\nTWW:", "\nTWZ:", "\nTWM:", "\nTW:"};
  static const int kWriteOrder[4] = {3, 2, 0, 1};
  std::vector<const StLEntry*> headings, rest;
  std::array<std::vector<const StLEntry*>, 4> groups;
  for (size_t i = 0; i < pipes.GetSize(); ++i) {
    const StLEntry* entry = pipes.GetAt(i);
    if (StuecklisteIsHeading(*entry)) {
      headings.push_back(entry);
      continue;
    }
    // The first matching tag ends the search; an entry without one stays at -1 and goes to the
    // insulation section.
    int group = -1;
    for (int g = 0; g < 4 && group < 0; ++g)
      if (entry->sortKey.find(CtrString::translate(kTags[g])) != std::string::npos) group = g;
    (group < 0 ? rest : groups[static_cast<size_t>(group)]).push_back(entry);
  }
  auto groupsEmpty = [&groups] {
    return std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); });
  };
  // Headings alone open the section too, so that none of them is lost.
  if (!groupsEmpty() || !headings.empty()) {
    CDataTree* section = root->AddChild();
    section->AddValue("INHALT", std::string(CtrString::translate("Rohrleitungen")));
    // Each pass writes one manufacturer's block. With headings for A and B, a TW pipe of A and a
    // TWW pipe of B, pass 0 writes heading A, the TW label and its pipe; pass 1 writes a blank
    // line, heading B, the TWW label and its pipe. Headings take a number too, so the two pipes
    // are positions 2 and 4.
    for (int pass = 0; pass < 1000; ++pass) {
      std::string manufacturer;
      if (pass > 0) StuecklisteBlankLine(section);
      if (!headings.empty()) {
        manufacturer = headings.front()->manufacturer;
        writeStuecklisteEntry(number++, section->AddChild(), *headings.front());
        headings.erase(headings.begin());
      }
      for (int g : kWriteOrder) {
        auto& group = groups[static_cast<size_t>(g)];
        bool labelled = false;
        for (auto it = group.begin(); it != group.end();) {
          // Without a heading the first remaining pipe in write order names the block. Pipes of
          // other manufacturers stay in their group for a later pass.
          if (manufacturer.empty()) manufacturer = (*it)->manufacturer;
          if ((*it)->manufacturer != manufacturer) {
            ++it;
            continue;
          }
          if (!labelled) {
            section->AddChild()->AddValue("KURZTEXT", std::string(CtrString::translate(kLabels[g])));
            labelled = true;
          }
          writeStuecklisteEntry(number++, section->AddChild(), **it);
          it = group.erase(it);
        }
      }
      if (groupsEmpty()) break;
    }
    // Headings left over once the pipes have run out still get a row each.
    for (const StLEntry* heading : headings) {
      StuecklisteBlankLine(section);
      writeStuecklisteEntry(number++, section->AddChild(), *heading);
    }
  }
  StuecklisteInsulation(root, rest, number);
}

// Owns the six lists for one run; collect appends to them, so it is meant for a fresh object.
struct StuecklisteLists {
  std::array<StLList, 6> lists;
  StLList& operator[](StuecklisteList which) { return lists[which]; }
  void collect() {
    collectBillOfMaterials(lists[kStlPipes], lists[kStlNozzles], lists[kStlFittings], lists[kStlValves],
                           lists[kStlConsumers], lists[kStlOther]);
  }
};

// A layout of the folder the network modules share: "User-Standards/PrintLayouts/" one level above
// the module's own folder.
std::string StuecklisteLayout(const char* name) {
  return getModulePaths().parentUserStandardsFolder + "PrintLayouts/" + name;
}

}  // namespace

// Works in three steps: the typed passes, then each segment's own material, then components no
// pass took. Flag A marks a component as done; it is cleared first because a previous run leaves
// it set. Without a capture the lists stay untouched.
void collectBillOfMaterials(StLList& pipes, StLList& nozzles, StLList& fittings, StLList& valves,
                            StLList& consumers, StLList& other) {
  mvkNetErfassung* capture = getNetErfassung();
  if (!capture) return;
  std::vector<mvkNetBauteil*> objects;
  for (const auto& component : capture->components)
    if (auto* bauteil = dynamic_cast<mvkNetBauteil*>(component.get())) objects.push_back(bauteil);
  for (mvkNetBauteil* object : objects) object->setFlagA(0);

  StLList* lists[6] = {&pipes, &nozzles, &fittings, &valves, &consumers, &other};
  for (const StuecklistePass& pass : kStuecklistePasses) {
    for (mvkNetBauteil* object : objects) {
      const uint16_t type = object->getType();
      if (object->getFlagA() || std::find(pass.types.begin(), pass.types.end(), type) == pass.types.end())
        continue;
      // A nozzle's main material is diverted here, while its accessories still go to the fittings
      // like those of other components.
      StLList& main = type == kTwVenturiDuese ? nozzles : *lists[pass.main];
      object->addBillOfMaterials(main, fittings, 1.0);
      object->setFlagA(1);
    }
  }

  const auto segmentOf = StuecklisteSegmentsOf(getNetContainer());
  // Several components share a segment, so the set makes sure its material is added once. A
  // segment without a pipe dimension adds nothing.
  std::unordered_set<const mvkNetTeilstrecke*> collected;
  for (mvkNetBauteil* object : objects) {
    auto found = segmentOf.find(object);
    if (found == segmentOf.end() || !collected.insert(found->second).second) continue;
    if (StuecklisteHasPipeDimension(*found->second)) found->second->addBillOfMaterials(0, fittings, 0);
  }

  // Types missing from the pass table end up here, with main material and accessories both in the
  // fittings.
  for (mvkNetBauteil* object : objects) {
    if (object->getFlagA()) continue;
    object->addBillOfMaterials(fittings, fittings, 1.0);
    object->setFlagA(1);
  }

  // Sorting comes last because the second and third steps still add to the fittings.
  for (StLList* list : {&nozzles, &consumers, &pipes, &valves, &fittings, &other}) list->SortByManufacturer();
}

// A heading shows its text alone; the position passed in is used up without being printed.
void writeStuecklisteEntry(int position, CDataTree* node, const StLEntry& entry) {
  if (StuecklisteIsHeading(entry)) {
    node->AddValue("KURZTEXT", entry.text);
    return;
  }
  writeStLEntryRow(*node, position, entry, entry.text + "\n");
}

// The tree is emptied before the network is checked, so without a network the report is blank
// rather than showing old rows.
void fillStuecklisteReport(CDataTree& tree) {
  tree.cleanUp();
  if (!getNetContainer()) return;
  StuecklisteLists lists;
  lists.collect();
  CDataTree* root = tree.AddChild();
  addReportProgram(root);
  // Starts at 1 and runs on through the pipes and the five sections after them.
  int number = 1;
  if (getC1988Config().pipeListSingle == 0)
    StuecklistePipesPlain(root, lists[kStlPipes], number);
  else
    StuecklistePipesGrouped(root, lists[kStlPipes], number);
  StuecklisteWriteSection(root, StuecklisteNozzleTitle(), lists[kStlNozzles], number);
  StuecklisteWriteSection(root, CtrString::translate("Formteile und Zubehör"), lists[kStlFittings], number);
  StuecklisteWriteSection(root, CtrString::translate("Armaturen und Einbauteile"), lists[kStlValves], number);
  StuecklisteWriteSection(root, CtrString::translate("Verbraucher"), lists[kStlConsumers], number);
  StuecklisteWriteSection(root, CtrString::translate("Sonstiges"), lists[kStlOther], number);
}

// Changes the entry itself. The key replaces the manufacturer first; if the name is still empty,
// the article number goes, as it would mean nothing without a manufacturer.
void normalizeExportEntry(StLEntry& entry, bool asd) {
  entry.text = StuecklisteReplaced(entry.text, asd);
  if (!entry.manufacturerKey.empty()) entry.manufacturer = entry.manufacturerKey;
  if (entry.manufacturer.empty()) entry.articleNumber.clear();
}

// The kind is compared in upper case, so "asd" and "ASD" act alike. Empty lists get no title, but
// the lot and trade are written even when there are no positions.
void fillStuecklisteExport(const std::string& kind, CASCIIExport& exporter) {
  StuecklisteLists lists;
  lists.collect();
  const std::string trade = CtrString::translate("Tinkwasser");
  exporter.AddLos(trade);
  exporter.AddGewerk(trade);
  std::string upper = kind;
  // The lambda takes an unsigned char because toupper is undefined for negative values, which
  // UTF-8 bytes can give as plain char.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const bool asd = upper == "ASD";
  const bool spreadsheet = upper == "XLS";
  const struct {
    StuecklisteList list;
    const char* title;
  } order[] = {{kStlPipes, "Rohrleitungen und Zubehör"},   {kStlNozzles, nullptr},
               {kStlFittings, "Formteile und Zubehör"},    {kStlValves, "Armaturen und Einbauteile"},
               {kStlConsumers, "Verbraucher und Zubehör"}, {kStlOther, "Sonstiges"}};
  for (const auto& part : order) {
    StLList& list = lists[part.list];
    if (list.GetSize() == 0) continue;
    exporter.AddTitel(part.title ? CtrString::translate(part.title) : StuecklisteNozzleTitle());
    for (size_t i = 0; i < list.GetSize(); ++i) {
      StLEntry& entry = *list.GetAt(i);
      std::string text;
      if (part.list == kStlPipes) {
        // For pipes the article number is tested against the manufacturer before the key replaces
        // it. An empty manufacturer with key "X" and article "123" loses both here, while
        // normalizeExportEntry would keep "X" and "123".
        if (entry.manufacturer.empty()) entry.articleNumber.clear();
        if (!entry.manufacturerKey.empty()) entry.manufacturer = entry.manufacturerKey;
        // A pipe position leaves with manufacturer and article number together or with neither; a
        // '#' in the number counts as having none.
        if (entry.articleNumber.empty() || entry.articleNumber.find('#') != std::string::npos) {
          entry.manufacturer.clear();
          entry.articleNumber.clear();
        }
        text = StuecklisteReplaced(entry.text, asd);
        // The heading mark is dropped for these two formats; others receive "_VT" as the unit.
        if ((asd || spreadsheet) && StuecklisteIsHeading(entry)) entry.unit.clear();
      } else {
        normalizeExportEntry(entry, asd);
        text = entry.text;
      }
      exporter.AddPosition(entry.quantity, entry.unit, entry.manufacturer, entry.articleNumber, text, {},
                           0.0f, entry.alternative);
    }
  }
}

CPrintEngine* getPrintEngineStueckliste() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

// The pages are added to the count handed in, so the caller must have set it beforehand.
bool fillStueckliste(gfx::DC* dc, ui::CPrintInfo*, std::vector<std::string>*, int* pages) {
  CPrintEngine* engine = getPrintEngineStueckliste();
  CDataTree* tree = getPotableReportTree("Stueckliste");
  if (!engine || !tree) return false;
  engine->SetMaskFilePath(getPotableLayoutPath(StuecklisteLayout("Stueckliste.prx")));
  tree->cleanUp();
  engine->SetDataPtr(tree);
  fillStuecklisteReport(*tree);
  engine->SetEngineDC(dc);
  engine->WriteTempFile(-1);
  if (pages) *pages += engine->GetPageCount();
  return true;
}

// The local layout string must outlive the call, since the printout holds just a pointer to its
// characters.
void exportStuecklisteText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages) {
  const std::string layout = StuecklisteLayout("TXT_Stueckliste.prx");
  const PotablePrintout printout{getPrintEngineStueckliste, "Stueckliste", "", layout.c_str()};
  exportPotableReportText(printout, format, target, indexList, pages,
                          [](gfx::DC*, ui::CPrintInfo*, std::vector<std::string>*, int*) {
                            // Does not go through fillStueckliste, which would load the print
                            // layout over the text layout. The tree can be used without a check
                            // because the export returns early when it is missing. WriteTempFile
                            // must run here, as the export reads the engine's page count right
                            // afterwards.
                            CPrintEngine* engine = getPrintEngineStueckliste();
                            fillStuecklisteReport(*getPotableReportTree("Stueckliste"));
                            engine->WriteTempFile(-1);
                            return true;
                          });
}
