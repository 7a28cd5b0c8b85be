#include "ZirkSimNetz.h"

#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "Formstueck.h"
#include "HydraulicFormulas.h"
#include "InlinerSystem.h"
#include "LargeBlockAllocator.h"
#include "NetBauteil.h"
#include "NetCursor.h"
#include "PipeHeatTransfer.h"
#include "Pumpe.h"
#include "Rohr.h"
#include "SameBits.h"
#include "SegmentPrefetch.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZirkAdressIndex.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"
#include "ZirkRechenzustand.h"
#include "ZirkSimSaetze.h"
#include "ZirkSimulation.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <typeinfo>

namespace {

// The flow step (kg/s, 0.1 kg/h) of a segment's derivative.
constexpr double kZirkSimNetzDelta = 1.0 / 36000;
// How many entries ahead a list pass asks for the next segment's line.
constexpr size_t kZirkSimNetzAhead = 16;
// How many segments ahead a walk along a path asks for a segment's place in the index.
constexpr size_t kZirkSimNetzWalkAhead = 4;
// How many entries from a path list's end a walk is expected to read.
constexpr size_t kZirkSimNetzWalkItems = 24;

// Rohr::calcZirkHeatLoss for one operating case of a pipe outside pipe-in-pipe sections, the same
// operations in the same order; transfer is the pipe's length times its heat transfer per metre.
void zirkSimNetzPipeHeat(double transfer, double ambient, double mass, double inlet, double& outlet,
                         double& heat) {
  const double cp = waterHeatCapacity((inlet + outlet) / 2);
  heat = transfer * (inlet - ambient);
  if (!(mass > 0) || !(cp > 0)) return;
  outlet = inlet - heat / (mass * cp);
  // The water never cools past the surroundings (nor warms past them).
  if ((heat >= 0 && outlet < ambient) || (heat < 0 && outlet > ambient)) {
    heat = mass * cp * (inlet - ambient);
    outlet = inlet - heat / (mass * cp);
  }
}

// Staged hints for a pass over segments in a known order (the trees' order_, all_, ...): at(i) is the
// i-th segment of the pass, count their number (the circulation passes' stages, ZirkPrefetch.h).
using ZirkSimNetzPrefetch = ZirkSegmentStages;

}  // namespace

// The nodal matrix (upper triangle, columns compressed) in arrays of largeblock's: made anew every run.
struct ZirkSimNetzMatrix {
  int columns = 0;
  LargeVector<int> outer, inner;
  LargeArray<double> values;  // filled at every step
  Eigen::Index nonZeros() const { return outer.empty() ? 0 : outer.back(); }
  Eigen::Map<const Eigen::SparseMatrix<double>> view() const {
    return Eigen::Map<const Eigen::SparseMatrix<double>>(columns, columns, nonZeros(), outer.data(),
                                                         inner.data(), values.get());
  }
};

// L D Lᵀ of the nodal matrix (upper triangle, columns compressed) in the nodes' own order, by rows as
// Eigen's simplicial one computes it. The pattern is the network's: the analysis lists once, per row of
// L, the columns it updates (in ascending order, which the elimination tree allows) and where their
// entries go; a factorisation then only runs the arithmetic, without walking the tree again.
struct ZirkSimNetzFactor {
  // Made anew every run: the blocks come from largeblock (kept for the next run, huge pages from 2 MB on).
  // Each is written before it is read (L's entries and D row by row as the factorisation goes): not
  // cleared.
  template <class T>
  using Entries = LargeArray<T>;
  size_t n = 0;
  Entries<int> columnStart;       // L by columns, strictly below the diagonal
  Entries<int> rowOf;             // of L's entries
  Entries<double> value;          // L's entries
  Entries<double> diagonal;       // D
  Entries<int> rowStart;          // per row: the columns it meets, their entries' places
  Entries<int> fromColumn, slot;  // room for the most entries analyze lists
  LargeVector<double> work;       // a dense row, zero between rows

  // The pattern of L; its entries' count, or more than `most` as soon as it has that many (the run then
  // takes another order: no need to list them all).
  size_t analyze(const ZirkSimNetzMatrix& matrix, size_t most) {
    n = static_cast<size_t>(matrix.columns);
    const int* outer = matrix.outer.data();
    const int* inner = matrix.inner.data();
    LargeVector<int> parent(n, -1), count(n, 0);
    Entries<int> tag = makeLargeArray<int>(n);  // set for each row as it starts
    // Each row's pattern is the tree reach of its column's entries above the diagonal. Rows come in
    // order: each lists its columns and, for now, its place among each column's rows.
    rowStart = makeLargeArray<int>(n + 1);
    rowStart[0] = 0;
    fromColumn = makeLargeArray<int>(most + 1);
    slot = makeLargeArray<int>(most + 1);
    int* columnOf = fromColumn.get();
    int* place = slot.get();
    size_t entries = 0;
    for (size_t k = 0; k < n; ++k) {
      const int row = static_cast<int>(k);
      const size_t first = entries;
      tag[k] = row;
      for (int q = outer[k]; q < outer[k + 1]; ++q)
        for (int i = inner[q]; i < row && tag[static_cast<size_t>(i)] != row;
             i = parent[static_cast<size_t>(i)]) {
          if (entries > most) return entries;
          const auto u = static_cast<size_t>(i);
          if (parent[u] < 0) parent[u] = row;
          tag[u] = row;
          columnOf[entries] = i;
          place[entries++] = count[u]++;
        }
      rowStart[k + 1] = static_cast<int>(entries);
      // Ascending columns: a column's entries below it are its tree ancestors, met later in the row.
      for (size_t e = first + 1; e < entries; ++e)
        for (size_t f = e; f > first && columnOf[f - 1] > columnOf[f]; --f) {
          std::swap(columnOf[f - 1], columnOf[f]);
          std::swap(place[f - 1], place[f]);
        }
    }
    columnStart = makeLargeArray<int>(n + 1);
    columnStart[0] = 0;
    for (size_t k = 0; k < n; ++k) columnStart[k + 1] = columnStart[k] + count[k];
    rowOf = makeLargeArray<int>(entries);
    value = makeLargeArray<double>(entries);
    for (size_t k = 0; k < n; ++k)
      for (auto e = static_cast<size_t>(rowStart[k]); e < static_cast<size_t>(rowStart[k + 1]); ++e) {
        place[e] += columnStart[static_cast<size_t>(columnOf[e])];
        rowOf[static_cast<size_t>(place[e])] = static_cast<int>(k);
      }
    diagonal = makeLargeArray<double>(n);
    work.assign(n, 0.0);
    return entries;
  }

  // False at a zero pivot.
  bool factorize(const ZirkSimNetzMatrix& matrix) {
    const int* outer = matrix.outer.data();
    const int* inner = matrix.inner.data();
    const double* entries = matrix.values.get();
    double* y = work.data();
    for (size_t k = 0; k < n; ++k) {
      for (int q = outer[k]; q < outer[k + 1]; ++q) y[inner[q]] += entries[q];
      double d = y[k];
      y[k] = 0;
      for (auto e = static_cast<size_t>(rowStart[k]); e < static_cast<size_t>(rowStart[k + 1]); ++e) {
        const auto i = static_cast<size_t>(fromColumn[e]);
        const int at = slot[e];
        const double yi = y[i];
        y[i] = 0;
        const double l = yi / diagonal[i];
        for (int q = columnStart[i]; q < at; ++q)
          y[rowOf[static_cast<size_t>(q)]] -= value[static_cast<size_t>(q)] * yi;
        d -= l * yi;
        value[static_cast<size_t>(at)] = l;
      }
      diagonal[k] = d;
      if (d == 0) {
        std::fill(work.begin(), work.end(), 0.0);
        return false;
      }
    }
    return true;
  }

  // x := (L D Lᵀ)⁻¹ x, x of the matrix's size.
  void solve(double* x) const {
    for (size_t j = 0; j < n; ++j) {
      const double xj = x[j];
      for (int q = columnStart[j]; q < columnStart[j + 1]; ++q)
        x[static_cast<size_t>(rowOf[static_cast<size_t>(q)])] -= value[static_cast<size_t>(q)] * xj;
    }
    for (size_t j = 0; j < n; ++j) x[j] /= diagonal[j];
    for (size_t j = n; j-- > 0;) {
      double xj = x[j];
      for (int q = columnStart[j]; q < columnStart[j + 1]; ++q)
        xj -= value[static_cast<size_t>(q)] * x[static_cast<size_t>(rowOf[static_cast<size_t>(q)])];
      x[j] = xj;
    }
  }
};

struct ZirkSimNetz::Solver {
  // The nodes are numbered in an elimination order of the trees' own (see the constructor), so the
  // factorisation takes them as they stand: no minimum-degree search, no permuted copy per step. Should
  // that order fill the factor far beyond the matrix, the run falls back to the minimum-degree one.
  ZirkSimNetzFactor ldlt;
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Upper> reordered;
  bool useReordered = false;
  ZirkSimNetzMatrix matrix;
  LargeVector<double> rhs;
  // A segment's (in, in), (out, out), (in, out) above the diagonal; the spare value past the matrix's
  // where it has none.
  LargeVector<std::array<int, 3>> slots;
  LargeVector<double> conductance, source;
  // Per segment: its loss's second-order term per squared flow change (0 where the slope is a forward
  // difference), and then that term at the step's flow change; per path the sum along it.
  LargeVector<double> curvature, secondOrder;
  LargeVector<double> pathSecondOrder;
  LargeVector<double> potential;  // per node, 0 at the heater
  LargeVector<int> in, out;       // the nodes at a segment's inflow and outflow end, 0 the heater
  int nodes = 1;
  bool analyzed = false;
};

// The path sums' arrays per tree segment (sumPathValues, finishRun).
struct ZirkSimNetz::PathScratch {
  // No initialisers: the arrays are not cleared (Sum{} is all zero).
  struct Sum {
    double dpArmaturen, dpEinzelwiderstaende, dpRohr, dpVentil, kv;
  };
  LargeArray<double> opening;
  LargeArray<int> circulating;
  LargeArray<Sum> sums;  // per operating case, per segment
  size_t size = 0, sets = 0;
};

// The installation's segments by their address, without visiting them; each entry's value is its place
// in the trees (-1 none yet).
struct ZirkSimNetz::SegmentIndex : ZirkAdressIndex<mvkNetTeilstrecke, int> {};

// What a plain segment's losses read during a simulation run, per segment of the trees, in arrays: the
// run changes only flows and temperatures. Its components' terms lie at term[first[s]] onwards, in
// their order: a fitting's zeta on its flow area, or a regulating valve's kv (zeta then unused).
struct ZirkSimNetz::LossCopy {
  bool recording = true;
  // The last evaluation computed every copied segment's losses from the copy (the copying one took them
  // into it), and nothing has written their records since: the residuals and the Newton step read the
  // copy's sums instead of the records.
  bool current = false;
  ZirkWerte ZirkDaten::*werte = nullptr;  // the run's operating case
  int surcharge = 0;
  LargeVector<char> copied;  // 1 a square-law segment, 2 one of a forward difference
  // Copied before the copying pass from what does not change (plain segments, see copyPlain): their
  // records see nothing of the run until it leaves the copy, which then does what their first loss
  // calculation would have done besides the losses.
  LargeVector<char> preCopied;
  // What the losses read of a copied segment that the run does not change, side by side. This and
  // slope and total are written when the segment is copied and read only for a copied one: the
  // arrays are not cleared.
  struct Input {
    double length, area, diameter, roughness;
    float localZeta;
    int first, terms;  // its terms
    bool notPipe;
  };
  LargeArray<Input> input;
  // Each component's pipe length, as the segment's length summed them (from pipeLength[lengthFirst[s]]
  // on, in the components' order): the run's end shares the friction out without reading them again.
  LargeArray<int> lengthFirst;
  LargeVector<float> pipeLength;
  // What the Newton step reads of a segment's last losses, side by side: separate arrays of a large
  // network lie at the same offsets of their pages and evict each other from the first-level cache.
  struct Slope {
    double flow, mean;
    // The friction's inputs and gradient (length above 0), and the gradient's exponent (NaN when the
    // losses were not the copy's: worked out by the step).
    double velocity, viscosity, density, gradient, exponent;
    // Friction, single resistances, fittings and valves; the valves alone.
    double pipe, single, other, valves;
  };
  LargeArray<Slope> slope;
  LargeArray<double> total;  // the segment's total loss: the residuals
  // A fitting's zeta on its flow area, or a regulating valve's kv, side by side in one array. Arrays
  // reserved for every component and filled to a part share their rounded size with others: largeblock's
  // kept blocks then change hands between runs, and each faults in the pages the other left untouched.
  struct Term {
    const ZirkWerte* state;  // the component's values: its temperatures
    double area, kv;
    float zeta;
    int part;  // the part of a term of a warm segment
    bool valve;
  };
  LargeVector<Term> term;
  // The friction law's remembered gradients, the running thread's (taken at the first evaluation).
  PressureGradientMemo* friction = nullptr;
  // Whether a component is of the pipe class itself. Classes that differ compare their names' text
  // (typeid's ==): the last other class met is known by its address.
  const std::type_info* otherClass = nullptr;
  bool pipeClass(const mvkNetBauteil& component) {
    const std::type_info& type = typeid(component);
    if (&type == otherClass) return false;
    if (type == typeid(Rohr)) return true;
    otherClass = &type;
    return false;
  }

  // The temperature pass on the copy. A copied segment whose components all lose heat the plain way
  // ("warm") keeps its flow, temperatures and enthalpy flows here, and so do its components, in flow
  // order; its records get them at writeBackHeat. The other segments of the trees go through their
  // records; their outlet and leaving enthalpy are noted here for the segments that read them.
  const ZirkSimSatz* set = nullptr;            // the run's operating case
  ZirkWerte ZirkDaten::*otherWerte = nullptr;  // the other one, which a pipe's heat loss computes too
  bool heatAllowed = true;                     // every segment joining at a junction is the trees'
  bool heat = false;                           // the warm segments' values live here
  bool stale = false;                          // and their records do not hold them yet
  bool lossesStale = false;  // the copied segments' records do not hold their last losses yet
  // Every tree segment's flow, summed here by the distribution (the records get the other segments').
  LargeVector<double> flow;
  struct Node {
    double tIn = 0, tOut = 0, hIn = 0, hOut = 0, heat = 0;
  };
  std::vector<Node, LargeBlockAllocator<Node>> node;
  LargeVector<char> warm, done;  // done: computed in this pass (the records' workFlag)
  LargeVector<char> allWarm;     // per segment of all_
  struct Part {
    double tIn = 0, tOut = 0, heat = 0, hIn = 0;
    double transfer = 0, ambient = 0;  // a pipe's
    int calls = 0;                     // heat losses computed here since the component's record was written
    bool pipe = false;
    // The values above computed on the copy; until then they are the record's own, which a part copied
    // at the run's start does not read (but a pipe's last outlet).
    bool computed = false;
  };
  std::vector<Part, LargeBlockAllocator<Part>> part;  // a warm segment's components in flow order
  // Read for warm segments only (noted when the segment becomes warm): not cleared.
  LargeArray<int> partFirst, partCount;
  // The tree segments whose leaving enthalpy mixes at a circulation segment's junction, in the order
  // sumJoiningEnthalpy adds them.
  // joinFirst and joinCount are read for junctions only (makeCopy notes each): not cleared.
  LargeArray<int> joinFirst, joinCount;
  LargeVector<int> joining;
};

ZirkSimNetz::ZirkSimNetz(mvkZirkAnlage& system, bool describeAtStart)
    : system_(system),
      index_(std::make_unique<SegmentIndex>()),
      pathScratch_(std::make_unique<PathScratch>()),
      solver_(std::make_unique<Solver>()) {
  // The installation's segments as its cursor lists them (circulation, supply, Venturi rings), read from
  // its own lists: no copy of them all.
  mvkNetZTeilstreckeIterator rings;
  system.appendVenturiRingSegments(rings);
  const std::vector<mvkNetTeilstrecke*>* lists[] = {&system.zirkTeilstrecken, &system.supplyTeilstrecken,
                                                    &rings.getItems()};
  all_.reserve(lists[0]->size() + lists[1]->size() + lists[2]->size());
  for (const std::vector<mvkNetTeilstrecke*>* list : lists) {
    const std::vector<mvkNetTeilstrecke*>& items = *list;
    for (size_t k = 0; k < items.size(); ++k) {
      if (k + kZirkSimNetzAhead < items.size()) netPrefetchLine(&items[k + kZirkSimNetzAhead]->zirkRecord);
      if (items[k]->zirkRecord) all_.push_back(items[k]);
    }
  }
  // The segments with a record are known by their address: the walks below need not visit them. Until
  // a walk places it, an entry's value is -2 - its place in all_, where the walk notes its place in the
  // trees (allTree_): no second look-up of all_ in the index.
  SegmentIndex& index = *index_;
  index.reserve(all_.size());
  bool twice = false;
  for (size_t k = 0; k < all_.size(); ++k) {
    if (k + kZirkSimNetzAhead < all_.size()) index.ahead(all_[k + kZirkSimNetzAhead]);
    const int unplaced = -2 - static_cast<int>(k);
    if (*index.tryEmplace(all_[k], unplaced) != unplaced) twice = true;
  }
  // The trees hold at most the installation's segments: no growing on the way.
  for (auto* list : {&parent_, &child_, &children_}) list->reserve(all_.size());
  segments_.reserve(all_.size());
  position_.reserve(all_.size());
  own_.reserve(all_.size());
  pump_.reserve(all_.size());
  order_.reserve(all_.size());
  allTree_.assign(all_.size(), -1);
  const std::vector<mvkNetFliessweg*>& paths = system.zirkFliesswege;
  feedLeaf_.assign(paths.size(), -1);
  ownLeaf_.assign(paths.size(), -1);
  for (size_t i = 0; i < paths.size() && valid_; ++i) {
    // The paths a few places on: first the path, then its feeding path and lists, then the lists' ends.
    if (i + 8 < paths.size()) netPrefetchLine(&paths[i + 8]->upstream);
    if (i + 4 < paths.size()) {
      const mvkNetFliessweg& next = *paths[i + 4];
      netPrefetchLine(&next.teilstrecken);
      if (const mvkNetFliessweg* feeding = next.getUpstream()) netPrefetchLine(&feeding->teilstrecken);
    }
    if (i + 2 < paths.size()) {
      // A walk reads its list back from the end over a riser's segments or so: a few lines of it.
      auto listEnd = [](const std::vector<mvkNetTeilstrecke*>& list) {
        const size_t items = std::min(list.size(), kZirkSimNetzWalkItems);
        netPrefetchBytes(list.data() + (list.size() - items), items * sizeof(mvkNetTeilstrecke*));
      };
      const mvkNetFliessweg& next = *paths[i + 2];
      listEnd(next.teilstrecken);
      if (const mvkNetFliessweg* feeding = next.getUpstream()) listEnd(feeding->teilstrecken);
    }
    if (i + 1 < paths.size()) {
      const mvkNetFliessweg& next = *paths[i + 1];
      for (const mvkNetFliessweg* list : {static_cast<const mvkNetFliessweg*>(next.getUpstream()), &next}) {
        if (!list) continue;
        const std::vector<mvkNetTeilstrecke*>& segments = list->teilstrecken;
        for (size_t k = segments.size(); k-- > 0 && k + kZirkSimNetzWalkAhead >= segments.size();)
          index.ahead(segments[k]);
      }
    }
    if (mvkNetFliessweg* feeding = paths[i]->getUpstream()) {
      if (!walk(feeding->getTeilstrecken(), false, feedLeaf_[i])) valid_ = false;
    } else {
      unfed_.push_back(paths[i]);
    }
    const size_t before = segments_.size();
    if (!walk(paths[i]->getTeilstrecken(), true, ownLeaf_[i])) valid_ = false;
    // The far-end segment is the path's own.
    if (ownLeaf_[i] < 0 || static_cast<size_t>(ownLeaf_[i]) < before) valid_ = false;
  }
  for (size_t i = 0; i < ownLeaf_.size() && valid_; ++i)
    if (children_[static_cast<size_t>(ownLeaf_[i])] != 0) valid_ = false;
  if (!valid_) {
    allTree_ = {};
    return;
  }
  renumber();
  junction_.assign(segments_.size(), 0);
  // Segments whose loss is friction plus losses that go with the square of the flow: their Newton
  // slope is analytic. A pump's curve, an opening pressure or a nozzle's ring take a forward difference.
  quadratic_.assign(segments_.size(), 0);
  // What the path sums read of a segment besides its record, taken while its components are at hand.
  flagged_.assign(segments_.size(), 0);
  valve_.assign(segments_.size(), nullptr);
  inPass_.assign(all_.size(), 0);
  listed_.assign(segments_.size(), 0);
  // A segment listed twice: each of its places in all_ found in the index.
  if (twice)
    for (size_t k = 0; k < all_.size(); ++k) allTree_[k] = std::max(*index_->find(all_[k]), -1);
  for (size_t k = 0; k < all_.size(); ++k) {
    if (const int tree = allTree_[k]; tree >= 0)
      listed_[static_cast<size_t>(tree)] = 1;
    else
      outside_.push_back(all_[k]);
  }
  described_ = false;
  if (!describeAtStart) describeSegments();
  // Nodes: the heater, the far end of every hot-water segment, the heater-far end of every circulation
  // segment but a path's far-end one, which starts where its feeding path ends.
  Solver& solver = *solver_;
  solver.in.assign(segments_.size(), 0);
  solver.out.assign(segments_.size(), 0);
  LargeVector<char> leaf(segments_.size(), 0);
  for (int s : ownLeaf_) leaf[static_cast<size_t>(s)] = 1;
  // Each node's depth: segments from the heater along its tree.
  LargeVector<int> depth(segments_.size(), 0);
  for (int s : order_) {
    const int up = parent_[static_cast<size_t>(s)];
    depth[static_cast<size_t>(s)] = up < 0 ? 1 : depth[static_cast<size_t>(up)] + 1;
  }
  LargeVector<int> nodeDepth(1, 0);
  nodeDepth.reserve(segments_.size() + 1);
  for (int s : order_)
    if (!own_[static_cast<size_t>(s)]) {
      const int up = parent_[static_cast<size_t>(s)];
      solver.in[static_cast<size_t>(s)] = up < 0 ? 0 : solver.out[static_cast<size_t>(up)];
      solver.out[static_cast<size_t>(s)] = solver.nodes++;
      nodeDepth.push_back(depth[static_cast<size_t>(s)]);
    }
  for (size_t i = 0; i < ownLeaf_.size(); ++i)
    solver.in[static_cast<size_t>(ownLeaf_[i])] =
        feedLeaf_[i] < 0 ? 0 : solver.out[static_cast<size_t>(feedLeaf_[i])];
  for (int s : order_)
    if (own_[static_cast<size_t>(s)]) {
      const int up = parent_[static_cast<size_t>(s)];
      solver.out[static_cast<size_t>(s)] = up < 0 ? 0 : solver.in[static_cast<size_t>(up)];
      if (!leaf[static_cast<size_t>(s)]) {
        solver.in[static_cast<size_t>(s)] = solver.nodes++;
        nodeDepth.push_back(depth[static_cast<size_t>(s)]);
      }
    }
  // Renumbered deepest first: eliminating the far ends before what feeds them keeps the factor about as
  // sparse as the matrix (a loop's nodes are eliminated along it, both trees side by side). Sorted by
  // counting, stable: depths are segment counts.
  const int deepest = *std::max_element(nodeDepth.begin(), nodeDepth.end());
  std::vector<int> first(static_cast<size_t>(deepest) + 2, 0);
  for (size_t node = 1; node < nodeDepth.size(); ++node)
    ++first[static_cast<size_t>(deepest - nodeDepth[node]) + 1];
  for (size_t d = 1; d < first.size(); ++d) first[d] += first[d - 1];
  LargeVector<int> renumbered(static_cast<size_t>(solver.nodes), 0);
  for (size_t node = 1; node < nodeDepth.size(); ++node)
    renumbered[node] = ++first[static_cast<size_t>(deepest - nodeDepth[node])];
  for (LargeVector<int>* ends : {&solver.in, &solver.out})
    for (int& node : *ends) node = renumbered[static_cast<size_t>(node)];
}

ZirkSimNetz::~ZirkSimNetz() = default;

// Each segment and its components visited once.
void ZirkSimNetz::describeSegments() {
  const ZirkSimNetzPrefetch prefetch{false, true, false, false};
  auto tree = [this](size_t s) { return segments_[s]; };
  for (size_t s = 0; s < segments_.size(); ++s) {
    prefetch.ahead(s, segments_.size(), tree);
    if (s + kZirkSimNetzAhead < segments_.size())
      netPrefetchLine(&segments_[s + kZirkSimNetzAhead]->calcRecord.mediumFlags);
    describeSegment(s);
    listSegment(s);
  }
  noteInPass();
}

// Segment s's components with a record in the order of its enthalpy pass, and whether the temperature
// pass may take the segment from these lists: its record, no empty place, its class's own pass.
void ZirkSimNetz::listSegment(size_t s) {
  if (s == 0) {
    hotPartFirst_.assign(segments_.size() + 1, 0);
    flatRecord_.assign(segments_.size(), nullptr);
    listable_.assign(segments_.size(), 0);
    repeats_.assign(segments_.size(), 0);
    hotParts_.clear();
    hotPartRecords_.clear();
  }
  hotPartFirst_[s] = static_cast<int>(hotParts_.size());
  hotPartFirst_[s + 1] = hotPartFirst_[s];
  const mvkNetTeilstrecke& segment = *segments_[s];
  flatRecord_[s] = segment.zirkRecord.get();
  if (!segment.zirkRecord || typeid(segment) != typeid(mvkNetTeilstrecke)) return;
  const NetSegmentBauteile& parts = segment.getBauteile();
  if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) return;
  const bool reversed = segment.hasFlag(kTwZirkulation);
  bool repeats = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    mvkNetBauteil* component = parts[reversed ? parts.size() - 1 - k : k];
    if (!component->zirkRecord) continue;
    hotParts_.push_back(component);
    hotPartRecords_.push_back(component->zirkRecord.get());
    repeats = repeats && component->zirkLossesRepeat();
  }
  hotPartFirst_[s + 1] = static_cast<int>(hotParts_.size());
  listable_[s] = 1;
  repeats_[s] = repeats ? 1 : 0;
}

// What the passes read of a tree segment's components: its junction, pump, riser valve, whether its
// losses go with the square of the flow.
void ZirkSimNetz::describeSegment(size_t s) {
  if (own_[s]) {
    junction_[s] = endsAtJunction(*segments_[s]) ? 1 : 0;
    for (mvkNetBauteil* component : segments_[s]->getBauteile()) {
      if (component->typeCode != kTwPumpe || !component->zirkRecord) continue;
      if (auto* pump = dynamic_cast<Pumpe*>(component)) {
        pump_[s] = pump;
        break;
      }
    }
  }
  components_ += segments_[s]->getBauteile().size();
  flagged_[s] = segments_[s]->hasFlag(kTwZirkulation) ? 1 : 0;
  valve_[s] = segments_[s]->findBauteil(kTwStrangventil);
  if (pump_[s]) return;
  const NetSegmentBauteile& parts = segments_[s]->getBauteile();
  quadratic_[s] = std::all_of(parts.begin(), parts.end(), [](const mvkNetBauteil* component) {
    switch (component ? component->typeCode : 0) {
      case kTwRohr:
      case kTwFormstueck:
      case kTwTstueck:
      case kTwVerteiler:
      case kTwStrangventil:
        return true;
      default:
        return false;
    }
  });
}

void ZirkSimNetz::noteInPass() {
  for (size_t k = 0; k < all_.size(); ++k)
    if (const int tree = allTree_[k]; tree >= 0) inPass_[k] = quadratic_[static_cast<size_t>(tree)];
  described_ = true;
}

// The segments numbered in the temperature passes' order: the hot-water side from the heater, then the
// circulation side towards it. The passes then read every per-segment array front to back, each line
// they load wholly theirs (the walks' order interleaves both sides path by path).
void ZirkSimNetz::renumber() {
  const size_t count = segments_.size();
  LargeVector<int> to(count, -1);
  int next = 0;
  for (int s : order_)
    if (!own_[static_cast<size_t>(s)]) to[static_cast<size_t>(s)] = next++;
  const int hot = next;
  for (auto at = order_.rbegin(); at != order_.rend(); ++at)
    if (own_[static_cast<size_t>(*at)]) to[static_cast<size_t>(*at)] = next++;
  auto label = [&to](int s) { return s < 0 ? s : to[static_cast<size_t>(s)]; };
  auto moved = [&to, count](auto& list) {
    std::remove_reference_t<decltype(list)> into(count);
    for (size_t s = 0; s < count; ++s) into[static_cast<size_t>(to[s])] = std::move(list[s]);
    list = std::move(into);
  };
  for (int& s : parent_) s = label(s);
  for (int& s : child_) s = label(s);
  moved(segments_);
  moved(parent_);
  moved(child_);
  moved(own_);
  // Only the walks read these. No pump is known yet: pump_ is all empty.
  children_ = {};
  position_ = {};
  for (int& s : order_) s = label(s);
  for (int& s : feedLeaf_) s = label(s);
  for (int& s : allTree_) s = label(s);
  for (int& s : ownLeaf_) s = label(s);
  index_->forEachValue([&](int& tree) { tree = label(tree); });
  // order_'s hot-water segments are now 0, 1, ... in turn, its circulation ones reversed the rest.
  hotOrder_.resize(static_cast<size_t>(hot));
  std::iota(hotOrder_.begin(), hotOrder_.end(), 0);
  ownOrder_.resize(count - static_cast<size_t>(hot));
  std::iota(ownOrder_.begin(), ownOrder_.end(), hot);
}

int ZirkSimNetz::add(mvkNetTeilstrecke* segment, bool own, size_t position, int unplaced) {
  const int made = static_cast<int>(segments_.size());
  segments_.push_back(segment);
  if (unplaced <= -2) allTree_[static_cast<size_t>(-2 - unplaced)] = made;
  parent_.push_back(-1);
  child_.push_back(-1);
  children_.push_back(0);
  position_.push_back(position);
  own_.push_back(own ? 1 : 0);
  pump_.push_back(nullptr);
  return made;
}

// From the list's end towards the heater until a segment an earlier path brought: paths share their
// beginnings, so each segment is visited once. A known segment must sit at the same place of the list.
bool ZirkSimNetz::walk(const std::vector<mvkNetTeilstrecke*>& list, bool own, int& leaf) {
  // The segments this walk adds get the next places in turn: order_ takes them heater first.
  const auto madeFirst = static_cast<int>(segments_.size());
  int below = -1;
  for (size_t k = list.size(); k-- > 0;) {
    if (k >= kZirkSimNetzWalkAhead) index_->ahead(list[k - kZirkSimNetzWalkAhead]);
    mvkNetTeilstrecke* segment = list[k];
    int* tree = index_->find(segment);
    if (!tree) {
      // A segment the installation's list does not hold.
      if (!segment->zirkRecord) {
        if (own) return false;
        continue;
      }
      tree = index_->tryEmplace(segment, -1);
    }
    const bool found = *tree >= 0;
    int at = *tree;
    if (found) {
      const auto u = static_cast<size_t>(at);
      if (position_[u] != k || own_[u] != (own ? 1 : 0)) return false;
    } else {
      at = *tree = add(segment, own, k, *tree);
    }
    if (leaf < 0) leaf = at;
    if (below >= 0) {
      parent_[static_cast<size_t>(below)] = at;
      ++children_[static_cast<size_t>(at)];
      child_[static_cast<size_t>(at)] = below;
    }
    if (found) break;
    below = at;
  }
  for (auto made = static_cast<int>(segments_.size()); made-- > madeFirst;) order_.push_back(made);
  return true;
}

double ZirkSimNetz::pumpHead(int segment, bool rebuild) const {
  Pumpe* pump = pump_[static_cast<size_t>(segment)];
  if (!pump) return 0;
  const bool disinfection = ZirkModus != ZirkModusBetrieb;
  const ZirkWerte& values = disinfection ? pump->zirkRecord->desinfektion : pump->zirkRecord->betrieb;
  return pump->getPumpHead(disinfection, values.massenstrom, (values.tEin + values.tAus) / 2, rebuild);
}

void ZirkSimNetz::startRun(double temperature, bool withCopy) {
  // Each tree segment's own opening pressure while its record is at hand, summed from the heater below.
  double* opening = valid_ ? pathScratch(zirkSimAktiveSaetze().size()).opening.get() : nullptr;
  const bool copying = withCopy && makeCopy();
  bool treesStarted = false;
  if (copying && !described_) {
    // The segments and their junctions described in the visit that copies the plain ones. A joining
    // segment outside the trees: the copy made anew without them (the records start the same).
    copyPlain(temperature, opening);
    if (!losses_->heatAllowed) makeCopy();
    treesStarted = true;
  } else {
    if (!described_) describeSegments();
    if (copying && losses_->heatAllowed) {
      // The trees' segments in the visit that copies the plain ones, the others on their own.
      copyPlain(temperature, opening);
      treesStarted = true;
    }
  }
  if (treesStarted) {
    const ZirkSimNetzPrefetch recordOnly{true, false, false, false};
    auto listed = [this](size_t k) { return outside_[k]; };
    for (size_t k = 0; k < outside_.size(); ++k) {
      recordOnly.ahead(k, outside_.size(), listed);
      outside_[k]->zirkRecord->SetTEin(temperature);
      outside_[k]->zirkRecord->SetTAus(temperature);
    }
  } else {
    const ZirkSimNetzPrefetch recordOnly{true, false, false, false};
    auto listed = [this](size_t k) { return all_[k]; };
    for (size_t k = 0; k < all_.size(); ++k) {
      recordOnly.ahead(k, all_.size(), listed);
      ZirkDaten& record = *all_[k]->zirkRecord;
      record.SetTEin(temperature);
      record.SetTAus(temperature);
      if (opening && allTree_[k] >= 0) opening[static_cast<size_t>(allTree_[k])] = record.oeffnungsdruck;
    }
  }
  if (!opening) return;
  for (const int s : order_) {
    const int up = parent_[static_cast<size_t>(s)];
    opening[static_cast<size_t>(s)] =
        (up < 0 ? 0 : opening[static_cast<size_t>(up)]) + opening[static_cast<size_t>(s)];
  }
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    ZirkFliesswegDaten& sums = pathRecord(i);
    sums.Reset();
    const int feeding = feedLeaf_[i];
    sums.oeffnungsdruck =
        opening[static_cast<size_t>(ownLeaf_[i])] + (feeding < 0 ? 0 : opening[static_cast<size_t>(feeding)]);
  }
}

void ZirkSimNetz::distributeFlows() {
  stopHeat();
  if (hotPending_) writeHotApart(zirkSimAktiveSaetze());
  distribute(false, false);
}

// With reset, the temperature pass's clearing of the listed segments' enthalpy flows and work flags is
// done in this visit of their records (those of the trees) and on the list of the others.
void ZirkSimNetz::distribute(bool onCopy, bool reset) {
  farEndPathFlows();
  // On the copy the flows are summed in its own array; with two sets the first set's apart, and the
  // records get both in one walk.
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  LargeVector<double>& sum = onCopy ? losses_->flow : sum_;
  LargeVector<double> firstSum;
  auto sumOf = [&](size_t k) -> LargeVector<double>& { return k + 1 < sets.size() ? firstSum : sum; };
  for (size_t k = 0; k < sets.size(); ++k) sumTreeFlows(*sets[k], sumOf(k));
  // On the records every segment is visited: fetched ahead.
  const ZirkSimNetzPrefetch prefetch{true, true, true, false};
  auto tree = [this](size_t s) { return segments_[s]; };
  for (size_t s = 0; s < segments_.size(); ++s) {
    if (!onCopy) prefetch.ahead(s, segments_.size(), tree);
    if (onCopy && losses_->warm[s]) continue;
    if (reset && listed_[s]) clearEnthalpy(*segments_[s], sets);
    for (size_t k = 0; k < sets.size(); ++k) {
      const double flow = sumOf(k)[s];
      ((*segments_[s]->zirkRecord).*(sets[k]->werte)).massenstrom = flow;
      for (mvkNetBauteil* component : segments_[s]->getBauteile())
        if (component->zirkRecord) ((*component->zirkRecord).*(sets[k]->werte)).massenstrom = flow;
    }
  }
  if (!reset) return;
  const ZirkSimNetzPrefetch recordOnly{true, false, false, false};
  auto listed = [this](size_t k) { return outside_[k]; };
  for (size_t k = 0; k < outside_.size(); ++k) {
    recordOnly.ahead(k, outside_.size(), listed);
    clearEnthalpy(*outside_[k], sets);
  }
}

void ZirkSimNetz::farEndPathFlows() {
  // Without simulation the path's own flow is that of its far-end segment.
  if (ZirkModus != ZirkModusBeide) return;
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    const ZirkDaten& own = *segments_[static_cast<size_t>(ownLeaf_[i])]->zirkRecord;
    ZirkFliesswegDaten& record = pathRecord(i);
    record.betrieb.massenstrom = own.betrieb.massenstrom;
    record.desinfektion.massenstrom = own.desinfektion.massenstrom;
  }
}

template <typename Sums>
void ZirkSimNetz::sumTreeFlows(const ZirkSimSatz& set, Sums& into) {
  into.assign(segments_.size(), 0);
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    const double flow = (pathRecord(i).*(set.pfad)).massenstrom;
    into[static_cast<size_t>(ownLeaf_[i])] += flow;
    if (feedLeaf_[i] >= 0) into[static_cast<size_t>(feedLeaf_[i])] += flow;
  }
  // Children before parents in the places' order (each parent's children in the same order as
  // order_ reversed takes them): the arrays read front to back or back to front.
  auto up = [&](size_t s) {
    if (const int parent = parent_[s]; parent >= 0) into[static_cast<size_t>(parent)] += into[s];
  };
  const size_t hotCount = hotOrder_.size();
  for (size_t s = hotCount; s < segments_.size(); ++s) up(s);
  for (size_t s = hotCount; s-- > 0;) up(s);
}

void ZirkSimNetz::clearEnthalpy(mvkNetTeilstrecke& segment, const std::vector<const ZirkSimSatz*>& sets) {
  for (const ZirkSimSatz* set : sets) {
    (*segment.zirkRecord).*(set->enthalpieEin) = 0;
    (*segment.zirkRecord).*(set->enthalpieAus) = 0;
  }
  segment.workFlag = 0;
}

ZirkFliesswegDaten& ZirkSimNetz::pathRecord(size_t path) {
  // Each path's record made (as getCalcRecord does) and found once: a path keeps its record.
  if (pathRecords_.empty()) {
    const std::vector<mvkNetFliessweg*>& paths = system_.zirkFliesswege;
    pathRecords_.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i + kZirkSimNetzAhead < paths.size()) netPrefetchLine(&paths[i + kZirkSimNetzAhead]->zirkRecord);
      pathRecords_[i] = paths[i]->getCalcRecord();
    }
  }
  return *pathRecords_[path];
}

bool ZirkSimNetz::computeTemperatures(bool withLosses) {
  stopHeat();
  return temperatures(withLosses, false, true);
}

// Without reset the distribution cleared the enthalpy flows and work flags (evaluate()).
bool ZirkSimNetz::temperatures(bool withLosses, bool onCopy, bool reset) {
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  // Only a visiting pass writes the kept hot-water records as it goes.
  if (hotPending_ && !visited_) writeHotApart(sets);
  // On the copy (one operating case): a warm segment's values are the copy's, the others' outlets are
  // noted there once their records have them.
  LossCopy* copy = onCopy ? losses_.get() : nullptr;
  auto noted = [this, copy](size_t s) {
    const ZirkDaten& record = *segments_[s]->zirkRecord;
    copy->node[s].tOut = (record.*(copy->set->werte)).tAus;
    copy->node[s].hOut = record.*(copy->set->enthalpieAus);
    copy->done[s] = 1;
  };
  const ZirkSimNetzPrefetch recordOnly{true, false, false, false};
  // The pass writes the tree segments' values before any read: only those outside are cleared.
  const bool outsideOnly = reset && !copy && treeWrittenFirst();
  const LargeVector<mvkNetTeilstrecke*>& cleared = outsideOnly ? outside_ : all_;
  auto listed = [&cleared](size_t k) { return cleared[k]; };
  for (size_t k = 0; reset && k < cleared.size(); ++k) {
    if (!copy) recordOnly.ahead(k, cleared.size(), listed);
    if (copy && copy->allWarm[k]) continue;
    clearEnthalpy(*cleared[k], sets);
  }
  if (copy) std::fill(copy->done.begin(), copy->done.end(), 0);
  const std::vector<mvkNetFliessweg*>& paths = system_.zirkFliesswege;
  for (mvkNetFliessweg* path : unfed_) zirkSimReportTemperature(system_, *path, kZirkSimNoHotWater);
  // On the records each segment, its components and their records are fetched ahead; with a hand-over
  // that calculates the segment, its components' calculation records too, and from half as far ahead.
  ZirkSimNetzPrefetch prefetch;
  prefetch.calcRecords = visited_ != nullptr;
  prefetch.longVisits = visited_ != nullptr;
  // With a hand-over a visited segment's outlets are read from where its visit left them.
  auto outletOf = [this](size_t t, size_t k, const ZirkSimSatz& set) {
    if (hotApart_)
      return hotFlat_[t] && !own_[t] ? hotKept_[t].tOut[k] : ((*flatRecord_[t]).*(set.werte)).tAus;
    return visited_ ? outlets_[2 * t + k] : ((*segments_[t]->zirkRecord).*(set.werte)).tAus;
  };
  auto handOver = [this, &sets](size_t t) {
    const ZirkDaten& record = *segments_[t]->zirkRecord;
    for (size_t k = 0; k < sets.size(); ++k) outlets_[2 * t + k] = (record.*(sets[k]->werte)).tAus;
    visited_(visitContext_, t, *segments_[t]);
  };
  // Hot-water side: from the heater outwards, each segment from the one before it.
  auto hot = [this](size_t i) { return segments_[static_cast<size_t>(hotOrder_[i])]; };
  for (size_t i = 0; i < hotOrder_.size(); ++i) {
    if (hotApart_) {
      hotApartAhead(hotOrder_, i);
      prefetch.ahead(i, hotOrder_.size(), [this](size_t k) { return unlisted(hotOrder_, k); });
    } else if (!copy) {
      prefetch.ahead(i, hotOrder_.size(), hot);
    }
    const int s = hotOrder_[i];
    const auto u = static_cast<size_t>(s);
    const int up = parent_[u];
    if (copy && copy->warm[u]) {
      copy->node[u].tIn =
          up < 0 ? zirkSimStorageTemperature(*copy->set) : copy->node[static_cast<size_t>(up)].tOut;
      copiedHeat(u);
      // A copied segment's losses straight from the copy, as segmentLosses would take them.
      if (withLosses && quadratic_[u]) copy->copied[u] ? copiedLosses(u) : segmentLosses(u);
      continue;
    }
    if (hotApart_ && hotFlat_[u]) {
      hotApartHeat(u, up, sets);
      continue;
    }
    // A kept segment on the inlets it was kept with: the first pass left its components as their enthalpy
    // pass would again (nothing wrote to them since, their losses repeat), its record takes the kept values.
    if (visited_ && hotPending_ && hotFlat_[u] && repeats_[u] && !withLosses) {
      bool same = true;
      for (size_t k = 0; k < sets.size() && same; ++k) {
        const double inlet =
            up < 0 ? zirkSimStorageTemperature(*sets[k]) : outletOf(static_cast<size_t>(up), k, *sets[k]);
        same = sameBits(inlet, hotKept_[u].tIn[k]);
      }
      if (same) {
        writeKept(u, sets);
        handOver(u);
        continue;
      }
    }
    if (flowsPending_) pendingFlows(u, sets);
    mvkNetTeilstrecke& segment = *segments_[u];
    // A kept record gets its flow back (its components kept theirs).
    if (hotPending_ && hotFlat_[u])
      for (size_t k = 0; k < sets.size(); ++k)
        ((*segment.zirkRecord).*(sets[k]->werte)).massenstrom = pendingSums_[k][u];
    for (size_t k = 0; k < sets.size(); ++k)
      ((*segment.zirkRecord).*(sets[k]->werte)).tEin = up < 0 ? zirkSimStorageTemperature(*sets[k])
                                                       : copy
                                                           ? copy->node[static_cast<size_t>(up)].tOut
                                                           : outletOf(static_cast<size_t>(up), k, *sets[k]);
    segment.workFlag = 1;
    segment.calcZirkEnthalpy();
    if (copy) noted(u);
    if (withLosses && quadratic_[u]) segmentLosses(u);
    if (visited_) handOver(u);
  }
  hotPending_ = false;
  // Each path's far end takes the water its feeding path brings (the two segments' records of the
  // paths a few places on asked for first, not on the copy).
  auto endsAhead = [this, copy](size_t i, bool records) {
    if (copy || i >= ownLeaf_.size()) return;
    for (const int s : {ownLeaf_[i], feedLeaf_[i]})
      if (hotApart_ && s >= 0) {
        // The records from the lists; a hot-water one kept apart is not read.
        if (records && own_[static_cast<size_t>(s)]) zirkPrefetchRecord(flatRecord_[static_cast<size_t>(s)]);
      } else if (s >= 0) {
        const mvkNetTeilstrecke* segment = segments_[static_cast<size_t>(s)];
        if (!records)
          netPrefetchLine(&segment->zirkRecord);
        else if (segment->zirkRecord)
          netPrefetchObject(segment->zirkRecord.get());
      }
  };
  for (size_t i = 0; i < paths.size(); ++i) {
    endsAhead(i + 8, false);
    endsAhead(i + 4, true);
    const auto far = static_cast<size_t>(ownLeaf_[i]);
    const auto feeding = static_cast<size_t>(feedLeaf_[i]);
    if (copy) {
      const double temperature =
          feedLeaf_[i] < 0 ? zirkSimStorageTemperature(*copy->set) : copy->node[feeding].tOut;
      if (!std::isfinite(temperature)) continue;
      if (copy->warm[far])
        copy->node[far].tIn = temperature;
      else
        ((*segments_[far]->zirkRecord).*(copy->set->werte)).tEin = temperature;
      continue;
    }
    ZirkDaten& record = hotApart_ ? *flatRecord_[far] : *segments_[far]->zirkRecord;
    for (size_t k = 0; k < sets.size(); ++k) {
      const double temperature =
          feedLeaf_[i] < 0 ? zirkSimStorageTemperature(*sets[k]) : outletOf(feeding, k, *sets[k]);
      if (std::isfinite(temperature)) (record.*(sets[k]->werte)).tEin = temperature;
    }
  }
  recomputeInlinerSections(system_);
  // Circulation side: from the far ends towards the heater, mixing where segments join.
  auto returning = [this](size_t i) { return segments_[static_cast<size_t>(ownOrder_[i])]; };
  for (size_t i = 0; i < ownOrder_.size(); ++i) {
    if (hotApart_) {
      hotApartAhead(ownOrder_, i);
      prefetch.ahead(i, ownOrder_.size(), [this](size_t k) { return unlisted(ownOrder_, k); });
    } else if (!copy) {
      prefetch.ahead(i, ownOrder_.size(), returning);
    }
    const auto s = static_cast<size_t>(ownOrder_[i]);
    mvkNetTeilstrecke& segment = *segments_[s];
    const bool junction = junction_[s] != 0;
    if (copy) {
      // sumJoiningEnthalpy and the pass below on the copy's values.
      LossCopy::Node& node = copy->node[s];
      const bool warm = copy->warm[s] != 0;
      double& inlet = warm ? node.tIn : ((*segment.zirkRecord).*(copy->set->werte)).tEin;
      double temperature = inlet;
      if (junction) {
        double enthalpy = 0;
        const auto end = static_cast<size_t>(copy->joinFirst[s] + copy->joinCount[s]);
        for (auto j = static_cast<size_t>(copy->joinFirst[s]); j < end; ++j) {
          const auto other = static_cast<size_t>(copy->joining[j]);
          if (!copy->done[other]) return false;
          enthalpy += copy->node[other].hOut;
        }
        mixingTemperature(enthalpy, copy->flow[s], temperature);
      } else if (child_[s] >= 0) {
        temperature = copy->node[static_cast<size_t>(child_[s])].tOut;
      }
      if (std::isfinite(temperature)) inlet = temperature;
      if (warm) {
        copiedHeat(s);
      } else {
        segment.workFlag = 1;
        segment.calcZirkEnthalpy();
        noted(s);
      }
      if (withLosses && quadratic_[s]) copy->copied[s] ? copiedLosses(s) : segmentLosses(s);
      continue;
    }
    if (hotApart_ && hotFlat_[s]) {
      ownApartHeat(s, sets);
      continue;
    }
    if (flowsPending_) pendingFlows(s, sets);
    ZirkDaten& record = *segment.zirkRecord;
    for (size_t k = 0; k < sets.size(); ++k) {
      ZirkWerte& values = record.*(sets[k]->werte);
      double temperature = values.tEin;
      if (junction) {
        double enthalpy = 0;
        if (!sumJoiningEnthalpy(segment, enthalpy, sets[k]->disinfection)) return false;
        mixingTemperature(enthalpy, values.massenstrom, temperature);
      } else if (child_[s] >= 0) {
        temperature = outletOf(static_cast<size_t>(child_[s]), k, *sets[k]);
      }
      if (std::isfinite(temperature)) values.tEin = temperature;
    }
    segment.workFlag = 1;
    segment.calcZirkEnthalpy();
    if (withLosses && quadratic_[s]) segmentLosses(s);
    if (visited_) handOver(s);
  }
  return true;
}

bool ZirkSimNetz::distributeWithTemperatures() {
  stopHeat();
  if (hotPending_) writeHotApart(zirkSimAktiveSaetze());
  if (!treeWrittenFirst()) {
    distribute(false, false);
    return temperatures(false, false, true);
  }
  // The path records' flows and the sums as distribute forms them.
  farEndPathFlows();
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  for (size_t k = 0; k < sets.size(); ++k) sumTreeFlows(*sets[k], pendingSums_[k]);
  // Each segment's flow is read only by its own visit: the pass reads no other segment's flow, and a
  // component's heat loss only its own record.
  flowsPending_ = true;
  const bool done = temperatures(false, false, true);
  flowsPending_ = false;
  // Stopped at a junction: every segment gets its flow, as the distribution before the pass gave it.
  if (!done)
    for (size_t s = 0; s < segments_.size(); ++s) pendingFlows(s, sets);
  return done;
}

bool ZirkSimNetz::computeTemperaturesVisiting(Visit visited, void* context) {
  // A junction waiting for a segment outside the trees would stop the pass after some hand-overs.
  if (!valid_ || !treeWrittenFirst() || joinsOutside_) return false;
  stopHeat();
  outlets_.resize(2 * segments_.size());
  visited_ = visited;
  visitContext_ = context;
  const bool done = temperatures(false, false, true);
  visited_ = nullptr;
  visitContext_ = nullptr;
  return done;
}

void ZirkSimNetz::pendingFlows(size_t s, const std::vector<const ZirkSimSatz*>& sets) {
  mvkNetTeilstrecke& segment = *segments_[s];
  for (size_t k = 0; k < sets.size(); ++k) {
    const double flow = pendingSums_[k][s];
    ((*segment.zirkRecord).*(sets[k]->werte)).massenstrom = flow;
    for (mvkNetBauteil* component : segment.getBauteile())
      if (component->zirkRecord) ((*component->zirkRecord).*(sets[k]->werte)).massenstrom = flow;
  }
}

bool ZirkSimNetz::distributeWithTemperaturesHotApart() {
  // The premise of computeTemperaturesVisiting: the pass cannot stop at a junction.
  if (!valid_ || !treeWrittenFirst() || joinsOutside_ || !hotApartUsable()) return false;
  stopHeat();
  if (hotPending_) writeHotApart(zirkSimAktiveSaetze());
  farEndPathFlows();
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  for (size_t k = 0; k < sets.size(); ++k) sumTreeFlows(*sets[k], pendingSums_[k]);
  flowsPending_ = true;
  hotApart_ = true;
  const bool done = temperatures(false, false, true);
  flowsPending_ = false;
  hotApart_ = false;
  hotPending_ = true;
  if (done) return true;
  // As distributeWithTemperatures leaves a stopped pass.
  writeHotApart(sets);
  for (size_t s = 0; s < segments_.size(); ++s) pendingFlows(s, sets);
  return false;
}

// The listed segments no junction mixes and that are no junction's (the trees and the components stay
// over the run).
bool ZirkSimNetz::hotApartUsable() {
  if (hotListed_ >= 0) return hotListed_ != 0;
  hotListed_ = 0;
  const size_t count = segments_.size();
  // The lists come with the segments' description (describeSegments).
  if (listable_.size() != count) return false;
  hotFlat_.assign(count, 0);
  size_t flat = 0;
  for (size_t s = 0; s < count; ++s)
    // A junction's segment mixes the joining ones' records.
    if (listable_[s] && !(own_[s] && junction_[s]) && !joined_[s]) {
      hotFlat_[s] = 1;
      ++flat;
    }
  hotKept_.resize(count);
  hotListed_ = flat > 0 ? 1 : 0;
  return hotListed_ != 0;
}

// pendingFlows and the hot-water side's visit of a kept segment: its components' flows, then
// mvkNetTeilstrecke::calcZirkEnthalpy with the same operations in the same order, the segment's own
// values kept apart.
void ZirkSimNetz::hotApartHeat(size_t s, int up, const std::vector<const ZirkSimSatz*>& sets) {
  const auto first = static_cast<size_t>(hotPartFirst_[s]);
  const auto last = static_cast<size_t>(hotPartFirst_[s + 1]);
  for (size_t k = 0; k < sets.size(); ++k)
    for (size_t j = first; j < last; ++j)
      ((*hotPartRecords_[j]).*(sets[k]->werte)).massenstrom = pendingSums_[k][s];
  HotKept& kept = hotKept_[s];
  for (size_t k = 0; k < sets.size(); ++k) {
    const ZirkSimSatz& set = *sets[k];
    const double massFlow = pendingSums_[k][s];
    const auto from = static_cast<size_t>(up);
    double temperature = up < 0           ? zirkSimStorageTemperature(set)
                         : hotFlat_[from] ? hotKept_[from].tOut[k]
                                          : ((*segments_[from]->zirkRecord).*(set.werte)).tAus;
    kept.tIn[k] = temperature;
    double enthalpyIn = 0, enthalpyOut = 0;
    flatEnthalpy(s, set, temperature, massFlow, enthalpyIn, kept.tOut[k], enthalpyOut);
  }
}

// The circulation side's visit of a listed segment (not a junction's) and its enthalpy pass, on its
// record as the pass does, from the lists: its flows, its inlet from the segment before it.
void ZirkSimNetz::ownApartHeat(size_t s, const std::vector<const ZirkSimSatz*>& sets) {
  ZirkDaten& record = *flatRecord_[s];
  const auto first = static_cast<size_t>(hotPartFirst_[s]);
  const auto last = static_cast<size_t>(hotPartFirst_[s + 1]);
  for (size_t k = 0; k < sets.size(); ++k) {
    const double flow = pendingSums_[k][s];
    (record.*(sets[k]->werte)).massenstrom = flow;
    for (size_t j = first; j < last; ++j) ((*hotPartRecords_[j]).*(sets[k]->werte)).massenstrom = flow;
  }
  const int child = child_[s];
  for (size_t k = 0; k < sets.size(); ++k) {
    ZirkWerte& values = record.*(sets[k]->werte);
    double temperature = values.tEin;
    if (child >= 0) temperature = ((*flatRecord_[static_cast<size_t>(child)]).*(sets[k]->werte)).tAus;
    if (std::isfinite(temperature)) values.tEin = temperature;
  }
  for (const ZirkSimSatz* set : sets) {
    ZirkWerte& values = record.*(set->werte);
    flatEnthalpy(s, *set, values.tEin, values.massenstrom, record.*(set->enthalpieEin), values.tAus,
                 record.*(set->enthalpieAus));
    values.waermestrom = record.*(set->enthalpieEin) - record.*(set->enthalpieAus);
  }
}

// One set of mvkNetTeilstrecke::calcZirkEnthalpy on the listed components of tree segment s, the same
// operations in the same order: the entering enthalpy flow, the components' heat losses one after the
// other, the outlet and the leaving enthalpy flow.
void ZirkSimNetz::flatEnthalpy(size_t s, const ZirkSimSatz& set, double temperature, double massFlow,
                               double& enthalpyIn, double& outlet, double& enthalpyOut) {
  WaterHeatCapacityAt capacity(temperature);
  enthalpyIn = capacity(temperature) * massFlow * temperature;
  const auto last = static_cast<size_t>(hotPartFirst_[s + 1]);
  for (auto j = static_cast<size_t>(hotPartFirst_[s]); j < last; ++j) {
    ZirkDaten& own = *hotPartRecords_[j];
    ZirkWerte& part = own.*(set.werte);
    part.tEin = temperature;
    part.massenstrom = massFlow;
    own.*(set.enthalpieEin) = capacity(temperature) * massFlow * temperature;
    hotParts_[j]->calcZirkHeatLoss();
    temperature = part.tAus;
  }
  outlet = temperature;
  enthalpyOut = temperature * massFlow * capacity(temperature);
}

// The listed segments of a pass's order a few places on: a circulation one's record, then the
// components, then their records.
void ZirkSimNetz::hotApartAhead(const LargeVector<int>& order, size_t i) const {
  if (const size_t at = i + ZirkSimNetzPrefetch::kList; at < order.size()) {
    const auto s = static_cast<size_t>(order[at]);
    if (hotFlat_[s] && own_[s]) zirkPrefetchHeat(flatRecord_[s]);
  }
  auto parts = [this, &order](size_t at, auto&& each) {
    if (at >= order.size()) return;
    const auto s = static_cast<size_t>(order[at]);
    for (auto j = static_cast<size_t>(hotPartFirst_[s]); j < static_cast<size_t>(hotPartFirst_[s + 1]); ++j)
      each(j);
  };
  // A component's heat loss reads its record pointer and dimension, a line after its first.
  parts(i + ZirkSimNetzPrefetch::kComponents, [this](size_t j) {
    netPrefetchLine(hotParts_[j]);
    netPrefetchLine(&hotParts_[j]->zirkRecord);
  });
  parts(i + ZirkSimNetzPrefetch::kRecords, [this](size_t j) { zirkPrefetchHeat(hotPartRecords_[j]); });
}

// A pass's segment at `k` of `order` that the lists do not hold (null past the end or if they do).
const mvkNetTeilstrecke* ZirkSimNetz::unlisted(const LargeVector<int>& order, size_t k) const {
  if (k >= order.size()) return nullptr;
  const auto s = static_cast<size_t>(order[k]);
  return hotFlat_[s] ? nullptr : segments_[s];
}

// The kept segments' records as the pass would have left them.
void ZirkSimNetz::writeHotApart(const std::vector<const ZirkSimSatz*>& sets) {
  for (size_t s = 0; s < segments_.size(); ++s)
    if (hotFlat_[s] && !own_[s]) writeKept(s, sets);
  hotPending_ = false;
}

// A kept hot-water segment's record as its enthalpy pass leaves it.
void ZirkSimNetz::writeKept(size_t s, const std::vector<const ZirkSimSatz*>& sets) {
  mvkNetTeilstrecke& segment = *segments_[s];
  ZirkDaten& record = *segment.zirkRecord;
  const HotKept& kept = hotKept_[s];
  for (size_t k = 0; k < sets.size(); ++k) {
    ZirkWerte& values = record.*(sets[k]->werte);
    const double massFlow = pendingSums_[k][s];
    values.massenstrom = massFlow;
    values.tEin = kept.tIn[k];
    // flatEnthalpy's operations: its capacity is the one at the temperature's very bits.
    record.*(sets[k]->enthalpieEin) = waterHeatCapacity(kept.tIn[k]) * massFlow * kept.tIn[k];
    values.tAus = kept.tOut[k];
    record.*(sets[k]->enthalpieAus) = kept.tOut[k] * massFlow * waterHeatCapacity(kept.tOut[k]);
    values.waermestrom = record.*(sets[k]->enthalpieEin) - record.*(sets[k]->enthalpieAus);
  }
  segment.workFlag = 1;
}

bool ZirkSimNetz::treeWrittenFirst() {
  // Pipe-in-pipe sections mark their runs done between the two sides.
  if (isInlinerZirkulation()) return false;
  if (joinsBefore_ >= 0) return joinsBefore_ != 0;
  // The hot-water side comes first; a circulation segment joining must come earlier among ownOrder_.
  LargeVector<int> rank(segments_.size(), -1);
  for (size_t i = 0; i < ownOrder_.size(); ++i) rank[static_cast<size_t>(ownOrder_[i])] = static_cast<int>(i);
  joinsBefore_ = 1;
  joined_.assign(segments_.size(), 0);
  for (size_t s = 0; s < segments_.size() && joinsBefore_; ++s) {
    if (!own_[s] || !junction_[s]) continue;
    const mvkNetBauteil* junction = segments_[s]->getBauteile().back();
    for (int i = 0; i < junction->getNeighbourCount(); ++i) {
      const mvkNetBauteil* neighbour = junction->getNeighbour(i);
      const mvkNetTeilstrecke* other = neighbour ? neighbour->owningSegment : nullptr;
      if (!other || other == segments_[s] || !other->zirkRecord) continue;
      // One outside the trees is cleared: the junction waits for it as before.
      const int* found = index_->find(other);
      if (!found || *found < 0) {
        joinsOutside_ = true;
        continue;
      }
      const auto t = static_cast<size_t>(*found);
      joined_[t] = 1;
      if (own_[t] && rank[t] >= rank[s]) joinsBefore_ = 0;
    }
  }
  return joinsBefore_ != 0;
}

void ZirkSimNetz::calculateSegments() {
  if (hotPending_) writeHotApart(zirkSimAktiveSaetze());
  if (losses_) {
    writeBackHeat();
    losses_->current = false;
    // Every record's losses are computed anew below.
    losses_->lossesStale = false;
  }
  for (mvkNetTeilstrecke* segment : all_) segment->calcZirkPressureLoss();
}

bool ZirkSimNetz::evaluate() {
  const bool onCopy = losses_ && losses_->heat;
  if (onCopy) losses_->stale = true;
  if (losses_ && !losses_->recording) losses_->lossesStale = true;
  distribute(onCopy, true);
  // Pipe-in-pipe sections change temperatures after the hot-water side: their losses wait.
  const bool withLosses = !isInlinerZirkulation();
  if (!temperatures(withLosses, onCopy, false)) {
    // The caller's passes go path by path: the copy would not see the order its values hold for.
    if (losses_) writeBackLosses();
    return false;
  }
  for (size_t k = 0; k < all_.size(); ++k) {
    if (withLosses && inPass_[k]) continue;
    // A tree segment without pump takes the copy too, whatever its losses' law.
    if (const int tree = allTree_[k]; losses_ && tree >= 0 && !pump_[static_cast<size_t>(tree)])
      segmentLosses(static_cast<size_t>(tree));
    else
      all_[k]->calcZirkPressureLoss();
  }
  if (losses_) {
    LossCopy& copy = *losses_;
    // The copying pass noted the warm segments: from the next pass on their values live in the copy.
    if (copy.recording && copy.heatAllowed &&
        std::find(copy.warm.begin(), copy.warm.end(), 1) != copy.warm.end()) {
      copy.heat = true;
      copy.allWarm.assign(all_.size(), 0);
      for (size_t k = 0; k < all_.size(); ++k)
        if (allTree_[k] >= 0) copy.allWarm[k] = copy.warm[static_cast<size_t>(allTree_[k])];
    }
    // The copying pass filled the copy with what it wrote into the copied segments' records (their
    // records are not written again in the pass): the copy is current from this pass on.
    copy.current = true;
    copy.recording = false;
  }
  return true;
}

void ZirkSimNetz::copyLosses() {
  if (makeCopy() && losses_->heatAllowed) copyPlain(0, nullptr);
}

bool ZirkSimNetz::makeCopy() {
  // One operating case, no pipe-in-pipe sections (they hand the segment's state to its components).
  if (!valid_ || isInlinerZirkulation() ||
      (ZirkModus != ZirkModusBetrieb && ZirkModus != ZirkModusDesinfektion))
    return false;
  losses_ = std::make_unique<LossCopy>();
  LossCopy& copy = *losses_;
  copy.werte = ZirkModus == ZirkModusBetrieb ? &ZirkDaten::betrieb : &ZirkDaten::desinfektion;
  copy.surcharge = getC1988Config().surcharge;
  const size_t count = segments_.size();
  copy.copied.assign(count, 0);
  copy.lengthFirst = makeLargeArray<int>(count);
  copy.input = makeLargeArray<LossCopy::Input>(count);
  copy.total = makeLargeArray<double>(count);
  copy.slope = makeLargeArray<LossCopy::Slope>(count);
  const bool regular = ZirkModus == ZirkModusBetrieb;
  copy.set = &kZirkSimSaetze[regular ? 0 : 1];
  copy.otherWerte = regular ? &ZirkDaten::desinfektion : &ZirkDaten::betrieb;
  copy.flow.assign(count, 0);
  copy.node.assign(count, {});
  copy.warm.assign(count, 0);
  copy.done.assign(count, 0);
  copy.partFirst = makeLargeArray<int>(count);
  copy.partCount = makeLargeArray<int>(count);
  // At most every component of the trees: no growing in the copying pass. Before the segments are
  // described their count is not known: room for four a segment, which the copy outgrows only rarely.
  const size_t parts = described_ ? components_ : 4 * count;
  copy.pipeLength.reserve(parts);
  copy.part.reserve(parts);
  copy.term.reserve(parts);
  // The segments joining at each circulation junction, as sumJoiningEnthalpy finds them.
  copy.joinFirst = makeLargeArray<int>(count);
  copy.joinCount = makeLargeArray<int>(count);
  copy.preCopied.assign(count, 0);
  if (described_) noteJunctions();
  return true;
}

// The segments joining at each circulation junction; a joining segment outside the trees leaves the
// temperatures with the records.
void ZirkSimNetz::noteJunctions() {
  const size_t count = segments_.size();
  // The junctions a few places on asked for stage by stage: the segment, its component list, the
  // junction, the junction's neighbours.
  auto junctionAt = [this, count](size_t s) { return s < count && junction_[s] ? segments_[s] : nullptr; };
  for (size_t s = 0; s < count; ++s) {
    if (const mvkNetTeilstrecke* next = junctionAt(s + 16)) netPrefetchLine(&next->bauteile);
    if (const mvkNetTeilstrecke* next = junctionAt(s + 12)) netPrefetchLine(&next->bauteile.back());
    if (const mvkNetTeilstrecke* next = junctionAt(s + 8))
      netPrefetchLine(&next->bauteile.back()->neighbours);
    if (const mvkNetTeilstrecke* next = junctionAt(s + 4))
      for (const mvkNetBauteil* neighbour : next->bauteile.back()->neighbours)
        if (neighbour) netPrefetchLine(&neighbour->owningSegment);
    if (junction_[s]) noteJunction(s);
  }
}

// One junction segment's part of noteJunctions; in the segments' order, the joining lists follow it.
void ZirkSimNetz::noteJunction(size_t s) {
  LossCopy& copy = *losses_;
  const mvkNetTeilstrecke* segment = segments_[s];
  const mvkNetBauteil* junction = segment->getBauteile().back();
  auto segmentAt = [junction](int i) {
    const mvkNetBauteil* neighbour = junction->getNeighbour(i);
    return neighbour ? neighbour->owningSegment : nullptr;
  };
  copy.joinFirst[s] = static_cast<int>(copy.joining.size());
  for (int i = 0; i < junction->getNeighbourCount(); ++i) {
    const mvkNetTeilstrecke* other = segmentAt(i);
    if (!other || other == segment || !other->zirkRecord) continue;
    bool counted = false;
    for (int j = 0; j < i && !counted; ++j) counted = segmentAt(j) == other;
    if (counted) continue;
    // A joining segment outside the trees: its records decide, the temperatures stay with them.
    const int* found = index_->find(other);
    if (!found || *found < 0)
      copy.heatAllowed = false;
    else
      copy.joining.push_back(*found);
  }
  copy.joinCount[s] = static_cast<int>(copy.joining.size()) - copy.joinFirst[s];
}

// The segments whose components take their losses from the segment and lose heat the plain way need
// nothing of the copying pass: what their losses and temperatures read does not change in the run.
// They are copied here, warm, from their records as they stand (what a pass that stops before them
// leaves; their components' values stay in the components' records until computed), and the copying
// pass computes them on the copy already. With opening, the visit is the run's start too: each listed
// segment's temperatures set first, and every segment's opening pressure noted.
void ZirkSimNetz::copyPlain(double temperature, double* opening) {
  LossCopy& copy = *losses_;
  const size_t count = segments_.size();
  const bool phase = getZirkRechenzustand().simulationPhase == 0;
  const ZirkSimSatz& set = *copy.set;
  // The components' records are not read here (their values stay there until the copy computes them),
  // but for a pipe's last outlet.
  const ZirkSimNetzPrefetch prefetch{true, true, false, true};
  auto tree = [this](size_t s) { return segments_[s]; };
  bool any = false;
  const bool describe = !described_;
  for (size_t s = 0; s < count; ++s) {
    prefetch.ahead(s, count, tree);
    // The copy reads each component's pipe length and the class's own members (a pipe's insulation).
    if (s + ZirkSimNetzPrefetch::kComponents < count)
      for (const mvkNetBauteil* component : segments_[s + ZirkSimNetzPrefetch::kComponents]->getBauteile())
        if (component) {
          netPrefetchLine(&component->storedLength);
          netPrefetchLine(reinterpret_cast<const char*>(component) + sizeof(mvkNetBauteil));
        }
    if (s + ZirkSimNetzPrefetch::kRecords < count)
      for (const mvkNetBauteil* component : segments_[s + ZirkSimNetzPrefetch::kRecords]->getBauteile())
        if (component && component->zirkRecord && copy.pipeClass(*component))
          netPrefetchLine(&((*component->zirkRecord).*(copy.werte)).tAus);
    if (describe) {
      if (s + kZirkSimNetzAhead < count)
        netPrefetchLine(&segments_[s + kZirkSimNetzAhead]->calcRecord.mediumFlags);
      describeSegment(s);
      if (junction_[s]) noteJunction(s);
    }
    mvkNetTeilstrecke& segment = *segments_[s];
    if (opening) {
      ZirkDaten& started = *segment.zirkRecord;
      if (listed_[s]) {
        started.SetTEin(temperature);
        started.SetTAus(temperature);
      }
      opening[s] = started.oeffnungsdruck;
    }
    // A segment outside the square-law ones takes the copy as well (its forward difference too).
    if (pump_[s]) continue;
    const ZirkDaten& record = *segment.zirkRecord;
    const NetSegmentBauteile& components = segment.getBauteile();
    bool plain = true, notPipe = false;
    // A component whose losses are a term fixed for the run (zirkLossTerm) needs nothing of the copying
    // pass either: its term is taken here, as recordLosses takes it, with its part's place (the parts
    // follow in flow order).
    const auto first = static_cast<int>(copy.term.size());
    const bool reversed = segment.hasFlag(kTwZirkulation);
    const size_t parts = components.size();
    const auto partFirst = static_cast<int>(copy.part.size());
    bool computed = false;
    for (size_t k = 0; k < parts; ++k) {
      const mvkNetBauteil* component = components[k];
      if (!component || !component->zirkRecord || !component->zirkHeatLossPlain()) {
        plain = false;
        break;
      }
      if (!component->isRohr()) notPipe = true;
      if (!component->zirkLossesFromSegment()) {
        mvkNetBauteil::ZirkLossTerm own;
        if (!component->zirkLossTerm(own)) {
          plain = false;
          break;
        }
        computed = computed || own.computed;
        if (!own.none)
          copy.term.push_back({&((*component->zirkRecord).*(copy.werte)), own.area, own.kv, own.zeta,
                               partFirst + static_cast<int>(reversed ? parts - 1 - k : k), own.valve});
        continue;
      }
      if (copy.pipeClass(*component) &&
          (record.inliner != 0 || static_cast<const Rohr&>(*component).dimension.isInliner() || !phase)) {
        plain = false;
        break;
      }
    }
    if (!plain) {
      copy.term.resize(static_cast<size_t>(first));
      continue;
    }
    // A term that the component's own loss calculation leaves (a fitting's zeta) is taken after that
    // calculation, which the records' first pass would have run.
    for (size_t k = 0, t = static_cast<size_t>(first); computed && k < parts; ++k) {
      mvkNetBauteil* component = components[k];
      mvkNetBauteil::ZirkLossTerm own;
      if (component->zirkLossesFromSegment() || !component->zirkLossTerm(own) || own.none) continue;
      LossCopy::Term& term = copy.term[t++];
      if (!own.computed) continue;
      component->determinePressureLoss();
      component->zirkLossTerm(own);
      term.area = own.area;
      term.kv = own.kv;
      term.zeta = own.zeta;
      term.valve = own.valve;
    }
    any = true;
    copy.preCopied[s] = 1;
    copyInputs(s, first, notPipe);
    const ZirkWerte& values = record.*(copy.werte);
    copy.flow[s] = values.massenstrom;
    copy.node[s] = {values.tEin, values.tAus, record.*(set.enthalpieEin), record.*(set.enthalpieAus),
                    values.waermestrom};
    copy.partFirst[s] = partFirst;
    copy.partCount[s] = static_cast<int>(parts);
    for (size_t k = 0; k < parts; ++k) {
      mvkNetBauteil* component = components[reversed ? parts - 1 - k : k];
      copyPart(*component, false);
    }
    copy.warm[s] = 1;
  }
  if (describe) noteInPass();
  if (!any) return;
  // The first pass works on the copy; the records get the losses when the run leaves it.
  copy.heat = true;
  copy.lossesStale = true;
}

// The segments' own records hold their losses; their fittings and valves compute theirs once more at
// the last flows, their pipes take their share of the segment's friction. Everything else a segment's
// loss calculation writes stayed as the copying pass left it (zetas, sizes, lengths do not change).
// What a segment's components write reads only their own records and the segment's: each segment is
// left on its own, in one visit.
void ZirkSimNetz::writeBackLosses() {
  if (!losses_) return;
  const bool heat = losses_->stale, losses = losses_->lossesStale;
  losses_->stale = losses_->lossesStale = false;
  // Leaving a segment copied before the copying pass reads its components' calculation records.
  const ZirkSimNetzPrefetch prefetch{true, true, true, true, true};
  auto tree = [this](size_t s) { return segments_[s]; };
  for (size_t s = 0; s < segments_.size(); ++s) {
    prefetch.ahead(s, segments_.size(), tree);
    leave(s, heat, losses);
  }
  losses_.reset();
}

// writeBackLosses and then sumPathValues, each segment visited once.
void ZirkSimNetz::finishRun() {
  if (!losses_) {
    sumPathValues();
    return;
  }
  const bool heat = losses_->stale, losses = losses_->lossesStale;
  losses_->stale = losses_->lossesStale = false;
  sumPaths(heat, losses);
  losses_.reset();
}

// One segment's part of writeBackLosses.
void ZirkSimNetz::leave(size_t s, bool heat, bool losses) {
  if (heat) heatBack(s);
  if (losses) lossesBack(s);
  const LossCopy& copy = *losses_;
  if (!copy.copied[s]) return;
  mvkNetTeilstrecke& segment = *segments_[s];
  const double friction = ((*segment.zirkRecord).*(copy.werte)).dpRohr;
  const double length = copy.input[s].length;
  // A segment copied before the copying pass: what the segment's loss calculation does besides the
  // losses, as it does it (each component's own loss calculation, the segment's zeta sum).
  const bool first = copy.preCopied[s] != 0;
  if (first) segment.zirkZetaSum = copy.surcharge <= 0 ? copy.input[s].localZeta : 0.0f;
  const float* pipeLength = copy.pipeLength.data() + copy.lengthFirst[s];
  for (mvkNetBauteil* component : segment.getBauteile()) {
    const float own = *pipeLength++;
    if (first) {
      component->zirkRecord->inliner = segment.zirkRecord->inliner;
      component->determinePressureLoss();
      if (component->calcRecord) segment.zirkZetaSum += component->calcRecord->zetaSum;
    } else if (!component->zirkLossesFromSegment()) {
      component->determinePressureLoss();
    }
    if (component->isRohr())
      ((*component->zirkRecord).*(copy.werte)).dpRohr = length > 0 ? friction * own / length : 0.0;
  }
  if (first && copy.surcharge > 0) segment.zirkZetaSum = 0;
}

// What the net was built from, each list's size before its entries, handed to `take` as runs of values
// (false: stop, and so does the walk). Lists of addresses go as they lie, in one run each.
template <typename Take>
bool ZirkSimNetz::listNetwork(Take&& take) const {
  auto one = [&take](uintptr_t value) { return take(&value, 1); };
  auto all = [&take, &one](const auto& items) {
    static_assert(sizeof(*items.data()) == sizeof(uintptr_t));
    return one(items.size()) && take(reinterpret_cast<const uintptr_t*>(items.data()), items.size());
  };
  auto address = [&one](const void* pointer) { return one(reinterpret_cast<uintptr_t>(pointer)); };
  mvkNetZTeilstreckeIterator rings;
  system_.appendVenturiRingSegments(rings);
  const std::vector<mvkNetTeilstrecke*>* lists[] = {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken,
                                                    &rings.getItems()};
  for (const std::vector<mvkNetTeilstrecke*>* list : lists) {
    const std::vector<mvkNetTeilstrecke*>& items = *list;
    if (!all(items)) return false;
    for (size_t k = 0; k < items.size(); ++k) {
      if (k + kZirkSimNetzAhead < items.size()) netPrefetchLine(&items[k + kZirkSimNetzAhead]->zirkRecord);
      if (!address(items[k]->zirkRecord.get())) return false;
    }
  }
  const std::vector<mvkNetFliessweg*>& paths = system_.zirkFliesswege;
  if (!all(paths)) return false;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i + kZirkSimNetzAhead < paths.size()) netPrefetchLine(&paths[i + kZirkSimNetzAhead]->upstream);
    const mvkNetFliessweg& path = *paths[i];
    const mvkNetFliessweg* feeding = path.getUpstream();
    if (!address(path.getZirkRecord()) || !all(path.getTeilstrecken()) || !address(feeding) ||
        (feeding && !all(feeding->getTeilstrecken())))
      return false;
  }
  const size_t count = segments_.size();
  for (size_t s = 0; s < count; ++s) {
    if (s + kZirkSimNetzAhead < count) netPrefetchLine(&segments_[s + kZirkSimNetzAhead]->bauteile);
    if (s + kZirkSimNetzAhead / 2 < count)
      netPrefetchLine(segments_[s + kZirkSimNetzAhead / 2]->bauteile.data());
    if (!all(segments_[s]->getBauteile()) || (pump_[s] && !address(pump_[s]->zirkRecord.get()))) return false;
  }
  return true;
}

void ZirkSimNetz::noteNetwork() {
  // Room for all of it, from the lists' sizes alone (growing would copy what it holds into fresh pages):
  // the installation's lists, the paths', and the tree segments' with their components and pumps.
  size_t most = 3 + 1 + 2 * segments_.size() + components_;
  mvkNetZTeilstreckeIterator rings;
  system_.appendVenturiRingSegments(rings);
  const std::vector<mvkNetTeilstrecke*>* lists[] = {&system_.zirkTeilstrecken, &system_.supplyTeilstrecken,
                                                    &rings.getItems()};
  for (const std::vector<mvkNetTeilstrecke*>* list : lists) most += 2 * list->size();
  for (const mvkNetFliessweg* path : system_.zirkFliesswege) {
    most += 5 + path->getTeilstrecken().size();
    if (const mvkNetFliessweg* feeding = path->getUpstream()) most += feeding->getTeilstrecken().size();
  }
  auto noted = std::make_unique<LargeVector<uintptr_t>>();
  noted->reserve(most);
  listNetwork([&noted](const uintptr_t* values, size_t count) {
    if (count == 0) return true;  // an empty list may have no data
    noted->insert(noted->end(), values, values + count);
    return true;
  });
  shape_ = std::move(noted);
}

bool ZirkSimNetz::sameNetwork() const {
  if (!shape_) return false;
  const LargeVector<uintptr_t>& noted = *shape_;
  size_t at = 0;
  const bool same = listNetwork([&noted, &at](const uintptr_t* values, size_t count) {
    if (count == 0) return true;  // an empty list may have no data
    if (count > noted.size() - at || std::memcmp(noted.data() + at, values, count * sizeof(uintptr_t)) != 0)
      return false;
    at += count;
    return true;
  });
  return same && at == noted.size();
}

void ZirkSimNetz::segmentLosses(size_t s) {
  if (!losses_)
    segments_[s]->calcZirkPressureLoss();
  else if (losses_->copied[s])
    copiedLosses(s);
  else if (losses_->recording)
    recordLosses(s);
  else
    segments_[s]->calcZirkPressureLoss();
}

// The segment's losses from its records, and what they read into the copy when each component takes
// its losses from the segment or describes them as a term fixed for the run (zirkLossTerm), whatever
// its class. The others (fittings that set a neighbour's zeta, manifolds, thermostatic valves, opening
// pressures) keep the segment with its records: their values change with the pass or the temperature.
void ZirkSimNetz::recordLosses(size_t s) {
  mvkNetTeilstrecke& segment = *segments_[s];
  segment.calcZirkPressureLoss();
  LossCopy& copy = *losses_;
  const int first = static_cast<int>(copy.term.size());
  bool notPipe = false;
  for (const mvkNetBauteil* component : segment.getBauteile()) {
    if (!component || !component->zirkRecord) return;
    if (!component->isRohr()) notPipe = true;
    if (component->zirkLossesFromSegment()) continue;
    mvkNetBauteil::ZirkLossTerm own;
    if (!component->zirkLossTerm(own)) return;
    if (own.none) continue;
    const ZirkWerte& state = (*component->zirkRecord).*(copy.werte);
    copy.term.push_back({&state, own.area, own.kv, own.zeta, -1, own.valve});
  }
  // Terms of a segment left with its records stay unused.
  copyInputs(s, first, notPipe);
  recordHeat(s);
}

// A copied segment's inputs (its terms from first on) and the losses its record holds: those just
// computed, for a write-back before copiedLosses has visited the segment.
void ZirkSimNetz::copyInputs(size_t s, int first, bool notPipe) {
  LossCopy& copy = *losses_;
  mvkNetTeilstrecke& segment = *segments_[s];
  copy.copied[s] = quadratic_[s] ? 1 : 2;
  LossCopy::Input& input = copy.input[s];
  input.notPipe = notPipe;
  input.first = first;
  input.terms = static_cast<int>(copy.term.size()) - first;
  // mvkNetTeilstrecke::getLength, each term noted.
  const NetSegmentBauteile& components = segment.getBauteile();
  copy.lengthFirst[s] = static_cast<int>(copy.pipeLength.size());
  float length = 0;
  for (const mvkNetBauteil* component : components) {
    const float own = component->getPipeLength();
    copy.pipeLength.push_back(own);
    length += own;
  }
  input.length = length;
  input.area = segment.dimension.getFlowArea();
  input.diameter = segment.dimension.getHydraulicDiameter();
  input.roughness = segment.dimension.roughness;
  input.localZeta = copy.surcharge <= 0 ? segment.getBendZeta() + segment.additionalZeta : 0.0f;
  const ZirkWerte& values = (*segment.zirkRecord).*(copy.werte);
  LossCopy::Slope& slope = copy.slope[s];
  // The flow and temperature the losses took: the Newton step after this pass reads the copy too.
  slope = {.flow = values.massenstrom,
           .mean = (values.tEin + values.tAus) / 2,
           .velocity = 0,
           .viscosity = 0,
           .density = 0,
           .gradient = 0,
           .exponent = std::numeric_limits<double>::quiet_NaN(),
           .pipe = values.dpRohr,
           .single = values.dpEinzelwiderstaende,
           .other = values.dpArmaturen + values.dpVentil,
           .valves = values.dpVentil};
  copy.total[s] = values.dpGesamt;
  if (segment.zirkFriction.valid) {
    slope.velocity = segment.zirkFriction.velocity;
    slope.viscosity = segment.zirkFriction.viscosity;
    slope.density = segment.zirkFriction.density;
    slope.gradient = segment.zirkFriction.gradient;
  }
}

// A copied segment becomes warm when each component's heat loss is the plain one: the base's, or the
// pipe's outside pipe-in-pipe sections in the simulation's phase 0. Its values and its components'
// are taken from the records the pass has just written, the components in flow order.
void ZirkSimNetz::recordHeat(size_t s) {
  LossCopy& copy = *losses_;
  const mvkNetTeilstrecke& segment = *segments_[s];
  const NetSegmentBauteile& components = segment.getBauteile();
  for (const mvkNetBauteil* component : components) {
    if (!component->zirkHeatLossPlain()) return;
    if (!copy.pipeClass(*component)) continue;
    const auto& pipe = static_cast<const Rohr&>(*component);
    if (pipe.zirkRecord->inliner != 0 || pipe.dimension.isInliner() ||
        getZirkRechenzustand().simulationPhase != 0)
      return;
  }
  const ZirkSimSatz& set = *copy.set;
  const ZirkDaten& record = *segment.zirkRecord;
  const ZirkWerte& values = record.*(set.werte);
  copy.flow[s] = values.massenstrom;
  copy.node[s] = {values.tEin, values.tAus, record.*(set.enthalpieEin), record.*(set.enthalpieAus),
                  values.waermestrom};
  const bool reversed = segment.hasFlag(kTwZirkulation);
  const size_t count = components.size();
  const auto first = static_cast<int>(copy.part.size());
  copy.partFirst[s] = first;
  copy.partCount[s] = static_cast<int>(count);
  for (size_t k = 0; k < count; ++k) {
    mvkNetBauteil* component = components[reversed ? count - 1 - k : k];
    copyPart(*component, true);
  }
  // The terms (fittings and valves, in list order) read their temperatures from the parts.
  int term = copy.input[s].first;
  for (size_t k = 0; k < count; ++k) {
    mvkNetBauteil::ZirkLossTerm own;
    if (!components[k]->zirkLossesFromSegment() && !(components[k]->zirkLossTerm(own) && own.none))
      copy.term[static_cast<size_t>(term++)].part = first + static_cast<int>(reversed ? count - 1 - k : k);
  }
  copy.warm[s] = 1;
}

// A warm segment's component with a pipe's heat transfer and surroundings; its values as its record
// holds them when asked (else the record keeps them until the copy computes the part).
void ZirkSimNetz::copyPart(mvkNetBauteil& component, bool withValues) {
  LossCopy& copy = *losses_;
  LossCopy::Part part;
  if (withValues) {
    const ZirkDaten& own = *component.zirkRecord;
    const ZirkWerte& state = own.*(copy.set->werte);
    part.tIn = state.tEin;
    part.tOut = state.tAus;
    part.heat = state.waermestrom;
    part.hIn = own.*(copy.set->enthalpieEin);
    part.computed = true;
  }
  if (copy.pipeClass(component)) {
    const auto& pipe = static_cast<const Rohr&>(component);
    const double insulated = pipe.dimension.outerDiameter + 2 * pipe.insulationThickness;
    const double length = pipe.storedLength;
    part.transfer = length * pipeHeatTransfer(pipe.dimension.innerDiameter, pipe.dimension.outerDiameter,
                                              insulated, pipe.additionalHeatTransfer, pipe.insulationLambda);
    part.ambient = pipe.getTemperatureK();
    part.pipe = true;
    // The heat loss takes the heat capacity at the mean with the last outlet.
    if (!withValues) part.tOut = ((*pipe.zirkRecord).*(copy.set->werte)).tAus;
  }
  copy.part.push_back(part);
}

// mvkNetTeilstrecke::calcZirkEnthalpy of a warm segment on the copy, with its components' plain heat
// losses: the same operations in the same order.
void ZirkSimNetz::copiedHeat(size_t s) {
  LossCopy& copy = *losses_;
  LossCopy::Node& node = copy.node[s];
  copy.done[s] = 1;
  double temperature = node.tIn;
  const double massFlow = copy.flow[s];
  double heatCapacityAt = temperature;
  double heatCapacity = waterHeatCapacity(temperature);
  auto capacity = [&heatCapacityAt, &heatCapacity](double at) {
    if (!sameBits(at, heatCapacityAt)) {
      heatCapacityAt = at;
      heatCapacity = waterHeatCapacity(at);
    }
    return heatCapacity;
  };
  node.hIn = heatCapacity * massFlow * temperature;
  LossCopy::Part* part = copy.part.data() + copy.partFirst[s];
  for (LossCopy::Part* end = part + copy.partCount[s]; part != end; ++part) {
    part->computed = true;
    part->tIn = temperature;
    part->hIn = capacity(temperature) * massFlow * temperature;
    if (part->pipe) {
      zirkSimNetzPipeHeat(part->transfer, part->ambient, massFlow, part->tIn, part->tOut, part->heat);
      ++part->calls;
    } else {
      part->tOut = part->tIn;
      part->heat = 0;
      ++part->calls;
    }
    temperature = part->tOut;
  }
  node.tOut = temperature;
  node.hOut = temperature * massFlow * capacity(temperature);
  node.heat = node.hIn - node.hOut;
}

// The warm segments' records and their components' get what the copy holds, as the records' own
// passes would have left them; a pipe's other operating case is computed as often as its heat loss
// was computed on the copy (until it no longer changes).
void ZirkSimNetz::writeBackHeat() {
  if (!losses_ || !losses_->stale) return;
  losses_->stale = false;
  for (size_t s = 0; s < segments_.size(); ++s) heatBack(s);
}

void ZirkSimNetz::heatBack(size_t s) {
  LossCopy& copy = *losses_;
  if (!copy.warm[s]) return;
  const ZirkSimSatz& set = *copy.set;
  mvkNetTeilstrecke& segment = *segments_[s];
  ZirkDaten& record = *segment.zirkRecord;
  ZirkWerte& values = record.*(set.werte);
  const LossCopy::Node& node = copy.node[s];
  const bool done = copy.done[s] != 0;
  const double flow = copy.flow[s];
  values.massenstrom = flow;
  values.tEin = node.tIn;
  values.tAus = node.tOut;
  values.waermestrom = node.heat;
  record.*(set.enthalpieEin) = done ? node.hIn : 0;
  record.*(set.enthalpieAus) = done ? node.hOut : 0;
  segment.workFlag = done ? 1 : 0;
  // The parts are the segment's components in flow order (copyPart).
  const NetSegmentBauteile& components = segment.getBauteile();
  const bool reversed = flagged_[s] != 0;
  const auto first = static_cast<size_t>(copy.partFirst[s]);
  const auto count = static_cast<size_t>(copy.partCount[s]);
  for (size_t k = 0; k < count; ++k) {
    LossCopy::Part& part = copy.part[first + k];
    ZirkDaten& own = *components[reversed ? count - 1 - k : k]->zirkRecord;
    ZirkWerte& state = own.*(set.werte);
    state.massenstrom = flow;
    // Not computed yet: the record holds the part's values.
    if (!part.computed) continue;
    state.tEin = part.tIn;
    state.tAus = part.tOut;
    state.waermestrom = part.heat;
    own.*(set.enthalpieEin) = part.hIn;
    ZirkWerte& other = own.*(copy.otherWerte);
    // A plain component's heat loss sets both cases' outlets to their inlets.
    if (!part.pipe && part.calls > 0) {
      other.tAus = other.tEin;
      other.waermestrom = 0;
    }
    for (int call = 0; part.pipe && call < part.calls; ++call) {
      const double outlet = other.tAus, heat = other.waermestrom;
      zirkSimNetzPipeHeat(part.transfer, part.ambient, other.massenstrom, other.tEin, other.tAus,
                          other.waermestrom);
      if (sameBits(outlet, other.tAus) && sameBits(heat, other.waermestrom)) break;
    }
    part.calls = 0;
  }
}

// The records take over the warm segments' values for good: a pass outside evaluate() writes them.
void ZirkSimNetz::stopHeat() {
  if (!losses_ || !losses_->heat) return;
  writeBackHeat();
  losses_->heat = false;
}

// mvkNetTeilstrecke::calcZirkPressureLoss for one operating case on the copy, the same operations in
// the same order: the segment's record gets its losses, its components get theirs at writeBackLosses.
void ZirkSimNetz::copiedLosses(size_t s) {
  lossesOnCopy<false>(s);
}

// copiedLosses, or with Raised its total at the flow raised by the forward difference's step, nothing
// written (what segment.calcZirkPressureLoss() at that flow would sum).
template <bool Raised>
double ZirkSimNetz::lossesOnCopy(size_t s) {
  LossCopy& copy = *losses_;
  const double length = copy.input[s].length;
  // A warm segment's flow and temperatures are the copy's, and so are its components'.
  const bool warm = copy.heat && copy.warm[s];
  double mean = 0, flow = 0;
  if (warm) {
    const LossCopy::Node& node = copy.node[s];
    mean = (node.tIn + node.tOut) / 2;
    flow = copy.flow[s];
  } else {
    const ZirkWerte& values = (*segments_[s]->zirkRecord).*(copy.werte);
    mean = (values.tEin + values.tAus) / 2;
    flow = values.massenstrom;
  }
  if (Raised) flow = flow + kZirkSimNetzDelta;
  const double density = waterDensity(mean);
  const double viscosity = waterViscosity(mean);
  const double area = copy.input[s].area;
  const double velocity = area > 0 ? flow / density / area : 0.0;
  double pipe = 0.0;
  LossCopy::Slope raised;
  LossCopy::Slope& slope = Raised ? raised : copy.slope[s];
  slope.flow = flow;
  slope.mean = mean;
  if (length > 0) {
    double gradient = 0;
    if constexpr (Raised) {
      // The friction law itself, as the records' own losses take it: a raised flow is seldom met
      // again, and the remembered gradients stay the evaluations'.
      gradient =
          pressureGradient(velocity, viscosity, density, copy.input[s].diameter, copy.input[s].roughness);
    } else {
      if (!copy.friction) copy.friction = &pressureGradientMemo();
      gradient = pressureGradient(*copy.friction, velocity, viscosity, density, copy.input[s].diameter,
                                  copy.input[s].roughness, slope.exponent);
    }
    slope.velocity = velocity;
    slope.viscosity = viscosity;
    slope.density = density;
    slope.gradient = gradient;
    pipe = std::isfinite(gradient * length) ? gradient * length : 0.0;
  }
  if (copy.input[s].notPipe) pipe += 0.0;
  double single = 0, fittings = 0, valves = 0;
  const auto end = static_cast<size_t>(copy.input[s].first + copy.input[s].terms);
  for (auto t = static_cast<size_t>(copy.input[s].first); t < end; ++t) {
    const LossCopy::Term& term = copy.term[t];
    double termDensity = 0;
    if (warm) {
      const LossCopy::Part& part = copy.part[static_cast<size_t>(term.part)];
      termDensity = waterDensity((part.tIn + part.tOut) / 2);
    } else {
      const ZirkWerte& state = *term.state;
      termDensity = waterDensity((state.tEin + state.tAus) / 2);
    }
    if (term.valve)
      valves += pressureLossFromKv(term.kv, termDensity, flow);
    else
      single += pressureLossFromZetaArea(term.zeta, termDensity, flow, term.area);
  }
  if (copy.surcharge > 0)
    single = copy.surcharge / 100.0 * pipe;
  else if (copy.input[s].localZeta != 0)
    single += pressureLossFromZetaArea(copy.input[s].localZeta, density, flow, area);
  const double total = pipe + single + fittings + valves;
  if (Raised) return total;
  // The segment's record and friction get them at writeBackSegmentLosses (fittings stay 0).
  slope.pipe = pipe;
  slope.single = single;
  slope.valves = valves;
  slope.other = fittings + valves;
  copy.total[s] = total;
  return total;
}

// What copiedLosses left in the copy into the copied segments' records and friction, as the segments'
// own loss calculation writes them.
void ZirkSimNetz::writeBackSegmentLosses() {
  if (!losses_ || !losses_->lossesStale) return;
  losses_->lossesStale = false;
  for (size_t s = 0; s < segments_.size(); ++s) lossesBack(s);
}

void ZirkSimNetz::lossesBack(size_t s) {
  const LossCopy& copy = *losses_;
  if (!copy.copied[s]) return;
  mvkNetTeilstrecke& segment = *segments_[s];
  ZirkDaten& record = *segment.zirkRecord;
  ZirkWerte& values = record.*(copy.werte);
  const LossCopy::Slope& slope = copy.slope[s];
  record.oeffnungsdruck = 0;
  segment.zirkFriction.valid = false;
  if (copy.input[s].length > 0)
    segment.zirkFriction = {slope.velocity,          slope.viscosity, slope.density, copy.input[s].diameter,
                            copy.input[s].roughness, slope.gradient,  true};
  values.dpRohr = slope.pipe;
  values.dpEinzelwiderstaende = slope.single;
  values.dpArmaturen = 0.0;
  values.dpVentil = slope.valves;
  values.kv = 0;
  values.dpGesamt = copy.total[s];
}

// Only a pump segment has a head: each pump's once, in the trees' order (its curve rebuilt there when
// asked), and each path adds the pumps on its own segments from the heater outwards, as a running sum
// along the segments did (a segment without pump adds a zero, which changes no sum).
void ZirkSimNetz::pathHeads(bool rebuild, std::vector<double>& out) {
  if (pathPumpFirst_.empty()) listPathPumps();
  pumpHeads_.resize(pumps_.size());
  for (size_t k = 0; k < pumps_.size(); ++k) pumpHeads_[k] = pumpHead(pumps_[k], rebuild);
  out.resize(ownLeaf_.size());
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    double head = 0;
    for (int at = pathPumpFirst_[i]; at < pathPumpFirst_[i + 1]; ++at)
      head += pumpHeads_[static_cast<size_t>(pathPumps_[static_cast<size_t>(at)])];
    out[i] = head;
  }
}

// The pump segments in the trees' order, and each path's among them from the heater outwards.
void ZirkSimNetz::listPathPumps() {
  // Each circulation segment's nearest pump towards the heater, itself included (-1 none).
  LargeVector<int> above(segments_.size(), -1);
  for (const int s : order_) {
    const auto u = static_cast<size_t>(s);
    if (!own_[u]) continue;
    const int up = parent_[u];
    if (pump_[u]) {
      above[u] = static_cast<int>(pumps_.size());
      pumps_.push_back(s);
    } else {
      above[u] = up < 0 ? -1 : above[static_cast<size_t>(up)];
    }
  }
  pathPumpFirst_.assign(ownLeaf_.size() + 1, 0);
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    const auto first = pathPumps_.size();
    for (int k = above[static_cast<size_t>(ownLeaf_[i])]; k >= 0;) {
      pathPumps_.push_back(k);
      const int up = parent_[static_cast<size_t>(pumps_[static_cast<size_t>(k)])];
      k = up < 0 ? -1 : above[static_cast<size_t>(up)];
    }
    std::reverse(pathPumps_.begin() + static_cast<std::ptrdiff_t>(first), pathPumps_.end());
    pathPumpFirst_[i + 1] = static_cast<int>(pathPumps_.size());
  }
}

void ZirkSimNetz::residuals(std::vector<double>& out) {
  pathHeads(false, out);
  // Parents before children (every entry written before it is read), in the places' order: the
  // hot-water side counts up from the heater, the circulation side towards it.
  LargeVector<double>& sum = pathLosses_;
  sum.resize(segments_.size());
  const LossCopy* copy = losses_ && losses_->current ? losses_.get() : nullptr;
  auto sumTo = [&](size_t u) {
    const int up = parent_[u];
    const double loss = copy && copy->copied[u] ? copy->total[u] : segments_[u]->zirkRecord->GetDpGesamt();
    sum[u] = (up < 0 ? 0 : sum[static_cast<size_t>(up)]) + loss;
  };
  const size_t hotCount = hotOrder_.size();
  for (size_t u = 0; u < hotCount; ++u) sumTo(u);
  for (size_t u = segments_.size(); u-- > hotCount;) sumTo(u);
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    const auto far = static_cast<size_t>(ownLeaf_[i]);
    out[i] -= sum[far] + (feedLeaf_[i] < 0 ? 0 : sum[static_cast<size_t>(feedLeaf_[i])]);
  }
}

void ZirkSimNetz::sumPathValues() {
  sumPaths(false, false);
}

ZirkSimNetz::PathScratch& ZirkSimNetz::pathScratch(size_t sets) {
  const size_t count = segments_.size();
  PathScratch& scratch = *pathScratch_;
  if (scratch.size < count || scratch.sets < sets) {
    scratch.opening = makeLargeArray<double>(count);
    scratch.circulating = makeLargeArray<int>(count);
    scratch.sums = makeLargeArray<PathScratch::Sum>(count * sets);
    scratch.size = count;
    scratch.sets = sets;
  }
  return scratch;
}

// With a copy, each segment leaves it (leave()) just before its record is summed.
void ZirkSimNetz::sumPaths(bool heat, bool losses) {
  const std::vector<mvkNetFliessweg*>& paths = system_.zirkFliesswege;
  const size_t count = segments_.size();
  // The opening pressures from the heater to each segment, and the first segment that carries the
  // circulation's own flow: on the hot-water side the first from the heater, on the circulation side
  // the one nearest the far end. The sums of every active operating case in the same visit of each
  // segment's record. Each entry is written in the pass, parents first: the arrays need no clearing, and
  // the run's two sums share them.
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  PathScratch& scratch = pathScratch(sets.size());
  double* opening = scratch.opening.get();
  int* circulating = scratch.circulating.get();
  auto cumulatives = [&scratch, count](size_t k) { return scratch.sums.get() + k * count; };
  const bool leaving = losses_ != nullptr;
  // Leaving the copy writes the segment, its components and their records, and reads the calculation
  // records of the components of a segment copied before the copying pass.
  const ZirkSimNetzPrefetch prefetch{true, leaving, leaving, leaving, leaving};
  auto tree = [this](size_t i) { return segments_[static_cast<size_t>(order_[i])]; };
  for (size_t i = 0; i < order_.size(); ++i) {
    prefetch.ahead(i, order_.size(), tree);
    const int s = order_[i];
    const auto u = static_cast<size_t>(s);
    if (leaving) leave(u, heat, losses);
    const int up = parent_[u];
    const bool flagged = flagged_[u] != 0;
    const ZirkDaten& record = *segments_[u]->zirkRecord;
    opening[u] = (up < 0 ? 0 : opening[static_cast<size_t>(up)]) + record.oeffnungsdruck;
    const int above = up < 0 ? -1 : circulating[static_cast<size_t>(up)];
    circulating[u] = own_[u] ? (flagged ? s : above) : (above >= 0 ? above : (flagged ? s : -1));
    const mvkNetBauteil* valve = valve_[u];
    for (size_t k = 0; k < sets.size(); ++k) {
      PathScratch::Sum* cumulative = cumulatives(k);
      PathScratch::Sum& sum = cumulative[u];
      sum = up >= 0 ? cumulative[static_cast<size_t>(up)] : PathScratch::Sum{};
      const ZirkWerte& values = record.*(sets[k]->werte);
      sum.dpArmaturen += values.dpArmaturen;
      sum.dpEinzelwiderstaende += values.dpEinzelwiderstaende;
      sum.dpRohr += values.dpRohr;
      sum.dpVentil += values.dpVentil;
      if (valve && valve->zirkRecord)
        sum.kv = zirkKvInSerie(sum.kv, ((*valve->zirkRecord).*(sets[k]->werte)).kv);
    }
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    ZirkFliesswegDaten& sums = pathRecord(i);
    sums.Reset();
    const auto far = static_cast<size_t>(ownLeaf_[i]);
    const int feeding = feedLeaf_[i];
    sums.oeffnungsdruck = opening[far] + (feeding < 0 ? 0 : opening[static_cast<size_t>(feeding)]);
  }
  for (size_t k = 0; k < sets.size(); ++k) {
    const ZirkSimSatz* set = sets[k];
    const PathScratch::Sum* cumulative = cumulatives(k);
    for (size_t i = 0; i < paths.size(); ++i) {
      ZirkFliesswegWerte& sum = pathRecord(i).*(set->pfad);
      const PathScratch::Sum& own = cumulative[static_cast<size_t>(ownLeaf_[i])];
      sum = ZirkFliesswegWerte{};
      sum.dpArmaturen = own.dpArmaturen;
      sum.dpEinzelwiderstaende = own.dpEinzelwiderstaende;
      sum.dpRohr = own.dpRohr;
      sum.dpVentil = own.dpVentil;
      sum.kv = own.kv;
      if (const int feeding = feedLeaf_[i]; feeding >= 0) {
        const PathScratch::Sum& hot = cumulative[static_cast<size_t>(feeding)];
        sum.dpArmaturen += hot.dpArmaturen;
        sum.dpEinzelwiderstaende += hot.dpEinzelwiderstaende;
        sum.dpRohr += hot.dpRohr;
        sum.dpVentil += hot.dpVentil;
        sum.kv = zirkKvInSerie(hot.kv, sum.kv);
      }
      const int first = feedLeaf_[i] >= 0 && circulating[static_cast<size_t>(feedLeaf_[i])] >= 0
                            ? circulating[static_cast<size_t>(feedLeaf_[i])]
                            : circulating[static_cast<size_t>(ownLeaf_[i])];
      sum.massenstrom =
          first < 0 ? 0 : ((*segments_[static_cast<size_t>(first)]->zirkRecord).*(set->werte)).massenstrom;
      sum.dpGesamt = sum.dpArmaturen + sum.dpEinzelwiderstaende + sum.dpRohr + sum.dpVentil;
    }
  }
}

// The Jacobian of the path residuals is -Aᵀ D A, A the segments' incidence on the paths and D the
// segments' loss derivatives less their pumps'. Solved as the equivalent nodal network: each segment a
// conductance 1/D, each path's residual a source in its far-end segment.
bool ZirkSimNetz::newtonChange(const std::vector<double>& residuals, std::vector<double>& change) {
  const size_t count = segments_.size();
  LargeVector<double>& conductance = solver_->conductance;
  conductance.resize(count);  // each written below
  double largest = 0;
  const bool oneSet = ZirkModus == ZirkModusBetrieb || ZirkModus == ZirkModusDesinfektion;
  const int surcharge = getC1988Config().surcharge;
  const LossCopy* copy = losses_ && losses_->current ? losses_.get() : nullptr;
  LargeVector<double>& curvature = solver_->curvature;
  curvature.resize(count);  // each written below
  // A square-law segment's slope from its losses: friction by the law's own exponent, the coefficient
  // and kv losses as the square of the flow; its curvature the second-order terms of the same laws.
  auto slopeOf = [&](size_t s, double exponent, double pipe, double single, double other, double flow) {
    const double local = surcharge > 0 ? exponent * single : 2 * single;
    conductance[s] = (exponent * pipe + local + 2 * other) / flow;
    const double bend = exponent * (exponent - 1) / 2;
    curvature[s] = (bend * pipe + (surcharge > 0 ? bend : 1) * single + other) / (flow * flow);
    largest = std::max(largest, std::fabs(conductance[s]));
  };
  for (size_t s = 0; s < count; ++s) {
    // A copied segment's losses and the inputs and gradient they took are the copy's since the last
    // evaluation (nothing else wrote its record): its slope without the segment's records.
    if (copy && copy->copied[s] == 1 && copy->input[s].length > 0 && copy->slope[s].flow > 0) {
      const LossCopy::Slope& last = copy->slope[s];
      const double exponent =
          !std::isnan(last.exponent)
              ? last.exponent
              : pressureGradientExponent(last.gradient, last.velocity, last.viscosity, last.density,
                                         copy->input[s].diameter, copy->input[s].roughness);
      slopeOf(s, exponent, last.pipe, last.single, last.other, last.flow);
      continue;
    }
    // A copied segment of a forward difference (no square-law one, no pump): the losses at the raised
    // flow from the copy, neither the segment nor its record read.
    if (copy && copy->copied[s] == 2) {
      conductance[s] = (lossesOnCopy<true>(s) - copy->total[s]) / kZirkSimNetzDelta;
      curvature[s] = 0;
      largest = std::max(largest, std::fabs(conductance[s]));
      continue;
    }
    mvkNetTeilstrecke& segment = *segments_[s];
    ZirkWerte& values =
        ZirkModus == ZirkModusBetrieb ? segment.zirkRecord->betrieb : segment.zirkRecord->desinfektion;
    const double flow = values.massenstrom;
    if (oneSet && quadratic_[s] && flow > 0) {
      // The slope from the losses just computed: friction by the law's own exponent, the coefficient
      // and kv losses (all that such a segment holds) as the square of the flow.
      const double mean = (values.tEin + values.tAus) / 2;
      // A copied segment kept the inputs and the gradient its losses took: at the same flow and
      // temperature they are this slope's, without the segment's records.
      const LossCopy* kept = losses_ && !losses_->recording && losses_->copied[s] ? losses_.get() : nullptr;
      if (kept && kept->input[s].length > 0 && sameBits(kept->slope[s].flow, flow) &&
          sameBits(kept->slope[s].mean, mean)) {
        const LossCopy::Slope& last = kept->slope[s];
        const double exponent =
            !std::isnan(last.exponent)
                ? last.exponent
                : pressureGradientExponent(last.gradient, last.velocity, last.viscosity, last.density,
                                           kept->input[s].diameter, kept->input[s].roughness);
        slopeOf(s, exponent, values.dpRohr, values.dpEinzelwiderstaende, values.dpArmaturen + values.dpVentil,
                flow);
        continue;
      }
      const double density = waterDensity(mean);
      const double area = segment.dimension.getFlowArea();
      const double velocity = area > 0 ? flow / density / area : 0.0;
      const double viscosity = waterViscosity(mean);
      // The gradient the losses took, when they were computed at these inputs: no second solve.
      const mvkNetTeilstrecke::ZirkFriction& friction = segment.zirkFriction;
      const bool known = friction.valid && sameBits(friction.velocity, velocity) &&
                         sameBits(friction.viscosity, viscosity) && sameBits(friction.density, density) &&
                         sameBits(friction.diameter, segment.dimension.getHydraulicDiameter()) &&
                         sameBits(friction.roughness, segment.dimension.roughness);
      const double exponent =
          known ? pressureGradientExponent(friction.gradient, velocity, viscosity, density, segment.dimension)
                : pressureGradientExponent(velocity, viscosity, density, segment.dimension);
      slopeOf(s, exponent, values.dpRohr, values.dpEinzelwiderstaende, values.dpArmaturen + values.dpVentil,
              flow);
      continue;
    }
    const double loss = values.dpGesamt - pumpHead(static_cast<int>(s));
    values.massenstrom = flow + kZirkSimNetzDelta;
    segment.calcZirkPressureLoss();
    // The losses stay at the raised flow: the caller computes them anew at the flows it tries.
    conductance[s] = (values.dpGesamt - pumpHead(static_cast<int>(s)) - loss) / kZirkSimNetzDelta;
    curvature[s] = 0;
    values.massenstrom = flow;
    largest = std::max(largest, std::fabs(conductance[s]));
  }
  if (!(largest > 0) || !std::isfinite(largest)) {
    calculateSegments();
    return false;
  }
  // A segment without loss joins its ends all but firmly. Slopes become conductances as the matrix is
  // filled.
  const double firmest = largest * 1e-12;
  auto conduct = [firmest](double& d) { d = 1 / (std::fabs(d) < firmest ? firmest : d); };
  Solver& solver = *solver_;
  const int unknowns = solver.nodes - 1;
  // The pattern is the network's: built and ordered once, each segment's four entries found again by
  // their place among the matrix values; a step only refills the values.
  if (!solver.analyzed && unknowns > 0) {
    // The upper triangle's pattern column by column, each column's rows sorted and once (what
    // setFromTriplets makes), counted into place in the matrix's own arrays: no triplets, no
    // transposed copy. A column's diagonal is its last row; the rows above it are the segments' other
    // ends, noted with the segment that brings them so that its slot is known once they are sorted.
    // The values are filled at every step.
    const auto columns = static_cast<size_t>(unknowns);
    solver.matrix.columns = unknowns;
    solver.matrix.outer.assign(columns + 1, 0);
    int* outer = solver.matrix.outer.data();
    LargeVector<char> diagonal(columns, 0);
    for (size_t s = 0; s < count; ++s) {
      const int a = solver.in[s] - 1, b = solver.out[s] - 1;
      if (a == b) continue;
      if (a >= 0) diagonal[static_cast<size_t>(a)] = 1;
      if (b >= 0) diagonal[static_cast<size_t>(b)] = 1;
      if (a >= 0 && b >= 0) ++outer[std::max(a, b) + 1];
    }
    for (size_t c = 0; c < columns; ++c) outer[c + 1] += outer[c];
    // Above the diagonals: each row with its segment, in the segments' order per column.
    const auto above = static_cast<size_t>(outer[columns]);
    LargeVector<int> row(above), from(above);
    {
      LargeVector<int> filled(outer, outer + columns);
      for (size_t s = 0; s < count; ++s) {
        const int a = solver.in[s] - 1, b = solver.out[s] - 1;
        if (a == b || a < 0 || b < 0) continue;
        const auto at = static_cast<size_t>(filled[static_cast<size_t>(std::max(a, b))]++);
        row[at] = std::min(a, b);
        from[at] = static_cast<int>(s);
      }
    }
    solver.matrix.inner.resize(above + columns);
    int* inner = solver.matrix.inner.data();
    solver.slots.resize(count);
    int nonZeros = 0;
    for (size_t c = 0; c < columns; ++c) {
      // A column holds a handful of rows: sorted by insertion (stable), each new row once.
      const auto begin = static_cast<size_t>(outer[c]), end = static_cast<size_t>(outer[c + 1]);
      for (size_t at = begin + 1; at < end; ++at)
        for (size_t k = at; k > begin && row[k - 1] > row[k]; --k) {
          std::swap(row[k - 1], row[k]);
          std::swap(from[k - 1], from[k]);
        }
      outer[c] = nonZeros;
      for (size_t at = begin; at < end; ++at) {
        if (at == begin || row[at] != row[at - 1]) inner[nonZeros++] = row[at];
        solver.slots[static_cast<size_t>(from[at])][2] = nonZeros - 1;
      }
      if (diagonal[c]) inner[nonZeros++] = static_cast<int>(c);
    }
    outer[columns] = nonZeros;
    solver.matrix.inner.resize(static_cast<size_t>(nonZeros));
    // One value more: where a segment's entry that the matrix lacks goes (the heater's, a loop's).
    solver.matrix.values = makeLargeArray<double>(static_cast<size_t>(nonZeros) + 1);
    // A segment's diagonal entries are its ends' columns' last.
    for (size_t s = 0; s < count; ++s) {
      const int a = solver.in[s] - 1, b = solver.out[s] - 1;
      std::array<int, 3>& at = solver.slots[s];
      if (a == b) {
        at = {nonZeros, nonZeros, nonZeros};
        continue;
      }
      at[0] = a >= 0 ? outer[a + 1] - 1 : nonZeros;
      at[1] = b >= 0 ? outer[b + 1] - 1 : nonZeros;
      if (a < 0 || b < 0) at[2] = nonZeros;
    }
    // A factor of more than a few times the matrix's entries: the trees' order does not suit this
    // network; the minimum-degree order takes over for the run.
    const size_t most = 4 * static_cast<size_t>(solver.matrix.nonZeros());
    solver.useReordered = solver.ldlt.analyze(solver.matrix, most) > most;
    if (solver.useReordered) {
      // Its copy of the matrix takes the values too, not yet filled.
      std::fill_n(solver.matrix.values.get(), solver.matrix.nonZeros(), 0.0);
      solver.reordered.analyzePattern(Eigen::SparseMatrix<double>(solver.matrix.view()));
    }
    solver.analyzed = true;
  }
  // By node, the heater's place 0 and staying so: the potentials come out in place.
  solver.rhs.assign(static_cast<size_t>(unknowns) + 1, 0.0);
  // Only a path's far-end segment carries a source: the others' stay zero from the first step on.
  if (solver.source.size() != count) solver.source.assign(count, 0);
  LargeVector<double>& source = solver.source;
  for (size_t i = 0; i < ownLeaf_.size(); ++i) source[static_cast<size_t>(ownLeaf_[i])] = residuals[i];
  // Both solves below assign the potentials whole: no clearing before.
  LargeVector<double>& potential = solver.potential;
  if (unknowns > 0) {
    double* values = solver.matrix.values.get();
    const auto spare = static_cast<int>(solver.matrix.nonZeros());
    std::fill(values, values + spare + 1, 0.0);
    // Each segment's conductance into its slots in the segments' order, which the passes keep: the
    // arrays are read front to back. The sources are the far-end segments'.
    for (size_t s = 0; s < count; ++s) {
      const std::array<int, 3>& at = solver.slots[s];
      conduct(conductance[s]);
      const double g = conductance[s];
      values[at[0]] += g;
      values[at[1]] += g;
      values[at[2]] -= g;
    }
    for (const int leaf : ownLeaf_) {
      const auto s = static_cast<size_t>(leaf);
      const std::array<int, 3>& at = solver.slots[s];
      const double flow = conductance[s] * source[s];
      if (at[0] != spare) solver.rhs[static_cast<size_t>(solver.in[s])] -= flow;
      if (at[1] != spare) solver.rhs[static_cast<size_t>(solver.out[s])] += flow;
    }
    if (solver.useReordered) {
      solver.reordered.factorize(Eigen::SparseMatrix<double>(solver.matrix.view()));
      if (solver.reordered.info() != Eigen::Success) {
        calculateSegments();
        return false;
      }
      potential.resize(static_cast<size_t>(unknowns) + 1);
      potential[0] = 0;
      Eigen::Map<Eigen::VectorXd>(potential.data() + 1, unknowns) =
          solver.reordered.solve(Eigen::Map<const Eigen::VectorXd>(solver.rhs.data() + 1, unknowns));
    } else {
      if (!solver.ldlt.factorize(solver.matrix)) {
        calculateSegments();
        return false;
      }
      // Solved in place; the right-hand side is cleared anew at the next step.
      solver.ldlt.solve(solver.rhs.data() + 1);
      potential.swap(solver.rhs);
    }
  } else {
    potential.assign(1, 0.0);
    for (double& d : conductance) conduct(d);
  }
  auto at = [&potential](int node) { return potential[static_cast<size_t>(node)]; };
  change.resize(ownLeaf_.size());
  for (size_t i = 0; i < ownLeaf_.size(); ++i) {
    const auto s = static_cast<size_t>(ownLeaf_[i]);
    change[i] = conductance[s] * (at(solver.in[s]) - at(solver.out[s]) + source[s]);
    if (!std::isfinite(change[i])) {
      calculateSegments();
      return false;
    }
  }
  // Each segment's flow change at the full step, its loss's second-order term there, summed along the
  // paths as the residuals sum the losses.
  solver.secondOrder.resize(count);
  // Each segment after its parent, the arrays read in turn: the hot-water side is numbered from the
  // heater on (hotOrder_ counts up from 0), the circulation side towards it (ownOrder_ counts up to the
  // last), so the latter is taken from the end.
  auto sumSecondOrder = [&](size_t u) {
    const double flowChange = conductance[u] * (at(solver.in[u]) - at(solver.out[u]) + source[u]);
    const int up = parent_[u];
    solver.secondOrder[u] =
        (up < 0 ? 0 : solver.secondOrder[static_cast<size_t>(up)]) + curvature[u] * flowChange * flowChange;
  };
  const size_t hotCount = hotOrder_.size();
  for (size_t u = 0; u < hotCount; ++u) sumSecondOrder(u);
  for (size_t u = count; u-- > hotCount;) sumSecondOrder(u);
  solver.pathSecondOrder.resize(ownLeaf_.size());
  for (size_t i = 0; i < ownLeaf_.size(); ++i)
    solver.pathSecondOrder[i] =
        solver.secondOrder[static_cast<size_t>(ownLeaf_[i])] +
        (feedLeaf_[i] < 0 ? 0 : solver.secondOrder[static_cast<size_t>(feedLeaf_[i])]);
  return true;
}

double ZirkSimNetz::predictedImbalance(const std::vector<double>& residuals, double relaxation) const {
  const LargeVector<double>& second = solver_->pathSecondOrder;
  if (second.size() != residuals.size()) return HUGE_VAL;
  double largest = 0;
  for (size_t i = 0; i < residuals.size(); ++i) {
    const double predicted = residuals[i] * (1 - relaxation) - relaxation * relaxation * second[i];
    largest = std::max(largest, std::isfinite(predicted) ? std::fabs(predicted) : HUGE_VAL);
  }
  return largest;
}
