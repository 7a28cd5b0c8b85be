// Flow paths ending at consumers with a decentral pump: their rules, the feed pumps' design, the bus
// nodes per heating circuit and the bus material.
#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "CadHelpers.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzWaermeverbraucher.h"
#include "MatArtikelSet.h"
#include "MvkSubStr.h"
#include "ReportUtil.h"
#include "StLList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace heating {
namespace {

// Checks and sizes heating networks whose consumers carry their own pumps. decentralConsumer
// decides whether a path belongs to this scheme, and the checks, counts and design build on its
// answer. checkDecentralPumpPaths splits the paths by whether a feed pump lies on them, rejects
// layouts that are not permitted and hands the rest in groups to decentralDesign, which
// recalculates the system, compares losses with pump pressures and sets the pumps. checkBusNodes
// gathers the distinct control valves in decentralControlValves; addBillOfMaterials reads that
// list to size the bus hardware, so the check has to run first.
constexpr int32_t kBusNodesHint = 126;
// Inclusive limit per control valve, and also the divisor for the servers in hzTesselCount, so a
// change here alters both the check and the bill of materials.
constexpr int32_t kBusNodesMax = 252;

// Null means the path lies outside the decentral scheme, either because it ends at nothing or at
// another component type, or because its consumer has no decentral pump. Callers use the result
// both as a test and as the consumer itself.
Waermeverbraucher* decentralConsumer(const mvkNetFliessweg* path) {
  if (!path->endBauteil || path->endBauteil->typeCode != kHzWaermeverbraucher) return nullptr;
  auto* consumer = dynamic_cast<Waermeverbraucher*>(path->endBauteil);
  return consumer && consumer->hasDecentralPump() ? consumer : nullptr;
}

// Counts the leading filled entries of mischer and stops at the first null, so the entries have to
// be filled without gaps. The bound of 5 is tested before the array is read.
int32_t decentralMixerCount(const mvkNetFliessweg* path) {
  int32_t count = 0;
  while (count < 5 && path->mischer[count]) ++count;
  return count;
}

// A decentral consumer takes one bus node, or two when hasRtPump holds; other paths add 0, so
// callers can sum over mixed lists.
int32_t decentralNodes(const mvkNetFliessweg* path) {
  const Waermeverbraucher* consumer = decentralConsumer(path);
  return consumer ? 1 + (consumer->hasRtPump() ? 1 : 0) : 0;
}

// checkDecentralPumpPaths compares this pointer with the system's pumps to find the paths that
// hang on the same feed pump.
mvkNetBauteil* decentralFirstPump(const mvkNetFliessweg* path) {
  return path->findComponentByType(kHzPumpe, -1);
}

void decentralFile(mvkNetAnlage& system, bool error, int level, bool merge, const std::string& text,
                   mvkNetBauteil* component, int32_t pathNumber = 0) {
  mvkReportUtil* list = system.getReportList();
  if (error)
    list->addError(level, hzLang("Fehler dezentrale Pumpen"), text, pathNumber, 0, component, HUGE_VAL,
                   HUGE_VAL, HUGE_VAL, merge);
  else
    list->addHint(level, hzLang("Hinweis dezentrale Pumpen"), text, pathNumber, 0, component, HUGE_VAL,
                  HUGE_VAL, HUGE_VAL, merge);
}

// The format must take exactly one long, the path number, which is also filed with the message; no
// component is attached.
void decentralPathFile(mvkNetAnlage& system, int level, const char* format, const mvkNetFliessweg* path) {
  decentralFile(system, true, level, false, hzFormatLang(format, static_cast<long>(path->number)), nullptr,
                path->number);
}

// Pressure the path needs, in the same unit as the pump pressures it is compared with (Pa in the
// messages).
float decentralLoss(const mvkNetFliessweg* path) {
  const HzBerechnungsWerte& v = path->calcValues;
  return v.dpSingle + v.dpFriction + v.dpApparatus + v.dpValve;
}

// The paths designed with their consumers' pumps, after the feed pump when there is one.
void decentralDesign(mvkNetAnlage& system, const std::vector<mvkNetFliessweg*>& paths, mvkNetBauteil* feed) {
  // Valves are appended without duplicates because several paths can share one. The list is not
  // cleared here: it grows over the groups of one check, and the caller empties it beforehand.
  for (const mvkNetFliessweg* path : paths)
    if (mvkNetBauteil* mixer = path->findComponentByType(kHzMischventil, -1))
      if (std::find(system.decentralMixingValves.begin(), system.decentralMixingValves.end(), mixer) ==
          system.decentralMixingValves.end())
        system.decentralMixingValves.push_back(mixer);
  // The pumps are first run without a practical limit, so that the recalculation yields the
  // pressure they can contribute. The paths must have passed decentralConsumer, since its result
  // is used here without a null test.
  for (const mvkNetFliessweg* path : paths) decentralConsumer(path)->operatePump(DBL_MAX);
  system.recalculate();
  // Without a feed pump, each consumer's pump has to cover the whole loss of its path alone.
  if (!feed) {
    for (const mvkNetFliessweg* path : paths) {
      Waermeverbraucher* consumer = decentralConsumer(path);
      const float loss = decentralLoss(path);
      const float pressure = path->calcValues.value21;
      // Both sides are rounded to whole pascals, so a fraction does not raise an error: a loss of
      // 10000.4 against a pressure of 10000.3 passes as 10000 against 10000.
      if (roundHalfUpF(pressure, 0) < roundHalfUpF(loss, 0)) {
        // Needed to express pascals as metres of head; a weight of zero would divide by zero, so
        // the message then shows 0.00 m.
        const float weight = consumer->getSpecificWeight();
        decentralFile(
            system, true, 3, true,
            hzFormatLang(
                "Dezentrale Pumpe Nr. %ld. Pumpendruck von %.0f Pa (%.2f m) ist nicht ausreichend !\n"
                "Erforderlicher Mindest-Pumpendruck : %.0f Pa (%.2f m).\nAbhilfe 1: Verwendung einer "
                "Vorschubpumpe am Wärmeerzeuger/Verteiler.\nAbhilfe 2: Reduzierung des "
                "Auslegungs-Rohrreibungsdruckgefälles.",
                static_cast<long>(consumer->number) + 1, static_cast<double>(pressure),
                weight > 0 ? pressure / weight : 0.0, static_cast<double>(loss),
                weight > 0 ? loss / weight : 0.0),
            consumer);
      } else {
        // A sufficient pump is throttled to exactly the loss of its path; an insufficient one
        // keeps the setting from the first run.
        consumer->operatePump(loss);
      }
    }
  } else {
    // Largest pressure still uncovered on a path of the group. Losses of 12000 and 9000 Pa against
    // pressures of 10000 and 9500 Pa leave 2000 and -500, so 2000 counts. The start value lies
    // below any real remainder, so a group with surplus throughout keeps its negative result,
    // which the tests below need.
    float maxRest = -FLT_MAX;
    for (const mvkNetFliessweg* path : paths)
      maxRest = std::max(maxRest, roundHalfUpF(decentralLoss(path) - path->calcValues.value21, 0));
    decentralFile(system, false, 6, true,
                  hzLang("Hinweis: Es wird empfohlen zwischen der Vorschubpumpe und den dezentralen Pumpen "
                         "hydraulisch zu entkoppeln"),
                  nullptr);
    // A feed that is not a Pumpe gets neither design nor check, and counts as 0 Pa further down.
    auto* pump = dynamic_cast<Pumpe*>(feed);
    const float weight = feed->getSpecificWeight();
    const long number = static_cast<long>(feed->number) + 1;
    // A head that is not fixed may be chosen here; a fixed one is only judged and reported.
    if (pump && !pump->headFixed()) {
      if (roundHalfUpF(maxRest, 0) <= 0)
        decentralFile(system, false, 7, true,
                      hzFormatLang("Vorschubpumpe Nr. %ld ist nicht erforderlich.\nDie nachgeschalteten "
                                   "dezentralen Pumpen leisten ausreichend hydraulische Arbeit.",
                                   number),
                      feed);
      // Surplus is clamped to 0, so the head never turns negative. With maxRest 2000 Pa and a
      // weight of 10000 the head becomes 0.2 m. The calculate call must follow the new head and
      // precede the reading of the pump pressure below.
      pump->head = weight > 0 ? std::max(maxRest, 0.0f) / weight : 0.0;
      pump->calculate();
    } else if (pump) {
      const float pressure = pump->getPumpPressure();
      if (roundHalfUpF(maxRest, 0) > 0)
        decentralFile(
            system, true, 4, true,
            hzFormatLang("Vorschubpumpe Nr. %ld: Pumpendruck von %.0f Pa (%.2f m) ist nicht ausreichend !\n"
                         "Erforderlicher Mindest-Pumpendruck : %.0f Pa (%.2f m).\nAbhilfe 1: Reduzierung des "
                         "Auslegungs-Rohrreibungsdruckgefälles.\nAbhilfe 2: Vorschubpumpe auf den "
                         "erforderlichen Pumpendruck einstellen und hydraulische Weiche vorsehen.",
                         number, static_cast<double>(pressure), pump->head,
                         static_cast<double>(pressure + maxRest),
                         pump->head + (weight > 0 ? maxRest / weight : 0.0)),
            feed);
      if (roundHalfUpF(pressure, 0) <= 0)
        decentralFile(
            system, false, 9, true,
            hzFormatLang("Vorschubpumpe Nr. %ld: Es wurde kein Pumpendruck voreingestellt.\n", number), feed);
      // The sum is the pressure the feed really has to deliver. At 5000 Pa preset, a remainder of
      // -6000 gives -1000 and the pump is superfluous; a remainder of -3000 gives 2000 and no hint
      // appears.
      if (roundHalfUpF(pressure + maxRest, 0) <= 0)
        decentralFile(
            system, false, 10, true,
            hzFormatLang("Vorschubpumpe Nr. %ld: Pumpe ist nicht erforderlich und führt lediglich zur "
                         "verminderten Drehzahlen der dezentralen Pumpen.",
                         number),
            feed);
    }
    // Read after the design above, so that a newly chosen head is included.
    const float feedPressure = pump ? pump->getPumpPressure() : 0.0f;
    for (const mvkNetFliessweg* path : paths) {
      Waermeverbraucher* consumer = decentralConsumer(path);
      // The consumer's pump takes what the feed leaves over: a loss of 12000 Pa with 2000 Pa from
      // the feed gives 10000, while a loss of 1500 gives 0 instead of a negative pressure.
      consumer->operatePump(std::max(decentralLoss(path) - feedPressure, 0.0f));
    }
  }
  // The first run used unthrottled pumps; this one brings the system's values in line with the
  // settings just made.
  system.recalculate();
}

}  // namespace

// Counts paths, not distinct consumers; the pointer returned by the lambda serves as the
// condition.
int32_t mvkNetAnlage::countDecentralPumps() const {
  return static_cast<int32_t>(std::count_if(fliesswege.begin(), fliesswege.end(),
                                            [](const mvkNetFliessweg* p) { return decentralConsumer(p); }));
}

// Follows the order of fliesswege and stops at the first decentral consumer; addBillOfMaterials
// takes the manufacturer from this one pump.
const mvkPumpe* mvkNetAnlage::getFirstDecentralPump() const {
  for (const mvkNetFliessweg* path : fliesswege)
    if (const Waermeverbraucher* consumer = decentralConsumer(path)) return consumer->pumpData.getFirstPump();
  return nullptr;
}

int32_t mvkNetAnlage::countBusNodes() const {
  int32_t nodes = 0;
  for (const mvkNetFliessweg* path : fliesswege) nodes += decentralNodes(path);
  return nodes;
}

// Works in two stages. Layout faults are collected over the whole system first, so the user sees
// them together, and they stop the check before anything is designed. After that each feed pump's
// group is designed, then the paths without a feed pump as one group.
bool mvkNetAnlage::checkDecentralPumpPaths() {
  std::vector<mvkNetFliessweg*> fed, unfed, others;
  bool failed = false;
  for (mvkNetFliessweg* path : fliesswege) {
    if (!decentralConsumer(path)) {
      others.push_back(path);
      continue;
    }
    (path->countPumps() > 0 ? fed : unfed).push_back(path);
    if (path->findComponentByType(kHzDifferenzdruckregler, -1)) {
      decentralPathFile(
          *this, 5,
          "Fließweg-Nr. %ld: Der Einbau von Differenzdruckregler ist vor dezentralen Pumpen nicht "
          "zugelassen!",
          path);
      failed = true;
    }
  }
  for (const mvkNetFliessweg* path : fed)
    if (path->countPumps() > 1) {
      decentralPathFile(*this, 5,
                        "Fließweg-Nr. %ld: Mehr als 1 Vorschubpumpe vor den dezentralen Pumpen werden nicht "
                        "zugelassen!",
                        path);
      failed = true;
    }
  // Paths ending at a kHzEndbauteil are exempt from needing a pump of their own.
  for (const mvkNetFliessweg* path : others)
    if ((!path->endBauteil || path->endBauteil->typeCode != kHzEndbauteil) && path->countPumps() == 0) {
      decentralPathFile(*this, 6,
                        "Fließweg-Nr. %ld: Dieser Fließweg benötigt zur Versorgung eine eigene Pumpe!", path);
      failed = true;
    }
  // From here on each fed path holds exactly one pump, so grouping by its first pump is
  // unambiguous.
  if (failed) return false;
  decentralMixingValves.clear();
  for (mvkNetBauteil* pump : pumps) {
    std::vector<mvkNetFliessweg*> group;
    for (mvkNetFliessweg* path : fed)
      if (decentralFirstPump(path) == pump) group.push_back(path);
    // A pump without decentral consumers is an ordinary circuit; the rule against mixing does not
    // apply to it.
    if (group.empty()) continue;
    // A path without a decentral pump on the same feed pump makes the check fail, but the group is
    // still designed, so its pump messages appear as well.
    for (const mvkNetFliessweg* path : others)
      if (decentralFirstPump(path) == pump) {
        decentralPathFile(
            *this, 7,
            "Fließweg-Nr. %ld: An einem Heizkreis mit dezentralen Pumpensystem müssen stets\nalle "
            "Verbraucher mit einer dezentralen Pumpe ausgestattet werden.",
            path);
        failed = true;
      }
    decentralDesign(*this, group, pump);
  }
  if (!unfed.empty()) decentralDesign(*this, unfed, nullptr);
  return !failed;
}

// Allows one mixer before a decentral consumer and limits the bus nodes per control valve. The
// valve list is emptied even when the system has no mixers, so the bill of materials does not see
// circuits from an earlier run.
bool mvkNetAnlage::checkBusNodes() {
  decentralControlValves.clear();
  if (!hasMixers) return true;
  for (const mvkNetFliessweg* path : fliesswege) {
    if (!decentralConsumer(path)) continue;
    const int32_t mixers = decentralMixerCount(path);
    // Consumers without a mixer belong to no valve's count, yet countBusNodes still includes them
    // in the system total.
    if (mixers == 0) continue;
    if (mixers > 1) {
      mvkNetBauteil* last = path->mischer[mixers - 1];
      decentralFile(
          *this, true, 6, true,
          hzFormatLang("Regelventil Nr. %ld: Mehr als eine Beimischregelung ist vor dezentralen Pumpen "
                       "nicht zugelassen!",
                       static_cast<long>(last->number) + 1),
          last);
      return false;
    }
    // One entry per valve, since the size of the list later serves as the number of circuits.
    if (std::find(decentralControlValves.begin(), decentralControlValves.end(), path->mischer[0]) ==
        decentralControlValves.end())
      decentralControlValves.push_back(path->mischer[0]);
  }
  for (mvkNetBauteil* valve : decentralControlValves) {
    int32_t nodes = 0;
    for (const mvkNetFliessweg* path : fliesswege)
      if (decentralConsumer(path) && path->mischer[0] == valve) nodes += decentralNodes(path);
    const long number = static_cast<long>(valve->number) + 1;
    // 126 consumers with two nodes each make 252 and pass with a hint; one more makes 254 and
    // fails.
    if (nodes > kBusNodesMax) {
      decentralFile(
          *this, true, 6, true,
          hzFormatLang("Regelventil Nr. %ld: Mehr als %d Busknoten (%d Stück) sind an diesem Heizkreis "
                       "nicht zugelassen!",
                       number, kBusNodesMax, nodes),
          valve);
      return false;
    }
    if (nodes > kBusNodesHint)
      decentralFile(
          *this, false, 6, true,
          hzFormatLang("Regelventil Nr. %ld: Ab mehr als %d (%d Stück) Busknoten an diesem Heizkreis "
                       "empfiehlt der Hersteller die\nüberzähligen dezentralen Pumpen an einen weiteren "
                       "Heizkreis anzuschließen!",
                       number, kBusNodesHint, nodes),
          valve);
  }
  return true;
}

// The servers must satisfy two limits, 252 nodes and two circuits each, and the larger demand
// wins. With 300 nodes and 3 circuits both round up to 2, giving 2 servers, 2 couplers and 3
// circuits. With 100 nodes and no circuit the result is 1, 1 and 1. The float casts keep the
// division from truncating before it is rounded up.
HzTesselCount hzTesselCount(int32_t busNodes, int32_t circuits) {
  const float byNodes = std::ceil(static_cast<float>(busNodes) / static_cast<float>(kBusNodesMax));
  const float byCircuits = std::ceil(static_cast<float>(circuits) * 0.5f);
  const auto servers = static_cast<int32_t>(std::max(byNodes, byCircuits));
  return {servers, servers, std::max(circuits, 1)};
}

bool mvkNetAnlage::addBillOfMaterials(StLList& list, double factor) {
  if (const mvkPumpe* pump = getFirstDecentralPump()) {
    const HzTesselCount count =
        hzTesselCount(countBusNodes(), static_cast<int32_t>(decentralControlValves.size()));
    // The bus articles are added only if the pump manufacturer's record can be selected; the
    // accessories below follow regardless.
    if (matdb::MatSelectRecord(pump->getHerstellerKuerzel().c_str()) >= 0) {
      // The second set stays empty and merely fills the other parameter of addSetPositions.
      matdb::ArtikelSet set, none;
      for (const auto& [key, quantity] : {std::pair<const char*, int32_t>{"Tessel_Server", count.servers},
                                          {"Tessel_BusKoppler", count.busCouplers},
                                          {"Tessel_Heizkreis", count.circuits}})
        if (const MATHANDLE article = matdb::MatStringToHandle(key))
          matdb::MatSet_AddArticle(set.get(), static_cast<float>(quantity), article, 0);
      mvkNetBauteil::addSetPositions(list, set.get(), none.get(), factor);
    }
  }
  // The system's own accessories, per manufacturer; their quantities as entered.
  for (const auto& maker : zusatzmaterial) {
    // Both tables are optional. The pointers return to null when a lookup fails, so the entries
    // below skip that table: the unit falls back to pieces and the key text stays empty.
    CMatTableBody* info1 = nullptr;
    CMatTableBody* info2 = nullptr;
    if (matdb::MatGetTable(info1, nullptr, (maker->secondField + "\\ArtikelInfo1").c_str()) != MAT_OK)
      info1 = nullptr;
    if (matdb::MatGetTable(info2, nullptr, (maker->secondField + "\\ArtikelInfo2").c_str()) != MAT_OK)
      info2 = nullptr;
    // The factor is not applied to these entries, unlike the bus articles above.
    for (const auto& item : maker->entries) {
      const MATHANDLE article = matdb::MatStringToHandle(item->text.c_str());
      std::string shortText, unit, keyText;
      matdb::MatGetKurzText(shortText, article);
      if (info1) getArticleStringTableText(unit, info1, article);
      if (unit.empty()) unit = hzLang("@Stückliste_Menge@Stck");
      if (info2) matdb::MatGetString(keyText, info2, article, 5, 0);
      list.AddPosition(item->value, unit, maker->firstField, maker->secondField, item->text, shortText, "", 0,
                       keyText + item->text, item->number & 1);
    }
  }
  return true;
}

}  // namespace heating
