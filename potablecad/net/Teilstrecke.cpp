/*
 * Models one segment of the pipe network: a run of components with one shared dimension, child
 * segments and the flows it carries. Sizing goes through it in both directions, as limits for size
 * and velocity are derived from components, flows and configuration, and a chosen size is handed
 * to each component and read back from the first pipe. Location data travels the same two ways.
 * Answers about limits are kept while a MinSizeScope is open, so what they depend on must not
 * change within one. Failures of sizing end up in the report of the current Anlage.
 */
#include "Teilstrecke.h"

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <array>
#include <cmath>

mvkNetTeilstrecke::mvkNetTeilstrecke()
    : flowParts(std::make_unique<FluxContainer>()), articles_(std::make_unique<matdb::ArtikelSet>()) {}

// The lists hold plain pointers, so clearing them deletes neither components nor children.
mvkNetTeilstrecke::~mvkNetTeilstrecke() {
  bauteile.clear();
  children.clear();
  flowParts->RemoveAll();
}

CMatArtikelSet* mvkNetTeilstrecke::getArticleSet() const {
  return articles_->get();
}

// The same walk as netWalkFirst/Next/Last over the segment's own list.
mvkNetBauteil* mvkNetTeilstrecke::firstBauteil() {
  // An empty list leaves the cursor where it was. The cursor is a member, so two walks over the
  // same segment at once disturb each other.
  if (bauteile.empty()) return nullptr;
  cursor = 0;
  return bauteile[0];
}

mvkNetBauteil* mvkNetTeilstrecke::nextBauteil() {
  // At the end the cursor stays on the last component, and further calls keep answering null.
  if (cursor + 1 >= static_cast<int32_t>(bauteile.size())) return nullptr;
  return bauteile[static_cast<size_t>(++cursor)];
}

mvkNetBauteil* mvkNetTeilstrecke::lastBauteil() {
  if (bauteile.empty()) return nullptr;
  cursor = static_cast<int32_t>(bauteile.size()) - 1;
  return bauteile.back();
}

// Answers 1 also for a component that is already in the list; 0 stands for a null pointer alone.
int mvkNetTeilstrecke::addBauteil(mvkNetBauteil* component) {
  if (!component) return 0;
  if (!containsBauteil(component)) bauteile.push_back(component);
  return 1;
}

bool mvkNetTeilstrecke::containsBauteil(const mvkNetBauteil* component) const {
  return component && std::find(bauteile.begin(), bauteile.end(), component) != bauteile.end();
}

mvkNetBauteil* mvkNetTeilstrecke::findBauteil(uint16_t typeCode) const {
  for (mvkNetBauteil* component : bauteile)
    if (component->typeCode == typeCode) return component;
  return nullptr;
}

// Without a match, found keeps the value the caller gave it.
bool mvkNetTeilstrecke::findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  for (mvkNetBauteil* component : bauteile)
    if (component->getHandle() == handle) {
      found = component;
      return true;
    }
  return false;
}

mvkNetBauteil* mvkNetTeilstrecke::findEndBauteil() const {
  for (mvkNetBauteil* component : bauteile)
    if (component->isNetworkEnd()) return component;
  return nullptr;
}

mvkNetBauteil* mvkNetTeilstrecke::findStartBauteil() const {
  for (mvkNetBauteil* component : bauteile)
    if (component->isNetworkStart()) return component;
  return nullptr;
}

void mvkNetTeilstrecke::highlightAll() {
  for (mvkNetBauteil* component : bauteile) component->highlight();
}

// Sets both directions, since walks go down through children and up through parent.
void mvkNetTeilstrecke::addChildSegment(mvkNetTeilstrecke* child) {
  if (!child) return;
  children.push_back(child);
  child->parent = this;
}

// Either pointer may be null if that size is not wanted. Without an inner pipe its size is given
// as 0.
void mvkNetTeilstrecke::getPipeDimension(int* outer, int* inner) const {
  const RohrDimension* innerPipe = dimension.getInner();
  if (outer) *outer = dimension.dn;
  if (inner) *inner = innerPipe ? innerPipe->dn : 0;
}

float mvkNetTeilstrecke::getLength() const {
  float total = 0;
  for (const mvkNetBauteil* component : bauteile) total += component->getPipeLength();
  return total;
}

float mvkNetTeilstrecke::getDrawnLength() const {
  float total = 0;
  for (const mvkNetBauteil* component : bauteile) total += component->getDrawnLength();
  return total;
}

bool mvkNetTeilstrecke::hasPipeWithEnteredLength() const {
  return std::any_of(bauteile.begin(), bauteile.end(), [](const mvkNetBauteil* component) {
    return component->isRohr() && component->hasEnteredLength();
  });
}

mvkNetBauteil* mvkNetTeilstrecke::firstPipe() const {
  for (mvkNetBauteil* component : bauteile)
    if (component->isRohr()) return component;
  return nullptr;
}

// The counts live in the location record, but without a pipe they are answered as 0 whatever the
// record holds.
void mvkNetTeilstrecke::getBendCounts(int& bends45, int& bends90) const {
  bends45 = bends90 = 0;
  if (!firstPipe()) return;
  bends45 = location.ints[0];
  bends90 = location.ints[1];
}

// Looks up the name by the exact medium value. The text stays empty for a medium that is not in
// the table, without a method, or when a localized name is asked for and the method belongs to
// neither group.
void mvkNetTeilstrecke::getLineTypeText(std::string& text, bool localized) const {
  struct LineType {
    uint16_t medium;
    const char* older;  // methods 0 and 1
    const char* newer;  // methods 3 and 4
    const char* plain;
  };
  static const LineType kLineTypes[] = {
      {1, "@Leitungstyp@TWK", "@Leitungstyp@PWC", "Kaltwasserleitung"},
      {2, "@Leitungstyp@TWW", "@Leitungstyp@PWH", "Warmwasserleitung"},
      {3, "@Leitungstyp@TWM", "@Leitungstyp@PWH", "Mischwasserleitung"},
      {8, "@Leitungstyp@TWZ", "@Leitungstyp@PWH-C", "Zirkulationsleitung"},
      {32, "@Leitungstyp@TWR", "@Leitungstyp@R", "Ringschluss"},
      {33, "@Leitungstyp@TWK", "@Leitungstyp@PWC", "Kaltwasserleitung"},
      {34, "@Leitungstyp@TWW", "@Leitungstyp@PWH", "Warmwasserleitung"},
  };
  text.clear();
  const int method = getC1988Config().method;
  if (method == C1988Config::kNone) return;
  for (const LineType& type : kLineTypes) {
    if (type.medium != calcRecord.mediumFlags) continue;
    const char* key = !localized                                                              ? type.plain
                      : (method == C1988Config::kDin1988_3 || method == C1988Config::kVewin)  ? type.older
                      : (method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) ? type.newer
                                                                                              : nullptr;
    if (key) text = langText(key);
    return;
  }
}

// Builds the text from room, storey and riser, leaving out empty names: "Bad", "" and "S1" give
// "Bad, S1". The parts are appended, so content already in text stays in front and also makes the
// answer true.
bool mvkNetTeilstrecke::getLocationText(bool lineBreaks, std::string& text) const {
  std::string riser, storey, room;
  getAmbientLocationNames(location.riser(), location.storey(), location.room(), riser, storey, room);
  for (const std::string* part : {&room, &storey, &riser}) {
    if (part->empty()) continue;
    if (!text.empty()) text += lineBreaks ? ",\n" : ", ";
    text += *part;
  }
  return !text.empty();
}

namespace {
uint32_t teilstreckeMinSizeScopes = 0;
uint32_t teilstreckeOpenMinSizeScope = 0;  // 0: none open
}  // namespace

mvkNetTeilstrecke::MinSizeScope::MinSizeScope() {
  // When the counter wraps round to 0 it moves on to 1, because 0 means that no scope is open.
  if (++teilstreckeMinSizeScopes == 0) ++teilstreckeMinSizeScopes;
  teilstreckeOpenMinSizeScope = teilstreckeMinSizeScopes;
}

// Closes whatever scope is open, so scopes must not be nested: after an inner one ends, the rest
// of the outer one works without memos.
mvkNetTeilstrecke::MinSizeScope::~MinSizeScope() {
  teilstreckeOpenMinSizeScope = 0;
}

uint32_t mvkNetTeilstrecke::MinSizeScope::current() {
  return teilstreckeOpenMinSizeScope;
}

namespace {
// Which limit sets a segment's maximum velocity, as kept within a MinSizeScope.
enum TeilstreckeVelocityLimit : uint8_t {
  kTeilstreckeVelocityUnknown = 0,
  kTeilstreckeVelocityOwn,     // set on the segment
  kTeilstreckeVelocityNoPipe,  // none, and no limit applies
  kTeilstreckeVelocityNone,    // the method sets none
  kTeilstreckeVelocityMax1,
  kTeilstreckeVelocityMax2,
  kTeilstreckeVelocityMax3,
  kTeilstreckeVelocityMaxD,
  kTeilstreckeVelocityMaxFlex,
  kTeilstreckeVelocityByValves,  // the valves' loss coefficients (calculated values) decide: read each time
};

// The open scope's number, with the segment's memo made the scope's (what an earlier one kept forgotten).
uint32_t teilstreckeOpenLimits(const mvkNetTeilstrecke& segment) {
  // Comparing numbers makes the memos of every segment stale as soon as a new scope opens, without
  // visiting the segments.
  const uint32_t scope = teilstreckeOpenMinSizeScope;
  if (scope != 0 && segment.limitsScope != scope) {
    segment.limitsScope = scope;
    // INT16_MIN stands for not asked yet; -1 could not, as it is the valid answer for no minimum
    // size.
    segment.minSizeMemo = INT16_MIN;
    segment.velocityLimitMemo = kTeilstreckeVelocityUnknown;
  }
  return scope;
}
}  // namespace

// Answers the largest minimum that hydrants and connected points ask for, or -1 if there is none.
int mvkNetTeilstrecke::ownMinSize() const {
  // Asked by the velocity pass, every search of the pressure sizing and the size check: within a scope
  // the answer is kept on a line they read anyway, instead of walking parts, children and points again.
  const uint32_t scope = teilstreckeOpenLimits(*this);
  if (scope != 0 && minSizeMemo != INT16_MIN) return minSizeMemo;
  int minimum = -1;
  // One or two hydrants ask for 50, three for 65, four or more for 80, provided the continuous
  // flow passes the threshold.
  const int hydrants = flowParts->CountWithoutType();
  // The fire-water flow of hydrants, above 0.8 l/s, asks for a minimum size by their number.
  if (hydrants > 0 && flowParts->SumContinuousColdFlow() > 0.0008004)
    minimum = hydrants <= 2 ? 50 : hydrants == 3 ? 65 : 80;
  if (branchMarker == 0) {
    // The points of the first three children, the own hydrant and point: at most five.
    std::array<mvkNetBauteil*, 5> asked{};
    // Counts the filled places, so that the loop below touches no null entry.
    size_t count = 0;
    for (size_t i = 0; i < children.size() && i < 3; ++i)
      if (mvkNetBauteil* point = children[i]->findBauteil(kTwVerbraucher)) asked[count++] = point;
    if (mvkNetBauteil* hydrant = findBauteil(kTwHydrant)) asked[count++] = hydrant;
    if (mvkNetBauteil* point = findBauteil(kTwVerbraucher)) asked[count++] = point;
    // The largest size asked for wins. A point that does not answer the query leaves the minimum
    // from the hydrants as it is.
    for (size_t i = 0; i < count; ++i) {
      int16_t size = 0;
      if (asked[i]->queryConnection(34, &size, nullptr) != 0) minimum = std::max<int>(minimum, size);
    }
  }
  if (scope != 0) minSizeMemo = static_cast<int16_t>(minimum);
  return minimum;
}

// With a memo the own minimum is worked out once and then reused for as long as the caller keeps
// the memo, independent of any open scope.
int mvkNetTeilstrecke::getMinSize(SizeGradientMemo* memo) const {
  int minimum = 0;
  if (!memo) {
    minimum = ownMinSize();
  } else {
    if (!memo->limitsKnown) {
      memo->ownMinSize = ownMinSize();
      memo->limitsKnown = true;
    }
    minimum = memo->ownMinSize;
  }
  // For a pipe with an inner one the configured value replaces the own minimum, even if that is
  // larger.
  if (dimension.isInliner()) minimum = getC1988Config().inlinerMinDn;
  return minimum;
}

// Each output may be null. False comes back only when a velocity is asked for and the segment has
// no pipe to limit; the sizes are filled in even then. A largest size of -1 means that no inliner
// limit applies.
bool mvkNetTeilstrecke::getSizingLimits(int* minSize, int* maxSize, double* maxVelocity) const {
  const C1988Config& config = getC1988Config();
  if (minSize) *minSize = getMinSize();
  if (maxSize) *maxSize = dimension.isInliner() ? config.inlinerMaxDn : -1;
  if (!maxVelocity) return true;
  return getMaxVelocity(*maxVelocity);
}

namespace {
// The valves whose loss coefficient sets the maximum velocity.
constexpr uint16_t kTeilstreckeLimitValves[] = {43, 44, 54, 56, 57, 58, 64, 65};

bool teilstreckeIsLimitValve(uint16_t typeCode) {
  return std::find(std::begin(kTeilstreckeLimitValves), std::end(kTeilstreckeLimitValves), typeCode) !=
         std::end(kTeilstreckeLimitValves);
}
}  // namespace

bool mvkNetTeilstrecke::maxVelocityReadsValves() const {
  return std::any_of(bauteile.begin(), bauteile.end(), [](const mvkNetBauteil* component) {
    return teilstreckeIsLimitValve(component->typeCode);
  });
}

// Turns the kind of limit into a velocity. False means there is neither an own value nor a pipe.
bool mvkNetTeilstrecke::getMaxVelocity(double& velocity) const {
  const uint32_t scope = teilstreckeOpenLimits(*this);
  uint8_t limit = scope != 0 ? velocityLimitMemo : uint8_t{kTeilstreckeVelocityUnknown};
  if (limit == kTeilstreckeVelocityUnknown) {
    // The memo keeps the kind of limit and not the velocity, so configuration values and loss
    // coefficients are still read at each call.
    limit = velocityLimit();
    if (scope != 0) velocityLimitMemo = limit;
  }
  const C1988Config& config = getC1988Config();
  // Stands for practically unlimited and remains where the method sets no limit.
  velocity = 100000.0;
  switch (limit) {
    case kTeilstreckeVelocityOwn:
      velocity = location.values[1];
      break;
    case kTeilstreckeVelocityNoPipe:
      return false;
    case kTeilstreckeVelocityMax1:
      velocity = config.vMax1;
      break;
    case kTeilstreckeVelocityMax2:
      velocity = config.vMax2;
      break;
    case kTeilstreckeVelocityMax3:
      velocity = config.vMax3;
      break;
    case kTeilstreckeVelocityMaxD:
      velocity = config.vMaxD;
      break;
    case kTeilstreckeVelocityMaxFlex:
      velocity = config.vMaxFlex;
      break;
    case kTeilstreckeVelocityByValves: {
      float largest = 0;
      for (const mvkNetBauteil* component : bauteile)
        if (teilstreckeIsLimitValve(component->typeCode))
          largest = std::max(largest, component->calcRecord->zetaSum);
      // The largest coefficient decides, not the sum, and the threshold belongs to the upper side:
      // 2.5 gives vMax3, 2.4 gives vMax2.
      velocity = largest >= 2.5f ? config.vMax3 : config.vMax2;
      break;
    }
    default:
      break;
  }
  return true;
}

// The checks run in order of precedence and the first hit decides. A value set on the segment goes
// before everything, even the lack of a pipe.
uint8_t mvkNetTeilstrecke::velocityLimit() const {
  if (location.values[1] > 0) return kTeilstreckeVelocityOwn;
  mvkNetBauteil* pipe = firstPipe();
  if (!pipe) return kTeilstreckeVelocityNoPipe;
  const C1988Config& config = getC1988Config();
  // The connection has to be the first component; further along the segment it has no influence.
  const bool houseConnection =
      !bauteile.empty() && bauteile[0]->typeCode == kTwHausanschluss && !bauteile[0]->isPrivateConnection();
  switch (config.method) {
    case C1988Config::kDin1988_3:
    case C1988Config::kVewin:
    case C1988Config::kDin1988_300:
      // The order matters: a house connection outranks a pipe that answers query 11, which
      // outranks continuous flow, and the valves are looked at last.
      if (houseConnection) return kTeilstreckeVelocityMax1;
      if (pipe->queryConnection(11, nullptr, nullptr) != 0) return kTeilstreckeVelocityMaxFlex;
      if (flowParts->HasContinuousFlow()) return kTeilstreckeVelocityMaxD;
      return maxVelocityReadsValves() ? kTeilstreckeVelocityByValves : kTeilstreckeVelocityMax2;
    case C1988Config::kSvgw: {
      if (houseConnection)
        return flowParts->CountWithoutType() > 0 ? kTeilstreckeVelocityMax2 : kTeilstreckeVelocityMax1;
      // For example, one typed flow gives the flex limit, two to five the vMaxD limit, and six or
      // more vMax3.
      const int withType = flowParts->CountWithType();
      return withType > 5    ? kTeilstreckeVelocityMax3
             : withType >= 2 ? kTeilstreckeVelocityMaxD
                             : kTeilstreckeVelocityMaxFlex;
    }
    default:
      return kTeilstreckeVelocityNone;
  }
}

// The direction of the change matters for -3 alone, where no larger size or no smaller one is to
// be had.
std::string pipeSizeReason(int code, bool increasing) {
  switch (code) {
    case -4:
      return langText("Speicherfehler");
    case -3:
      return langText(increasing ? "Höhere Dimension nicht verfügbar" : "Dimension zu groß");
    case -2:
      return langText("Ungültige Dimensionstabelle");
    default:
      return langText("Unerwarteter Fehler");
  }
}

// Callers may pass an empty text for success. Without a network or a current Anlage the message is
// dropped.
void mvkNetTeilstrecke::fileSizeMessage(const std::string& text) {
  if (text.empty()) return;
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->currentAnlage) return;
  network->currentAnlage->getReportList()->addError(1, langText("Fehler Dimensionierung"), text, 0,
                                                    number + 1, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

namespace {

// Of the negative answers, -1 and -5 do not count as failures, so -3 is one and -1 is not.
bool teilstreckeSizeFailed(int16_t answer) {
  return answer < 0 && answer != -1 && answer != -5;
}

}  // namespace

// Goes on after a failure, so every component is asked to reset and one message at most is filed.
bool mvkNetTeilstrecke::resetPipeSize() {
  sizeSetTo = -1;
  dimension.fixed = false;
  dimension.dn = 0;
  std::string text;
  bool ok = true;
  for (mvkNetBauteil* component : bauteile) {
    const int16_t answer = component->setStartDimension();
    if (!teilstreckeSizeFailed(answer)) continue;
    ok = false;
    // Built anew at each failure: the message names the last reason.
    text = formatLangText("Teilstrecke-Nr: %ld\n- Fehler beim Zurücksetzen der Dimensionen:",
                          static_cast<long>(number) + 1) +
           "\n" + pipeSizeReason(answer, false);
  }
  fileSizeMessage(text);
  return ok;
}

// Raises the size of each component and stops at the first failure, with those before it already
// changed. The segment's own size is not updated here; selectPipeSize takes it from the first pipe
// afterwards.
bool mvkNetTeilstrecke::increasePipeSize() {
  sizeSetTo = -1;
  // A fixed size, or an inliner at its largest permitted size, ends the attempt without a message,
  // as this is no error.
  if (dimension.fixed) return false;
  if (getC1988Config().inlinerZirkulation != 0 && dimension.isInliner() &&
      dimension.dn >= getC1988Config().inlinerMaxDn)
    return false;
  for (mvkNetBauteil* component : bauteile) {
    const int16_t answer = component->increaseDimension();
    if (!teilstreckeSizeFailed(answer)) continue;
    fileSizeMessage(formatLangText("Teilstrecke-Nr: %ld", static_cast<long>(number) + 1) + "\n" +
                    langText("- Fehler beim Erhöhen der Dimensionen:") + "\n" + pipeSizeReason(answer, true));
    return false;
  }
  return true;
}

bool mvkNetTeilstrecke::selectPipeSize() {
  sizeSetTo = -1;
  std::string text;
  bool pipeDone = false;
  for (mvkNetBauteil* component : bauteile) {
    const int16_t answer = component->selectDimension();
    // The record of the first pipe becomes that of the segment, whatever the pipe answered.
    // Further pipes do not overwrite it.
    if (!pipeDone && component->isRohr()) {
      dimension = component->dimension;
      pipeDone = true;
    }
    // Stricter than teilstreckeSizeFailed: here -1 and -5 are reported as well. Of several
    // failures one message remains.
    if (answer < 0)
      text = formatLangText("Teilstrecke-Nr: %ld", static_cast<long>(number) + 1) + "\n" +
             langText("Geforderte Nennweite nicht vorhanden.") + "\n" +
             langText("Abhilfe: Rohrtabellen prüfen");
  }
  fileSizeMessage(text);
  return text.empty();
}

const pt::CPipeSeries* mvkNetTeilstrecke::getPipeTable() const {
  mvkNetBauteil* pipe = firstPipe();
  return pipe ? pipe->getPipeTable(false) : nullptr;
}

// Gives the first enabled row of the table. Without a pipe or an enabled row, size is left as it
// was.
bool mvkNetTeilstrecke::getDefaultPipeSize(int& size) {
  mvkNetBauteil* pipe = firstPipe();
  const pt::CPipeSeries* table = pipe ? pipe->getPipeTable(true) : nullptr;
  for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(table); row;
       row = pt::PipeTableNextRow(table, row))
    if (pt::PipeRowFlags(*row) & pt::kDimensionEnabled) {
      size = row->dn;
      return true;
    }
  return false;
}

// Takes the first enabled row in table order that is larger than size. With rows 15, 18 and 22 and
// 18 disabled, 15 leads to 22. This is the next larger size as long as the rows are in ascending
// order.
bool mvkNetTeilstrecke::getNextPipeSize(int& size) const {
  const pt::CPipeSeries* table = getPipeTable();
  // Every row is compared, the first included.
  for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(table); row;
       row = pt::PipeTableNextRow(table, row))
    if (row->dn > size && (pt::PipeRowFlags(*row) & pt::kDimensionEnabled)) {
      size = row->dn;
      return true;
    }
  return false;
}

// A row that exists but is disabled counts as not available, and so does any size when the segment
// has no pipe.
bool mvkNetTeilstrecke::isPipeSizeAvailable(int size) const {
  const pt::CPipeSeries* table = getPipeTable();
  for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(table); row;
       row = pt::PipeTableNextRow(table, row))
    if (row->dn == size && (pt::PipeRowFlags(*row) & pt::kDimensionEnabled)) return true;
  return false;
}

// Hands the size to all components and lets them select their dimensions. False means that the
// check refused the size and nothing was changed; a failure in the selection is reported, but the
// answer is still true.
bool mvkNetTeilstrecke::setPipeSize(int size, bool check) {
  if (check && !isPipeSizeAvailable(size)) return false;
  dimension.dn = size;
  dimension.fixed = false;
  int pipes = 0;
  for (mvkNetBauteil* component : bauteile) {
    // The whole record is copied, inner pipe included, so every component starts the selection
    // from the same values.
    component->dimension = dimension;
    pipes += component->isRohr() ? 1 : 0;
  }
  const bool clean = selectPipeSize();
  // After selectPipeSize, which forgets it.
  sizeSetTo = clean && pipes == 1 ? size : -1;
  sizeSetClock = calcClock();
  return true;
}

// Gives each component the size and then releases it, so that later sizing may change it again.
// The segment's own size is not touched.
int mvkNetTeilstrecke::setPipeSizeAll(int16_t size) {
  for (mvkNetBauteil* component : bauteile) component->setDimension(size);
  unfixDimensions();
  return 1;
}

// Clears the fixed flag in memory and, for pipes, in the drawing as well, as the entity data would
// otherwise still hold the old fixed size.
void mvkNetTeilstrecke::unfixDimensions() {
  dimension.fixed = false;
  for (mvkNetBauteil* component : bauteile) {
    component->dimension.fixed = dimension.fixed;
    if (!component->isRohr()) continue;
    // The fixed size of a pipe lives in the first 16-bit item of its entity data.
    if (RESBUFCLASS* data = component->getEntityData())
      for (cad::ResBuf* item = data->Get(); item; item = item->next())
        if (item->restype == 1070) {
          item->value = int16_t{0};
          component->writeXDataToEntity();
          break;
        }
  }
}

// Answers the table named by the first pipe. If there is no pipe or the name is empty, a default
// table is used and reported at each call, provided a report list exists.
void mvkNetTeilstrecke::getZetaSource(std::string& name) const {
  name.clear();
  if (mvkNetBauteil* pipe = firstPipe()) name = pipe->getZetaTableName();
  if (!name.empty()) return;
  name = "RefZeta_Metall";
  if (mvkReportUtil* messages = getNetReportList())
    messages->addError(
        1, langText("Fehler Widerstandsbeiwerte"),
        formatLangText("Teilstrecke-Nr: %ld\nDas Rohrsystem hat keine Tabelle der Widerstandsbeiwerte, "
                       "es werden die Werte \"RefZeta_Metall\" verwendet.",
                       static_cast<long>(number) + 1),
        0, number + 1, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// Overwrites the location of every component with that of the segment. The status is that of the
// last component written, and 0 for an empty segment.
int mvkNetTeilstrecke::copyLocationToBauteile() {
  int status = 0;
  for (mvkNetBauteil* component : bauteile) {
    component->location = location;
    status = component->writeToEntity(nullptr, {2, 8, 9, 3});
  }
  return status;
}

// Merges the components' locations into the segment's. Since copyLocationToBauteile gives all the
// same values, differences arise from components that were not written together.
int mvkNetTeilstrecke::readLocationFromBauteile() {
  location.Reset();
  int status = 0;
  for (mvkNetBauteil* component : bauteile) {
    status = component->readFromEntity(nullptr, {3});
    // Overwritten at each turn, so the segment ends up with the dimension of the last component.
    dimension = component->dimension;
    const ZusatzRecord& other = component->location;
    // The largest value wins, except for values[3], where the smallest does. Two components with 2
    // and 3 in the same integer give 3.
    for (int i = 0; i < 3; ++i) location.values[i] = std::max(location.values[i], other.values[i]);
    location.values[3] = std::min(location.values[3], other.values[3]);
    for (int i = 0; i < 6; ++i) location.ints[i] = std::max(location.ints[i], other.ints[i]);
    location.flag = std::max(location.flag, other.flag);
    location.lastValue = std::max(location.lastValue, other.lastValue);
  }
  return status;
}

bool mvkNetTeilstrecke::readLegacyValues() {
  // The block older versions kept: total length, zeta, additional loss, maximum velocity, the third and
  // fourth float, then as integers the third location value, the flag, riser, storey, room and the last
  // value.
  enum {
    kLength,
    kZeta,
    kLoss,
    kVelocity,
    kThird,
    kFourth,
    kInt3,
    kFlag,
    kRiser,
    kStorey,
    kRoom,
    kLast,
    kCount
  };
  bool answered = false;
  for (mvkNetBauteil* component : bauteile) {
    float block[kCount] = {};
    // Components without such a block are skipped. If several have one, each overwrites the
    // location values of those before it, so the last one counts.
    if (!component->readResultXData(block, kCount)) continue;
    answered = true;
    for (float& value : block)
      if (std::fabs(value) < 1e-10f) value = 0;
    // The block holds a length for the whole segment, so it is spread over the components instead
    // of being given to one.
    if (block[kLength] > 0) distributeBauteilValue(block[kLength]);
    // Turns a plain loss coefficient into a number of 90° bends at 0.7 each, rounded to the
    // nearest whole: 2.1 gives 3 and 1.0 gives 1. The 45° bends are set to 0, as the sum cannot be
    // split.
    if (block[kZeta] < 1e10f) {
      location.ints[0] = 0;
      location.ints[1] = static_cast<int32_t>(std::floor(block[kZeta] / 0.7 + 0.5));
    }
    location.values[0] = block[kLoss];
    location.values[1] = block[kVelocity];
    // A zero here means that no value was kept and becomes 100. Left at 0 it would win the minimum
    // that readLocationFromBauteile forms.
    location.values[3] = block[kFourth] != 0 ? block[kFourth] : 100.0f;
    // Values of 1000 or more in size are taken as not set and become 0.
    location.values[2] = std::fabs(block[kThird]) < 1000 ? block[kThird] : 0;
    location.ints[2] = static_cast<int16_t>(block[kInt3]);
    location.flag = block[kFlag] != 0 ? 1 : 0;
    location.ints[3] = static_cast<int32_t>(block[kRiser]);
    location.ints[4] = static_cast<int32_t>(block[kStorey]);
    location.ints[5] = static_cast<int32_t>(block[kRoom]);
    location.lastValue = static_cast<int32_t>(block[kLast]);
  }
  return answered;
}
