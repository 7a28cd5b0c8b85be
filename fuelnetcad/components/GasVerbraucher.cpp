// The gas appliance at the end of a flow path: its connection (preset coefficient, or a gas socket
// with or without thermal shut-off device and its hose), its own loss, its loads and its label tags.
#include "GasAbsperrTabellen.h"
#include "GasArmatur.h"
#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasNetzWege.h"
#include "GasZeta.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "CtrString.h"
#include "EntityUtil.h"
#include "Format.h"
#include "LogList.h"
#include "MarvekLib.h"
#include "ModulePaths.h"

namespace fuelnet {

namespace {
// Computes the loss of a gas appliance with its connection, checks its load, and supplies label
// texts and the articles to choose from. computeLosses branches on the calculation method and on
// gasSocket, and leaves its parts in calc for the trace. The labels draw on the appliance's own
// data and on the flow path that owns its segment, and must cope with there being no path. For the
// choice of articles, gasSocket leads to sockets, otherwise to hoses unless noChoice is set. The
// stored record is purely positional, so reading and writing have to change together.
constexpr double kGassteckdoseMaxKW = 13.0;

// Without an active container the method falls back to TRGI, so callers need no null check of
// their own.
int verbraucherVerfahren() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? container->getEinstellungen().verfahren : kGasTrgi;
}
}  // namespace

// Returns false when the nominal load is too high. For a socket the check also has a side effect:
// 15 kW sets maximumLoad to 13 and fails, while exactly 13 kW goes on to the normal test. There a
// maximumLoad of zero or less means no limit.
bool mvkGasVerbraucher::checkBelastung() {
  if (gasSocket && nominalLoad > kGassteckdoseMaxKW) {
    maximumLoad = kGassteckdoseMaxKW;
    return false;
  }
  return maximumLoad <= 0.0 || nominalLoad <= maximumLoad;
}

void mvkGasVerbraucher::setEinbauart() {
  setBlockAttribute(getHandle(), "EINBAUART", getLangText(surfaceMounted ? "AP" : "UP"));
}

void mvkGasVerbraucher::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  const double v = gasSegmentVolumenstrom(segment);
  const double d = GasRelativeDichte();
  const int method = verbraucherVerfahren();
  if (gasSocket && method == kGasOevgw) {
    nennweite = 15;
    double inner = 0.0, reynolds = 0.0;
    // The flow is divided by 3600 to turn m³/h into m³/s. The call also fills inner, which the
    // velocity below needs, so it must come first. The preset coefficient is added to the one
    // found for the connection, and both act on the dynamic pressure at that inner diameter.
    calc.zeta = GasZetaGeraeteanschluss(v / 3600.0, hoseLength, inner, reynolds) + presetZeta;
    calc.innendurchmesser = inner;
    calc.reynolds = reynolds;
    calc.einzel = calc.zeta * GasStaudruck(GasBetriebsdichte(betriebsdruck),
                                           GasStroemungsgeschwindigkeit(v / 3600.0, inner));
  } else {
    if (gasSocket) {
      // The socket is an angle cock of DN 15, with its thermal shut-off device the meter-cock row.
      const GasGroessenZeile row = socketWithTae ? GasTAETabelle(5, true, true) : GasHahnTabelle(5, true);
      nennweite = row.dn;
      // A row without an air value has no table loss to give, so apparat1 is left alone.
      if (row.luft > 0.0) calc.apparat1 = GasTabellenVerlust(row, v, d);
    }
    calc.zeta = presetZeta;
    calc.einzel = presetZeta * gasSegmentStaudruck(segment);
  }
  if (method == kGasTrgi) {
    // The appliance's own loss holds at its full load; the segment's flow scales it.
    const double load = gasSegment ? gasSegment->getStreckenbelastung(3) : 0.0;
    // The loss grows with the square of the flow ratio: v 1.5 against a load of 2 gives 0.5625, so
    // an appliance loss of 100 Pa counts as 56.25 Pa. A load of zero would divide by zero, and
    // then nothing is added. The sum keeps a socket loss already in apparat1, which also means
    // that apparat1 must start from zero on each calculation.
    if (load > 1e-10) calc.apparat1 += (v / load) * (v / load) * applianceLoss;
  } else {
    // Outside TRGI the appliance's loss counts in full, whatever the flow.
    calc.apparat1 += applianceLoss;
  }
}

void mvkGasVerbraucher::traceLines() const {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f\ndpApp: %.0f",
                calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel, calc.apparat1);
  log.WriteLine("GS", "\nV.: %.2fm³/h\ndpEinz: %.2fPa", segment ? gasSegmentVolumenstrom(*segment) : 0.0,
                calc.einzel);
}

void mvkGasVerbraucher::setUpConnections() {
  gasSetUpConnections(*this, nennweite, variant);
  pipesOnly = GasAlleAnschluesseAnRohr(this);
  // The installation kind is written to the drawing block only for a socket, since it describes
  // how the socket is mounted.
  if (gasSocket) setEinbauart();
}

void mvkGasVerbraucher::readOwnData(mvkDbXDataFiler& filer) {
  // The helper deals with the variant and material records and reports whether it did. Only a
  // record of kind 2 reaches the values below.
  if (gasReadVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  int stored = 0;
  filer.readDouble(nominalLoad);
  filer.readDouble(presetZeta);
  filer.readString(shortName);
  // Integer settings pass through stored, so a failed read leaves the member as it was.
  if (filer.readInt32(stored) == kFilerOk) simultaneityGiven = stored;
  filer.readDouble(simultaneity);
  filer.readDouble(applianceLoss);
  filer.readDouble(maximumLoad);
  if (filer.readInt32(stored) == kFilerOk) sizeSetting = stored;
  if (filer.readInt32(stored) == kFilerOk) socketWithTae = stored;
  if (filer.readInt32(stored) == kFilerOk) surfaceMounted = stored;
  filer.readString(setKey);
  filer.readDouble(hoseLength);
}

void mvkGasVerbraucher::writeOwnData(mvkDbXDataFiler& filer) {
  if (gasWriteVariantAndMaterial(filer, variant, catalogue, chosenArticle) || filer.recordKind() != 2) return;
  filer.writeDouble(nominalLoad);
  filer.writeDouble(presetZeta);
  filer.writeString(shortName);
  filer.writeInt32(simultaneityGiven);
  filer.writeDouble(simultaneity);
  filer.writeDouble(applianceLoss);
  filer.writeDouble(maximumLoad);
  filer.writeInt32(sizeSetting);
  filer.writeInt32(socketWithTae);
  filer.writeInt32(surfaceMounted);
  filer.writeString(setKey);
  filer.writeDouble(hoseLength);
}

bool mvkGasVerbraucher::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  // A segment may be absent or belong to something other than a flow path. The lengths are then
  // zero, and the length tags still give a text.
  const auto* path = segment ? dynamic_cast<const mvkGasFliessweg*>(segment->getOwner()) : nullptr;
  const double equivalent = path ? path->getAequivalenteLaenge() : 0.0;
  const double fromRegulator = path ? path->getLaengeAbDruckregler() : 0.0;
  if (tag == "KBZ") {
    text = shortName;
  } else if (tag == "QNB") {
    text = CStringFormat("%.1f%s", GasBelastungInEinheit(GasBelastungseinheit(), nominalLoad),
                         GasBelastungseinheitText(true).c_str());
  } else if (tag == "WERT") {
    // The scheme's craftsman label: the nominal load with its unit.
    text = CStringFormat("%.1f %s", GasBelastungInEinheit(GasBelastungseinheit(), nominalLoad),
                         GasBelastungseinheitText(true).c_str());
  } else if (tag == "L_Z") {
    text = CStringFormat("%.1f", equivalent);
  } else if (tag == "L_R") {
    text = CStringFormat("%.1f", fromRegulator);
  } else if (tag == "L_G") {
    // The total is the sum of both parts: 12.5 and 3.2 give 15.7 with the unit.
    text = CStringFormat("%.1f%s", equivalent + fromRegulator, getUnitText("m"));
  } else if (!path) {
    // This test has to stay ahead of the tags below, because they use path without checking it.
    return mvkGasRechenBauteil::getAttributeValue(tag, text);
  } else if (tag == "DPG") {
    text = CStringFormat("%.0f", path->getDruckverlust(0));
  } else if (tag == "DPH") {
    text = CStringFormat("%.0f", path->getHoehendruck(0));
  } else if (tag == "DPF") {
    text = CStringFormat("%.0f", path->getRohrreibungsverlust(0) + path->getEinzelwiderstandsverlust(0));
  } else if (tag == "HOE") {
    const double height = path->getHoeheAbDruckregler();
    // Only the plus sign is added by hand; a negative height brings its own sign and zero has
    // none.
    text = CStringFormat("%s%.1f%s", height > 0.0 ? "+" : "", height, getUnitText("m"));
  } else if (tag == "RWT") {
    const double length = fromRegulator + equivalent;
    const double friction = path->getRohrreibungsverlust(0) + path->getEinzelwiderstandsverlust(0);
    // Friction and single losses are spread over the total length, so 45 Pa over 15 m gives 3.0. A
    // length of zero yields 0.0 instead of a division by zero.
    text = CStringFormat("%.1f%s", length > 0.0 ? friction / length : 0.0, getUnitText("Pa/m"));
  } else {
    return mvkGasRechenBauteil::getAttributeValue(tag, text);
  }
  return true;
}

void mvkGasVerbraucher::getAdditionalData(const std::string& catalogueText, std::vector<std::string>& handles,
                                          std::vector<std::string>& texts) {
  GasKatalogScope scope(catalogue, catalogueText);
  if (gasSocket) {
    fillGassteckdosen(handles, texts);
  } else if (!noChoice) {
    fillGasschlaeuche(handles, texts);
  } else {
    handles.clear();
    texts.clear();
  }
}

void mvkGasVerbraucher::fillVerbraucherSets(std::vector<std::string>& handles,
                                            std::vector<std::string>& texts) const {
  // An empty or unresolved key ends the search without touching the lists. Found articles are
  // appended, so the caller has to clear the lists first.
  const uint32_t key = setKey.empty() ? 0 : matdb::MatStringToHandle(setKey.c_str());
  if (!key) return;
  // The set names one article per installation kind: flush-mounted first, then surface-mounted.
  auto collect = [this, key](CMatTableBody* table, GasArtikelListen& found) {
    uint32_t article = 0;
    // The column is 1 for surface mounting and 0 for flush mounting. A zero article counts as an
    // empty cell and is not offered.
    if (matdb::MatGetValue(article, table, key, surfaceMounted ? 1 : 0, 0) == MAT_OK && article)
      found.add(article);
  };
  GasArtikelListen found;
  gasArtikelSuche(*this, gasSuchKatalog(catalogue), pipesOnly != 0, "VerbraucherSets", collect, found);
  handles.insert(handles.end(), found.artikel.begin(), found.artikel.end());
  texts.insert(texts.end(), found.kurztexte.begin(), found.kurztexte.end());
}

void mvkGasVerbraucher::fillGassteckdosen(std::vector<std::string>& handles,
                                          std::vector<std::string>& texts) const {
  handles.clear();
  texts.clear();
  if (!getRohrsystemDaten()) return;
  // The articles of the appliance's set go in first, so they stand ahead of the general socket
  // candidates appended below.
  fillVerbraucherSets(handles, texts);
  auto fits = [this](CMatTableBody* table, uint32_t key) {
    int tae = 0;
    std::string kind;
    // Column 0 must agree with the thermal shut-off setting and column 1 with the mounting kind,
    // AP or UP.
    return gasZelleInt(table, key, 0, tae) && tae == socketWithTae && gasZelleText(table, key, 1, kind) &&
           kind == (surfaceMounted ? "AP" : "UP");
  };
  GasArtikelListen found;
  gasKandidatenSuchen(*this, pipesOnly != 0, catalogue, "Gassteckdosen", fits, found);
  handles.insert(handles.end(), found.artikel.begin(), found.artikel.end());
  texts.insert(texts.end(), found.kurztexte.begin(), found.kurztexte.end());
}

void mvkGasVerbraucher::fillGasschlaeuche(std::vector<std::string>& handles,
                                          std::vector<std::string>& texts) const {
  GasArtikelListen found;
  // The first choice is an empty handle paired with the text for using no hose set. Handles and
  // texts are matched by position, so both lists need this entry.
  found.artikel.emplace_back();
  found.kurztexte.emplace_back(getLangText("Kein Schlauchset verwenden"));
  auto fits = [this](CMatTableBody* table, uint32_t key) {
    int dn = 0;
    return gasZelleInt(table, key, 0, dn) && dn == nennweite;
  };
  gasKandidatenSuchen(*this, pipesOnly != 0, catalogue, "Gasschlaeuche", fits, found);
  handles = std::move(found.artikel);
  texts = std::move(found.kurztexte);
}

std::string mvkGasVerbraucher::getBeschreibung() const {
  std::string text = mvkGasBauteil::getBeschreibung();
  // The first line is the designation; the nominal load follows on its own line.
  const std::string designation = CtrString::translate(getTec().texts[4].c_str());
  const std::string tae = socketWithTae ? std::string(" / ") + CtrString::translate("TAE") : std::string();
  // As many characters are replaced as the translated designation has, so the base text must begin
  // with exactly that designation. Otherwise other parts of the description would be overwritten.
  text.replace(0, designation.size(),
               CStringFormat("%s\n%.1f kW %s", designation.c_str(), nominalLoad, tae.c_str()));
  return text;
}

}  // namespace fuelnet
