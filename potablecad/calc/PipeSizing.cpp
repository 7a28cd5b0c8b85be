#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "HydraulicFormulas.h"
#include "LargeBlockAllocator.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "RankedOrder.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "SameBits.h"
#include "SegmentPrefetch.h"
#include "Strangausgang.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A broken parent chain (a loop) must not hang the sizing.
constexpr int kPipeSizingMaxChain = 1 << 20;
// The bisection halves at most this often, whatever its tolerance.
constexpr int kPipeSizingMaxHalvings = 200;
// The stages of fetching the flow paths the pressure sizing takes next (pipeSizingFetchPathStage).
constexpr int kPipeSizingFetchStages = 5;
// How many segments ahead the velocity pass asks for a segment's flow-part container, and for the
// lines its limits read of its draw-off points and pipes.
constexpr size_t kPipeSizingLimitsFetch[] = {NetPrefetchDistance::kList, NetPrefetchDistance::kRecords};
// How many segments ahead the velocity pass asks for a segment's children list, and for the kinds of
// its children's components.
constexpr size_t kPipeSizingChildrenFetch[] = {NetPrefetchDistance::kRecords, 2};
// How many paths ahead the choice's numbering of the segments fetches a path's list and end, its
// segment list's items and end component, its segments' lines.
constexpr size_t kPipeSizingNumberingFetch[] = {12, 8, 4};
// How many paths ahead the walks over all paths in array order (the choice's first round, the pass after
// the choice) fetch a path's record and marks, and how many segments ahead the choice's end clears a
// segment's marks.
constexpr size_t kPipeSizingPathsFetch = 16;
// The values the choice keeps of a segment of two components (two of its own, three a component).
constexpr size_t kPipeSizingSeenPerSegment = 8;

std::string pipeSizingWaitText(const std::string* variant) {
  return variant && getC1988Config().compareZeta != 0
             ? formatLangText("Trinkwasseranlage %s: Bemessung der Leitungsanlage...", variant->c_str())
             : langText("Trinkwasseranlage: Bemessung der Leitungsanlage...");
}

void pipeSizingWait(const std::string* variant, int percent) {
  calcWaitProgress(pipeSizingWaitText(variant), percent);
}

// Before the velocity pass sizes segment i: what the limits of the segments a few places on read beyond
// the calculation's lines (NetCalcPassPrefetch asks for those): the flow-part container (hydrants, fixture
// counts), a draw-off point's size and a pipe's flexible mark. Their components were asked for before.
void pipeSizingFetchLimits(const std::vector<mvkNetTeilstrecke*>& segments, size_t i) {
  if (i + kPipeSizingLimitsFetch[0] < segments.size())
    if (const FluxContainer* parts = segments[i + kPipeSizingLimitsFetch[0]]->flowParts.get())
      netPrefetchObject(parts);
  // The minimum size asks the first children for a draw-off point: their list (a block of its own where
  // there are two or more), then their components' kinds (a riser's next floor comes nine segments on,
  // beyond the components the segments' fetch has asked for by then).
  if (i + kPipeSizingChildrenFetch[0] < segments.size()) {
    const mvkNetTeilstrecke* segment = segments[i + kPipeSizingChildrenFetch[0]];
    if (segment->branchMarker == 0 && segment->children.size() > 1) netPrefetchLine(segment->children.data());
  }
  if (i + kPipeSizingChildrenFetch[1] < segments.size()) {
    const mvkNetTeilstrecke* segment = segments[i + kPipeSizingChildrenFetch[1]];
    if (segment->branchMarker == 0)
      for (size_t k = 0; k < segment->children.size() && k < 3; ++k)
        for (const mvkNetBauteil* component : segment->children[k]->bauteile)
          netPrefetchLine(&component->typeCode);
  }
  if (i + kPipeSizingLimitsFetch[1] >= segments.size()) return;
  for (const mvkNetBauteil* component : segments[i + kPipeSizingLimitsFetch[1]]->bauteile) {
    // The type's address only (no name comparison): a type met under another address is only not
    // fetched.
    const std::type_info* type = &typeid(*component);
    if (type == &typeid(Verbraucher)) {
      const auto* point = static_cast<const Verbraucher*>(component);
      netPrefetchLine(&point->own.dn);
      netPrefetchLine(&point->fixture.dn);
    } else if (type == &typeid(Rohr)) {
      netPrefetchLine(&static_cast<const Rohr*>(component)->flexible);
    }
  }
}

// One stage of fetching a flow path whose search comes soon (stage 0 first; each stage follows what the
// one before fetched): the path's lines the walks read, its segment list, every segment's walk lines
// (trace, record, links), then only for the segments still unsized (their marks have arrived by then)
// the rest of what their sizing calculates and its components, and last those components' records, the
// neighbour lines the reach walk reads and a draw-off point's values. The paths sized before took the other
// segments: of those the search reads only the walk lines and the size of the one its first unsized segment
// is limited by. Fetching the last few segments whole, sized or not, took the memory's time from the lines
// waited on. Of the first `known` segments, sized and held by the choice (PipeSizingKnownPrefix), the search
// reads only the mark and the size of the last, which limits the first unsized one (and one within reach of
// the unsized ones' components, which is rare: it is left to the search).
void pipeSizingFetchPathStage(const mvkNetFliessweg& path, int stage, size_t known) {
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  const size_t from = known > 0 ? known - 1 : 0;
  switch (stage) {
    case 0:
    case 1:
      netPrefetchPathStage(path, stage);
      break;
    case 2:
      for (size_t i = from; i < segments.size(); ++i) {
        const mvkNetTeilstrecke* segment = segments[i];
        if (i < known) {
          netPrefetchLine(&segment->sized);
          continue;
        }
        netPrefetchLine(&segment->calcStamp);
        netPrefetchLine(&segment->calcRecord);
        netPrefetchLine(&segment->parent);
      }
      break;
    case 3:
      for (size_t i = from; i < segments.size(); ++i) {
        const mvkNetTeilstrecke* segment = segments[i];
        if (segment->sized) {
          if (i + 1 < segments.size() && !segments[i + 1]->sized) netPrefetchLine(&segment->dimension);
          continue;
        }
        netPrefetchLine(&segment->dimension);
        netPrefetchLine(&segment->location);
        netPrefetchLine(&segment->flowParts);
        for (const mvkNetBauteil* component : segment->bauteile) {
          netPrefetchComponent(component);
          netPrefetchLine(&component->owningSegment);
        }
      }
      break;
    default:
      for (size_t i = known; i < segments.size(); ++i) {
        const mvkNetTeilstrecke* segment = segments[i];
        if (segment->sized) continue;
        for (const mvkNetBauteil* component : segment->bauteile) {
          netPrefetchComponentRecords(component);
          netPrefetchBytes(component->neighbours.data(),
                           component->neighbours.size() * sizeof(mvkNetBauteil*));
          // A draw-off point's design check reads its own and fixture values (one line): most paths
          // end at one. The type's address only, as in the velocity pass.
          if (typeid(*component) == typeid(Verbraucher))
            netPrefetchLine(&static_cast<const Verbraucher*>(component)->own);
        }
      }
      break;
  }
}

// Raises the segment one size at a time while its velocity is above its limit or it is below its
// minimum size; a segment whose size no longer grows stops at the largest.
void pipeSizingByVelocity(mvkNetTeilstrecke& segment) {
  segment.calculate();
  int minSize = 0;
  double maxVelocity = 0;
  if (!segment.getSizingLimits(&minSize, nullptr, &maxVelocity)) return;
  int before = -1;
  for (;;) {
    const bool tooFast = segmentExceedsVelocity(std::fabs(segment.calcRecord.velocity), maxVelocity);
    const bool tooSmall = !tooFast && minSize > 0 && segment.dimension.dn < minSize;
    if (!(tooFast || tooSmall) || segment.dimension.dn <= before) return;
    before = segment.dimension.dn;
    segment.increasePipeSize();
    segment.selectPipeSize();
    segment.calculate();
  }
}

// Component links within which a component reads or writes another's values (a fitting its neighbours'
// sizes, a draw-off point the pipe behind its wall outlet), with one to spare.
constexpr int kPipeSizingReach = 3;

// Sizes the unsized segments of the flow path from its end for the gradient and calculates every segment;
// with `changing` given (sorted), a sized segment not in it keeps the values of its last calculation.
// With memos (one per segment of the path), the gradients of sizes tried before are not calculated again,
// and a segment whose calculation since the memos' clock repeats (see SizeGradientMemo) keeps its values.
// The segments before `from` keep their values: with `changing`, the place of the first of them on the
// path; with memos, the first segments known to be sized and to repeat since the memos' clock. The first
// `sized` segments are known to be sized (their marks are not read).
void pipeSizingForGradient(mvkNetFliessweg& path, double gradient,
                           const std::vector<const mvkNetTeilstrecke*>* changing,
                           std::vector<SizeGradientMemo>* memos, size_t from = 0, size_t sized = 0) {
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  if (!changing && !memos) from = 0;
  for (size_t i = segments.size(); i-- > from;) {
    mvkNetTeilstrecke* segment = segments[i];
    if (i >= sized && !segment->sized) {
      SizeGradientMemo* memo = memos ? &(*memos)[i] : nullptr;
      const int minSize = segment->getMinSize(memo);
      int32_t limit = getUpstreamSizeLimit(segment);
      if (limit > 0 && minSize > limit) limit = minSize;
      const uint64_t since = mvkNetTeilstrecke::calcClock();
      segment->sizeByGradient(minSize, limit, gradient, false, memo);
      // Its last write was the calculation at the size it keeps: made now, or, when nothing was
      // written now, one that repeats since the memos' clock (the sizing found it at that size).
      if (segment->calculationRepeats(since)) continue;
      if (memo && mvkNetTeilstrecke::calcClock() == since && segment->calculationRepeats(memo->keepSince))
        continue;
    } else if (changing && !std::binary_search(changing->begin(), changing->end(), segment)) {
      continue;
    } else if (memos && segment->calculationRepeats((*memos)[i].keepSince)) {
      continue;
    }
    segment->calculate();
  }
}

// What the searches of a sizing run reuse, so that a search allocates nothing once the first ones
// grew it.
struct PipeSizingScratch {
  std::vector<const mvkNetTeilstrecke*> unsized, unsizedNow, changing;
  std::vector<const mvkNetBauteil*> reached, reachedFrom;
  std::vector<SizeGradientMemo> memos;
};

// A memo as new, its lists keeping their room.
void pipeSizingRenewMemo(SizeGradientMemo& memo, uint64_t keepSince) {
  std::vector<std::pair<int, double>> gradients = std::move(memo.gradients);
  std::vector<std::pair<int, int>> nextSizes = std::move(memo.nextSizes);
  gradients.clear();
  nextSizes.clear();
  memo = SizeGradientMemo{};
  memo.gradients = std::move(gradients);
  memo.nextSizes = std::move(nextSizes);
  memo.keepSince = keepSince;
}

class PipeSizingChoice;

// What the choice holds of a segment by its number, from its last look at it (a search's start or end).
// 32 bytes: two a line.
struct PipeSizingSegmentFacts {
  // What a path's walk reads of it, its length as of the choice's clock.
  mvkNetFliessweg::SegmentSums sums;
  bool sized = false;  // its mark
  // The sums are the segment's own: its calculation repeated since the clock; no circulation values and
  // no linked riser inlet (neither changes during a sizing).
  bool held = false;
  uint8_t spare[4] = {};
};

// A flow path's first segments that are sized and whose values the choice holds (PipeSizingSegmentFacts):
// a search reads of them only the last one's mark and size and those within reach of the unsized ones.
struct PipeSizingKnownPrefix {
  size_t count = 0;                         // fewer than the path's segments
  const uint32_t* numbers = nullptr;        // the path's segment numbers (null: their work indices)
  PipeSizingSegmentFacts* facts = nullptr;  // by segment number (null: no choice; count 0)
};

// The fetch-ahead of one round of the pressure sizing: the paths whose turn comes next, each a stage
// further (pipeSizingFetchPathStage), and the choice's own values of them. Issued a piece at a time
// between the trials of the round's search, where the trials work on lines at hand: in one burst before
// the search the hints waited on the memory's queue, beside the first trial's own misses.
class PipeSizingRoundFetch {
 public:
  explicit PipeSizingRoundFetch(const PipeSizingChoice& choice) : choice_(choice) {}
  // A new round: its paths as the choice's order stands, the one a round further only by the entries
  // that lead to it.
  void start();
  // The next piece, if one is left.
  void step();
  // The pieces left.
  void finish() {
    while (next_ < kPipeSizingFetchStages) step();
  }

 private:
  const PipeSizingChoice& choice_;
  size_t soon_[kPipeSizingFetchStages + 1] = {};
  int next_ = kPipeSizingFetchStages;  // the next piece: the last stage (the next path) first
};

// The trials of one flow path's search for its gradient. Between trials only the path's unsized segments
// change size; a sized segment beyond the reach of their components reads nothing that changed, so after
// the first trial (which brings every segment of the path up to date) it keeps its values.
class PipeSizingTrials {
 public:
  // Calculations since the clock that repeat are kept (UINT64_MAX: none); the caller vouches that only
  // calculations and size settings followed by their segment's calculation wrote since.
  // The round's fetch-ahead (optional) takes a piece after each trial.
  // With a known prefix (see PipeSizingKnownPrefix), whose values hold for the clock.
  PipeSizingTrials(mvkNetFliessweg* path, uint64_t keepSince, PipeSizingScratch& scratch,
                   PipeSizingRoundFetch* fetch = nullptr, PipeSizingKnownPrefix known = {})
      : path_(path),
        keepSince_(keepSince),
        fetch_(fetch),
        known_(known),
        unsized_(scratch.unsized),
        unsizedNow_(scratch.unsizedNow),
        changing_(scratch.changing),
        reached_(scratch.reached),
        reachedFrom_(scratch.reachedFrom),
        memos_(scratch.memos) {
    unsized_.clear();
    unsizedNow_.clear();
    changing_.clear();
    reached_.clear();
    const size_t count = path->teilstrecken.size();
    if (memos_.size() < count) memos_.resize(count);
    for (size_t i = 0; i < count; ++i) pipeSizingRenewMemo(memos_[i], keepSince);
  }

  // Sizes the flow path for the gradient and answers its remaining pressure (Pa).
  double remainderAt(double gradient) {
    const std::vector<mvkNetTeilstrecke*>& segments = path_->teilstrecken;
    bool keep = false;
    size_t from = 0;
    if (!first_) {
      // The segments within reach change only when a segment was released.
      unsizedNow_.clear();
      for (size_t i = known_.count; i < segments.size(); ++i)
        if (!segments[i]->sized) unsizedNow_.push_back(segments[i]);
      if (unsizedNow_ != unsized_) {
        unsized_.swap(unsizedNow_);
        reachKnown_ = collectChanging();
        // The segments before the first changing one keep their values, and so their sums.
        prefix_ = {};
        size_t count = 0;
        while (reachKnown_ && count < segments.size() &&
               !std::binary_search(changing_.begin(), changing_.end(), segments[count]))
          ++count;
        if (count > 0 && count <= known_.count)
          knownSums(count);
        else
          prefix_.count = count;
      }
      keep = reachKnown_;
      if (keep) from = prefix_.count;
    } else if (known_.count > 0) {
      // The known prefix's segments repeat: the first trial leaves them, and its walk takes their sums.
      knownSums(known_.count);
      keep = true;
      from = known_.count;
    }
    first_ = false;
    untouched_ = std::min(untouched_, from);
    pipeSizingForGradient(*path_, gradient, keep && reachKnown_ ? &changing_ : nullptr, &memos_, from,
                          known_.count);
    if (keep) {
      path_->calculateSince(keepSince_, prefix_);
    } else {
      prefix_.known = false;
      path_->calculateSince(keepSince_);
    }
    walkClock_ = mvkNetTeilstrecke::calcClock();
    walkLengthEdits_ = mvkNetTeilstrecke::lengthEditCount();
    if (fetch_) fetch_->step();
    return path_->calcRecord.getRemainingPressure();
  }

  // Whether the path's record and length are what calculateSince(keepSince) would write now: nothing
  // was calculated, invalidated or lengthened since the last trial's walk, and a walk does no more than
  // write them (no mixed-water end, which calculates, and no circulation values, which add up).
  bool pathCurrent() const {
    if (first_ || mvkNetTeilstrecke::calcClock() != walkClock_ ||
        mvkNetTeilstrecke::lengthEditCount() != walkLengthEdits_)
      return false;
    if (path_->endBauteil && path_->endBauteil->medium == kTwMisch) return false;
    return std::none_of(path_->teilstrecken.begin() + static_cast<std::ptrdiff_t>(known_.count),
                        path_->teilstrecken.end(),
                        [](const mvkNetTeilstrecke* segment) { return segment->zirkRecord != nullptr; });
  }

  // The path's first segments that no trial calculated.
  size_t untouched() const { return first_ ? 0 : untouched_; }

  // Releases the first sized segment from the end and its upstream neighbour.
  void releaseLastSized() {
    const std::vector<mvkNetTeilstrecke*>& segments = path_->teilstrecken;
    for (size_t i = segments.size(); i-- > 0;) {
      if (i >= known_.count && !segments[i]->sized) continue;
      const size_t first = i > 0 ? i - 1 : 0;
      for (size_t k = first; k <= i; ++k) {
        segments[k]->sized = false;
        if (known_.facts)
          known_.facts[known_.numbers ? known_.numbers[k] : static_cast<size_t>(segments[k]->workIndex)]
              .sized = false;
      }
      known_.count = std::min(known_.count, first);
      return;
    }
  }

 private:
  // The sums of the known prefix's first segments.
  void knownSums(size_t count) {
    mvkNetFliessweg::startSumsPrefix(prefix_);
    for (size_t i = 0; i < count; ++i)
      mvkNetFliessweg::addToSumsPrefix(prefix_, known_.facts[known_.numbers[i]].sums);
  }

  // The unsized segments and those within reach of their components; false when a component reached
  // belongs to no known segment.
  bool collectChanging() {
    changing_ = unsized_;
    reached_.clear();
    for (const mvkNetTeilstrecke* segment : unsized_)
      reached_.insert(reached_.end(), segment->bauteile.begin(), segment->bauteile.end());
    // A step straight back never reaches a component the shortest way, so the walk leaves it out:
    // the same components, without the walk doubling at every link.
    reachedFrom_.assign(reached_.size(), nullptr);
    size_t from = 0;
    for (int link = 0; link < kPipeSizingReach; ++link) {
      const size_t to = reached_.size();
      for (size_t k = from; k < to; ++k) {
        const mvkNetBauteil* component = reached_[k];
        const mvkNetBauteil* back = reachedFrom_[k];
        for (const mvkNetBauteil* neighbour : component->neighbours)
          if (neighbour && neighbour != back) {
            reached_.push_back(neighbour);
            reachedFrom_.push_back(component);
          }
      }
      from = to;
    }
    for (const mvkNetBauteil* component : reached_) {
      if (!component->owningSegment) return false;
      changing_.push_back(component->owningSegment);
    }
    // A riser outlet reads the segment of its linked inlet (none in the known prefix).
    for (size_t i = known_.count; i < path_->teilstrecken.size(); ++i)
      if (const mvkNetTeilstrecke* segment = path_->teilstrecken[i]; segment->linkedSegment) {
        changing_.push_back(segment);
        changing_.push_back(segment->linkedSegment);
      }
    std::sort(changing_.begin(), changing_.end());
    changing_.erase(std::unique(changing_.begin(), changing_.end()), changing_.end());
    return true;
  }

  mvkNetFliessweg* path_;
  uint64_t keepSince_;
  PipeSizingRoundFetch* fetch_;
  PipeSizingKnownPrefix known_;
  size_t untouched_ = SIZE_MAX;
  uint64_t walkClock_ = 0;  // the clock after the last trial's walk
  uint64_t walkLengthEdits_ = 0;
  bool first_ = true;
  bool reachKnown_ = false;
  std::vector<const mvkNetTeilstrecke*>& unsized_;
  std::vector<const mvkNetTeilstrecke*>& unsizedNow_;
  std::vector<const mvkNetTeilstrecke*>& changing_;
  std::vector<const mvkNetBauteil*>& reached_;
  std::vector<const mvkNetBauteil*>& reachedFrom_;  // the component each was reached from
  // The sums of the segments before the first changing one, while the changing ones stay.
  mvkNetFliessweg::SumsPrefix prefix_;
  // The segments' gradients per size (the first of the list, one per segment): their flows do not
  // change during the search.
  std::vector<SizeGradientMemo>& memos_;
};

// Halves [a, b] to the gradient at which the path's remaining pressure changes sign (a: not below 0)
// and leaves the path sized for it.
void pipeSizingBisect(PipeSizingTrials& trials, double a, double b, double remainderA) {
  const double tolerance = std::min(std::fabs(b - a) / 20, 0.1);
  for (int halving = 0; halving < kPipeSizingMaxHalvings; ++halving) {
    const double m = (a + b) / 2;
    const double remainder = trials.remainderAt(m);
    if (remainder == 0) return;
    if (remainder > 0) {
      a = m;
      remainderA = remainder;
    } else {
      b = m;
    }
    if (std::fabs(b - a) < tolerance) break;
  }
  trials.remainderAt(remainderA > 0 ? a : b);
}

// Finds the gradient at which the trials' flow path just keeps its minimum flow pressure; whether its
// record is what calculateSince(keepSince) would write now (see PipeSizingTrials::pathCurrent).
bool pipeSizingSearch(PipeSizingTrials& trials, double startGradient) {
  const double x = std::max(startGradient, 1.0);
  const double lo = x * 0.5;
  const double hi = x * 2;
  const double atLo = trials.remainderAt(lo);
  const double atX = trials.remainderAt(x);
  if (atLo >= 0 && atX < 0) {
    pipeSizingBisect(trials, lo, x, atLo);
  } else if (atLo < 0) {
    double atLeast = trials.remainderAt(0.01);
    if (atLeast < 0) {
      trials.releaseLastSized();
      atLeast = trials.remainderAt(0.01);
    }
    pipeSizingBisect(trials, 0.01, lo, atLeast);
  } else {
    const double atHi = trials.remainderAt(hi);
    if (atHi < 0) {
      pipeSizingBisect(trials, x, hi, atX);
      return trials.pathCurrent();
    }
    const double atTenHi = trials.remainderAt(10 * hi);
    if (atTenHi < 0)
      pipeSizingBisect(trials, hi, 10 * hi, atHi);
    else
      trials.remainderAt(atTenHi <= atHi ? 10 * hi : hi);
  }
  return trials.pathCurrent();
}

bool pipeSizingStartsAtLinkedInlet(const mvkNetFliessweg* path) {
  return path->hasKind35Component();
}

// Whether the pressure sizing searches the path's gradient.
bool pipeSizingSearches(const mvkNetFliessweg* path) {
  return path->hasOpenEnd() && !pipeSizingStartsAtLinkedInlet(path);
}

// Recalculates the flow path (without its segments) and answers the gradient (Pa/m) its available
// pressure allows; 0, with the no-pressure error, when none is available. A path whose record holds
// the sums of the kept pass of calculateAll (`kept`, see mvkNetContainer::keptSumsPass) is not walked:
// its record is what the walk would write.
double pipeSizingStartGradient(mvkNetAnlage& installation, mvkNetFliessweg* path, uint64_t keepSince,
                               uint64_t kept = 0) {
  if (kept == 0 || path->sumsPass != kept) path->calculateSince(keepSince);
  const BerechnungsWerte& record = path->calcRecord;
  const double length = std::max(static_cast<double>(path->length), 1.0);
  const double available = static_cast<double>(record.supplyPressure) + record.pressureGain -
                           pressureFromHeight(record) - record.constantLoss - record.minFlowPressure;
  if (available >= 0) return available / length;
  if (!pipeSizingStartsAtLinkedInlet(path))
    installation.getReportList()->addError(
        1, langText("Fehler Bemessung"),
        formatLangText(
            "Fließweg Nr. %d : Es ist kein Druck für die Dimensionierung der Rohre verfügbar\n Das "
            "liegt entweder an einer hohen geodätischen Höhe, zu geringem Anschlussdruck oder an "
            "zu hohen Konstant-Druckverlusten",
            path->number),
        path->number, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  return 0;
}

// The lines of a flow path that the walks over all paths in array order read when they find its record
// as its last calculation left it: the record (its sized mark on the second line), the length and the
// marks of the kept sums.
void pipeSizingFetchPathRecord(const mvkNetFliessweg* path) {
  netPrefetchLine(&path->calcRecord);
  netPrefetchLine(&path->calcRecord.sized);
  netPrefetchLine(&path->length);
  netPrefetchLine(&path->sumsPass);
}

// The kept gradients of the choice, ordered by value, then array position. The first round ranks every
// path at once: those go into a list sorted once and taken from the front; the few ranked again later go
// into a set. A path taken out of the list is only marked so.
class PipeSizingOrder {
 public:
  using Ranked = std::pair<double, size_t>;

  explicit PipeSizingOrder(size_t paths) : listed_(paths, false) {}

  // With the order empty: the batch goes in (and is left empty).
  void fill(std::vector<Ranked>& batch) {
    sortRanked(batch);
    list_.swap(batch);
    batch.clear();
    front_ = 0;
    for (const Ranked& ranked : list_) listed_[ranked.second] = true;
  }
  void insert(const Ranked& ranked) { set_.insert(ranked); }
  void erase(const Ranked& ranked) {
    if (listed_[ranked.second])
      listed_[ranked.second] = false;
    else
      set_.erase(ranked);
  }
  // The first, null when the order is empty.
  const Ranked* first() {
    while (front_ < list_.size() && !listed_[list_[front_].second]) ++front_;
    firstListed_ = front_ < list_.size() && (set_.empty() || list_[front_] < *set_.begin());
    if (firstListed_) return &list_[front_];
    return set_.empty() ? nullptr : &*set_.begin();
  }
  void takeFirst() {
    if (!first()) return;
    if (firstListed_) {
      listed_[list_[front_].second] = false;
      ++front_;
    } else {
      set_.erase(set_.begin());
    }
  }
  // The path indices 0, 1, ... places after the first, SIZE_MAX where there is none: one walk for all
  // (the list's taken entries between them are passed once).
  template <size_t kCount>
  void after(size_t (&indices)[kCount]) const {
    size_t at = front_;
    auto it = set_.begin();
    for (size_t i = 0; i < kCount; ++i) {
      while (at < list_.size() && !listed_[list_[at].second]) ++at;
      const bool fromList = at < list_.size() && (it == set_.end() || list_[at] < *it);
      if (!fromList && it == set_.end()) {
        std::fill(indices + i, indices + kCount, SIZE_MAX);
        return;
      }
      indices[i] = fromList ? list_[at].second : it->second;
      if (fromList)
        ++at;
      else
        ++it;
    }
  }

 private:
  std::vector<Ranked> list_;
  size_t front_ = 0;          // the list's entries before are taken
  bool firstListed_ = false;  // the first found last is the list's
  std::vector<bool> listed_;  // by path index: its entry in the list stands
  std::set<Ranked> set_;
};

// The choice of the next flow path with each gradient kept between rounds. A gradient depends on the
// records of the path's segments (constant loss, pressure gain) and of its start and end (supply and
// minimum flow pressure, height); after a path was sized, the paths through its segments whose values
// changed are worked out again, in array order as the plain choice works them out, so that its messages
// come in the same order. A mixed-water end recalculates its own segment when its path is calculated,
// so such paths are worked out every round, as the plain choice does. The kept gradients are ordered
// by value, then array position: the first is the plain choice's winner.
class PipeSizingChoice {
 public:
  PipeSizingChoice(const mvkNetContainer& network, mvkNetAnlage& installation, bool plain, uint64_t keepSince)
      : network_(network),
        installation_(installation),
        plain_(plain),
        keepSince_(keepSince),
        order_(installation.fliesswege.size()) {
    const std::vector<mvkNetFliessweg*>& paths = installation.fliesswege;
    entries_.resize(paths.size());
    pathNumbersFrom_.push_back(0);
    // The segments are numbered in their work index (given back in the destructor), and each path's
    // segment numbers listed. No segment is sized yet.
    plainWalk_.resize(paths.size());
    walkedIn_.resize(paths.size());
    // Room once: the lists do not move (and fault in new pages) while they fill.
    size_t listed = 0;
    for (const mvkNetFliessweg* path : paths) listed += path->teilstrecken.size();
    pathNumbers_.reserve(listed);
    numbered_.reserve(listed);
    pathNumbersFrom_.reserve(paths.size() + 1);
    due_.reserve(paths.size());
    workedOut_.reserve(paths.size());
    filling_.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      fetchAhead(paths, i);
      const bool mixed = paths[i]->endBauteil && paths[i]->endBauteil->medium == kTwMisch;
      if (mixed) always_.push_back(i);
      for (mvkNetTeilstrecke* segment : paths[i]->teilstrecken) {
        segment->sized = false;
        const auto number = static_cast<size_t>(segment->workIndex);
        if (segment->workIndex < 0 || number >= numbered_.size() || numbered_[number] != segment) {
          segment->workIndex = static_cast<int32_t>(numbered_.size());
          numbered_.push_back(segment);
        }
        pathNumbers_.push_back(static_cast<uint32_t>(segment->workIndex));
      }
      plainWalk_[i] = mixed ? kWalkMore : kWalkUnknown;
      pathNumbersFrom_.push_back(static_cast<uint32_t>(pathNumbers_.size()));
      due_.push_back(i);
      entries_[i].due = true;
    }
    seen_.resize(numbered_.size());
    // Room for the values of segments of two components (the most common), so that the list does not
    // move while it fills.
    seenValues_.reserve(numbered_.size() * kPipeSizingSeenPerSegment);
    facts_.resize(numbered_.size());
    changedIn_.resize(numbered_.size());
    seenClock_ = mvkNetTeilstrecke::calcClock();
    lengthEdits_ = mvkNetTeilstrecke::lengthEditCount();
  }
  // Before the constructor numbers path i: the paths a few places on, stage by stage (their lists and
  // ends, then their segments' lines it reads and writes), so that a path's lines have arrived when it
  // gets there.
  static void fetchAhead(const std::vector<mvkNetFliessweg*>& paths, size_t i) {
    if (i + kPipeSizingNumberingFetch[0] < paths.size()) {
      const mvkNetFliessweg* path = paths[i + kPipeSizingNumberingFetch[0]];
      netPrefetchLine(&path->teilstrecken);
      netPrefetchLine(&path->endBauteil);
    }
    if (i + kPipeSizingNumberingFetch[1] < paths.size()) {
      const mvkNetFliessweg* path = paths[i + kPipeSizingNumberingFetch[1]];
      netPrefetchItems(path->teilstrecken);
      if (path->endBauteil) netPrefetchLine(&path->endBauteil->medium);
    }
    if (i + kPipeSizingNumberingFetch[2] < paths.size())
      for (const mvkNetTeilstrecke* segment : paths[i + kPipeSizingNumberingFetch[2]]->teilstrecken) {
        netPrefetchLine(&segment->sized);
        netPrefetchLine(&segment->workIndex);
      }
  }
  // The segments' marks are cleared here too (nothing else reads them), once a segment.
  ~PipeSizingChoice() {
    for (size_t i = 0; i < numbered_.size(); ++i) {
      if (i + kPipeSizingPathsFetch < numbered_.size())
        netPrefetchLine(&numbered_[i + kPipeSizingPathsFetch]->sized);
      mvkNetTeilstrecke* segment = numbered_[i];
      segment->sized = false;
      segment->workIndex = -1;
    }
  }
  PipeSizingChoice(const PipeSizingChoice&) = delete;
  PipeSizingChoice& operator=(const PipeSizingChoice&) = delete;

  // The unsized flow path with the smallest gradient below the given one, ties to the first; null when
  // none is.
  mvkNetFliessweg* next(double& gradient) { return plain_ ? nextPlain(gradient) : nextKept(gradient); }
  // The paths the choice would make after 0, 1, ... more (by index, SIZE_MAX where it cannot tell), as
  // the kept gradients stand. Only a guess: sizing the paths before may change it.
  template <size_t kCount>
  void upcoming(size_t (&indices)[kCount]) const {
    if (plain_)
      std::fill(indices, indices + kCount, SIZE_MAX);
    else
      order_.after(indices);
  }
  const mvkNetFliessweg* pathAt(size_t index) const {
    return index == SIZE_MAX ? nullptr : installation_.fliesswege[index];
  }
  // Before the path (an index from upcoming) is fetched: the entries by path index that lead to it.
  void fetchIndex(size_t index) const {
    if (index == SIZE_MAX) return;
    netPrefetchLine(&installation_.fliesswege[index]);
    netPrefetchLine(&pathNumbersFrom_[index]);
  }
  // Before the path (an index from upcoming) is chosen: its segments' numbers (stage 0), then their
  // entries in the per-segment lists `before` reads (stage 1). Only a hint: they lie at random for the
  // choice's order.
  void fetchAhead(size_t index, int stage) const {
    if (index == SIZE_MAX) return;
    const uint32_t from = pathNumbersFrom_[index];
    const uint32_t to = pathNumbersFrom_[index + 1];
    if (stage == 0) {
      netPrefetchBytes(pathNumbers_.data() + from, (to - from) * sizeof(uint32_t));
      return;
    }
    for (uint32_t n = from; n < to; ++n) {
      netPrefetchLine(&seen_[pathNumbers_[n]]);
      netPrefetchLine(&facts_[pathNumbers_[n]]);
    }
  }
  // The chosen path's known prefix (PipeSizingKnownPrefix), asked right before its search: the held
  // values are the segments' while every write since the start was a search's calculation, compared
  // after it. A walk of the path must do no more than sum (see plainWalk).
  PipeSizingKnownPrefix knownPrefix(const mvkNetFliessweg* path) {
    PipeSizingKnownPrefix known;
    known.numbers = numbersOf(path);
    known.facts = facts_.data();
    if (known.numbers && tracked_ && mvkNetTeilstrecke::calcClock() == seenClock_ &&
        mvkNetTeilstrecke::lengthEditCount() == lengthEdits_ && plainWalk(chosenIndex_))
      known.count = heldPrefix(known.numbers, path->teilstrecken.size());
    return known;
  }
  // For the fetch-ahead of the path (an index from upcoming): its prefix as it stands (only a guess).
  size_t knownAhead(size_t index) const {
    if (index == SIZE_MAX || !tracked_) return 0;
    const size_t count = pathNumbersFrom_[index + 1] - pathNumbersFrom_[index];
    return heldPrefix(pathNumbers_.data() + pathNumbersFrom_[index], count);
  }
  // The path's record and segments marked sized; a segment's mark is written only where it is not set.
  void markSized(mvkNetFliessweg* path) {
    path->calcRecord.sized = true;
    path->noteRecordWrite();
    const uint32_t* numbers = numbersOf(path);
    for (size_t i = 0; i < path->teilstrecken.size(); ++i) {
      mvkNetTeilstrecke* segment = path->teilstrecken[i];
      PipeSizingSegmentFacts& facts = facts_[numbers ? numbers[i] : static_cast<size_t>(segment->workIndex)];
      if (facts.sized) continue;
      facts.sized = true;
      segment->sized = true;
    }
  }
  // Before the path is sized: the values the gradients depend on. They are kept per segment from the
  // last look (`seen_`) while only calculations of the sized paths' own segments that kept to themselves
  // wrote since; only the segments not known are read.
  void before(const mvkNetFliessweg* path) {
    if (mvkNetTeilstrecke::calcClock() != seenClock_) {
      forgetSeen();
      tracked_ = false;
    }
    ++searches_;
    beforeClock_ = mvkNetTeilstrecke::calcClock();
    const uint32_t* numbers = numbersOf(path);
    if (numbers) plainWalk(chosenIndex_);
    for (size_t i = 0; i < path->teilstrecken.size(); ++i) {
      const mvkNetTeilstrecke* segment = path->teilstrecken[i];
      Seen& seen = seen_[numbers ? numbers[i] : static_cast<size_t>(segment->workIndex)];
      if (seen.at != kUnseen) continue;
      seen.at = static_cast<uint32_t>(seenValues_.size());
      snapshot(segment, seenValues_);
      if (numbers) look(segment, facts_[numbers[i]]);
      seen.nan = false;
      for (size_t k = seen.at; k < seenValues_.size(); ++k) seen.nan = seen.nan || std::isnan(seenValues_[k]);
    }
  }
  // After: every path through a segment whose values changed is worked out again. Since the search
  // calculates only the path's own segments, with calculations that kept to themselves only a segment
  // calculated since `before` can have changed (or one with a value that is not a number, which never
  // compares equal). The search calculated none of the first `untouched` segments.
  void after(const mvkNetFliessweg* path, size_t untouched) {
    const bool local = mvkNetTeilstrecke::calculationsLocalSince(beforeClock_);
    const uint32_t* numbers = numbersOf(path);
    for (size_t i = 0; i < path->teilstrecken.size(); ++i) {
      const mvkNetTeilstrecke* segment = path->teilstrecken[i];
      const size_t number = numbers ? numbers[i] : static_cast<size_t>(segment->workIndex);
      Seen& seen = seen_[number];
      if (local && (i < untouched || segment->calcStamp <= beforeClock_) && !seen.nan) continue;
      now_.clear();
      snapshot(segment, now_);
      bool changed = false;
      // What a walk of a path through it reads, to the bit.
      bool walkChanged = false;
      seen.nan = false;
      for (size_t k = 0; k < now_.size(); ++k) {
        float& was = seenValues_[seen.at + k];
        changed = changed || !(now_[k] == was);
        walkChanged = walkChanged || !sameBits(now_[k], was);
        was = now_[k];
        seen.nan = seen.nan || std::isnan(was);
      }
      if (numbers) {
        PipeSizingSegmentFacts& facts = facts_[number];
        const mvkNetFliessweg::SegmentSums was = facts.sums;
        look(segment, facts);
        walkChanged = walkChanged || !sameSums(was, facts.sums);
        if (walkChanged) changedIn_[number] = searches_;
      } else {
        tracked_ = false;
      }
      if (!changed) continue;
      if (pathsFrom_.empty()) listPathsThrough();
      for (size_t k = pathsFrom_[number]; k < pathsFrom_[number + 1]; ++k)
        if (const size_t index = pathsThrough_[k]; !entries_[index].due) {
          entries_[index].due = true;
          due_.push_back(index);
        }
    }
    // Anything may have been written outside the path: every other segment is read again.
    if (!local) {
      forgetSeen();
      tracked_ = false;
    }
    // The search left the path's record as its walk writes it (its last write).
    if (numbers) walkedIn_[chosenIndex_] = searches_;
    seenClock_ = mvkNetTeilstrecke::calcClock();
  }

  // Whether the path (by index) was sized by a search.
  bool searched(size_t index) const { return walkedIn_[index] != 0; }
  // Whether the path's record holds what calculateSince(keepSince) would write now: its search left it
  // so, nothing but the searches' calculations wrote since, and none of them changed a value its walk
  // reads of its segments (a path whose walk does more than write the record is walked).
  bool walkCurrent(size_t index) const {
    if (!tracked_ || walkedIn_[index] == 0 || plainWalk_[index] != kWalkPlain ||
        mvkNetTeilstrecke::calcClock() != seenClock_ || mvkNetTeilstrecke::lengthEditCount() != lengthEdits_)
      return false;
    for (size_t k = pathNumbersFrom_[index]; k < pathNumbersFrom_[index + 1]; ++k)
      if (changedIn_[pathNumbers_[k]] > walkedIn_[index]) return false;
    return true;
  }

 private:
  // Whether a walk of the path (by index) does no more than write its record: no mixed-water end, which
  // calculates, and no circulation values, which add up. Asked when the path is chosen: its search reads
  // its segments then.
  bool plainWalk(size_t index) {
    if (plainWalk_[index] == kWalkUnknown) {
      const std::vector<mvkNetTeilstrecke*>& segments = installation_.fliesswege[index]->teilstrecken;
      const uint32_t* numbers = numbersAt(index, segments.size());
      bool zirk = false;
      // A segment held has none (its lines are not read).
      for (size_t i = 0; i < segments.size() && !zirk; ++i)
        zirk = !(numbers && facts_[numbers[i]].held) && segments[i]->zirkRecord != nullptr;
      plainWalk_[index] = zirk ? kWalkMore : kWalkPlain;
    }
    return plainWalk_[index] == kWalkPlain;
  }
  enum : uint8_t { kWalkUnknown, kWalkPlain, kWalkMore };

  // What a path's walk reads of the segment (its mark stays).
  void look(const mvkNetTeilstrecke* segment, PipeSizingSegmentFacts& facts) const {
    const BerechnungsWerte& record = segment->calcRecord;
    const bool repeats = segment->calculationRepeats(keepSince_);
    facts.sums.constantLoss = record.constantLoss;
    facts.sums.additionalLoss = record.additionalLoss;
    facts.sums.singleLoss = record.singleLoss;
    facts.sums.frictionLoss = record.frictionLoss;
    facts.sums.pressureGain = record.pressureGain;
    facts.sums.length = repeats ? segment->calcLength : segment->getLength();
    facts.sums.medium = record.mediumFlags;
    facts.held = repeats && !segment->zirkRecord && !segment->linkedSegment;
  }
  static bool sameSums(const mvkNetFliessweg::SegmentSums& a, const mvkNetFliessweg::SegmentSums& b) {
    return sameBits(a.constantLoss, b.constantLoss) && sameBits(a.additionalLoss, b.additionalLoss) &&
           sameBits(a.singleLoss, b.singleLoss) && sameBits(a.frictionLoss, b.frictionLoss) &&
           sameBits(a.pressureGain, b.pressureGain) && sameBits(a.length, b.length) && a.medium == b.medium;
  }

  struct Entry {
    double gradient = 0;
    bool due = false;     // to be worked out in the next round
    bool ranked = false;  // its gradient is in the order
  };

  mvkNetFliessweg* nextPlain(double& gradient) {
    mvkNetFliessweg* chosen = nullptr;
    const std::vector<mvkNetFliessweg*>& paths = installation_.fliesswege;
    for (size_t i = 0; i < paths.size(); ++i) {
      mvkNetFliessweg* path = paths[i];
      if (path->calcRecord.sized) continue;
      const double own = pipeSizingStartGradient(installation_, path, keepSince_);
      if (own < gradient) {
        gradient = own;
        chosen = path;
        chosenIndex_ = i;
      }
    }
    return chosen;
  }

  // The numbers of the path's segments, in its order, when it is the path chosen last (the segments'
  // work indices lie on a line of theirs that the search does not read otherwise).
  const uint32_t* numbersOf(const mvkNetFliessweg* path) const {
    const std::vector<mvkNetFliessweg*>& paths = installation_.fliesswege;
    if (chosenIndex_ >= paths.size() || paths[chosenIndex_] != path) return nullptr;
    return numbersAt(chosenIndex_, path->teilstrecken.size());
  }
  // The numbers of the path's segments by its index, when it holds the count given.
  const uint32_t* numbersAt(size_t index, size_t count) const {
    if (pathNumbersFrom_[index + 1] - pathNumbersFrom_[index] != count) return nullptr;
    return pathNumbers_.data() + pathNumbersFrom_[index];
  }
  // How many of the first segments (of `count`) are sized and held, fewer than all.
  size_t heldPrefix(const uint32_t* numbers, size_t count) const {
    size_t held = 0;
    while (held + 1 < count && facts_[numbers[held]].sized && facts_[numbers[held]].held) ++held;
    return held;
  }

  mvkNetFliessweg* nextKept(double& gradient) {
    const std::vector<mvkNetFliessweg*>& paths = installation_.fliesswege;
    due_.insert(due_.end(), always_.begin(), always_.end());
    std::sort(due_.begin(), due_.end());
    due_.erase(std::unique(due_.begin(), due_.end()), due_.end());
    std::vector<size_t>& workedOut = workedOut_;
    workedOut.clear();
    // Into an empty order (the first round: every path) the gradients go at once, sorted.
    const bool fill = !order_.first();
    for (size_t j = 0; j < due_.size(); ++j) {
      if (j + kPipeSizingPathsFetch < due_.size() && due_[j + kPipeSizingPathsFetch] < paths.size())
        pipeSizingFetchPathRecord(paths[due_[j + kPipeSizingPathsFetch]]);
      const size_t i = due_[j];
      Entry& entry = entries_[i];
      entry.due = false;
      if (i >= paths.size() || paths[i]->calcRecord.sized) continue;
      if (entry.ranked) order_.erase({entry.gradient, i});
      // Asked for each path: a walk may calculate (a mixed-water end), and then no pass is kept.
      entry.gradient =
          pipeSizingStartGradient(installation_, paths[i], keepSince_, network_.keptSumsPass(keepSince_));
      // A gradient that is not a number never wins, as in the plain comparison.
      entry.ranked = !std::isnan(entry.gradient);
      if (entry.ranked) {
        if (fill)
          filling_.emplace_back(entry.gradient, i);
        else
          order_.insert({entry.gradient, i});
      }
      workedOut.push_back(i);
    }
    if (fill) order_.fill(filling_);
    due_.clear();
    const PipeSizingOrder::Ranked* first = order_.first();
    if (!first || !(first->first < gradient)) return nullptr;
    const auto [best, index] = *first;
    order_.takeFirst();
    entries_[index].ranked = false;
    gradient = best;
    mvkNetFliessweg* chosen = paths[index];
    chosenIndex_ = index;
    // The chosen path's record is brought up to date, as the plain choice leaves it; a search's first
    // trial does that before anything reads it, when the walk does no more.
    if (!std::binary_search(workedOut.begin(), workedOut.end(), index) &&
        !(plainWalk(index) && pipeSizingSearches(chosen)))
      chosen->calculateSince(keepSince_);
    return chosen;
  }

  // Appends the segment's values the gradients depend on (the count stays: no component is added or
  // removed while the choice lives).
  template <class Values>
  static void snapshot(const mvkNetTeilstrecke* segment, Values& values) {
    values.push_back(segment->calcRecord.constantLoss);
    values.push_back(segment->calcRecord.pressureGain);
    for (const mvkNetBauteil* component : segment->bauteile) {
      const BerechnungsWerte* record = component->calcRecord.get();
      values.push_back(record ? record->supplyPressure : 0.0f);
      values.push_back(record ? record->height : 0.0f);
      values.push_back(record ? record->minFlowPressure : 0.0f);
    }
  }

  // The paths through each segment, in array order, by segment number; listed when a search first
  // changes a segment's values (often none does).
  void listPathsThrough() {
    // The ends of the lists first; filled from the last path back, each list from its end, so that the
    // lists come out in array order and pathsFrom_ ends at their starts.
    pathsFrom_.assign(numbered_.size() + 1, 0);
    for (const uint32_t number : pathNumbers_) ++pathsFrom_[number];
    for (size_t n = 1; n < pathsFrom_.size(); ++n) pathsFrom_[n] += pathsFrom_[n - 1];
    pathsThrough_.resize(pathNumbers_.size());
    for (size_t i = pathNumbersFrom_.size() - 1; i-- > 0;)
      for (size_t k = pathNumbersFrom_[i]; k < pathNumbersFrom_[i + 1]; ++k)
        pathsThrough_[--pathsFrom_[pathNumbers_[k]]] = static_cast<uint32_t>(i);
  }

  void forgetSeen() {
    std::fill(seen_.begin(), seen_.end(), Seen{});
    seenValues_.clear();
  }

  // Where a segment's values start in seenValues_ (kUnseen: not known); whether one is not a number.
  static constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();
  struct Seen {
    uint32_t at = kUnseen;
    bool nan = false;
  };

  const mvkNetContainer& network_;
  mvkNetAnlage& installation_;
  bool plain_;
  uint64_t keepSince_;
  LargeVector<Entry> entries_;
  std::vector<size_t> due_;
  std::vector<size_t> workedOut_;  // the paths worked out in the last round
  std::vector<size_t> always_;
  PipeSizingOrder order_;
  std::vector<PipeSizingOrder::Ranked> filling_;  // the gradients going into an empty order
  LargeVector<mvkNetTeilstrecke*> numbered_;
  // Flat per-run lists, narrow so that they take few lines.
  LargeVector<uint32_t> pathsFrom_;        // by segment number: where its paths start in pathsThrough_
  LargeVector<uint32_t> pathsThrough_;     // path indices, by segment number
  LargeVector<uint32_t> pathNumbersFrom_;  // by path index: where its segments' numbers start
  LargeVector<uint32_t> pathNumbers_;      // the numbers of the paths' segments, path by path
  size_t chosenIndex_ = SIZE_MAX;          // the index of the path chosen last
  LargeVector<Seen> seen_;                 // by segment number
  LargeVector<float> seenValues_;
  std::vector<float> now_;
  uint64_t seenClock_ = 0;    // the clock when the seen values were last brought up to date
  uint64_t beforeClock_ = 0;  // the clock at `before`
  // Which path records are still what their walk writes (walkCurrent).
  LargeVector<uint8_t> plainWalk_;   // by path index: kWalkPlain when a walk only writes the record
  LargeVector<uint32_t> walkedIn_;   // by path index: the search that sized it (0: none)
  LargeVector<uint32_t> changedIn_;  // by segment number: the last search that changed its walk values
  LargeVector<PipeSizingSegmentFacts> facts_;  // by segment number
  uint32_t searches_ = 0;
  bool tracked_ = true;  // every write since the start was a search's calculation, compared after it
  uint64_t lengthEdits_ = 0;
};

void PipeSizingRoundFetch::start() {
  choice_.upcoming(soon_);
  choice_.fetchIndex(soon_[kPipeSizingFetchStages]);
  next_ = 0;
}

// Piece k: stage kPipeSizingFetchStages - 1 - k of the path k places on (stage 0 for the farthest).
void PipeSizingRoundFetch::step() {
  if (next_ >= kPipeSizingFetchStages) return;
  const int k = next_++;
  const int stage = kPipeSizingFetchStages - 1 - k;
  if (const mvkNetFliessweg* ahead = choice_.pathAt(soon_[k]))
    pipeSizingFetchPathStage(*ahead, stage, stage >= 2 ? choice_.knownAhead(soon_[k]) : 0);
  // The choice's own values, which the later stages read: the numbers, their entries a round later.
  if (k == 3) choice_.fetchAhead(soon_[3], 1);
  if (k == 4) choice_.fetchAhead(soon_[4], 0);
}

}  // namespace

bool segmentExceedsVelocity(double velocity, double maxVelocity) {
  return velocity > maxVelocity * 1.001;
}

namespace {

// The velocity pass's flow paths take their records from running sums, as calculateAll's do: right
// after its sizing (its lines at hand) each segment adds its values to its parent's, and a path that is
// its last segment's chain of parents takes its sums from that segment instead of walking its segments
// again. That is the walk's record where the walk would calculate none of them: every calculation since
// the pass's clock kept to itself, nothing was calculated or invalidated after the segments were summed,
// and each summed segment's calculation repeated then.
class VelocityPathSums {
 public:
  explicit VelocityPathSums(uint64_t since)
      : since_(since),
        // Apart from calculateAll's pass numbers (counted up from 1) and from an earlier velocity pass's
        // (that one summed after a calculation: the clock has gone on since).
        pass_((uint64_t{1} << 63) | mvkNetTeilstrecke::calcClock()),
        lengthEdits_(mvkNetTeilstrecke::lengthEditCount()) {}

  // Right after the pass sized the segment.
  void add(mvkNetTeilstrecke& segment) {
    outlets_ = outlets_ || segment.findBauteil(kTwStrangausgang);
    ++added_;
    if (segment.pathSums.pass == pass_) {
      // Met twice: the sums its children took may no longer hold.
      hold_ = false;
    } else if (segment.calculationRepeats(since_)) {
      // (One the walks would calculate again leaves no sums: the paths through it are walked.)
      addPathSums(segment, pass_, &segment.calcLength);
    } else {
      every_ = false;
    }
  }
  // Right after close: when the pass summed every one of the collector's segments, in its order, and
  // the sums hold, the pressure sizing's first keeping pass takes them instead of adding them again.
  void note(mvkNetContainer& network, size_t segments) const {
    network.noteSegmentSums(every_ && added_ == segments && holding() ? pass_ : 0, since_);
  }
  // Once the level's segments are sized.
  void close() {
    clock_ = mvkNetTeilstrecke::calcClock();
    hold_ = hold_ && mvkNetTeilstrecke::lengthEditCount() == lengthEdits_;
  }
  bool holding() const {
    return hold_ && mvkNetTeilstrecke::calcClock() == clock_ &&
           mvkNetTeilstrecke::calculationsLocalSince(since_);
  }
  // Whether the path's last segment may hold a riser outlet (unknown for one the pass did not sum).
  bool mayEndAtOutlet(const mvkNetFliessweg& path) const {
    return outlets_ || path.teilstrecken.back()->pathSums.pass != pass_;
  }
  // The path's record as calculateRecalculatingSince writes it; whether it took the sums.
  bool calculate(mvkNetFliessweg& path) const {
    if (holding() && path.calculateFromPathSums(pass_)) return true;
    path.calculateRecalculatingSince(since_);
    return false;
  }

 private:
  uint64_t since_;
  uint64_t pass_;
  uint64_t lengthEdits_;
  uint64_t clock_ = 0;
  size_t added_ = 0;
  bool hold_ = true;
  bool every_ = true;
  bool outlets_ = false;
};

}  // namespace

void mvkNetContainer::sizeByVelocity(const std::string* variant) {
  pipeSizingWait(variant, 0);
  if (maxSubNetLevel < 0 || !supply.head) return;
  mvkNetFliessweg* collector = supply.head->path.get();
  // From here on only calculations, size settings followed by their segment's calculation and the riser
  // ends, which invalidate, write: a segment calculated since is not calculated again by a flow path.
  const uint64_t since = mvkNetTeilstrecke::calcClock();
  noteSegmentSums(0, since);
  // With sub-networks, the segments and the flow paths are grouped by level once, each group in list
  // order: a level's pass reads and fetches only its own (nothing here writes a level or a path's end).
  const bool grouped = maxSubNetLevel > 0;
  // (A segment's level fits 16 bits: no group above.)
  const size_t levels = std::min<size_t>(static_cast<size_t>(std::max(maxSubNetLevel, 0)), UINT16_MAX) + 1;
  std::vector<std::vector<mvkNetTeilstrecke*>> segmentsAt(grouped ? levels : 0);
  std::vector<std::vector<mvkNetFliessweg*>> pathsAt(grouped ? levels : 0);
  if (grouped) {
    if (collector)
      for (mvkNetTeilstrecke* segment : collector->teilstrecken)
        if (segment->subNetLevel < levels) segmentsAt[segment->subNetLevel].push_back(segment);
    for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next) {
      mvkNetFliessweg* path = node->path.get();
      if (!path->hasOpenEnd() || path->teilstrecken.empty()) continue;
      const uint16_t level = path->teilstrecken.front()->subNetLevel;
      if (level < levels) pathsAt[level].push_back(path);
    }
  }
  // The flow path's part of the level's pass.
  auto pathPass = [](mvkNetFliessweg* path, const VelocityPathSums& sums) -> bool {
    mvkNetTeilstrecke* first = path->teilstrecken.front();
    if (sums.mayEndAtOutlet(*path))
      if (auto* outlet =
              dynamic_cast<Strangausgang*>(path->teilstrecken.back()->findBauteil(kTwStrangausgang))) {
        outlet->adoptLinkedInlet();
        mvkNetTeilstrecke::invalidateCalculations();
      }
    const bool summed = sums.calculate(*path);
    mvkNetBauteil* inlet = first->findBauteil(kTwStrangeingang);
    if (inlet && pipeSizingStartsAtLinkedInlet(path)) {
      const BerechnungsWerte copy = path->calcRecord;
      inlet->applyCalcResult(copy);
      mvkNetTeilstrecke::invalidateCalculations();
    }
    return summed;
  };
  for (int level = maxSubNetLevel; level >= 0; --level) {
    if (grouped) {
      if (static_cast<size_t>(level) >= levels) continue;
      const std::vector<mvkNetTeilstrecke*>& segments = segmentsAt[static_cast<size_t>(level)];
      const NetCalcPassPrefetch prefetch(segments, true);
      VelocityPathSums sums(since);
      for (size_t i = 0; i < segments.size(); ++i) {
        prefetch.ahead(i);
        pipeSizingFetchLimits(segments, i);
        pipeSizingByVelocity(*segments[i]);
        sums.add(*segments[i]);
      }
      sums.close();
      const std::vector<mvkNetFliessweg*>& paths = pathsAt[static_cast<size_t>(level)];
      for (size_t k = 0; k < paths.size(); ++k) {
        netPrefetchPathsAhead(paths, k);
        pathPass(paths[k], sums);
      }
      continue;
    }
    VelocityPathSums sums(since);
    if (collector) {
      const NetCalcPassPrefetch prefetch(collector->teilstrecken, true);
      for (size_t i = 0; i < collector->teilstrecken.size(); ++i) {
        prefetch.ahead(i);
        pipeSizingFetchLimits(collector->teilstrecken, i);
        if (collector->teilstrecken[i]->subNetLevel == level) {
          pipeSizingByVelocity(*collector->teilstrecken[i]);
          sums.add(*collector->teilstrecken[i]);
        }
      }
    }
    sums.close();
    // One level: every segment was summed in the collector's order, and every supply path that
    // could take its record from the sums was offered them.
    const bool one = maxSubNetLevel == 0 && collector;
    if (one) sums.note(*this, collector->teilstrecken.size());
    bool offered = one;
    std::vector<mvkNetFliessweg*> walked;
    // Where the sums hold, only what a path taking them reads is fetched.
    FliesswegPrefetch paths(supply.head->next, sums.holding());
    for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next) {
      paths.ahead();
      mvkNetFliessweg* path = node->path.get();
      if (!path->hasOpenEnd() || path->teilstrecken.empty()) {
        if (one) walked.push_back(path);
        continue;
      }
      if (path->teilstrecken.front()->subNetLevel != level) {
        offered = false;
        continue;
      }
      if (!pathPass(path, sums) && one) walked.push_back(path);
    }
    if (offered) notePathSums(std::move(walked));
  }
}

void mvkNetContainer::selectNextFliessweg(mvkNetFliessweg*& next, double& gradient) {
  if (!currentAnlage) return;
  for (mvkNetFliessweg* path : currentAnlage->fliesswege) {
    if (path->calcRecord.sized) continue;
    const double own = pipeSizingStartGradient(*currentAnlage, path, UINT64_MAX);
    if (own < gradient) {
      gradient = own;
      next = path;
    }
  }
}

void mvkNetContainer::sizeFliesswegForGradient(mvkNetFliessweg* path, double gradient) {
  if (path) pipeSizingForGradient(*path, gradient, nullptr, nullptr);
}

void mvkNetContainer::sizeByPressure(const std::string* variant, bool plainChoice,
                                     std::vector<mvkNetFliessweg*>* chosen, uint64_t keepSince) {
  if (!currentAnlage) return;
  const std::vector<mvkNetFliessweg*>& paths = currentAnlage->fliesswege;
  // The segments' marks are cleared by the choice (only the sizing reads them).
  // (A mark already clear is no write: a record that holds a pass's sums holds them still.)
  for (mvkNetFliessweg* path : paths) {
    if (!path->calcRecord.sized) continue;
    path->calcRecord.sized = false;
    path->noteRecordWrite();
  }
  // Told once a flow path: the text stays.
  const std::string waitText = pipeSizingWaitText(variant);
  calcWaitProgress(waitText, 0);
  // From here on only calculations and size settings followed by their segment's calculation write.
  const uint64_t since = std::min(keepSince, mvkNetTeilstrecke::calcClock());
  calculateAll(since);
  PipeSizingChoice choice(*this, *currentAnlage, plainChoice, since);
  PipeSizingScratch scratch;
  PipeSizingRoundFetch fetch(choice);
  const size_t count = std::max<size_t>(paths.size(), 1);
  for (size_t k = 1;; ++k) {
    calcWaitProgress(waitText, static_cast<int>(std::min(k, count) * 100 / count));
    double gradient = std::numeric_limits<double>::max();
    mvkNetFliessweg* path = choice.next(gradient);
    if (!path) break;
    if (chosen) chosen->push_back(path);
    // The paths whose turn comes next are fetched a stage further each round (the path after next
    // stage 0, the next the last stage), so that their searches find them at hand.
    fetch.start();
    if (pipeSizingSearches(path)) {
      choice.before(path);
      PipeSizingTrials trials(path, since, scratch, &fetch, choice.knownPrefix(path));
      if (!pipeSizingSearch(trials, gradient)) path->calculateSince(since);
      choice.after(path, trials.untouched());
    }
    fetch.finish();
    choice.markSized(path);
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i + kPipeSizingPathsFetch < paths.size()) pipeSizingFetchPathRecord(paths[i + kPipeSizingPathsFetch]);
    mvkNetFliessweg* path = paths[i];
    if (choice.searched(i) || pipeSizingSearches(path)) {
      if (!choice.walkCurrent(i)) path->calculateSince(since);
      while (path->calcRecord.getRemainingPressure() < 0 && raiseLastSizeStep(path)) path->calculate(true);
    }
    // The segments' marks are cleared by the choice.
    path->calcRecord.sized = false;
    path->noteRecordWrite();
  }
  calcWaitProgress(waitText, 100);
}

void bisectGradient(mvkNetFliessweg* path, double a, double b, double remainderA, double /*remainderB*/) {
  mvkNetContainer* network = getNetContainer();
  if (!path || !network) return;
  PipeSizingScratch scratch;
  PipeSizingTrials trials(path, UINT64_MAX, scratch);
  pipeSizingBisect(trials, a, b, remainderA);
}

bool mvkNetContainer::repairPressureDeficits() {
  if (!currentAnlage) return false;
  bool anyDeficit = false;
  for (mvkNetFliessweg* path : currentAnlage->fliesswege) {
    if (!path->hasOpenEnd() || path->calcRecord.getRemainingPressure() >= 0) continue;
    anyDeficit = true;
    const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
    bool raised = false;
    do {
      raised = false;
      for (size_t i = segments.size(); i-- > 1;) {
        mvkNetTeilstrecke* segment = segments[i];
        const mvkNetTeilstrecke* upstream = segments[i - 1];
        if (segment->dimension.dn >= upstream->dimension.dn || segment->branchMarker == 1 ||
            segment->dimension.isInliner() || segment->dimension.fixed)
          continue;
        const int32_t before = segment->dimension.dn;
        if (!segment->increasePipeSize() || !segment->findBauteil(kTwRohr)) {
          // The sizes may have changed without a calculation following.
          mvkNetTeilstrecke::invalidateCalculations();
          continue;
        }
        segment->selectPipeSize();
        segment->calculate();
        // A size that did not change counts as refused, so that the repair always ends.
        if (segment->dimension.dn <= before) continue;
        raised = true;
        break;
      }
      path->calculate(true);
    } while (raised && path->calcRecord.getRemainingPressure() < 0);
  }
  return anyDeficit;
}

bool raiseLastSizeStep(mvkNetFliessweg* path) {
  if (!path) return false;
  const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
  for (size_t i = segments.size(); i-- > 0;) {
    mvkNetTeilstrecke* segment = segments[i];
    const mvkNetTeilstrecke* upstream = i > 0 ? segments[i - 1] : nullptr;
    if (segment->dimension.dn <= 0 || segment->dimension.fixed) continue;
    if (upstream && upstream->dimension.dn <= segment->dimension.dn) continue;
    int size = segment->dimension.dn;
    if (!segment->getNextPipeSize(size)) return false;
    const int32_t before = segment->dimension.dn;
    segment->setPipeSize(size, false);
    segment->selectPipeSize();
    segment->calculate();
    return segment->dimension.dn > before;
  }
  return false;
}

int32_t getUpstreamSizeLimit(const mvkNetTeilstrecke* segment) {
  int32_t result = -1;
  if (!segment) return result;
  const bool falling = getC1988Config().dimFalling != 0;
  int steps = 0;
  for (const mvkNetTeilstrecke* parent = segment->parent; parent && steps < kPipeSizingMaxChain;
       parent = parent->parent, ++steps) {
    if (parent->sized) {
      if (result > 0) break;
      result = parent->dimension.dn;
      if (result > 0) break;
    } else if (falling && parent->dimension.fixed) {
      result = parent->dimension.dn;
      break;
    }
  }
  return result;
}
