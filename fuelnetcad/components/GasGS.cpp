// The gas flow monitor: its size from the segment's flow, its type and closing factor, its pressure
// range and orientation, its small loss under TRGI and its articles.
#include "GasGsGroessen.h"

#include "GasArmatur.h"
#include "GasArtikelSuche.h"
#include "GasEinstellungen.h"
#include "GasModuleHooks.h"
#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "LogList.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "CtrString.h"
#include "Format.h"
#include "MarvekLib.h"

#include <algorithm>
#include <cmath>

namespace fuelnet {

namespace {
// Sizes the gas flow monitor from its segment, works out its loss and finds the articles that
// match. computeLosses comes first: it sets orientation, type, closing factor, pressure range and
// nominal flow, which the texts and both article searches then rely on. setUpConnections uses its
// size and records whether pipes are attached, which the searches pass on. Types are 1 for K, 2
// for M and 3 for M/K; orientations are 0 for rising, 1 for level and 2 for falling from
// connection 0 to 1.
constexpr double kGsClosingM = 1.8;
constexpr double kGsClosingK = 1.45;

std::string gsText(const char* text, bool translate) {
  return translate ? CtrString::translate(text) : getLangText(text);
}

// A cell may hold several letters: OW fits orientations 0 and 1. An empty cell allows these two as
// well, but never 2.
bool gsOrientationFits(const std::string& text, int orientation) {
  if (text.empty()) return orientation == 0 || orientation == 1;
  static const char* const letters[] = {"Oo", "Ww", "Uu"};
  return orientation >= 0 && orientation <= 2 &&
         text.find_first_of(letters[orientation]) != std::string::npos;
}

bool gsTypeFits(const std::string& text, int type, int orientation) {
  if (text == "M") return type == 2;
  if (text == "K") return type == 1;
  // An MK article serves type 3 in any position, type K only when level and type M only when
  // rising.
  if (text == "MK") return type == 3 || (type == 1 && orientation == 1) || (type == 2 && orientation == 0);
  return false;
}
}  // namespace

// Type M/K acts as M when rising, with 1.8, and as K in the other positions, with 1.45. An unset
// type 0 also gets 1.45.
double GasGsSchliessfaktor(int type, int orientation) {
  if (type == 2 || (type == 3 && orientation == 0)) return kGsClosingM;
  return kGsClosingK;
}

// Both limits belong to range 0: 1500 and 10000 pascal, thus 15 and 100 mbar, still give 0, and
// only a higher pressure gives 1.
int GasGsDruckbereich(double pressure) {
  if (pressure > 10000.0) return 1;
  if (pressure >= 1500.0) return 0;
  return -1;
}

std::string GasGsTypText(int type, bool translate) {
  static const char* const texts[] = {"auslegen", "Typ K", "Typ M", "Typ M/K"};
  return type >= 0 && type < 4 ? gsText(texts[type], translate) : std::string();
}

std::string GasGsGroesseText(int index, bool translate) {
  // The position in this list is the size index, so the order must not change. Apart from -1, an
  // index outside the list gives an empty text.
  static const char* const texts[] = {"2,5 m³/h", "4 m³/h", "6 m³/h", "10 m³/h", "16 m³/h"};
  if (index == -1) return gsText("nicht definiert", translate);
  return index >= 0 && index < 5 ? gsText(texts[index], translate) : std::string();
}

std::string GasGsDruckbereichText(int range, bool translate) {
  return gsText(range == 0 ? "15...100 mbar" : range == 1 ? "> 100 mbar" : "nicht definiert", translate);
}

std::string GasGsEinbauortText(int place, bool translate) {
  return gsText(place == 0   ? "nach Druckregelgerät"
                : place == 1 ? "vor Druckregelgerät"
                             : "nicht definiert",
                translate);
}

// --- the monitor

double mvkGasGS::getZaehlergroesse() const {
  return GasZaehlerGroesse(sizeIndex);
}

double mvkGasGS::getSchliessfaktor() const {
  return GasGsSchliessfaktor(type, orientation);
}

double mvkGasGS::getSchliessdurchfluss() const {
  // A nominal size of 4.0 with type K closes at 4.0 * 1.45 = 5.8.
  return getZaehlergroesse() * getSchliessfaktor();
}

// Finds the orientation from the angle of the line from connection 0 to connection 1, so swapping
// the connections swaps rising and falling. A missing connection counts as a default point.
int mvkGasGS::getEinbaulage() const {
  auto pointOf = [this](int index) {
    const mvkNetAnschluss* connection = getAnschluss(index);
    return connection ? connection->point : mvkBasePoint3d();
  };
  const mvkBasePoint3d p0 = pointOf(0), p1 = pointOf(1);
  // Dividing by the drawing unit makes the length limits below independent of the unit of the
  // drawing.
  const double unit = drawingUnitFactor();
  const double dx = (p1.x - p0.x) / unit, dy = (p1.y - p0.y) / unit, dz = (p1.z - p0.z) / unit;
  const mvkGasNetContainer* container = getActiveGasContainer();
  const int view = container ? container->drawingType : 1;
  double v = 0.0, h = 0.0;
  // As for the outlet, z is vertical in views 0 and 2 and y in view 1. The two remaining axes form
  // the horizontal part.
  if (view == 0 || view == 2) {
    v = dz;
    h = std::hypot(dx, dy);
  } else if (view == 1) {
    v = dy;
    h = std::hypot(dx, dz);
  }
  // The angle stays 0 for an unknown view or for points at most 0.1 apart, and the monitor then
  // counts as level.
  double angle = 0.0;
  if ((view >= 0 && view <= 2) && std::sqrt(dx * dx + dy * dy + dz * dz) > 0.1) {
    // Avoids dividing by a horizontal part near zero. The value 180 is no true angle, it only has
    // to lie beyond the limits of 10 and -10.
    if (h < 0.001)
      angle = v > 0.0 ? 180.0 : v < 0.0 ? -180.0 : 0.0;
    else
      angle = std::atan(v / h) * 180.0 / M_PI;
  }
  // Rising 1 over a run of 10 is about 5.7 degrees and counts as level; rising 2 is about 11.3
  // degrees and gives 0.
  if (angle > 10.0) return 0;
  if (angle < -10.0) return 2;
  return 1;
}

// The order matters: orientation and meter cock decide the type, the type decides the closing
// factor, and the nominal flow must be known before the loss. betriebsdruck is only read here, so
// it has to be up to date beforehand.
void mvkGasGS::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  segmentSize = segment.getNennweite();
  orientation = getEinbaulage();
  behindRegulator = gasSegment ? gasSegment->hinterRegler : 1;
  // A monitor built into the cock in front of a meter has the meter's connection size.
  if (meterCockKind != 0)
    if (const mvkGasZaehler* meter = GetZaehlerAmAnschluss(1, this)) {
      nennweite = GasZaehlerTabelle(meter->meterType).dn;
      inMeterCock = 1;
    }
  // In a meter cock the type is always K, whatever was preset. Elsewhere a preset of 0 also
  // becomes K.
  type = inMeterCock ? 1 : presetType == 0 ? 1 : presetType;
  closingFactor = inMeterCock ? kGsClosingK : GasGsSchliessfaktor(type, orientation);
  pressureRange = GasGsDruckbereich(betriebsdruck);

  // The load is rounded to one decimal before sizing, so 3.26 counts as 3.3. The loss below uses
  // the volume flow instead.
  const double load = gasSegment ? std::round(gasSegment->getStreckenbelastung(3) * 10.0) / 10.0 : 0.0;
  const double flow = gasSegment ? gasSegment->getVolumenstrom() : 0.0;
  sizeIndex = GasGsGroesse(load, gasSegment && gasSegment->lastAnzahl == 1);
  nominalFlow = GasZaehlerGroesse(sizeIndex);
  const mvkGasNetContainer* container = getActiveGasContainer();
  const int method = container ? container->getEinstellungen().verfahren : kGasTrgi;
  // Only TRGI has this loss. The first condition also protects the division when no size was
  // found.
  if (nominalFlow > 0.0 && method == kGasTrgi) {
    const double ratio = flow / nominalFlow;
    // The loss grows with the square of the flow: 2.0 through a monitor of 4.0 gives 50 * 0.25 =
    // 12.5, and the full nominal flow gives 50.
    calc.apparat1 = 50.0 * ratio * ratio;
  }
  if (!inMeterCock && orientation == 2 && type == 1)
    gasHint(*this, 10, "Hinweis GS",
            "Der Gasströmungswächter Nr. %d vom Typ K ist vertikal nach unten eingebaut.\n"
            " Bitte die Einsatzgrenzen (Einbaulage) beim Hersteller prüfen.");
}

void mvkGasGS::traceLines() const {
  const auto* segment = gasStreckeOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f\ndpGS: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel,
                calc.apparat1 + calc.apparat2);
  log.WriteLine("GS", "\nVgas: %.2f\nV.: %.2fm³/h", nominalFlow, segment ? segment->getVolumenstrom() : 0.0);
}

void mvkGasGS::setUpConnections() {
  gasSetUpConnections(*this, nennweite, variant);
  // In a meter cock connection 1 leads to the meter, so only the neighbour at connection 0 can be
  // a pipe. Otherwise all connections have to lead to pipes.
  if (inMeterCock) {
    const mvkNetBauteil* neighbour = getNachbar(0);
    pipeConnected = neighbour && GasIstKlasse<mvkNetRohr>(*neighbour);
  } else {
    pipeConnected = GasAlleAnschluesseAnRohr(this);
  }
}

bool mvkGasGS::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    // The letter depends on the closing factor, not on the type, so a rising M/K monitor is shown
    // as M. The exact comparison works because computeLosses assigns the same constant.
    text = CStringFormat("%s%.1f%s", CtrString::translate("@Gasströmungswächter@GS"), getZaehlergroesse(),
                         closingFactor == kGsClosingM ? "M" : "K");
    return true;
  }
  // DN is kept away from the common attributes and answered by the base class.
  if (tag != "DN" && gasCommonAttribute(*this, tag, 0, &calc, text)) return true;
  return mvkGasRechenBauteil<mvkNetBauteil>::getAttributeValue(tag, text);
}

void mvkGasGS::classDescriptionLines(std::vector<std::string>& lines) const {
  const mvkGasZaehler* meter = inMeterCock ? GetZaehlerAmAnschluss(1, this) : nullptr;
  // A monitor marked as sitting in a cock but without a meter at connection 1 gets no size line at
  // all.
  if (meter) {
    lines.push_back(CStringFormat(CtrString::translate("G %.1f m³/h, DN %d"),
                                  GasZaehlerNennwert(meter->meterType), nennweite));
    lines.emplace_back(CtrString::translate("mit Gasströmungswächter"));
  } else if (!inMeterCock) {
    lines.push_back(CStringFormat(CtrString::translate("DN %d"), nennweite));
  }
  lines.emplace_back(CtrString::translate(angleForm ? "Eckform" : "Durchgangsform"));
  lines.push_back(CStringFormat(CtrString::translate("%s, %s"), GasGsTypText(type, true).c_str(),
                                GasGsGroesseText(sizeIndex, true).c_str()));
  lines.push_back(CStringFormat(CtrString::translate("Schließfaktor %.2f"), closingFactor));
  if (!inMeterCock) {
    // The pressure range also supplies the place of installation: 0 reads as behind the regulator,
    // 1 as in front of it.
    lines.push_back(GasGsEinbauortText(pressureRange, true));
    lines.push_back(GasGsDruckbereichText(pressureRange, true));
  }
}

std::string mvkGasGS::getBeschreibung() const {
  std::string text = mvkGasRechenBauteil<mvkNetBauteil>::getBeschreibung();
  const mvkGasZaehler* meter = inMeterCock ? GetZaehlerAmAnschluss(1, this) : nullptr;
  if (meter) {
    const std::string first =
        std::string(CtrString::translate("Gaszählerhahn")) +
        CtrString::translate(meter->onePipe ? " für Einrohrzähler" : " für Zweirohrzähler");
    // Only the first line is exchanged. If the text has no line break, the whole text is replaced.
    text.replace(0, text.find('\n'), first);
  }
  return text;
}

// --- article candidates

void mvkGasGS::getAdditionalData(const std::string& catalogueText, std::vector<std::string>& articles,
                                 std::vector<std::string>& shortTexts) {
  // Both searches read the catalogue member, so the scope must be open before they are called.
  GasKatalogScope scope(catalogue, catalogueText);
  if (inMeterCock)
    findZaehlerhahnArtikel(articles, shortTexts);
  else
    findArtikel(articles, shortTexts);
}

void mvkGasGS::findArtikel(std::vector<std::string>& articles, std::vector<std::string>& shortTexts) const {
  articles.clear();
  shortTexts.clear();
  // A row with a single unreadable cell is dropped. Flows are compared for exact equality, so the
  // table must hold precisely the nominal values.
  auto qualifies = [this](CMatTableBody* table, MATHANDLE key) {
    double low = 0.0, high = 0.0, flow = 0.0;
    int angle = 0, cock = 0;
    std::string place, kind;
    if (!gasZelleReal(table, key, 3, low) || !gasZelleReal(table, key, 4, high) ||
        !gasZelleReal(table, key, 2, flow) || !gasZelleInt(table, key, 0, angle) ||
        !gasZelleInt(table, key, 1, cock) || !gasZelleText(table, key, 7, place) ||
        !gasZelleText(table, key, 6, kind))
      return false;
    // Table pressures are in mbar and betriebsdruck in pascal: a row from 15 to 100 covers 1500 to
    // 10000, limits included.
    return low * 100.0 <= betriebsdruck && betriebsdruck <= high * 100.0 &&
           gsOrientationFits(place, orientation) && angle == angleForm && cock == meterCockKind &&
           flow == nominalFlow && gsTypeFits(kind, type, orientation);
  };
  auto collect = [&](CMatTableBody* table, GasArtikelListen& found) {
    // The first pass finds the span of sizes among the qualifying rows. The start values are
    // chosen so that the first row replaces both.
    int smallest = 10000, largest = 0;
    for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
      const MATHANDLE key = matdb::MatGetNextKey(table, pos);
      int size = 0;
      if (!qualifies(table, key) || !gasZelleInt(table, key, 5, size)) continue;
      smallest = std::min(smallest, size);
      largest = std::max(largest, size);
    }
    // Ends the search if no row qualified and makes sure that the clamp below gets ordered limits.
    if (largest == 0 || smallest > largest) return;
    // With sizes from 25 to 50, a monitor of 20 takes 25 and one of 65 takes 50. A size inside the
    // span must exist in the table, since the second pass accepts equality only.
    const int wanted = std::clamp(static_cast<int>(nennweite), smallest, largest);
    for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
      const MATHANDLE key = matdb::MatGetNextKey(table, pos);
      int size = 0;
      if (qualifies(table, key) && gasZelleInt(table, key, 5, size) && size == wanted) found.add(key);
    }
  };
  GasArtikelListen found;
  gasArtikelSuche(*this, gasSuchKatalog(catalogue), pipeConnected != 0, "GasStroemungsWaechter", collect,
                  found);
  articles = std::move(found.artikel);
  shortTexts = std::move(found.kurztexte);
}

void mvkGasGS::findZaehlerhahnArtikel(std::vector<std::string>& articles,
                                      std::vector<std::string>& shortTexts) const {
  articles.clear();
  shortTexts.clear();
  const mvkGasZaehler* meter = GetZaehlerAmAnschluss(1, this);
  // Without a meter there is nothing to match against, and both lists stay empty.
  if (!meter) return;
  const double g = GasZaehlerNennwert(meter->meterType);
  const int pipeKind = meter->onePipe ? 1 : 2;
  // Tells articles for a pair of cocks from single ones and is compared with a column of the table
  // below.
  const int cockPair = GasFolgeBauteil<mvkGasHahn>(this, true, 2) ? 1 : 0;
  auto collect = [&](CMatTableBody* table, GasArtikelListen& found) {
    for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
      const MATHANDLE key = matdb::MatGetNextKey(table, pos);
      double flow = 0.0, gLow = 0.0, gHigh = 0.0;
      int kind = 0, angle = 0, pair = 0;
      // The column numbers belong to the meter cock table and differ from those in findArtikel.
      // The nominal size of the monitor is no criterion here; the meter's rating must lie within
      // the range of the row, limits included.
      if (gasZelleReal(table, key, 4, flow) && gasZelleReal(table, key, 0, gLow) &&
          gasZelleReal(table, key, 1, gHigh) && gasZelleInt(table, key, 2, kind) &&
          gasZelleInt(table, key, 5, angle) && gasZelleInt(table, key, 6, pair) && flow == nominalFlow &&
          gLow <= g && g <= gHigh && kind == pipeKind && angle == angleForm && pair == cockPair)
        found.add(key);
    }
  };
  GasArtikelListen found;
  gasArtikelSuche(*this, gasSuchKatalog(catalogue), pipeConnected != 0, "GasZaehlerHaehne", collect, found);
  articles = std::move(found.artikel);
  shortTexts = std::move(found.kurztexte);
}

}  // namespace fuelnet
