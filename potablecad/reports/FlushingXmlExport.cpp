/*
 * Builds an XML document with one station per flushing point and stores it in the report tree as a
 * single text value. The page version lays that text out through the print engine, while the text
 * version reads the value back from the tree and writes it to the target file itself. Both load
 * the layout first, which also empties the long-lived tree, and build the document after that.
 */
#include "HygieneReports.h"
#include "PotableReports.h"

#include "CadHelpers.h"
#include "CtrString.h"
#include "DataTree.h"
#include "Format.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "ReportData.h"
#include "ReportLayouts.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"
#include "os/FileSystem.h"

namespace {

constexpr const char* kFlushingXmlTree = "TW_ExportXML";
constexpr const char* kFlushingXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Location names are outside input: the markup characters are written as references.
std::string FlushingXmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Litres to two decimals, halves up, with a decimal comma.
std::string FlushingXmlVolume(float rounded) {
  // The callers round beforehand, so the format only fixes the number of digits: 2.5 gives "2,50".
  std::string text = CStringFormat("%.2f", static_cast<double>(rounded));
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// The second volume element is written only if the function volume is above zero after rounding:
// 0.004 becomes 0.00 and is left out, 0.006 becomes 0.01 and is written.
void FlushingXmlMedium(CNode& station, const char* name, float volume, float functionVolume) {
  CNode* medium = station.AddChild(name);
  medium->AddChild("Spuelmenge")->AddLeaf("", FlushingXmlVolume(roundHalfUpF(volume, 2)).c_str(), true);
  const float function = roundHalfUpF(functionVolume, 2);
  if (function > 0)
    medium->AddChild("Funktionsspuelmenge")->AddLeaf("", FlushingXmlVolume(function).c_str(), true);
}

std::string FlushingXmlLocation(const mvkNetBauteil& point) {
  // Shows the number counted from 1, so stored number 6 reads "Bauteil Nr. 7". Without a segment
  // or a location the text ends there.
  std::string text = CStringFormat("%s %d", CtrString::translate("Bauteil Nr."), point.getNumber() + 1);
  mvkNetTeilstrecke* segment = point.owningSegment;
  if (!segment)
    if (mvkNetContainer* network = getNetContainer()) segment = network->findTeilstreckeOf(&point);
  std::string location;
  if (segment && segment->getLocationText(false, location)) text += "_" + FlushingXmlEscaped(location);
  return text;
}

// The engine with the layout (without the language lookup) and the emptied tree.
CDataTree* FlushingXmlLoad(const char* format) {
  CPrintEngine* engine = getPrintEngineTwExportXml();
  CDataTree* tree = getPotableReportTree(kFlushingXmlTree);
  if (!engine || !tree) return nullptr;
  std::string layout = format;
  // The format must contain "%s": without it find returns npos and replace throws. Both callers
  // pass a literal that has it.
  layout.replace(layout.find("%s"), 2, getModulePaths().userStandardsFolder + "PrintLayouts/");
  engine->SetMaskFilePath(layout);
  // The tree object outlives the run, so the last run's content has to go before new nodes are
  // added.
  tree->cleanUp();
  engine->SetDataPtr(tree);
  return tree;
}

}  // namespace

void buildFlushingStationXml(CDataTree& tree) {
  CDataTree* node = tree.AddChild();
  std::vector<mvkNetBauteil*> points;
  // Asks for one kind only, so flush plates and other flushing devices get no station.
  collectFlushingPoints(points, true, Verbraucher::kFlushingPoint);
  CNode root("CleanflowPlus");
  root.setSimpleXML(true);
  for (mvkNetBauteil* component : points) {
    // The cast holds because collectFlushingPoints adds only components that passed a dynamic_cast
    // to Verbraucher.
    const auto& point = static_cast<const Verbraucher&>(*component);
    CNode* station = root.AddChild("Station");
    station->AddChild("Allgemein")->AddLeaf("Standort", FlushingXmlLocation(point).c_str(), true);
    FlushingXmlMedium(*station, "Kaltwasser", point.getColdFlushVolume(),
                      static_cast<float>(point.getColdFunctionFlushVolume()));
    FlushingXmlMedium(*station, "Warmwasser", point.getWarmFlushVolume(),
                      static_cast<float>(point.getWarmFunctionFlushVolume()));
  }
  std::string written;
  root.WriteToString(written, false, true, false, 0, ':');
  std::string text = std::string(kFlushingXmlDeclaration) + "\n";
  // Twice the length is only a guess to save regrowth; each tab turns into four spaces, and the
  // string still grows if that is not enough.
  text.reserve(text.size() + written.size() * 2);
  for (char c : written) {
    if (c == '\t')
      text += "    ";
    else
      text += c;
  }
  node->AddValue("TEXTBAUSTEIN", text);
}

// The page and text versions share this static holder, so each has to set its own layout before it
// prints.
CPrintEngine* getPrintEngineTwExportXml() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillTwExportXml(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  CDataTree* tree = FlushingXmlLoad("%sTW_ExportXML.prx");
  if (!tree) return false;
  buildFlushingStationXml(*tree);
  layOutHygieneReport(*getPrintEngineTwExportXml(), dc, info, pages);
  return true;
}

// The file holds the XML text as built: a laid-out text page would end every line alike and pad it.
// It is written afresh each time; a second document behind the first would not be XML.
void fillTwExportXmlText(const std::string& format, const std::string& target, std::vector<std::string>*,
                         int* pages) {
  // Any other format, or an empty target, returns before the shared tree is touched.
  if (format != "TXT" || target.empty()) return;
  CDataTree* tree = FlushingXmlLoad("%sTXT_TW_ExportXML.prx");
  if (!tree) return;
  CPrintEngine* engine = getPrintEngineTwExportXml();
  engine->SetEngineDC(nullptr);
  buildFlushingStationXml(*tree);
  engine->WriteTempFile(-1);
  // The tree was emptied on loading, so its first child is the node the build has just added.
  const std::string text = lookupValue(*tree->GetChildren().front(), "TEXTBAUSTEIN");

  // If writing fails, the page total stays as it was.
  if (!os::WriteFileAtomic(target, text)) return;
  if (pages) *pages += engine->GetPageCount();
}
