// The bill of materials of the heating network: collection, report tree, text output, exports' fill.
#include "HzStueckliste.h"

#include "ASCIIExport.h"
#include "CtrString.h"
#include "HeatingReports.h"
#include "HeatingServices.h"
#include "HzNetBauteil.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "HzStrangausgang.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "PrintEngine.h"
#include "ReportData.h"
#include "ReportTextFile.h"
#include "StLList.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace {

using heating::mvkNetBauteil;

// Gathers the materials of the heating network in five sorted lists and puts them out as a report
// tree, a text file or positions for an exporter. Components are assigned in passes, then segments
// and network add their share, and sorting comes last. The report tree and the export positions
// are each built from newly collected lists, so the export may rewrite its entries without
// touching the report. Text is laid out and written here, while the other file kinds go to a
// registered function.
enum HzStlList { kHzStlPipes, kHzStlFittings, kHzStlValves, kHzStlConsumers, kHzStlAccessories };

// The enum value is the index into the array, so both must keep the same length and order.
// Collecting does not empty the lists first; use a new object for each collection.
struct HzStlLists {
  std::array<StLList, 5> lists;
  StLList& operator[](HzStlList which) { return lists[which]; }
  void collect() {
    collectHzStuecklisteLists(lists[kHzStlPipes], lists[kHzStlFittings], lists[kHzStlValves],
                              lists[kHzStlConsumers], lists[kHzStlAccessories]);
  }
};

// The lists after the pipes, in report order, with their titles.
struct HzStlGroup {
  HzStlList list;
  const char* title;
};
// The export walks this table too, so a new order moves its titles as well as the running numbers
// of the report.
constexpr HzStlGroup kHzStlGroups[] = {{kHzStlFittings, "Formteile"},
                                       {kHzStlValves, "Armaturen"},
                                       {kHzStlConsumers, "Verbraucher und Erzeuger"},
                                       {kHzStlAccessories, "Anlagenzubehör"}};

// The reference gives setter and export the same slot, which is null until an exporter is set.
HzStuecklisteExporter& hzStlExporter() {
  static HzStuecklisteExporter exporter = nullptr;
  return exporter;
}

// An entry with this unit is a line of plain text; the report writes only its text, without number
// or quantity.
bool hzStlIsTextLine(const StLEntry& entry) {
  return entry.unit == "_VT";
}

bool hzStlHasType(const mvkNetBauteil& component, std::initializer_list<uint16_t> types) {
  return std::find(types.begin(), types.end(), component.typeCode) != types.end();
}

// Lies below the enum values, so it cannot be taken for list 0, the pipes.
constexpr int kHzStlNone = -1;

// The list a component contributes to in a pass, kHzStlNone when it waits for a later pass; the last
// pass takes every component, a strand inlet and a plain strand outlet into no list.
int hzStlListOf(const mvkNetBauteil& component, int pass) {
  using namespace heating;
  // The pass decides the order in which entries reach a list. Consumers and boilers arrive in pass
  // 1, for example, ahead of the strand outlets that join the same list in the last pass.
  switch (pass) {
    case 0:
      return component.typeCode == kHzRohr ? kHzStlPipes : kHzStlNone;
    case 1:
      return hzStlHasType(component, {kHzWaermeverbraucher, kHzKessel}) ? kHzStlConsumers : kHzStlNone;
    case 2:
      return hzStlHasType(component, {kHzStrangventil, kHzDifferenzdruckregler, kHzAbsperrventil,
                                      kHzMischventil, kHzPumpe, kHzEnthalpieuebertrager, kHzEndbauteil})
                 ? kHzStlValves
                 : kHzStlNone;
    default:
      break;
  }
  if (component.typeCode == kHzStrangeingang) return kHzStlNone;
  if (component.typeCode == kHzStrangausgang) {
    // Only an outlet of this class that answers isNotLinkage goes to the consumers; an object of
    // another class with the same type code goes into no list.
    const auto* outlet = dynamic_cast<const Heizungsstrangausgang*>(&component);
    return outlet && outlet->isNotLinkage() ? kHzStlConsumers : kHzStlNone;
  }
  return kHzStlFittings;
}
// Passes 0 to 2 are the cases of hzStlListOf and 3 is its default; a further case needs this count
// raised, or the default would not be reached.
constexpr int kHzStlPasses = 4;

// The report's layout in the folder the network modules share, looked up as a text layout is (region,
// print language, the program's version).
std::string hzStlLayout(const char* name) {
  const std::string path = getModulePaths().parentUserStandardsFolder + "PrintLayouts/" + name;
  return CLocalizer::instance().GetLocalizedFileEx(path, 1, 0, 1, 0, CLocalizer::GetVersionName().c_str());
}

// The report's engine with the layout, the tree filled again and laid out on the device.
CPrintEngine& hzStlLayOut(const char* layout, gfx::DC* dc) {
  CPrintEngine* engine = getPrintEngineHzStueckliste();
  CDataTree* tree = getHzReportTree(HzReportKind::kStueckliste);
  engine->SetMaskFilePath(hzStlLayout(layout));
  tree->cleanUp();
  engine->SetDataPtr(tree);
  fillHzStuecklisteTree(*tree);
  engine->SetEngineDC(dc);
  // Text is laid out without a device and without the page width a print left behind.
  if (!dc) CPrintEngine::SetPageWidth(0);
  // The page count that callers read from the returned engine comes from this run, so it has to
  // follow filling and device.
  engine->WriteTempFile(-1);
  return *engine;
}

std::string hzStlTitle(const char* title) {
  return CtrString::translate(title);
}

CDataTree* hzStlGroupNode(CDataTree& program, const char* title) {
  CDataTree* group = program.AddChild();
  group->AddValue("INHALT", hzStlTitle(title));
  return group;
}

void hzStlTextRow(CDataTree& group, const std::string& text) {
  group.AddChild()->AddValue("KURZTEXT", text);
}

// The pipes with a spacer and a heading row where their pre-text changes.
void hzStlPipeRows(CDataTree& program, const std::vector<const StLEntry*>& pipes, int& number) {
  if (pipes.empty()) return;
  CDataTree* group = hzStlGroupNode(program, "Rohrleitungen");
  std::string heading;
  for (size_t i = 0; i < pipes.size(); ++i) {
    const StLEntry& entry = *pipes[i];
    if (entry.heading != heading)
      heading = entry.heading;
    else
      heading.clear();
    if (!heading.empty()) {
      // The blank spacer row separates a heading from the pipes above it, so the first row of the
      // group gets none.
      if (i > 0) hzStlTextRow(*group, " ");
      hzStlTextRow(*group, heading);
      // A heading uses up a number, a spacer does not: with a heading at 1, the pipe below it is
      // numbered 2.
      ++number;
    }
    addStLEntryToTree(number++, *group->AddChild(), entry);
  }
}

void hzStlRows(CDataTree& program, const char* title, const std::vector<const StLEntry*>& entries,
               int& number) {
  // An empty list leaves neither a title nor a gap in the numbering.
  if (entries.empty()) return;
  CDataTree* group = hzStlGroupNode(program, title);
  // A plain text line uses up a number as well, although it does not show it.
  for (const StLEntry* entry : entries) addStLEntryToTree(number++, *group->AddChild(), *entry);
}

// The pointers lead to the list's own entries, so the list must outlive the result and stay
// unchanged while it is used.
std::vector<const StLEntry*> hzStlEntries(const StLList& list) {
  std::vector<const StLEntry*> entries;
  entries.reserve(list.GetSize());
  for (size_t i = 0; i < list.GetSize(); ++i) entries.push_back(list.GetAt(i));
  return entries;
}

// An ASD text on one line: line feeds become "|", ":" the registered sign; cut before the hint
// "Ggf." when it does not open the text; the second text behind it.
std::string hzStlAsdText(const StLEntry& entry) {
  std::string text;
  text.reserve(entry.text.size());
  // Going byte by byte does not break UTF-8: the characters replaced are ASCII, and their codes do
  // not occur inside a multi-byte character.
  for (char c : entry.text) {
    if (c == '\n')
      text += '|';
    else if (c == '\r')
      text += ' ';
    else if (c == ':')
      text += "\xC2\xAE";  // U+00AE
    else
      text += c;
  }
  const std::string hint = CtrString::translate("Ggf.");
  // The cut is made at the first hit: "Rohr|Ggf. Muffe" becomes "Rohr|". When that first hit opens
  // the text, nothing is cut, even if the hint occurs again later.
  if (const size_t at = hint.empty() ? std::string::npos : text.find(hint); at != std::string::npos && at > 0)
    text.erase(at);
  // Added after the cut, so the second text survives it.
  if (!entry.dimensionText.empty()) text += " " + entry.dimensionText;
  return text;
}

void hzStlAddPosition(CASCIIExport& exporter, const StLEntry& entry) {
  exporter.AddPosition(entry.quantity, entry.unit, entry.manufacturer, entry.articleNumber, entry.text, {},
                       0.0f, entry.alternative);
}

}  // namespace

void collectHzStuecklisteLists(StLList& pipes, StLList& fittings, StLList& valves, StLList& consumers,
                               StLList& accessories) {
  std::vector<mvkNetBauteil*> components;
  // Without a capture there are no components, but the network can still add its share further
  // down.
  if (mvkNetErfassung* capture = getHzNetErfassung()) {
    components.reserve(capture->getCount());
    for (size_t i = 0; i < capture->getCount(); ++i)
      if (auto* component = dynamic_cast<mvkNetBauteil*>(capture->getAt(i))) components.push_back(component);
  }
  mvkNetContainer* network = getHzNetContainer();
  std::vector<heating::mvkNetTeilstrecke*> segments;
  // The front entry may be read only after the list is known to hold one; otherwise the segments
  // stay empty.
  if (network && !network->fliesswege.empty() && network->fliesswege.front())
    segments = network->fliesswege.front()->teilstrecken;

  // The flags stay on the components after a collection; without this reset a second one would
  // find them all processed and skip them.
  for (mvkNetBauteil* component : components) component->processed = 0;
  for (heating::mvkNetTeilstrecke* segment : segments) segment->setMarked(false);

  // In the order of HzStlList, because the result of hzStlListOf is used as the index.
  StLList* const targets[] = {&pipes, &fittings, &valves, &consumers, &accessories};
  for (int pass = 0; pass < kHzStlPasses; ++pass) {
    const bool last = pass == kHzStlPasses - 1;
    for (mvkNetBauteil* component : components) {
      if (component->processed) continue;
      const int list = hzStlListOf(*component, pass);
      // A component without a list waits for a later pass: a pump is passed over in passes 0 and 1
      // and taken in pass 2. In the last pass it is marked processed all the same and adds
      // nothing.
      if (list == kHzStlNone && !last) continue;
      component->processed = 1;
      if (list != kHzStlNone) component->addBillOfMaterials(*targets[list], 1.0);
    }
  }
  for (heating::mvkNetTeilstrecke* segment : segments) segment->addBillOfMaterials(fittings, 1.0);
  if (network) network->addAnlagenBillOfMaterials(accessories, 1.0);

  // Sorting has to wait until components, segments and network have added their entries.
  pipes.SortPipes(kHzPreferredManufacturer);
  for (StLList* list : {&fittings, &consumers, &valves, &accessories})
    list->SortByManufacturerHz(kHzPreferredManufacturer);
}

void addStLEntryToTree(int number, CDataTree& node, const StLEntry& entry) {
  if (hzStlIsTextLine(entry)) {
    node.AddValue("KURZTEXT", entry.text);
    return;
  }
  // An entry without a short text keeps its row and number and shows a translated notice instead.
  writeStLEntryRow(node, number, entry,
                   entry.text.empty()
                       ? std::string(CtrString::translate("@Stücklistenausgabe@Kein Kurztext verfügbar"))
                       : entry.text);
}

void fillHzStuecklisteTree(CDataTree& root) {
  // Emptied before the network is asked for, so without a network the tree stays empty instead of
  // showing an earlier bill.
  root.cleanUp();
  if (!getHzNetContainer()) return;
  HzStlLists lists;
  lists.collect();
  CDataTree* program = root.AddChild();
  addHzProgramLine(*program);
  // One counter runs through all groups, so numbering continues from one title to the next.
  int number = 1;
  std::vector<const StLEntry*> pipes, accessories;
  // The pipe list also holds entries without a positive nominal size; they get a title of their
  // own behind the pipes. They are not the entries of kHzStlAccessories, which follow with the
  // last group.
  for (const StLEntry* entry : hzStlEntries(lists[kHzStlPipes]))
    (entry->nominalSize > 0 ? pipes : accessories).push_back(entry);
  hzStlPipeRows(*program, pipes, number);
  hzStlRows(*program, "Rohrleitungszubehör", accessories, number);
  for (const HzStlGroup& group : kHzStlGroups)
    hzStlRows(*program, group.title, hzStlEntries(lists[group.list]), number);
}

void prepareStLEntryForExport(StLEntry& entry, bool asd) {
  if (asd) {
    entry.text = hzStlAsdText(entry);
  } else {
    std::replace(entry.text.begin(), entry.text.end(), '\r', ' ');
  }
  // The key replaces the name before the name is tested, so an entry with only a key keeps its
  // article number; with neither, the number is dropped.
  if (!entry.manufacturerKey.empty()) entry.manufacturer = entry.manufacturerKey;
  if (entry.manufacturer.empty()) entry.articleNumber.clear();
}

void fillHzStuecklisteExport(const std::string& kind, CASCIIExport& exporter) {
  HzStlLists lists;
  // Without a network the lists stay empty, and only the two trade levels are written.
  if (getHzNetContainer()) lists.collect();
  const std::string trade = hzStlTitle("Heizung");
  exporter.AddLos(trade);
  exporter.AddGewerk(trade);
  std::string upper = kind;
  // The parameter is an unsigned char because std::toupper is undefined for negative values, which
  // a plain char can hold.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const bool asd = upper == "ASD";
  const bool spreadsheet = upper == "XLS";
  StLList& pipes = lists[kHzStlPipes];
  if (pipes.GetSize() > 0) {
    exporter.AddTitel(hzStlTitle("Rohrleitungen und Zubehör"));
    for (size_t i = 0; i < pipes.GetSize(); ++i) {
      StLEntry& entry = *pipes.GetAt(i);
      // Tested before the key is put in as the manufacturer: a pipe with only a key loses its
      // article number here, and the test further down then clears the manufacturer too.
      if (entry.manufacturer.empty()) entry.articleNumber.clear();
      prepareStLEntryForExport(entry, asd);
      // A "#" anywhere in the article number makes it count as missing, and the manufacturer goes
      // with it.
      if (entry.articleNumber.empty() || entry.articleNumber.find('#') != std::string::npos) {
        entry.manufacturer.clear();
        entry.articleNumber.clear();
      }
      // For these two kinds the unit is cleared once it has marked the text line; other kinds
      // receive it as it is.
      if ((asd || spreadsheet) && hzStlIsTextLine(entry)) entry.unit.clear();
      hzStlAddPosition(exporter, entry);
    }
  }
  for (const HzStlGroup& group : kHzStlGroups) {
    StLList& list = lists[group.list];
    if (list.GetSize() == 0) continue;
    exporter.AddTitel(hzStlTitle(group.title));
    for (size_t i = 0; i < list.GetSize(); ++i) {
      StLEntry& entry = *list.GetAt(i);
      prepareStLEntryForExport(entry, asd);
      hzStlAddPosition(exporter, entry);
    }
  }
}

int printHzStueckliste(gfx::DC* dc, ui::CPrintInfo*, std::vector<std::string>&, int* pages) {
  const int laidOut = hzStlLayOut("Stueckliste.prx", dc).GetPageCount();
  // Added to the caller's counter, while the return value is this report alone: 4 before and 3
  // laid out give 7 and 3.
  if (pages) *pages += laidOut;
  return laidOut;
}

bool exportHzStueckliste(const std::string& kind, const std::string& path, std::vector<std::string>&,
                         int* pages) {
  if (kind == "TXT") {
    CPrintEngine& engine = hzStlLayOut("TXT_Stueckliste.prx", nullptr);
    // On a failed write the caller's counter stays as it was.
    if (!writeReportTextFile(engine, path, true)) return false;
    if (pages) *pages += engine.GetPageCount();
    return true;
  }
  // Kinds are compared exactly, so lower-case names are refused here.
  if (kind != "XLS" && kind != "ASD" && kind != "UGS" && kind != "D81") return false;
  HzStuecklisteExporter exporter = hzStlExporter();
  if (!exporter) return false;
  // True says that the exporter was called; no result of it is looked at.
  exporter(kind, path);
  return true;
}

HzStuecklisteExporter setHzStuecklisteExporter(HzStuecklisteExporter exporter) {
  // The former exporter is returned so that the caller can put it back; setting null makes the
  // exports answer false.
  HzStuecklisteExporter previous = hzStlExporter();
  hzStlExporter() = exporter;
  return previous;
}
