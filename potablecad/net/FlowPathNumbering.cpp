/*
 * Puts the supply flow paths into a working order and numbers paths, segments and components by
 * it. The ordering takes the path with the most components first, then prefers paths through
 * unfinished branches beside the one just taken, until every segment with children is done or no
 * path is left to choose. The numbering then moves the paths into that order and walks them, so a
 * shared segment keeps the number of the first path that reaches it. Both stages borrow the sized
 * flag of the segments as their mark, so it must be cleared between them and at the end.
 */
#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Teilstrecke.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// The ordering loop's state. Counts, holders and same-end lists are made once: the loop keeps the order
// of recounting every candidate in every iteration without its cost.
class FlowPathOrdering {
 public:
  // The segments' work index holds their place in the collector while the ordering runs.
  FlowPathOrdering(const std::vector<mvkNetFliessweg*>& paths,
                   const std::vector<mvkNetTeilstrecke*>& segments)
      : paths_(paths),
        segments_(segments),
        taken_(paths.size(), false),
        count_(paths.size(), 0),
        holders_(segments.size()),
        parents_(segments.size()),
        undoneChildren_(segments.size(), 0) {
    // workIndex links a segment to its entry in the vectors below; a segment outside the collector
    // is expected to have a negative one. The flag sized means "done" while the ordering runs.
    for (size_t s = 0; s < segments.size(); ++s) {
      segments[s]->workIndex = static_cast<int32_t>(s);
      segments[s]->calcRecord.sized = false;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      for (const mvkNetTeilstrecke* segment : paths[i]->teilstrecken) count_[i] += segment->bauteile.size();
      // Paths without an end component share the null key and so are taken together as well.
      sameEnd_[paths[i]->endBauteil].push_back(i);
      all_.items.push_back(i);
    }
    // Paths with equal counts keep their list order: counts 5, 9, 9 rank as 1, 2, 0.
    std::stable_sort(all_.items.begin(), all_.items.end(),
                     [this](size_t a, size_t b) { return count_[a] > count_[b]; });
    // Filled in rank order, each segment's list is ranked too.
    for (size_t i : all_.items)
      for (const mvkNetTeilstrecke* segment : paths[i]->teilstrecken)
        if (segment->workIndex >= 0) {
          std::vector<size_t>& holders = holders_[static_cast<size_t>(segment->workIndex)].items;
          if (holders.empty() || holders.back() != i) holders.push_back(i);
        }
    for (mvkNetTeilstrecke* segment : segments) {
      if (segment->children.empty()) continue;
      ++undoneWithChildren_;
      // Counts down as children are done; at 0 the segment itself is done. A child outside the
      // collector has no way to count it down.
      undoneChildren_[indexOf(segment)] = segment->children.size();
      for (mvkNetTeilstrecke* child : segment->children)
        if (child->workIndex >= 0) parents_[indexOf(child)].push_back(segment);
    }
  }
  ~FlowPathOrdering() {
    // The index is meaningful only during the ordering and is reset when the object goes away.
    for (mvkNetTeilstrecke* segment : segments_) segment->workIndex = -1;
  }
  FlowPathOrdering(const FlowPathOrdering&) = delete;
  FlowPathOrdering& operator=(const FlowPathOrdering&) = delete;

  // Returns each path index exactly once, which the caller needs to move the paths. Every round
  // takes paths or marks the preferred segment done, and whatever is left when the loop ends
  // follows in list order.
  std::vector<size_t> run() {
    for (;;) {
      propagateDone();
      if (undoneWithChildren_ == 0 || paths_.empty()) break;
      const size_t f = choose();
      if (f != kNone) {
        take(f);
        // Paths to the same end component follow directly, in list order and not by rank.
        for (size_t other : sameEnd_[paths_[f]->endBauteil])
          if (!taken_[other]) take(other);
        markDone(paths_[f]->teilstrecken.back());
        lastTaken_ = paths_[f];
        // Runs before the done marks have spread to the parents, so the preferred segment may turn
        // out finished in the next round. It then offers no path or the longest one left.
        recomputePreferred(lastTaken_);
      } else {
        if (!preferred_) break;
        // No untaken path leads through the preferred segment, so it counts as done; otherwise its
        // parents would never finish.
        markDone(preferred_);
        if (lastTaken_)
          recomputePreferred(lastTaken_);
        else
          preferred_ = nullptr;
      }
    }
    for (size_t i = 0; i < paths_.size(); ++i)
      if (!taken_[i]) order_.push_back(i);
    return order_;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  // Path indices by descending component count, then list order; the cursor skips taken ones for good.
  struct Ranked {
    std::vector<size_t> items;
    size_t cursor = 0;
  };

  static size_t indexOf(const mvkNetTeilstrecke* segment) { return static_cast<size_t>(segment->workIndex); }

  size_t choose() {
    Ranked* ranked = &all_;
    if (preferred_) {
      // A segment outside the collector has no list of holders, so no path can be chosen through
      // it.
      if (preferred_->workIndex < 0) return kNone;
      ranked = &holders_[indexOf(preferred_)];
    }
    while (ranked->cursor < ranked->items.size() && taken_[ranked->items[ranked->cursor]]) ++ranked->cursor;
    return ranked->cursor < ranked->items.size() ? ranked->items[ranked->cursor] : kNone;
  }

  void take(size_t index) {
    taken_[index] = true;
    order_.push_back(index);
  }

  void markDone(mvkNetTeilstrecke* segment) {
    // A segment enters fresh_ only once, so undoneWithChildren_ is lowered once per segment and
    // cannot fall below 0.
    if (segment->calcRecord.sized) return;
    segment->calcRecord.sized = true;
    fresh_.push_back(segment);
  }

  // The done marking: a segment whose children are all done is done, repeated until nothing changes.
  void propagateDone() {
    while (!fresh_.empty()) {
      mvkNetTeilstrecke* segment = fresh_.back();
      fresh_.pop_back();
      if (!segment->children.empty()) --undoneWithChildren_;
      if (segment->workIndex < 0) continue;
      for (mvkNetTeilstrecke* parent : parents_[indexOf(segment)])
        if (--undoneChildren_[indexOf(parent)] == 0) markDone(parent);
    }
  }

  // The last child not done of the segments of the path before its first done segment.
  void recomputePreferred(mvkNetFliessweg* path) {
    // Later segments overwrite earlier ones, so the unfinished branch nearest the end of the path
    // wins. For path A, B, D with D done, A having children B and C, and B having D and E, the
    // result is E and not C.
    preferred_ = nullptr;
    for (mvkNetTeilstrecke* segment : path->teilstrecken) {
      if (segment->calcRecord.sized) break;
      for (mvkNetTeilstrecke* child : segment->children)
        if (!child->calcRecord.sized) preferred_ = child;
    }
  }

  const std::vector<mvkNetFliessweg*>& paths_;
  const std::vector<mvkNetTeilstrecke*>& segments_;
  std::vector<bool> taken_;
  std::vector<size_t> count_;
  std::vector<size_t> order_;
  Ranked all_;
  std::vector<Ranked> holders_;
  std::vector<std::vector<mvkNetTeilstrecke*>> parents_;
  std::vector<size_t> undoneChildren_;
  std::unordered_map<const mvkNetBauteil*, std::vector<size_t>> sameEnd_;
  std::vector<mvkNetTeilstrecke*> fresh_;
  size_t undoneWithChildren_ = 0;
  mvkNetTeilstrecke* preferred_ = nullptr;
  mvkNetFliessweg* lastTaken_ = nullptr;
};

// Hands out segment and component numbers from 0, running on over all lists. A segment already
// marked is skipped together with its components, so shared sections are numbered once.
struct FlowPathNumbers {
  int32_t segment = 0;
  int32_t component = 0;

  void add(mvkNetFliessweg& path) {
    for (mvkNetTeilstrecke* s : path.teilstrecken) {
      if (s->calcRecord.sized) continue;
      s->calcRecord.sized = true;
      s->number = segment++;
      for (mvkNetBauteil* c : s->bauteile) c->setNumber(component++);
    }
  }
};

}  // namespace

// Every node behind the supply head must hold a path, since the ordering reads them without a
// test.
void mvkNetContainer::numberFliesswege() {
  if (!supply.exists() || !supply.head->path) return;
  std::vector<FliesswegList::Node*> nodes;
  std::vector<mvkNetFliessweg*> paths;
  for (FliesswegList::Node* node = supply.head->next; node; node = node->next) {
    nodes.push_back(node);
    paths.push_back(node->path.get());
  }
  std::vector<mvkNetTeilstrecke*>& segments = supply.head->path->teilstrecken;
  // The ordering object lives only for this statement; its work indices are reset before the
  // numbering begins.
  const std::vector<size_t> order = FlowPathOrdering(paths, segments).run();

  auto clearMarks = [this] {
    for (const FliesswegList* list : {&supply, &zirk, &branch})
      if (list->head && list->head->path)
        for (mvkNetTeilstrecke* s : list->head->path->teilstrecken) s->calcRecord.sized = false;
  };
  // The ordering leaves its done marks set, and the numbering would skip those segments.
  clearMarks();

  // The nodes keep their places; the paths move into them in the new order.
  std::vector<std::unique_ptr<mvkNetFliessweg>> owned;
  for (FliesswegList::Node* node : nodes) owned.push_back(std::move(node->path));
  FlowPathNumbers numbers;
  for (size_t i = 0; i < order.size(); ++i) {
    // Path numbers start at 1, segment numbers at 0. A ring path is numbered right after its
    // supply path: if that one used 0 to 2, the ring's own segments go on from 3, while the supply
    // section it took over keeps its numbers.
    nodes[i]->path = std::move(owned[order[i]]);
    mvkNetFliessweg& path = *nodes[i]->path;
    path.number = static_cast<int32_t>(i + 1);
    numbers.add(path);
    if (path.branchPath) numbers.add(*path.branchPath);
  }
  if (zirk.head) {
    // Circulation paths count from 1 on their own, but their segments continue the common numbers.
    int32_t number = 0;
    for (FliesswegList::Node* node = zirk.head->next; node; node = node->next)
      if (node->path) {
        node->path->number = ++number;
        numbers.add(*node->path);
      }
  }
  for (mvkNetTeilstrecke* s : segments) s->location.lastValue = s->number + 1;
  // The numbered mark is work state: no segment leaves the capture marked as sized.
  clearMarks();
}
