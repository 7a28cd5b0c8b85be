// A system's flow paths: look-ups, the index of their segments and components, kinds, control levels,
// order and numbers, the critical path.
#include "HeatingServices.h"
#include "HzDifferenzdruckregler.h"
#include "HzMischventil.h"
#include "HzNetModel.h"
#include "HzRunLayout.h"
#include "HzWaermeverbraucher.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace heating {

// Positions in the flow-path array, ascending, per segment; a component's paths are those of the
// segments holding it (kept per component, not per path and component: that grew with the paths'
// lengths). The balancing asks "does this path hold that" millions of times on large networks.
struct mvkNetAnlage::FliesswegIndex {
  // The segments holding a component in the order met: nearly always one, held without a heap block
  // of its own (a large network has hundreds of thousands of components).
  struct Holders {
    // Set by the first add; the list behind it stays empty until a second segment comes.
    const mvkNetTeilstrecke* first = nullptr;
    std::vector<const mvkNetTeilstrecke*> more;
    // Lets the index build notice that a segment lists the same component twice.
    const mvkNetTeilstrecke* last() const { return more.empty() ? first : more.back(); }
    void add(const mvkNetTeilstrecke* segment) {
      if (first)
        more.push_back(segment);
      else
        first = segment;
    }
    // Whether the test holds for one of them, in order.
    template <class Test>
    bool any(Test&& test) const {
      // The search stops at the first true, so a caller that wants to visit every holder returns
      // false from its test.
      if (first && test(first)) return true;
      return std::any_of(more.begin(), more.end(), test);
    }
  };
  std::unordered_map<const mvkNetFliessweg*, uint32_t> position;
  // Each list is ascending, free of duplicates and never empty. The binary searches and the
  // front() in findFliesswegOf depend on that.
  std::unordered_map<const mvkNetTeilstrecke*, std::vector<uint32_t>> bySegment;
  // A segment named here has its entry in bySegment too, which is why the look-ups with at() find
  // it.
  std::unordered_map<const mvkNetBauteil*, Holders> segmentsOf;

  // The ascending positions of the paths holding the component.
  std::vector<uint32_t> componentPositions(const mvkNetBauteil* component) const {
    auto in = segmentsOf.find(component);
    if (in == segmentsOf.end()) return {};
    // A single holder's list is already sorted and unique, so it is copied as it is.
    if (in->second.more.empty()) return bySegment.at(in->second.first);
    std::vector<uint32_t> all;
    in->second.any([&](const mvkNetTeilstrecke* segment) {
      const std::vector<uint32_t>& more = bySegment.at(segment);
      all.insert(all.end(), more.begin(), more.end());
      return false;
    });
    // A path running through two holders shows up twice: positions 0, 2 and 1, 2 become 0, 1, 2.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }
  bool componentHeldAt(const mvkNetBauteil* component, uint32_t at) const {
    auto in = segmentsOf.find(component);
    if (in == segmentsOf.end()) return false;
    return in->second.any([&](const mvkNetTeilstrecke* segment) {
      const std::vector<uint32_t>& paths = bySegment.at(segment);
      return std::binary_search(paths.begin(), paths.end(), at);
    });
  }
};

namespace {

bool anlageIsTerminal(const mvkNetBauteil* component) {
  return component && component->typeCode == kHzEndbauteil;
}

// Whether the item's ascending path positions hold the position.
template <class Map, class Item>
bool anlageHoldsPosition(const Map& byItem, const Item* item, uint32_t at) {
  auto held = byItem.find(item);
  return held != byItem.end() && std::binary_search(held->second.begin(), held->second.end(), at);
}

// The control component of a segment by the first rule that yields one; null when none does.
mvkNetBauteil* anlageControlComponent(const mvkNetTeilstrecke& segment) {
  // The order of the rules is the precedence: a segment with a network end and a strand valve is
  // controlled by its end.
  for (mvkNetBauteil* c : segment.bauteile)
    if (c->isNetworkEnd()) return c;
  if (mvkNetBauteil* valve = segment.findComponentByType(kHzStrangventil)) return valve;
  // The controller counts itself only if it says it is one; otherwise its linked component takes
  // over. With neither, the rules below still get their turn.
  if (mvkNetBauteil* controller = segment.findComponentByType(kHzDifferenzdruckregler)) {
    auto* own = dynamic_cast<Differenzdruckregler*>(controller);
    if (own && own->isController()) return controller;
    if (mvkNetBauteil* linked = controller->getLinkedComponent()) return linked;
  }
  // A shut-off valve matters only through its link, so the control found need not be one of this
  // segment's own components.
  for (mvkNetBauteil* c : segment.bauteile)
    if (c->typeCode == kHzAbsperrventil)
      if (mvkNetBauteil* linked = c->getLinkedComponent()) return linked;
  // The last rule may yield null, when a mixer that is not the main valve has no link.
  if (mvkNetBauteil* mixer = segment.findComponentByType(kHzMischventil)) {
    auto* own = dynamic_cast<Mischventil*>(mixer);
    return own && own->isMainValve() ? mixer : mixer->getLinkedComponent();
  }
  return nullptr;
}

// What the level walks ask of a segment.
struct AnlageLevelMarks {
  bool controlled = false;
  bool holdsOutlet = false;
  bool holdsConsumer = false;
  bool holdsEnd = false;
};

AnlageLevelMarks anlageLevelMarks(const mvkNetTeilstrecke& segment) {
  AnlageLevelMarks marks;
  // Reads regler, so the marks are valid only if taken after the controls were assigned.
  marks.controlled = segment.regler != nullptr;
  marks.holdsOutlet = segment.findComponentByType(kHzStrangausgang) != nullptr;
  marks.holdsConsumer = segment.findComponentByType(kHzWaermeverbraucher) != nullptr;
  marks.holdsEnd = segment.hasEndComponent();
  return marks;
}

// Levels along the segments from the source: a controlled segment not holding the excluded kind
// raises the running level; the walk ends behind the first segment with a network end.
template <class Iterator, class Marks>
void anlageWalkLevels(Iterator from, Iterator to, const Marks& marksOf, bool AnlageLevelMarks::*excluded,
                      int16_t& count) {
  // Each walk counts from 0. Of three controlled segments with the middle one excluded, the outer
  // two get levels 1 and 2, and count becomes at least 2.
  int32_t running = 0;
  for (; from != to; ++from) {
    // The path's segments lie apart: the one some steps on is asked for (its number and level).
    constexpr auto ahead = static_cast<std::ptrdiff_t>(kHzPathAhead);
    // The distance is tested first, so the iterator never steps beyond the end of the path.
    if (to - from > ahead) prefetchLine(&(*(from + ahead))->number);
    mvkNetTeilstrecke* segment = *from;
    const AnlageLevelMarks marks = marksOf(segment);
    // An excluded segment keeps the level it has. One lying on several paths is written by each
    // walk that raises it, and the last write stands.
    if (marks.controlled && !(marks.*excluded)) {
      ++running;
      segment->regelEbene = running;
      // count is shared by the walks and only grows, so it ends as the deepest level found.
      count = static_cast<int16_t>(std::max<int32_t>(count, running));
    }
    // Tested after the level is given, so the segment with the network end can still receive one.
    if (marks.holdsEnd) break;
  }
}

}  // namespace

mvkNetAnlage::mvkNetAnlage() = default;
// Defined here, where FliesswegIndex is a complete type: the owning pointer index_ needs that to
// delete it.
mvkNetAnlage::~mvkNetAnlage() = default;

// Walks all segments and takes the first match. On failure the found pointer stays as the caller
// set it; the other look-ups by number and handle do the same.
bool mvkNetAnlage::findBauteilByNumber(int32_t number, mvkNetBauteil*& found) const {
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    for (mvkNetBauteil* c : segment->bauteile)
      if (c->number == number) return found = c, true;
  return false;
}

bool mvkNetAnlage::findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    if (segment->findComponentByHandle(handle, found)) return true;
  return false;
}

bool mvkNetAnlage::findTeilstreckeOfHandle(const std::string& handle, mvkNetTeilstrecke*& found) const {
  mvkNetBauteil* component = nullptr;
  for (mvkNetTeilstrecke* segment : teilstrecken)
    if (segment->findComponentByHandle(handle, component)) return found = segment, true;
  return false;
}

bool mvkNetAnlage::findTeilstreckeByNumber(int32_t number, mvkNetTeilstrecke*& found) const {
  for (mvkNetTeilstrecke* segment : teilstrecken)
    if (segment->number == number) return found = segment, true;
  return false;
}

bool mvkNetAnlage::findFliesswegOfHandle(const std::string& handle, mvkNetFliessweg*& found) const {
  mvkNetBauteil* component = nullptr;
  for (mvkNetFliessweg* path : fliesswege)
    for (const mvkNetTeilstrecke* segment : path->teilstrecken)
      if (segment->findComponentByHandle(handle, component)) return found = path, true;
  return false;
}

// Answers from the index, not by walking the paths. When several paths hold the component, the one
// earliest in fliesswege is given.
bool mvkNetAnlage::findFliesswegOf(const mvkNetBauteil* component, mvkNetFliessweg*& found) const {
  const FliesswegIndex& index = fliesswegIndex();
  auto in = index.segmentsOf.find(component);
  if (in == index.segmentsOf.end()) return false;
  uint32_t first = UINT32_MAX;
  in->second.any([&](const mvkNetTeilstrecke* segment) {
    // The lists are ascending, so the front is the segment's lowest position, and the minimum over
    // the holders is the component's.
    first = std::min(first, index.bySegment.at(segment).front());
    return false;
  });
  found = fliesswege[first];
  return true;
}

bool mvkNetAnlage::findFliesswegByNumber(int32_t number, mvkNetFliessweg*& found) const {
  for (mvkNetFliessweg* path : fliesswege)
    if (path->number == number) return found = path, true;
  return false;
}

bool mvkNetAnlage::addFliessweg(mvkNetFliessweg* path) {
  // Refusing a path already in the list keeps its position in the index unique.
  if (!path || std::find(fliesswege.begin(), fliesswege.end(), path) != fliesswege.end()) return false;
  fliesswege.push_back(path);
  const bool owned = std::any_of(createdPaths.begin(), createdPaths.end(),
                                 [path](const auto& made) { return made.get() == path; });
  mvkNetContainer* network = getHzNetContainer();
  const bool held = network && std::find(network->fliesswege.begin(), network->fliesswege.end(), path) !=
                                   network->fliesswege.end();
  // Ownership is taken only of a path that neither createdPaths nor the network's list holds; a
  // second owning entry would delete it twice.
  if (!owned && !held) createdPaths.emplace_back(path);
  index_.reset();
  return true;
}

// The path is destroyed here in either branch, so the caller's pointer is dead once true is
// returned.
bool mvkNetAnlage::removeFliessweg(mvkNetFliessweg* path) {
  auto at = std::find(fliesswege.begin(), fliesswege.end(), path);
  if (!path || at == fliesswege.end()) return false;
  fliesswege.erase(at);
  index_.reset();
  // After the removal each number equals the position in the list again, starting at 0.
  for (size_t i = 0; i < fliesswege.size(); ++i) fliesswege[i]->number = static_cast<int32_t>(i);
  auto made = std::find_if(createdPaths.begin(), createdPaths.end(),
                           [path](const auto& owned) { return owned.get() == path; });
  if (made != createdPaths.end()) {
    // Erasing the owning entry already deletes the path, hence the return ahead of the delete
    // below.
    createdPaths.erase(made);
    return true;
  }
  mvkNetContainer* network = getHzNetContainer();
  if (network) {
    // Taken out of the network's list before the delete, so that no dangling pointer is left
    // there.
    auto held = std::find(network->fliesswege.begin(), network->fliesswege.end(), path);
    if (held != network->fliesswege.end()) network->fliesswege.erase(held);
  }
  delete path;
  return true;
}

// Skips the tests of addFliessweg: the path must be new, not in the list and owned by nobody else.
void mvkNetAnlage::adoptNewFliessweg(mvkNetFliessweg* path) {
  fliesswege.push_back(path);
  createdPaths.emplace_back(path);
  index_.reset();
}

// The two arrays run in parallel, a nonzero mark meaning that the path at the same place goes.
// Each path may stand in the order only once, since those not in createdPaths are deleted one by
// one from it. Index and numbers are renewed once for the whole batch.
void mvkNetAnlage::removeFliesswege(const std::vector<mvkNetFliessweg*>& order,
                                    const std::vector<char>& removed) {
  std::unordered_set<const mvkNetFliessweg*> going;
  for (size_t k = 0; k < order.size(); ++k)
    if (removed[k]) going.insert(order[k]);
  if (going.empty()) return;
  std::erase_if(fliesswege, [&going](const mvkNetFliessweg* path) { return going.count(path) != 0; });
  index_.reset();
  for (size_t i = 0; i < fliesswege.size(); ++i) fliesswege[i]->number = static_cast<int32_t>(i);
  // Noted before the owning entries are erased, because the erase destroys the paths. Afterwards
  // their addresses are only compared, not followed.
  std::unordered_set<const mvkNetFliessweg*> owned;
  for (const auto& made : createdPaths)
    if (going.count(made.get())) owned.insert(made.get());
  std::erase_if(createdPaths, [&owned](const auto& made) { return owned.count(made.get()) != 0; });
  std::vector<mvkNetFliessweg*> others;
  for (mvkNetFliessweg* path : order)
    if (going.count(path) && !owned.count(path)) others.push_back(path);
  if (others.empty()) return;
  // All pointers leave the network's list first, then the paths are deleted.
  if (mvkNetContainer* network = getHzNetContainer())
    std::erase_if(network->fliesswege, [&others](const mvkNetFliessweg* path) {
      return std::find(others.begin(), others.end(), path) != others.end();
    });
  for (mvkNetFliessweg* path : others) delete path;
}

const mvkNetAnlage::FliesswegIndex& mvkNetAnlage::fliesswegIndex() const {
  // The size test catches a list that grew or shrank. A change of order at equal length is not
  // seen by it and needs an explicit reset of index_. The reference returned lasts until the next
  // reset or rebuild.
  if (!index_ || index_->position.size() != fliesswege.size()) rebuildFliesswegIndex();
  return *index_;
}

void mvkNetAnlage::rebuildFliesswegIndex() const {
  index_ = std::make_unique<FliesswegIndex>();
  index_->position.reserve(fliesswege.size());
  index_->bySegment.reserve(teilstrecken.size());
  // Counted beforehand so that the map of components need not grow while it is filled.
  size_t components = 0;
  for (const mvkNetTeilstrecke* segment : teilstrecken) components += segment->bauteile.size();
  index_->segmentsOf.reserve(components);
  // The system's own segments collect their paths by their number (the walk along every path makes
  // no hash look-up for them); each list goes into the map once.
  std::vector<std::vector<uint32_t>> own(teilstrecken.size());
  // Runs once per segment, when a path first meets it. All entries of one segment therefore arrive
  // together, and comparing with the last holder is enough to drop a repeated component.
  auto hold = [this](const mvkNetTeilstrecke* segment) {
    for (const mvkNetBauteil* c : segment->bauteile) {
      FliesswegIndex::Holders& holders = index_->segmentsOf[c];
      if (holders.last() != segment) holders.add(segment);
    }
  };
  auto add = [&hold](const mvkNetTeilstrecke* segment, std::vector<uint32_t>& paths, uint32_t i) {
    // Paths arrive in ascending order, so a segment that occurs twice in one path is recognised by
    // the last entry alone.
    if (!paths.empty() && paths.back() == i) return;
    paths.push_back(i);
    if (paths.size() == 1) hold(segment);
  };
  // Within a run the paths' segment positions are laid out already: no visit of every segment. The
  // own segments' lists are filled in one block first (a segment near the source is on every path,
  // and the last entry of 50,000 lists apart is a wait each), then copied out; the components learn
  // their segments afterwards, in the order the segments were first met, asking for those ahead.
  const RunLayout* layout = run_ && run_->fits(*this) ? run_.get() : nullptr;
  if (layout) {
    // Counts go one place to the right and are then summed up, which turns them into start
    // offsets. Lists of 2, 0 and 3 entries give 0, 2, 2, 5: the third list starts at 2 and the
    // block has 5 places.
    std::vector<uint32_t> fill(own.size() + 1, 0);
    for (uint32_t at : layout->pathSegments)
      if (at < own.size()) ++fill[at + 1];
    for (size_t n = 0; n < own.size(); ++n) fill[n + 1] += fill[n];
    // The starts are kept apart because fill moves on as the write position of each list.
    const std::vector<uint32_t> begin(fill.begin(), fill.end() - 1);
    std::vector<uint32_t> block(fill.back());
    // UINT32_MAX stands for a segment no path has reached yet.
    std::vector<uint32_t> lastPath(own.size(), UINT32_MAX);
    std::vector<const mvkNetTeilstrecke*> met;
    met.reserve(layout->segments.size());
    for (uint32_t i = 0; i < fliesswege.size(); ++i) {
      index_->position[fliesswege[i]] = i;
      for (uint32_t k = layout->pathStart[i]; k < layout->pathStart[i + 1]; ++k) {
        const uint32_t at = layout->pathSegments[k];
        const mvkNetTeilstrecke* segment = layout->segments[at];
        // The system's own segments take the positions below own.size(), in the order of
        // teilstrecken. Anything beyond belongs to a segment outside that list and goes straight
        // into the map.
        if (at >= own.size()) {
          std::vector<uint32_t>& paths = index_->bySegment[segment];
          if (!paths.empty() && paths.back() == i) continue;
          paths.push_back(i);
          if (paths.size() == 1) met.push_back(segment);
          continue;
        }
        // A segment repeated in the same path was counted above but is entered once.
        if (lastPath[at] == i) continue;
        lastPath[at] = i;
        // The write position still at its start means that this is the first path to meet the
        // segment.
        if (fill[at] == begin[at]) met.push_back(segment);
        block[fill[at]++] = i;
      }
    }
    // The end is where writing stopped, not where the next list starts: a repeated segment leaves
    // unused places in between.
    for (size_t n = 0; n < own.size(); ++n) own[n].assign(block.begin() + begin[n], block.begin() + fill[n]);
    constexpr size_t kSegmentAhead = 8, kListAhead = 4;
    for (size_t j = 0; j < met.size(); ++j) {
      if (j + kSegmentAhead < met.size()) prefetchLine(&met[j + kSegmentAhead]->bauteile);
      if (j + kListAhead < met.size() && !met[j + kListAhead]->bauteile.empty())
        prefetchLine(met[j + kListAhead]->bauteile.data());
      // The order of first meeting is kept, so the holders stand in the same order as without a
      // layout.
      hold(met[j]);
    }
  } else {
    // An own segment's number serves as its place in teilstrecken; others have their list in the
    // map directly.
    for (uint32_t i = 0; i < fliesswege.size(); ++i) {
      index_->position[fliesswege[i]] = i;
      for (const mvkNetTeilstrecke* segment : fliesswege[i]->teilstrecken)
        add(segment,
            ownsSegment(segment) ? own[static_cast<size_t>(segment->number)] : index_->bySegment[segment], i);
    }
  }
  // Segments on no path get no entry, which keeps the rule that a list in the map is never empty.
  for (size_t n = 0; n < own.size(); ++n)
    if (!own[n].empty()) index_->bySegment.emplace(teilstrecken[n], std::move(own[n]));
}

namespace {

// The paths given must be the list the index was built from, as the positions are read as places
// in it. An unknown item yields an empty result.
template <class Map, class Item>
std::vector<mvkNetFliessweg*> anlagePathsHolding(const Map& byItem, const Item* item,
                                                 const std::vector<mvkNetFliessweg*>& paths) {
  std::vector<mvkNetFliessweg*> holding;
  auto held = byItem.find(item);
  if (held == byItem.end()) return holding;
  holding.reserve(held->second.size());
  for (uint32_t at : held->second) holding.push_back(paths[at]);
  return holding;
}

}  // namespace

std::vector<mvkNetFliessweg*> mvkNetAnlage::fliesswegeHolding(const mvkNetTeilstrecke* segment) const {
  return anlagePathsHolding(fliesswegIndex().bySegment, segment, fliesswege);
}

std::vector<mvkNetFliessweg*> mvkNetAnlage::fliesswegeHolding(const mvkNetBauteil* component) const {
  std::vector<mvkNetFliessweg*> holding;
  for (uint32_t at : fliesswegIndex().componentPositions(component)) holding.push_back(fliesswege[at]);
  return holding;
}

std::vector<uint32_t> mvkNetAnlage::fliesswegPositionsHolding(const mvkNetTeilstrecke* segment) const {
  const FliesswegIndex& index = fliesswegIndex();
  auto held = index.bySegment.find(segment);
  return held == index.bySegment.end() ? std::vector<uint32_t>() : held->second;
}

std::vector<uint32_t> mvkNetAnlage::fliesswegPositionsHolding(const mvkNetBauteil* component) const {
  return fliesswegIndex().componentPositions(component);
}

std::vector<char> mvkNetAnlage::fliesswegeHoldingMask(const mvkNetBauteil* component) const {
  std::vector<char> mask(fliesswege.size(), 0);
  const FliesswegIndex& index = fliesswegIndex();
  for (uint32_t at : index.componentPositions(component)) mask[at] = 1;
  // A path the index does not hold by its position (the same path twice in the list) is asked as before.
  for (size_t at = 0; at < fliesswege.size(); ++at) {
    auto known = index.position.find(fliesswege[at]);
    if (known == index.position.end() || known->second != at)
      mask[at] = fliesswegHolds(fliesswege[at], component);
  }
  return mask;
}

bool mvkNetAnlage::fliesswegHolds(const mvkNetFliessweg* path, const mvkNetTeilstrecke* segment) const {
  const FliesswegIndex& index = fliesswegIndex();
  auto at = index.position.find(path);
  // A path outside the system's list has no position and is searched itself; a null path holds
  // nothing.
  if (at == index.position.end()) return path && path->containsTeilstrecke(segment);
  return anlageHoldsPosition(index.bySegment, segment, at->second);
}

bool mvkNetAnlage::fliesswegHolds(const mvkNetFliessweg* path, const mvkNetBauteil* component) const {
  const FliesswegIndex& index = fliesswegIndex();
  auto at = index.position.find(path);
  if (at == index.position.end()) return path && path->containsComponent(component);
  // One position is tested against each holder's list, without merging the lists as
  // componentPositions does.
  return index.componentHeldAt(component, at->second);
}

void mvkNetAnlage::scanComponentKinds() {
  // All flags are cleared first, so the result reflects only the components present now.
  hasDecentralConsumers = hasPumps = hasMixers = hasControllers = hasBalancingValves = hasPlainConsumers = 0;
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    for (const mvkNetBauteil* c : segment->bauteile) switch (c->typeCode) {
        case kHzPumpe:
          hasPumps = 1;
          break;
        case kHzMischventil:
          hasMixers = 1;
          break;
        case kHzDifferenzdruckregler:
          hasControllers = 1;
          break;
        case kHzStrangventil:
          hasBalancingValves = 1;
          break;
        case kHzWaermeverbraucher: {
          // Both consumer flags can end up set. A consumer that is not a Waermeverbraucher object
          // counts as plain.
          auto* consumer = dynamic_cast<const Waermeverbraucher*>(c);
          (consumer && consumer->hasDecentralPump() ? hasDecentralConsumers : hasPlainConsumers) = 1;
          break;
        }
        default:
          break;
      }
}

// The three steps build on each other: the controls first, then the marks that read them, then the
// walks that give the levels.
void mvkNetAnlage::assignControlLevels() {
  // A segment for which no rule finds a control keeps the regler it had.
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken))
    if (mvkNetBauteil* control = anlageControlComponent(*segment)) segment->regler = control;
  regelEbenen = 0;
  // What the walks ask of a segment, once per own segment: a segment lies on many paths.
  std::vector<AnlageLevelMarks> marks(teilstrecken.size());
  for (size_t n = 0; n < teilstrecken.size(); ++n) {
    hzPrefetchSegmentsAhead(teilstrecken, n);
    marks[n] = anlageLevelMarks(*teilstrecken[n]);
  }
  auto marksOf = [this, &marks](const mvkNetTeilstrecke* segment) {
    // The number of an own segment is its place in the marks; a foreign one is asked anew each
    // time.
    return ownsSegment(segment) ? marks[static_cast<size_t>(segment->number)] : anlageLevelMarks(*segment);
  };
  for (mvkNetFliessweg* path : fliesswege) {
    if (anlageIsTerminal(path->endBauteil)) continue;
    const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
    // Both walks raise the same regelEbenen: two levels in the supply and three in the return make
    // three. The supply side leaves out segments with an outlet, the return side those with a
    // consumer.
    anlageWalkLevels(segments.begin(), segments.end(), marksOf, &AnlageLevelMarks::holdsOutlet, regelEbenen);
    // From the source on the return side too.
    anlageWalkLevels(segments.rbegin(), segments.rend(), marksOf, &AnlageLevelMarks::holdsConsumer,
                     regelEbenen);
  }
}

// Paths ending in a terminal component go behind all others, each group with the longest first.
// The counter continues across calls: coming in as 4, it numbers three paths 5, 6 and 7 and leaves
// as 7.
void mvkNetAnlage::sortAndNumberFliesswege(int32_t& counter) {
  std::vector<mvkNetFliessweg*> open, terminal;
  for (mvkNetFliessweg* path : fliesswege)
    (anlageIsTerminal(path->endBauteil) ? terminal : open).push_back(path);
  // Stable with a strict order: equal lengths keep their order, so the numbers are reproducible.
  auto longer = [](const mvkNetFliessweg* a, const mvkNetFliessweg* b) {
    return a->calcValues.length > b->calcValues.length;
  };
  std::stable_sort(open.begin(), open.end(), longer);
  std::stable_sort(terminal.begin(), terminal.end(), longer);
  fliesswege = std::move(open);
  fliesswege.insert(fliesswege.end(), terminal.begin(), terminal.end());
  // The length of the list is unchanged, so fliesswegIndex would not notice the new order by
  // itself.
  index_.reset();
  for (mvkNetFliessweg* path : fliesswege) path->number = ++counter;
}

bool mvkNetAnlage::recalculate() {
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->adjustDimensions();
  // A second pass, so that no segment is prepared before all of them have their adjusted
  // dimensions.
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->prepareCalculation();
  if (run_ && run_->fits(*this)) {
    // The packed values are copies and must be taken after the segments were prepared.
    run_->takeSums();
    run_->sumPaths(fliesswege);
    return true;
  }
  for (mvkNetFliessweg* path : fliesswege) path->sumSegmentValues();
  return true;
}

// Losses less value21: 3000 + 5000 + 1000 + 2000 - 9000 leaves 2000. The result is negative when
// value21 outweighs the losses.
float mvkNetAnlage::remainingPressure(const mvkNetFliessweg& path) {
  const HzBerechnungsWerte& v = path.calcValues;
  return v.dpSingle + v.dpFriction + v.dpApparatus + v.dpValve - v.value21;
}

// Works on the sums the paths hold, so these must be up to date. With equal pressures the earlier
// path wins; if no path qualifies, the result is null and the pressure -FLT_MAX.
mvkNetFliessweg* mvkNetAnlage::findCriticalFliessweg(const mvkNetBauteil* component, float& pressure) const {
  float best = -FLT_MAX;
  mvkNetFliessweg* result = nullptr;
  for (mvkNetFliessweg* path : fliesswege) {
    if (anlageIsTerminal(path->endBauteil) || (component && !fliesswegHolds(path, component))) continue;
    const float rest = remainingPressure(*path);
    if (rest > best) best = rest, result = path;
  }
  pressure = best;
  return result;
}

}  // namespace heating
