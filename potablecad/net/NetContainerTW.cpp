#include "NetContainer.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "LayerGruppe.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "SegmentPrefetch.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"
#include "ZirkAnlage.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace {

std::unique_ptr<mvkNetContainer>& currentNetContainer() {
  static std::unique_ptr<mvkNetContainer> network;
  return network;
}

std::unique_ptr<mvkNetErfassung>& currentNetErfassung() {
  static std::unique_ptr<mvkNetErfassung> capture;
  return capture;
}

}  // namespace

mvkNetContainer* getNetContainer() {
  return currentNetContainer().get();
}

void setNetContainer(std::unique_ptr<mvkNetContainer> network) {
  // The old network goes first: its components' messages and segments must not outlive it.
  currentNetContainer().reset();
  currentNetContainer() = std::move(network);
}

mvkNetErfassung* getNetErfassung() {
  return currentNetErfassung().get();
}

void setNetErfassung(std::unique_ptr<mvkNetErfassung> capture) {
  currentNetErfassung().reset();
  currentNetErfassung() = std::move(capture);
}

mvkReportUtil* getNetReportList() {
  mvkNetContainer* network = getNetContainer();
  return network ? network->getReportList() : nullptr;
}

mvkNetLayerGruppe* findNetLayerGruppe(const std::string& name) {
  mvkNetContainer* network = getNetContainer();
  return network ? network->findLayerGruppe(name) : nullptr;
}

// The network's layers are the drawing's drinking-water layers that exist.
std::vector<std::string> getNetLayerNames() {
  std::vector<std::string> layers;
  if (getNetContainer()) getC1988Config().collectTwNetzLayer(layers);
  return layers;
}

mvkNetContainer::mvkNetContainer() {
  summen.Reset();
  initLayerGruppen();
}

mvkNetContainer::~mvkNetContainer() {
  netzStarts.clear();
  netzEnden.clear();
  strangausgaenge.clear();
  strangeingaenge.clear();
  destroy(supply);
  destroy(zirk);
  destroy(branch);
  anlagen.clear();
  currentAnlage = nullptr;
  layerGruppen.clear();
  reportList_.reset();
  deleteZirkAnlagen();
  summen.Reset();
}

void mvkNetContainer::create(FliesswegList& list, std::unique_ptr<mvkNetFliessweg> collector) {
  destroy(list);
  if (!collector) return;
  list.head = list.tail = list.cursor = newNode(list, std::move(collector));
}

mvkNetContainer::FliesswegList::Node* mvkNetContainer::newNode(FliesswegList& list,
                                                               std::unique_ptr<mvkNetFliessweg> path) {
  if (list.blocks.empty() || list.blockUsed == list.blockSize) {
    list.blockSize = std::clamp<size_t>(list.blockSize * 2, 16, 1024);
    list.blocks.push_back(std::make_unique<FliesswegList::Node[]>(list.blockSize));
    list.blockUsed = 0;
  }
  FliesswegList::Node* node = &list.blocks.back()[list.blockUsed++];
  node->path = std::move(path);
  node->next = nullptr;
  return node;
}

void mvkNetContainer::destroy(FliesswegList& list) {
  // The collector owns the segments of its kind.
  if (list.head && list.head->path)
    for (mvkNetTeilstrecke* segment : list.head->path->teilstrecken) delete segment;
  while (list.head) {
    FliesswegList::Node* node = list.head;
    list.head = node->next;
    node->path.reset();
  }
  list.tail = list.cursor = nullptr;
  list.blocks.clear();
  list.blockSize = list.blockUsed = 0;
}

void mvkNetContainer::createSupplyList(std::unique_ptr<mvkNetFliessweg> collector) {
  create(supply, std::move(collector));
}

void mvkNetContainer::createZirkList(std::unique_ptr<mvkNetFliessweg> collector) {
  create(zirk, std::move(collector));
}

void mvkNetContainer::createBranchList(std::unique_ptr<mvkNetFliessweg> collector) {
  create(branch, std::move(collector));
}

mvkNetFliessweg* mvkNetContainer::firstOf(FliesswegList& list) {
  list.cursor = list.head;
  return list.head ? list.head->path.get() : nullptr;
}

mvkNetFliessweg* mvkNetContainer::nextOf(FliesswegList& list) {
  if (!list.cursor || !list.cursor->next) return nullptr;
  list.cursor = list.cursor->next;
  return list.cursor->path.get();
}

bool mvkNetContainer::append(FliesswegList& list, mvkNetFliessweg* path) {
  if (!path || !list.head) return false;
  FliesswegList::Node* node = newNode(list, std::unique_ptr<mvkNetFliessweg>(path));
  list.tail->next = node;
  list.tail = node;
  return true;
}

bool mvkNetContainer::addFliessweg(mvkNetFliessweg* path) {
  return append(supply, path);
}

bool mvkNetContainer::addBranchFliessweg(mvkNetFliessweg* path) {
  return append(branch, path);
}

bool mvkNetContainer::addZirkFliessweg(mvkNetFliessweg* path) {
  if (!path) return false;
  // A circulation path that ends at an end closure is no circulation.
  if (!path->teilstrecken.empty() && path->teilstrecken.back()->findBauteil(kTwAbschluss)) return false;
  return append(zirk, path);
}

mvkReportUtil* mvkNetContainer::getReportList() {
  if (!reportList_) reportList_ = std::make_unique<mvkReportUtil>();
  return reportList_.get();
}

mvkNetTeilstrecke* mvkNetContainer::findTeilstreckeByHandle(const std::string& handle) const {
  mvkNetBauteil* component = nullptr;
  for (const FliesswegList* list : {&supply, &zirk, &branch})
    if (list->head && list->head->path)
      for (mvkNetTeilstrecke* segment : list->head->path->teilstrecken)
        if (segment->findBauteilByHandle(handle, component)) return segment;
  return nullptr;
}

mvkNetTeilstrecke* mvkNetContainer::findTeilstreckeOf(const mvkNetBauteil* component) const {
  if (!supply.exists()) return nullptr;
  for (const FliesswegList* list : {&supply, &zirk, &branch})
    if (list->head && list->head->path)
      for (mvkNetTeilstrecke* segment : list->head->path->teilstrecken)
        if (segment->containsBauteil(component)) return segment;
  return nullptr;
}

bool mvkNetContainer::findZirkFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const {
  mvkNetTeilstrecke* segment = nullptr;
  for (const FliesswegList* list : {&zirk, &supply}) {
    if (!list->head) continue;
    for (const FliesswegList::Node* node = list->head->next; node && node->path; node = node->next)
      if (node->path->findTeilstreckeOf(handle, segment)) {
        found = node->path.get();
        return true;
      }
  }
  return false;
}

bool mvkNetContainer::findFliesswegOf(const std::string& handle, mvkNetTeilstrecke*& found) const {
  mvkNetFliessweg* path = nullptr;
  if (findZirkFliesswegOf(handle, path) && path->findTeilstreckeOf(handle, found)) return true;
  for (const FliesswegList::Node* node = branch.head; node && node->path; node = node->next)
    if (node->path->findTeilstreckeOf(handle, found)) return true;
  return false;
}

bool mvkNetContainer::findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  mvkNetTeilstrecke* segment = nullptr;
  return findFliesswegOf(handle, segment) && segment->findBauteilByHandle(handle, found);
}

mvkNetFliessweg* mvkNetContainer::findFliesswegWithBauteil(const mvkNetBauteil* component) const {
  if (!supply.head) return nullptr;
  for (const FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next)
    if (node->path->containsBauteil(component)) return node->path.get();
  return nullptr;
}

void mvkNetContainer::setSupplyPressure(const mvkNetBauteil* component, double pressure) {
  if (!supply.head) return;
  for (const FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next)
    if (node->path->containsBauteil(component)) node->path->supplyPressure = pressure;
}

void mvkNetContainer::setStartHeight(const mvkNetBauteil* component, double height) {
  if (!supply.head) return;
  for (const FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next)
    if (node->path->containsBauteil(component)) node->path->startHeight = height;
}

void mvkNetContainer::deleteZirkAnlagen() {
  firstZirkAnlage = nullptr;
  zirkAnlagen.clear();
}

int mvkNetContainer::calculateAll() {
  return calculateAll(UINT64_MAX);
}

namespace {
uint64_t netCalculatePasses = 0;

// When a pass's sums were made: what must stay the same for them to serve a later keeping pass.
struct NetPassStamp {
  const mvkNetContainer* network = nullptr;
  uint64_t scope = 0, passes = 0, keepSince = 0, clock = 0, lengthEdits = 0;

  // Nothing calculated, invalidated, edited or passed since, in the same run scope and keep clock.
  bool stands(const mvkNetContainer* current, uint64_t keep) const {
    const uint64_t now = mvkNetFliessweg::RunScope::current();
    return keep != UINT64_MAX && now != 0 && network == current && scope == now &&
           passes == netCalculatePasses && keepSince == keep && clock == mvkNetTeilstrecke::calcClock() &&
           lengthEdits == mvkNetTeilstrecke::lengthEditCount();
  }
};

// The last pass of calculateAll with a keep clock in which nothing was calculated or invalidated, with
// the paths it walked (those that did not take their sums) and the path record writes after it.
// `pass` numbers its sums (see mvkNetContainer::noteSegmentSums).
struct NetKeptPass {
  NetPassStamp stamp;
  uint64_t pass = 0, pathWrites = 0;
  bool sumsHold = false;
  std::vector<mvkNetFliessweg*> walked;
};
NetKeptPass netKeptPass;

// The segments' sums noted by noteSegmentSums (pass 0: none), and the paths noted by notePathSums.
struct NetSegmentSums {
  NetPassStamp stamp;
  uint64_t pass = 0;
  bool pathsNoted = false;
  uint64_t pathWrites = 0;
  std::vector<mvkNetFliessweg*> walked;
};
NetSegmentSums netSegmentSums;

// The plain pass calculates every segment (NetCalcPassPrefetch) and reads of a draw-off point its own
// values, its fixture's and its kind, lines past the component's first ones.
void netPrefetchPointLines(const mvkNetBauteil* component) {
  if (typeid(*component) == typeid(Verbraucher)) {
    const auto* point = static_cast<const Verbraucher*>(component);
    netPrefetchLine(&point->own.minFlowPressure);
    netPrefetchLine(&point->own.dn);
    netPrefetchLine(&point->fixture.dn);
    netPrefetchLine(&point->fixture.minFlowPressure);
    netPrefetchLine(&point->kind);
    netPrefetchLine(&point->resolvedUsage);
  }
}

// A keeping pass reads a kept segment at its first three lines (trace, record, parent and path sums),
// and its fetch-ahead reads them already at its later stages (12 places on) to learn whether the
// segment will be calculated: asked for only 4 places before that, they had often not arrived.
void netPrefetchKeptSegment(const std::vector<mvkNetTeilstrecke*>& segments, size_t i) {
  if (i >= segments.size()) return;
  const mvkNetTeilstrecke* segment = segments[i];
  netPrefetchLine(&segment->calcStamp);
  netPrefetchLine(&segment->calcRecord.mediumFlags);
  netPrefetchLine(&segment->pathSums);
}

// A path that takes its sums from its last segment (the paths' loop with the segments' sums) reads of
// its segment list only the last item once it is known to be that segment's chain: the list's other
// lines (a path of ten segments spans two or three) are asked for only while the chain is checked.
// Otherwise as FliesswegPrefetch with sumsOnly: its lines, its ends' records, its last segment's sums.
class NetPathSumsPrefetch {
 public:
  explicit NetPathSumsPrefetch(const NetPathNode* first) { netPathStagesStart(stages_, first, kDistance); }

  void ahead() {
    netPathStagesAhead(stages_, [](int stage, const mvkNetFliessweg& path) { fetch(stage, path); });
  }

 private:
  static constexpr int kStages = 3;
  static constexpr int kDistance[kStages] = {NetPrefetchDistance::kSegment, NetPrefetchDistance::kList,
                                             NetPrefetchDistance::kComponents};

  static void fetch(int stage, const mvkNetFliessweg& path) {
    const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
    if (stage == 0) {
      netPrefetchPathStage(path, stage);
    } else if (stage == 1) {
      if (!path.chainKnown())
        netPrefetchItems(segments);
      else if (!segments.empty())
        netPrefetchLine(&segments.back());
      if (path.startBauteil) netPrefetchLine(&path.startBauteil->calcRecord);
      if (const mvkNetBauteil* end = path.endBauteil) {
        netPrefetchLine(&end->getConnections());
        netPrefetchLine(&end->calcRecord);
      }
    } else {
      netPrefetchPathStage(path, stage, segments.size(), true, !path.chainKnown());
      if (!segments.empty()) netPrefetchLine(&segments.back()->pathSums);
    }
  }

  const NetPathNode* stages_[kStages] = {};
};
}  // namespace

uint64_t mvkNetContainer::keptSumsPass(uint64_t keepSince) const {
  return netKeptPass.stamp.stands(this, keepSince) ? netKeptPass.pass : 0;
}

void mvkNetContainer::noteSegmentSums(uint64_t pass, uint64_t keepSince) {
  netSegmentSums = {};
  netSegmentSums.stamp = {
      this,      mvkNetFliessweg::RunScope::current(), netCalculatePasses,
      keepSince, mvkNetTeilstrecke::calcClock(),       mvkNetTeilstrecke::lengthEditCount()};
  netSegmentSums.pass = pass;
}

void mvkNetContainer::notePathSums(std::vector<mvkNetFliessweg*> walked) {
  NetSegmentSums& sums = netSegmentSums;
  // Only right after the sums' note, with nothing calculated in between.
  if (sums.pass == 0 || sums.stamp.clock != mvkNetTeilstrecke::calcClock()) return;
  sums.pathsNoted = true;
  sums.pathWrites = mvkNetFliessweg::recordWrites();
  sums.walked = std::move(walked);
}

int mvkNetContainer::calculateAll(uint64_t keepSince) {
  if (!supply.head) return 0;
  // The flow paths take their sums from the sums each segment adds to its parent's right after its
  // calculation, while its values are at hand, instead of walking their segments again. Those sums
  // hold as long as no segment's length changed after it was summed and no segment came twice.
  const uint64_t lengthEdits = mvkNetTeilstrecke::lengthEditCount();
  const uint64_t clock = mvkNetTeilstrecke::calcClock();
  const uint64_t scope = mvkNetFliessweg::RunScope::current();
  // Right after a pass with the same keep clock that calculated nothing, with nothing calculated or
  // invalidated since, every segment is kept again and adds the same sums: that pass's sums serve.
  // When no path record was written since either, the paths that took their sums hold them still.
  const bool repeats = netKeptPass.stamp.stands(this, keepSince);
  const bool pathsHold = repeats && netKeptPass.pathWrites == mvkNetFliessweg::recordWrites();
  // Sums that every segment added in this order, each kept since the clock, with nothing calculated
  // since: every segment would be kept and add the same sums again.
  const bool summed = !repeats && netSegmentSums.pass != 0 && netSegmentSums.stamp.stands(this, keepSince);
  uint64_t pass = repeats ? netKeptPass.pass : summed ? netSegmentSums.pass : 0;
  if (!repeats) ++netCalculatePasses;
  if (pass == 0) pass = netCalculatePasses;
  bool sumsHold = repeats ? netKeptPass.sumsHold : true;
  // The paths that took their records from those sums hold them still where no record was written
  // since; a mixed-water end among the others would have stopped the pass's paths from taking them.
  const bool pathsSummed = summed && netSegmentSums.pathsNoted &&
                           netSegmentSums.pathWrites == mvkNetFliessweg::recordWrites() &&
                           std::none_of(netSegmentSums.walked.begin(), netSegmentSums.walked.end(),
                                        [](const mvkNetFliessweg* path) {
                                          return path->endBauteil && path->endBauteil->medium == kTwMisch;
                                        });
  if (mvkNetFliessweg* collector = supply.head->path.get(); collector && !repeats && !summed) {
    const std::vector<mvkNetTeilstrecke*>& segments = collector->teilstrecken;
    const bool plain = keepSince == UINT64_MAX;
    const SegmentPrefetch prefetch(segments, keepSince);
    const NetCalcPassPrefetch plainPrefetch(segments, false);
    for (size_t i = 0; i < segments.size(); ++i) {
      if (plain) {
        plainPrefetch.ahead(i, netPrefetchPointLines);
      } else {
        netPrefetchKeptSegment(segments, i + 2 * NetPrefetchDistance::kSegment);
        prefetch.ahead(i);
      }
      mvkNetTeilstrecke& segment = *segments[i];
      const bool kept = segment.calculationRepeats(keepSince);
      if (!kept) segment.calculate();
      // A calculation that kept to itself left the lengths it summed.
      const bool lengthKnown = kept || segment.calcSelfContained;
      sumsHold = addPathSums(segment, pass, lengthKnown ? &segment.calcLength : nullptr) && sumsHold;
    }
  }
  sumsHold = sumsHold && mvkNetTeilstrecke::lengthEditCount() == lengthEdits;
  const bool segmentSumsHold = sumsHold;
  std::vector<mvkNetFliessweg*> walked;
  if (pathsHold) {
    // The walks add circulation sums: they are made again.
    walked = std::move(netKeptPass.walked);
    for (mvkNetFliessweg* path : walked) path->calculate(false);
  } else if (pathsSummed) {
    walked = std::move(netSegmentSums.walked);
    netSegmentSums.pathsNoted = false;
    for (mvkNetFliessweg* path : walked) path->calculate(false);
  } else {
    std::optional<FliesswegPrefetch> paths;
    std::optional<NetPathSumsPrefetch> sumPaths;
    if (sumsHold)
      sumPaths.emplace(supply.head->next);
    else
      paths.emplace(supply.head->next);
    for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next) {
      if (sumPaths)
        sumPaths->ahead();
      else
        paths->ahead();
      mvkNetFliessweg& path = *node->path;
      if (sumsHold && path.calculateFromPathSums(pass)) continue;
      // A mixed-water end recalculates its segment.
      if (path.endBauteil && path.endBauteil->medium == kTwMisch) sumsHold = false;
      path.calculate(false);
      walked.push_back(&path);
    }
  }
  if (branch.head && branch.head->path && !repeats)
    for (mvkNetTeilstrecke* segment : branch.head->path->teilstrecken)
      if (!segment->calculationRepeats(keepSince)) segment->calculate();
  netKeptPass = {};
  if (keepSince != UINT64_MAX && mvkNetTeilstrecke::calcClock() == clock)
    netKeptPass = {{this, scope, netCalculatePasses, keepSince, clock, lengthEdits},
                   pass,
                   mvkNetFliessweg::recordWrites(),
                   segmentSumsHold,
                   std::move(walked)};
  return 1;
}

bool mvkNetContainer::addZirkAnlage(mvkNetBauteil* heater, mvkNetBauteil* first) {
  if (!heater || !first) return false;
  for (const auto& anlage : zirkAnlagen)
    if (anlage->getWassererwaermer() == heater) return false;
  auto anlage = std::make_unique<mvkZirkAnlage>();
  anlage->setWassererwaermer(heater);
  anlage->startBauteil = first;
  zirkAnlagen.push_back(std::move(anlage));
  return true;
}
