/*
 * Keeps a flow path as an ordered list of segments and adds up their losses, length and medium
 * into the path's calcRecord. The sums come from a walk over the segments (calculateSegments),
 * from a walk that resumes after a shared SumsPrefix, or from running sums that addPathSums leaves
 * on the segments of a parent tree and calculateFromPathSums copies. The three routes add in the
 * same order, so floating-point results agree; a change to one has to be made in the others.
 * File-wide counters tell which run scope is open and how often records holding such sums were
 * written.
 */
#include "Fliessweg.h"

#include "NetBauteil.h"
#include "NetCursor.h"
#include "Teilstrecke.h"
#include "ZirkDaten.h"

#include <algorithm>

mvkNetFliessweg::mvkNetFliessweg() = default;

mvkNetFliessweg::~mvkNetFliessweg() {
  // The list holds plain pointers; clearing it deletes no segment.
  teilstrecken.clear();
  // A long chain of upstream paths is freed one by one, not by recursion.
  std::unique_ptr<mvkNetFliessweg> rest = std::move(upstream);
  while (rest) rest = std::move(rest->upstream);
}

// The walk methods share the path's one cursor, so a second walk over the same path inside a
// running one would move the first.
mvkNetTeilstrecke* mvkNetFliessweg::firstTeilstrecke() {
  return netWalkFirst(teilstrecken, cursor);
}

mvkNetTeilstrecke* mvkNetFliessweg::nextTeilstrecke() {
  return netWalkNext(teilstrecken, cursor);
}

mvkNetTeilstrecke* mvkNetFliessweg::lastTeilstrecke() {
  return netWalkLast(teilstrecken, cursor);
}

// Returns 1 for a segment already in the list too; only null gives 0.
int mvkNetFliessweg::addTeilstrecke(mvkNetTeilstrecke* segment) {
  if (!segment) return 0;
  if (!containsTeilstrecke(segment)) teilstrecken.push_back(segment);
  return 1;
}

int mvkNetFliessweg::removeTeilstrecke(mvkNetTeilstrecke* segment) {
  if (!segment) return 0;
  auto it = std::find(teilstrecken.begin(), teilstrecken.end(), segment);
  if (it == teilstrecken.end()) return 0;
  teilstrecken.erase(it);
  return 1;
}

// Unlike addTeilstrecke this does not look for duplicates.
void mvkNetFliessweg::appendFrom(const mvkNetFliessweg& other) {
  const std::vector<mvkNetTeilstrecke*> segments = other.teilstrecken;  // the path may be this one
  teilstrecken.insert(teilstrecken.end(), segments.begin(), segments.end());
}

// An empty source counts as success even if this path has segments; otherwise a path that has
// segments is left as it is and 0 is returned.
int mvkNetFliessweg::copyFromIfEmpty(const mvkNetFliessweg* other) {
  if (!other) return 0;
  if (other->teilstrecken.empty()) return 1;
  if (!teilstrecken.empty()) return 0;
  appendFrom(*other);
  return 1;
}

// The path lists the new segment but does not own it: release() hands it over and the destructor
// does not delete it.
mvkNetTeilstrecke* mvkNetFliessweg::createTeilstrecke(const std::vector<mvkNetBauteil*>& components) {
  if (components.empty()) return nullptr;
  auto segment = std::make_unique<mvkNetTeilstrecke>();
  for (mvkNetBauteil* component : components) segment->addBauteil(component);
  teilstrecken.push_back(segment.get());
  return segment.release();
}

bool mvkNetFliessweg::containsTeilstrecke(const mvkNetTeilstrecke* segment) const {
  return std::find(teilstrecken.begin(), teilstrecken.end(), segment) != teilstrecken.end();
}

bool mvkNetFliessweg::containsBauteil(const mvkNetBauteil* component) const {
  return std::any_of(teilstrecken.begin(), teilstrecken.end(),
                     [&](const mvkNetTeilstrecke* segment) { return segment->containsBauteil(component); });
}

// On failure found keeps its old value.
bool mvkNetFliessweg::findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const {
  mvkNetBauteil* component = nullptr;
  for (mvkNetTeilstrecke* segment : teilstrecken)
    if (segment->findBauteilByHandle(handle, component)) {
      found = segment;
      return true;
    }
  return false;
}

// Without a component the search starts at the first segment. With one in segment 1 of 4 it starts
// at segment 2; a component that is not on the path gives null.
mvkNetBauteil* mvkNetFliessweg::findBauteilAfter(uint16_t typeCode, const mvkNetBauteil* component) const {
  size_t start = 0;
  if (component) {
    // The rest of the component's own segment is not searched.
    while (start < teilstrecken.size() && !teilstrecken[start]->containsBauteil(component)) ++start;
    if (start == teilstrecken.size()) return nullptr;
    ++start;
  }
  for (size_t i = start; i < teilstrecken.size(); ++i)
    if (mvkNetBauteil* found = teilstrecken[i]->findBauteil(typeCode)) return found;
  return nullptr;
}

// Creating the record has a side effect: a path without an end component counts as a collector
// from then on, and calculateSegments skips it.
ZirkFliesswegDaten* mvkNetFliessweg::getCalcRecord() {
  if (!zirkRecord) {
    zirkRecord = std::make_unique<ZirkFliesswegDaten>();
    zirkRecord->Init();
  }
  return zirkRecord.get();
}

void mvkNetFliessweg::resetZirkSums() {
  getCalcRecord()->Reset();
}

bool mvkNetFliessweg::hasOpenEnd() const {
  return endBauteil && endBauteil->typeCode != kTwAbschluss;
}

bool mvkNetFliessweg::hasKind35Component() const {
  return startBauteil && startBauteil->queryConnection(35, nullptr, nullptr) != 0;
}

bool mvkNetFliessweg::isCollector() const {
  return !endBauteil && zirkRecord;
}

float mvkNetFliessweg::getZirkLength() const {
  if (!zirkRecord) return 0;
  float total = 0;
  mvkNetZTeilstreckeIterator cursor(const_cast<mvkNetFliessweg*>(this));
  for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next())
    total += segment->getLength();
  return total;
}

namespace {

void fliesswegAddZirk(ZirkFliesswegWerte& sum, const ZirkWerte& segment) {
  sum.dpArmaturen += segment.dpArmaturen;
  sum.dpEinzelwiderstaende += segment.dpEinzelwiderstaende;
  sum.dpRohr += segment.dpRohr;
  sum.dpVentil += segment.dpVentil;
}

bool fliesswegMediumKnown(uint16_t medium) {
  return medium != 0 && medium != kTwUnbekannt;
}

}  // namespace

void mvkNetFliessweg::calculate(bool recalculateSegments) {
  calculateSegments(recalculateSegments ? kRecalculateAll : kRecalculateNone, UINT64_MAX);
}

void mvkNetFliessweg::calculateRecalculatingSince(uint64_t since) {
  calculateSegments(kRecalculateChanged, since);
}

void mvkNetFliessweg::calculateSince(uint64_t since) {
  calculateSegments(kRecalculateNone, since);
}

void mvkNetFliessweg::calculateSince(uint64_t since, SumsPrefix& prefix) {
  calculateSegments(kRecalculateNone, since, &prefix);
}

// Starts an empty prefix for addToSumsPrefix to extend segment by segment. The length edit count
// is stored with it, so a later length edit makes calculateSegments take the prefix anew.
void mvkNetFliessweg::startSumsPrefix(SumsPrefix& prefix) {
  prefix = SumsPrefix{};
  prefix.known = true;
  prefix.lengthEdits = mvkNetTeilstrecke::lengthEditCount();
}

void mvkNetFliessweg::addToSumsPrefix(SumsPrefix& prefix, const SegmentSums& values) {
  // The additions of calculateSegments in its order (a segment before the last).
  prefix.length += values.length;
  // The first segment's medium is taken even if unknown; later ones replace it only if known.
  if (prefix.count == 0 || fliesswegMediumKnown(values.medium)) prefix.record.mediumFlags = values.medium;
  prefix.record.constantLoss += values.constantLoss;
  prefix.record.additionalLoss += values.additionalLoss;
  prefix.record.singleLoss += values.singleLoss;
  prefix.record.frictionLoss += values.frictionLoss;
  prefix.record.pressureGain += values.pressureGain;
  ++prefix.count;
}

// Sums the lengths first, then the losses. A known prefix replaces the first count segments, so
// with count 3 and five segments only 3 and 4 are visited; a prefix that is not known is filled
// during the walk.
void mvkNetFliessweg::calculateSegments(Recalculation recalculation, uint64_t since, SumsPrefix* prefix) {
  if (isCollector()) return;
  noteRecordWrite();
  calcRecord.Reset();
  if (teilstrecken.empty()) return;
  // A mixed-water end recalculates a segment and circulation values add up elsewhere: no prefix then.
  if (prefix && (prefix->count > teilstrecken.size() || (endBauteil && endBauteil->medium == kTwMisch)))
    prefix = nullptr;
  const bool fromPrefix =
      prefix && prefix->known && prefix->lengthEdits == mvkNetTeilstrecke::lengthEditCount();
  const size_t first = fromPrefix ? prefix->count : 0;
  length = fromPrefix ? prefix->length : 0;
  for (size_t i = first; i < teilstrecken.size(); ++i) {
    if (prefix && !fromPrefix && i == prefix->count) prefix->length = length;
    const mvkNetTeilstrecke* segment = teilstrecken[i];
    length += segment->lengthSince(since);
  }
  // If the prefix covers the whole path, the loop ends before i reaches count, so the length is
  // stored here.
  if (prefix && !fromPrefix && prefix->count == teilstrecken.size()) prefix->length = length;
  // Past this point endBauteil is not null. Without an open end only the length is set and the
  // record stays reset.
  if (!hasOpenEnd()) return;
  // The prefix's record holds its sums; the ends' values are read anew.
  if (fromPrefix) calcRecord = prefix->record;
  if (startBauteil) calcRecord.supplyPressure = startBauteil->calcRecord->supplyPressure;
  calcRecord.height = endBauteil->calcRecord->height;
  calcRecord.minFlowPressure = endBauteil->calcRecord->minFlowPressure;
  bool prefixZirk = false;
  // The sums after the prefix's segments, taken as they are reached.
  auto takePrefix = [&] {
    if (!prefix || fromPrefix) return;
    prefix->record = calcRecord;
    prefix->lengthEdits = mvkNetTeilstrecke::lengthEditCount();
    // The circulation sums are not in the prefix.
    prefix->known = !prefixZirk;
  };
  for (size_t i = first; i < teilstrecken.size(); ++i) {
    if (prefix && i == prefix->count) takePrefix();
    mvkNetTeilstrecke& segment = *teilstrecken[i];
    // A mixed-water draw-off point is calculated as cold on its own segment.
    if (endBauteil->medium == kTwMisch && segment.findBauteil(kTwVerbraucher)) {
      // The medium is switched only for this calculation and must be back before the next segment,
      // whose check reads it again.
      endBauteil->medium = kTwKalt;
      endBauteil->checkDesign();
      segment.calculate();
      endBauteil->medium = kTwMisch;
      // The end's own check and medium were written outside any segment's calculation.
      mvkNetTeilstrecke::invalidateCalculations();
    }
    if (recalculation == kRecalculateAll ||
        (recalculation == kRecalculateChanged && !segment.calculationRepeats(since)))
      segment.calculate();
    const uint16_t medium = segment.calcRecord.mediumFlags;
    // The last segment's medium counts only if it is the sole one: cold, unknown, warm gives cold.
    if (i == 0 || (i + 1 < teilstrecken.size() && fliesswegMediumKnown(medium)))
      calcRecord.mediumFlags = medium;
    calcRecord.constantLoss += segment.calcRecord.constantLoss;
    calcRecord.additionalLoss += segment.calcRecord.additionalLoss;
    calcRecord.singleLoss += segment.calcRecord.singleLoss;
    calcRecord.frictionLoss += segment.calcRecord.frictionLoss;
    calcRecord.pressureGain += segment.calcRecord.pressureGain;
    if (segment.zirkRecord) {
      // Circulation sums go into zirkRecord, which the Reset above does not clear. Skipping these
      // segments next time would lose their share, so such a prefix is not marked known.
      prefixZirk = prefixZirk || (prefix && i < prefix->count);
      ZirkFliesswegDaten& sums = *getCalcRecord();
      fliesswegAddZirk(sums.betrieb, segment.zirkRecord->betrieb);
      if (ZirkModus != ZirkModusBetrieb)
        fliesswegAddZirk(sums.desinfektion, segment.zirkRecord->desinfektion);
    }
  }
  if (prefix && prefix->count == teilstrecken.size()) takePrefix();
  if (endBauteil->getConnectionCount() < 2 && fliesswegMediumKnown(endBauteil->medium))
    calcRecord.mediumFlags = endBauteil->medium;
}

namespace {
uint64_t fliesswegRunScopes = 0;
uint64_t fliesswegOpenRunScope = 0;  // 0: none open
uint64_t fliesswegRecordWrites = 0;
}  // namespace

uint64_t mvkNetFliessweg::recordWrites() {
  return fliesswegRecordWrites;
}

void mvkNetFliessweg::noteRecordWrite() {
  // A record without sums is walked again by a repeating pass anyway.
  if (sumsPass == 0) return;
  ++fliesswegRecordWrites;
  // Further writes are not counted until calculateFromPathSums sets a pass again.
  sumsPass = 0;
}

mvkNetFliessweg::RunScope::RunScope() {
  // Scope numbers are not reused, so a chain check noted in an earlier scope does not count in
  // this one. Closing a scope leaves none open, so scopes must not be nested.
  fliesswegOpenRunScope = ++fliesswegRunScopes;
}

mvkNetFliessweg::RunScope::~RunScope() {
  fliesswegOpenRunScope = 0;
}

uint64_t mvkNetFliessweg::RunScope::current() {
  return fliesswegOpenRunScope;
}

bool mvkNetFliessweg::chainKnown() const {
  return fliesswegOpenRunScope != 0 && chainScope == fliesswegOpenRunScope;
}

// Stores on the segment the sums from the root down to it. Parents must come before their children
// in a pass, and pass must not be 0, which marks sums as invalid. Returns false only for a segment
// met twice.
bool addPathSums(mvkNetTeilstrecke& segment, uint64_t pass, const float* length) {
  mvkNetTeilstrecke::PathSums& sums = segment.pathSums;
  // Met twice in one pass: the sums its children took may no longer hold.
  if (sums.pass == pass) return false;
  const mvkNetTeilstrecke* parent = segment.parent;
  if (parent == &segment || (parent && parent->pathSums.pass != pass)) {
    // A segment whose parent has no sums in this pass gets none either, and so its children get
    // none.
    sums.pass = 0;
    return true;
  }
  const BerechnungsWerte& own = segment.calcRecord;
  // The same additions in the same order as calculate makes them, from its reset record.
  const mvkNetTeilstrecke::PathSums start;
  const mvkNetTeilstrecke::PathSums& before = parent ? parent->pathSums : start;
  sums.medium = !parent || fliesswegMediumKnown(own.mediumFlags) ? own.mediumFlags : before.medium;
  // The medium without this segment, for a path that ends here, since calculateSegments ignores
  // the last segment's medium.
  sums.mediumBefore = parent ? before.medium : own.mediumFlags;
  sums.zirk = before.zirk || segment.zirkRecord != nullptr;
  sums.constantLoss = before.constantLoss + own.constantLoss;
  sums.additionalLoss = before.additionalLoss + own.additionalLoss;
  sums.singleLoss = before.singleLoss + own.singleLoss;
  sums.frictionLoss = before.frictionLoss + own.frictionLoss;
  sums.pressureGain = before.pressureGain + own.pressureGain;
  sums.length = before.length + (length ? *length : segment.getLength());
  sums.pass = pass;
  return true;
}

// Takes the whole result from the last segment's running sums. The checks come before the first
// write, so false leaves the record untouched and the caller has to calculate another way.
bool mvkNetFliessweg::calculateFromPathSums(uint64_t pass) {
  if (teilstrecken.empty() || !hasOpenEnd() || endBauteil->medium == kTwMisch) return false;
  const mvkNetTeilstrecke::PathSums& sums = teilstrecken.back()->pathSums;
  if (sums.pass != pass || sums.zirk) return false;
  // The sums fit only if the list is exactly the parent chain from a root. The check is remembered
  // for the open run scope, so lists and parents must not change while it is open.
  if (!chainKnown()) {
    if (teilstrecken.front()->parent) return false;
    for (size_t i = teilstrecken.size(); i-- > 1;)
      if (teilstrecken[i]->parent != teilstrecken[i - 1]) return false;
    chainScope = fliesswegOpenRunScope;
  }
  // Counted directly, since noteRecordWrite would skip a record whose sumsPass is 0.
  ++fliesswegRecordWrites;
  sumsPass = pass;
  calcRecord.Reset();
  length = sums.length;
  if (startBauteil) calcRecord.supplyPressure = startBauteil->calcRecord->supplyPressure;
  calcRecord.height = endBauteil->calcRecord->height;
  calcRecord.minFlowPressure = endBauteil->calcRecord->minFlowPressure;
  calcRecord.mediumFlags = teilstrecken.size() == 1 ? sums.medium : sums.mediumBefore;
  calcRecord.constantLoss = sums.constantLoss;
  calcRecord.additionalLoss = sums.additionalLoss;
  calcRecord.singleLoss = sums.singleLoss;
  calcRecord.frictionLoss = sums.frictionLoss;
  calcRecord.pressureGain = sums.pressureGain;
  // As in calculateSegments, an end with fewer than two connections sets the medium itself, if
  // known.
  if (endBauteil->getConnectionCount() < 2 && fliesswegMediumKnown(endBauteil->medium))
    calcRecord.mediumFlags = endBauteil->medium;
  return true;
}

// Takes ownership; an upstream path held before is destroyed.
void mvkNetFliessweg::setUpstream(std::unique_ptr<mvkNetFliessweg> path) {
  upstream = std::move(path);
}
