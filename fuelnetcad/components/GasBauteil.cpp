// The common frame of the gas component classes: connection set-up, calculation log, description
// lines, label tags and the reading of keywords and connection variants.
#include "mvkGasBauteil.h"

#include "GasEinstellungen.h"
#include "GasMaterial.h"
#include "GasNetContainer.h"
#include "GasTypFall.h"
#include "mvkGasNetContainer.h"

#include "CtrString.h"
#include "Format.h"
#include "LogList.h"
#include "MarvekLib.h"
#include "ReportUtil.h"

#include <cstdlib>

namespace fuelnet {

// Null when the component has no owner or its owner is no segment, so callers have to test the
// result.
mvkNetTeilstrecke* gasSegmentOf(const mvkNetBauteil& component) {
  return gasTypFall<mvkNetTeilstrecke>(component.getOwner());
}

mvkNetBauteilGasExt* mvkNetBauteil::asGasExt() {
  return gasTypFall<mvkNetBauteilGasExt>(this);
}

const mvkGasTeilstrecke* gasStreckeOf(const mvkNetBauteil& component) {
  const mvkNetTeilstrecke* segment = gasSegmentOf(component);
  return segment ? segment->asGasStrecke() : nullptr;
}

namespace {
// Outer and inner diameters are in metres, the nominal size in millimetres. The type name is
// derived from size and variant, so all of them are written together.
void setUpConnection(mvkNetAnschluss& connection, int nominalSize, double outer, double inner, int variant) {
  connection.typeName = GasFlanschBezeichnung(nominalSize, variant);
  connection.materialDone = 0;
  connection.calcSize = nominalSize;
  connection.calcOuter = outer;
  connection.calcInner = inner;
}
}  // namespace

// The nominal size serves as both diameters, 25 giving 0.025 m; use the variant from the segment
// where the real pipe diameters matter.
void gasSetUpConnections(mvkNetBauteil& component, int nominalSize, int variant) {
  for (int i = 0; i < component.getAnschlussAnzahl(); ++i)
    if (mvkNetAnschluss* connection = component.getAnschluss(i))
      setUpConnection(*connection, nominalSize, nominalSize * 0.001, nominalSize * 0.001, variant);
}

void gasSetUpConnectionsFromSegment(mvkNetBauteil& component, const mvkNetTeilstrecke& segment) {
  for (int i = 0; i < component.getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = component.getAnschluss(i);
    if (!connection) continue;
    setUpConnection(*connection, segment.getNennweite(), segment.getAussendurchmesser(),
                    segment.getInnendurchmesser(), -1);
    // The helper has just written a flange name for the automatic kind. It is removed again, since
    // these connections carry only the segment's sizes and no type of their own.
    connection->typeName.clear();
  }
}

// Without an active container the answer is false, and the losses follow the other method.
bool gasMethodOevgw() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->getEinstellungen().verfahren == kGasOevgw;
}

void gasNoPipeHint(const mvkNetBauteil& component, const char* text) {
  gasHint(component, 10, "Hinweis", text);
}

// The text is translated before the component number is filled in, so it must be the untranslated
// key and may hold a single %d and no other placeholder.
void gasHint(const mvkNetBauteil& component, int level, const char* title, const char* text) {
  const std::string message = CStringFormat(CtrString::translate(text), component.getNumber());
  const mvkGasNetContainer* container = getActiveGasContainer();
  // The installation goes with its components; the module's list outlives them, so it names none.
  if (container && container->currentInstallation)
    container->currentInstallation->messages().addHint(level, CtrString::translate(title), message, 0, 0,
                                                       const_cast<mvkNetBauteil*>(&component), HUGE_VAL,
                                                       HUGE_VAL, HUGE_VAL, true);
  else
    getModuleReportList().addHint(level, CtrString::translate(title), message, 0, 0, nullptr, HUGE_VAL,
                                  HUGE_VAL, HUGE_VAL, true);
}

bool gasTraceOn() {
  return getLogList().enabled;
}

void gasTraceHeading(const mvkNetBauteil& component) {
  getLogList().WriteLine("GS", "\n\nBauteil Nr. %d %s - Totaldruckverluste in Pa", component.getNumber(),
                         component.GetRuntimeClass().className);
}

// Builds the text in a fixed order: designation, class lines, passive protection, operating
// pressure, connection types. The designation must stay first, because gasAbsperrBeschreibung
// replaces it at the start of the finished text.
std::string gasDescription(const mvkNetBauteil& component, const mvkNetBauteilGasExt& extension,
                           const std::vector<std::string>& classLines, double operatingPressure) {
  std::vector<std::string> lines{CtrString::translate(component.getTec().texts[4].c_str())};
  lines.insert(lines.end(), classLines.begin(), classLines.end());
  if (extension.passiveProtection == 1) lines.emplace_back(CtrString::translate("mit Passivschutz"));
  // Pascal to millibar: 2300 Pa are shown as 23.00 mbar.
  lines.push_back(CStringFormat(CtrString::translate("Betriebsdruck %.2f mbar"), operatingPressure * 0.01));
  const std::string types = GasAnschlussTypenText(&component);
  if (!types.empty()) lines.push_back(types);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// Answers the label tags the components share; false leaves the tag to the caller. Number and size
// need no calculation record, while the loss tags are refused without one.
bool gasCommonAttribute(const mvkNetBauteil& component, const std::string& tag, int nominalSize,
                        const GasCalcRecord* record, std::string& text) {
  if (tag == "NUM") {
    text = CStringFormat("%s %d", CtrString::translate("Nr."), component.getNumber());
    return true;
  }
  if (tag == "DN") {
    text = CStringFormat("%s %d", CtrString::translate("DN"), nominalSize);
    return true;
  }
  if (!record) return false;
  if (tag == "DPG") {
    text = CStringFormat("%.0f", record->reibung + record->apparat1 + record->apparat2 + record->einzel);
  } else if (tag == "DPZ") {
    text = CStringFormat("%.0f", record->einzel);
  } else if (tag == "L_Z") {
    // An equivalent pipe length; without a segment (or gradient) there is none.
    const mvkNetTeilstrecke* segment = gasSegmentOf(component);
    const double gradient = segment ? segment->getDruckgefaelle() : 0.0;
    // The single loss divided by the pressure gradient: 30 Pa at 2 Pa/m give 15.0 m. Without a
    // gradient above 0 the text is empty, but the tag still counts as answered, which also avoids
    // a division by zero.
    text = gradient > 0.0 ? CStringFormat("%.1f", record->einzel / gradient) : std::string();
  } else if (tag == "ZTA") {
    text = CStringFormat("%.0f", record->zeta);
  } else if (tag == "DPA") {
    text = CStringFormat("%.0f", record->apparat1 + record->apparat2);
  } else {
    return false;
  }
  return true;
}

// A list must not be added to itself: the size is read anew on each pass, so the loop would chase
// its own additions without end.
void gasAddArticles(StLList& from, StLList* to) {
  if (!to || to == &from) return;
  for (size_t i = 0; i < from.GetSize(); ++i) {
    const StLEntry& entry = *from.GetAt(i);
    to->AddPosition(entry.quantity, entry.unit, entry.manufacturer, entry.manufacturerKey,
                    entry.articleNumber, entry.text, entry.dimensionText, entry.nominalSize, entry.sortKey,
                    entry.alternative);
  }
}

// Reads the number at the start of the text and ignores what follows; text without one gives 0,
// which cannot be told from a real 0. The decimal sign follows the C locale.
double gasTecReal(const std::string& value) {
  return std::strtod(value.c_str(), nullptr);
}

// Stops at the first character that is no digit, so "12.7" gives 12 and text without a number
// gives 0.
int gasTecInt(const std::string& value) {
  return std::atoi(value.c_str());
}

// The variant is set to -1, the automatic kind, before reading, so a failed read does not keep an
// earlier value.
void gasReadVariant(mvkDbXDataFiler& filer, int32_t& variant) {
  variant = -1;
  int value = 0;
  if (filer.readInt32(value) == kFilerOk) variant = value;
}

}  // namespace fuelnet
