#include "Config1988.h"
#include "Fliessweg.h"
#include "LargeBlockAllocator.h"
#include "NetBauteil.h"
#include "Teilstrecke.h"
#include "ZirkAdressIndex.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The circulation segments of the path (its parent path's and its own, each with a record) hold the
// segment; the same as isZirkSegmentOf without building the cursor.
bool zirkVerteilungHolds(const mvkNetFliessweg* path, const mvkNetTeilstrecke* segment) {
  if (!path || !segment || !segment->zirkRecord) return false;
  const auto& own = path->teilstrecken;
  if (std::find(own.begin(), own.end(), segment) != own.end()) return true;
  const mvkNetFliessweg* parent = path->getUpstream();
  return parent && std::find(parent->teilstrecken.begin(), parent->teilstrecken.end(), segment) !=
                       parent->teilstrecken.end();
}

mvkNetTeilstrecke* zirkVerteilungStart(const mvkZirkAnlage& installation) {
  if (installation.zirkFliesswege.empty()) return nullptr;
  const mvkNetFliessweg* parent = installation.zirkFliesswege.front()->getUpstream();
  return parent && !parent->teilstrecken.empty() ? parent->teilstrecken.front() : nullptr;
}

std::vector<mvkNetTeilstrecke*> zirkVerteilungBranches(const mvkNetTeilstrecke& segment) {
  std::vector<mvkNetTeilstrecke*> branches;
  for (mvkNetTeilstrecke* child : segment.getChildren())
    if (child->isZirkBranch()) branches.push_back(child);
  return branches;
}

void zirkVerteilungSetFlows(mvkNetTeilstrecke& segment, double flow1, double flow2) {
  segment.zirkRecord->betrieb.massenstrom = flow1;
  segment.zirkRecord->desinfektion.massenstrom = flow2;
}

// The index of the last own segment that all paths share; -1 when they differ at the first.
int zirkVerteilungLastShared(const std::vector<mvkNetFliessweg*>& paths) {
  if (paths.empty()) return -1;
  for (size_t step = 0;; ++step) {
    const mvkNetFliessweg* first = paths.front();
    if (!first || step >= first->teilstrecken.size()) return static_cast<int>(step) - 1;
    const mvkNetTeilstrecke* wanted = first->teilstrecken[step];
    for (const mvkNetFliessweg* path : paths)
      if (!path || step >= path->teilstrecken.size() || path->teilstrecken[step] != wanted)
        return static_cast<int>(step) - 1;
  }
}

constexpr size_t kZirkVerteilungSlotAhead = 8;
constexpr size_t kZirkVerteilungRunAhead = 4;

// A segment's record on a path's heat-loss walk: its own loss joins the running sums on the first
// walk that reaches it, every walk adds the sums.
inline void zirkVerteilungAddHeat(ZirkDaten& record, double& sum1, double& sum2) {
  if (!record.summeBerechnet) {
    sum1 += record.betrieb.waermestrom;
    sum2 += record.desinfektion.waermestrom;
    record.summeBerechnet = 1;
  }
  record.betrieb.waermestromSumme += sum1;
  record.desinfektion.waermestromSumme += sum2;
}

}  // namespace

// A run of single branches (a riser) below the segment the branch method starts from: where it ends,
// the branches there (before the heat-loss order) and the records that take the start's flows: every
// segment's of the run but those a later pass writes over unread (`writtenOver`), the end's always.
struct ZirkVerteilungRun {
  mvkNetTeilstrecke* end = nullptr;
  std::vector<mvkNetTeilstrecke*> branches;
  std::vector<ZirkDaten*> keep;
};

namespace {

template <typename WrittenOver>
ZirkVerteilungRun zirkVerteilungRunFrom(mvkNetTeilstrecke& start, WrittenOver&& writtenOver) {
  ZirkVerteilungRun run;
  mvkNetTeilstrecke* junction = &start;
  for (;;) {
    mvkNetTeilstrecke* only = nullptr;
    size_t count = 0;
    for (mvkNetTeilstrecke* child : junction->getChildren())
      if (child->isZirkBranch() && count++ == 0) only = child;
    if (count > 1) run.branches = zirkVerteilungBranches(*junction);
    if (count != 1) break;
    junction = only;
    if (!writtenOver(junction->zirkRecord.get())) run.keep.push_back(junction->zirkRecord.get());
  }
  run.end = junction;
  if (junction != &start && writtenOver(junction->zirkRecord.get()))
    run.keep.push_back(junction->zirkRecord.get());
  return run;
}

}  // namespace

// While the branch method distributes an installation's flows: the first path (in path order) whose
// own or parent path's segments hold each segment, so that each junction finds its branches' paths
// without searching every path. The driver keeps one for its iterations (ZirkVerteilungIndexScope).
struct ZirkVerteilungIndex {
  explicit ZirkVerteilungIndex(const mvkZirkAnlage& of) : installation(&of), previous(active) {
    size_t count = 0;
    for (const mvkNetFliessweg* path : of.zirkFliesswege) {
      count += path->teilstrecken.size();
      if (const mvkNetFliessweg* parent = path->getUpstream()) count += parent->teilstrecken.size();
    }
    firstHolder.reserve(count);
    for (mvkNetFliessweg* path : of.zirkFliesswege) {
      for (const mvkNetTeilstrecke* segment : path->teilstrecken) firstHolder.tryEmplace(segment, path);
      if (const mvkNetFliessweg* parent = path->getUpstream())
        for (const mvkNetTeilstrecke* segment : parent->teilstrecken) firstHolder.tryEmplace(segment, path);
    }
    heatRecords.reserve(count);
    for (const mvkNetFliessweg* path : of.zirkFliesswege) {
      addHeatWalk(path);
      addHeatWalk(path->getUpstream());
    }
    heatWalks.push_back(heatRecords.size());
    active = this;
  }
  ~ZirkVerteilungIndex() { active = previous; }
  ZirkVerteilungIndex(const ZirkVerteilungIndex&) = delete;
  ZirkVerteilungIndex& operator=(const ZirkVerteilungIndex&) = delete;

  static bool activeFor(const mvkZirkAnlage& of) { return active && active->installation == &of; }

  static inline ZirkVerteilungIndex* active = nullptr;
  const mvkZirkAnlage* installation;
  ZirkVerteilungIndex* previous;
  ZirkAdressIndex<mvkNetTeilstrecke, mvkNetFliessweg*> firstHolder;
  // The paths' heat-loss walks (sumPathHeatLoss of each path, then of its parent path) one after the
  // other as records alone: the pass reads no path, list or segment on the way.
  LargeVector<ZirkDaten*> heatRecords;
  LargeVector<size_t> heatWalks;  // where each walk begins, then the end

  // The runs the branch method passes down, found once (the trees stay over the run); with the records
  // whose flows the pass after each distribution writes before anything reads them.
  ZirkAdressIndex<mvkNetTeilstrecke, uint32_t> runOf;
  std::vector<ZirkVerteilungRun> runs;
  ZirkAdressIndex<ZirkDaten, char> writtenOver;
  const ZirkVerteilungRun& runFrom(mvkNetTeilstrecke& start) {
    if (const uint32_t* known = runOf.find(&start)) return runs[*known];
    runs.push_back(zirkVerteilungRunFrom(
        start, [this](const ZirkDaten* record) { return writtenOver.find(record) != nullptr; }));
    runOf.tryEmplace(&start, static_cast<uint32_t>(runs.size() - 1));
    return runs.back();
  }
  // A run's records a few branches on (its start's own is the junction's write).
  void runAhead(const mvkNetTeilstrecke* start) const {
    if (const uint32_t* known = runOf.find(start))
      for (const ZirkDaten* record : runs[*known].keep) netPrefetchLine(&record->betrieb.massenstrom);
  }

  // Each path's and its parent's running heat-loss sums, as sumPathHeatLoss adds them.
  void sumHeatWalks() const {
    for (size_t w = 0; w + 1 < heatWalks.size(); ++w) {
      double sum1 = 0, sum2 = 0;
      for (size_t k = heatWalks[w]; k < heatWalks[w + 1]; ++k) {
        if (k + kHeatAhead < heatRecords.size()) {
          // Only the lines of the two sets' losses and the mark: more records in flight.
          const ZirkDaten* ahead = heatRecords[k + kHeatAhead];
          netPrefetchLine(&ahead->betrieb.waermestrom);
          netPrefetchLine(&ahead->desinfektion.waermestrom);
          netPrefetchLine(&ahead->summeBerechnet);
        }
        zirkVerteilungAddHeat(*heatRecords[k], sum1, sum2);
      }
    }
  }

 private:
  static constexpr size_t kHeatAhead = 12;

  void addHeatWalk(const mvkNetFliessweg* path) {
    if (!path) return;
    heatWalks.push_back(heatRecords.size());
    for (auto it = path->teilstrecken.rbegin(); it != path->teilstrecken.rend(); ++it)
      if (ZirkDaten* record = (*it)->zirkRecord.get()) heatRecords.push_back(record);
  }
};

ZirkVerteilungIndexScope::ZirkVerteilungIndexScope(const mvkZirkAnlage& installation)
    : index(std::make_unique<ZirkVerteilungIndex>(installation)) {}

ZirkVerteilungIndexScope::~ZirkVerteilungIndexScope() = default;

void ZirkVerteilungIndexScope::flowsWrittenOver(std::span<const ZirkDaten* const> records) {
  index->writtenOver.reserve(records.size());
  for (const ZirkDaten* record : records) index->writtenOver.tryEmplace(record, 1);
  index->runs.clear();
  index->runOf.reserve(0);
}

void mvkNetTeilstrecke::sumSubtreeHeatLoss(ZirkDaten& sums) {
  if (!zirkRecord) return;
  ZirkDaten& own = *zirkRecord;
  if (!own.summeBerechnet) {
    own.betrieb.waermestromSumme = own.betrieb.waermestrom;
    own.desinfektion.waermestromSumme = own.desinfektion.waermestrom;
    if (children.size() == 1 && !children.front()->zirkRecord) {
      // A turning point into the circulation pipe: the circulation behind it feeds this segment.
      mvkNetTeilstrecke* turn = nullptr;
      if (const mvkNetBauteil* last = bauteile.empty() ? nullptr : bauteile.back())
        for (int i = 0; i < last->getNeighbourCount(); ++i) {
          const mvkNetBauteil* neighbour = last->getNeighbour(i);
          mvkNetTeilstrecke* owner = neighbour ? neighbour->owningSegment : nullptr;
          if (owner && owner != this && owner->zirkRecord) turn = owner;
        }
      if (turn) {
        own.betrieb.waermestromSumme += turn->zirkRecord->betrieb.waermestromSumme;
        own.desinfektion.waermestromSumme += turn->zirkRecord->desinfektion.waermestromSumme;
      }
    } else {
      for (mvkNetTeilstrecke* child : children) {
        // A Venturi ring's heat loss is its nozzle's, already in this segment's own.
        if (child->ringPartner) continue;
        ZirkDaten part;
        child->sumSubtreeHeatLoss(part);
        own.betrieb.waermestromSumme += part.betrieb.waermestromSumme;
        own.desinfektion.waermestromSumme += part.desinfektion.waermestromSumme;
      }
    }
    own.summeBerechnet = 1;
  }
  sums.betrieb.waermestromSumme = own.betrieb.waermestromSumme;
  sums.desinfektion.waermestromSumme = own.desinfektion.waermestromSumme;
}

void mvkNetTeilstrecke::distributeByHeatLoss() {
  if (!zirkRecord) return;
  const std::vector<mvkNetTeilstrecke*> branches = zirkVerteilungBranches(*this);
  double sum1 = 0, sum2 = 0;
  for (const mvkNetTeilstrecke* child : branches) {
    sum1 += child->zirkRecord->betrieb.waermestromSumme;
    sum2 += child->zirkRecord->desinfektion.waermestromSumme;
  }
  const double flow1 = zirkRecord->betrieb.massenstrom;
  const double flow2 = zirkRecord->desinfektion.massenstrom;
  for (mvkNetTeilstrecke* child : branches) {
    if (branches.size() == 1) {
      zirkVerteilungSetFlows(*child, flow1, flow2);
    } else {
      const ZirkDaten& record = *child->zirkRecord;
      zirkVerteilungSetFlows(*child, sum1 == 0 ? 0.0 : record.betrieb.waermestromSumme * flow1 / sum1,
                             sum2 == 0 ? 0.0 : record.desinfektion.waermestromSumme * flow2 / sum2);
    }
    child->distributeByHeatLoss();
  }
}

void mvkNetTeilstrecke::distributeByBranchMethod(mvkZirkAnlage& installation) {
  // Down a run of single branches (a riser), each segment taking this one's flows; the driver's index
  // keeps the runs.
  if (!zirkRecord) return;
  ZirkVerteilungIndex* index =
      ZirkVerteilungIndex::activeFor(installation) ? ZirkVerteilungIndex::active : nullptr;
  const ZirkVerteilungRun found =
      index ? ZirkVerteilungRun{} : zirkVerteilungRunFrom(*this, [](const ZirkDaten*) { return false; });
  const ZirkVerteilungRun& run = index ? index->runFrom(*this) : found;
  for (ZirkDaten* record : run.keep) {
    record->betrieb.massenstrom = zirkRecord->betrieb.massenstrom;
    record->desinfektion.massenstrom = zirkRecord->desinfektion.massenstrom;
  }
  if (run.branches.empty()) return;
  mvkNetTeilstrecke* junction = run.end;
  std::vector<mvkNetTeilstrecke*> branches = run.branches;
  std::vector<double> heat1, heat2;
  double trunk1 = 0, trunk2 = 0;
  collectBranchHeatLosses(installation, branches, heat1, heat2, trunk1, trunk2);
  double rest1 = junction->zirkRecord->betrieb.massenstrom;
  double rest2 = junction->zirkRecord->desinfektion.massenstrom;
  const size_t n = branches.size();
  // The heat losses of each branch and those behind it.
  std::vector<double> behind1(n + 1, 0.0), behind2(n + 1, 0.0);
  for (size_t j = n; j-- > 0;) {
    behind1[j] = heat1[j] + behind1[j + 1];
    behind2[j] = heat2[j] + behind2[j + 1];
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const double flow1 = branchShare(behind1[i], heat1[i], trunk1) * rest1;
    const double flow2 = branchShare(behind2[i], heat2[i], trunk2) * rest2;
    rest1 -= flow1;
    rest2 -= flow2;
    zirkVerteilungSetFlows(*branches[i], flow1, flow2);
  }
  zirkVerteilungSetFlows(*branches.back(), rest1, rest2);
  // Each branch's run: its records asked for a few branches ahead (many risers at one main), once
  // the index knows the run.
  for (size_t i = 0; i < n; ++i) {
    if (index && i + kZirkVerteilungRunAhead < n) index->runAhead(branches[i + kZirkVerteilungRunAhead]);
    branches[i]->distributeByBranchMethod(installation);
  }
}

void distributeMassFlows(mvkZirkAnlage& installation, const double& massFlow1, const double& massFlow2) {
  for (mvkNetFliessweg* path : installation.zirkFliesswege) {
    mvkNetTeilstrecke* last = path->teilstrecken.empty() ? nullptr : path->teilstrecken.back();
    if (!last || !last->zirkRecord) continue;
    const double end1 = last->zirkRecord->betrieb.massenstrom;
    const double end2 = last->zirkRecord->desinfektion.massenstrom;
    double sum1 = 0, sum2 = 0;
    for (const mvkNetTeilstrecke* segment : path->teilstrecken) {
      if (!segment->zirkRecord) continue;
      const ZirkWerte& normal = segment->zirkRecord->betrieb;
      const ZirkWerte& disinfection = segment->zirkRecord->desinfektion;
      sum1 += normal.massenstrom == 0 ? normal.waermestrom
                                      : normal.waermestrom * std::fabs(end1 / normal.massenstrom);
      sum2 += disinfection.massenstrom == 0
                  ? disinfection.waermestrom
                  : disinfection.waermestrom * std::fabs(end2 / disinfection.massenstrom);
    }
    last->zirkRecord->betrieb.waermestromSumme = sum1;
    last->zirkRecord->desinfektion.waermestromSumme = sum2;
  }
  mvkNetTeilstrecke* start = zirkVerteilungStart(installation);
  if (!start || !start->zirkRecord) return;
  for (mvkNetTeilstrecke* segment : installation.supplyTeilstrecken)
    if (segment->zirkRecord) segment->zirkRecord->summeBerechnet = 0;
  ZirkDaten sums;
  start->sumSubtreeHeatLoss(sums);
  zirkVerteilungSetFlows(*start, massFlow1, massFlow2);
  start->distributeByHeatLoss();
}

void sumPathHeatLoss(mvkNetFliessweg* path) {
  if (!path) return;
  double sum1 = 0, sum2 = 0;
  for (auto it = path->teilstrecken.rbegin(); it != path->teilstrecken.rend(); ++it)
    if ((*it)->zirkRecord) zirkVerteilungAddHeat(*(*it)->zirkRecord, sum1, sum2);
}

void distributeMassFlowsBranch(mvkZirkAnlage& installation, const double& massFlow1,
                               const double& massFlow2) {
  if (ZirkVerteilungIndex::activeFor(installation)) {
    ZirkVerteilungIndex::active->sumHeatWalks();
  } else {
    const auto prefetch = zirkPathPrefetch(installation.zirkFliesswege);
    for (size_t i = 0; i < installation.zirkFliesswege.size(); ++i) {
      prefetch.ahead(i);
      mvkNetFliessweg* path = installation.zirkFliesswege[i];
      sumPathHeatLoss(path);
      sumPathHeatLoss(path->getUpstream());
    }
  }
  mvkNetTeilstrecke* start = zirkVerteilungStart(installation);
  if (!start || !start->zirkRecord) return;
  zirkVerteilungSetFlows(*start, massFlow1, massFlow2);
  std::optional<ZirkVerteilungIndex> index;
  if (!ZirkVerteilungIndex::activeFor(installation)) index.emplace(installation);
  start->distributeByBranchMethod(installation);
}

double branchShare(double sumBranches, double branch, double trunk) {
  const double denominator = sumBranches + getC1988Config().zirkEta * 0.01 * trunk;
  if (denominator < 1e-10) return 0;
  return std::clamp(branch / denominator, 0.0, 1.0);
}

void collectBranchHeatLosses(mvkZirkAnlage& installation, std::vector<mvkNetTeilstrecke*>& branches,
                             std::vector<double>& heatLoss1, std::vector<double>& heatLoss2, double& trunk1,
                             double& trunk2) {
  const size_t n = branches.size();
  heatLoss1.assign(n, 0.0);
  heatLoss2.assign(n, 0.0);
  trunk1 = trunk2 = 0;
  if (n == 0) return;
  std::vector<mvkNetFliessweg*> paths(n, nullptr);
  if (ZirkVerteilungIndex::activeFor(installation)) {
    const auto& firstHolder = ZirkVerteilungIndex::active->firstHolder;
    for (size_t i = 0; i < n; ++i) {
      if (i + kZirkVerteilungSlotAhead < n) firstHolder.ahead(branches[i + kZirkVerteilungSlotAhead]);
      mvkNetFliessweg* const* found = firstHolder.find(branches[i]);
      if (found && branches[i]->zirkRecord) paths[i] = *found;
    }
  } else {
    for (size_t i = 0; i < n; ++i)
      for (mvkNetFliessweg* path : installation.zirkFliesswege)
        if (zirkVerteilungHolds(path, branches[i])) {
          paths[i] = path;
          break;
        }
  }
  const int shared = zirkVerteilungLastShared(paths);
  if (shared < 0) return;
  const size_t after = static_cast<size_t>(shared) + 1;
  for (size_t i = 0; i < n; ++i) {
    const ZirkDaten& own = *branches[i]->zirkRecord;
    heatLoss1[i] = own.betrieb.waermestromSumme;
    heatLoss2[i] = own.desinfektion.waermestromSumme;
    if (after < paths[i]->teilstrecken.size())
      if (const ZirkDaten* next = paths[i]->teilstrecken[after]->zirkRecord.get()) {
        heatLoss1[i] += next->betrieb.waermestromSumme;
        heatLoss2[i] += next->desinfektion.waermestromSumme;
      }
  }
  for (size_t step = 0; step <= static_cast<size_t>(shared); ++step) {
    const mvkNetTeilstrecke* segment = paths[0]->teilstrecken[step];
    if (segment->zirkRecord) {
      trunk1 += segment->zirkRecord->betrieb.waermestrom;
      trunk2 += segment->zirkRecord->desinfektion.waermestrom;
    }
    if (step < static_cast<size_t>(shared) && segment->getChildren().size() > 1) trunk1 = trunk2 = 0;
  }
  // Largest regular heat loss first; equal ones keep their order.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&heatLoss1](size_t a, size_t b) {
    // A loss that is not a number sorts last.
    const double x = std::isnan(heatLoss1[a]) ? -HUGE_VAL : heatLoss1[a];
    const double y = std::isnan(heatLoss1[b]) ? -HUGE_VAL : heatLoss1[b];
    return x > y;
  });
  std::vector<double> sorted1(n), sorted2(n);
  std::vector<mvkNetTeilstrecke*> sortedBranches(n);
  for (size_t i = 0; i < n; ++i) {
    sorted1[i] = heatLoss1[order[i]];
    sorted2[i] = heatLoss2[order[i]];
    sortedBranches[i] = branches[order[i]];
  }
  heatLoss1.swap(sorted1);
  heatLoss2.swap(sorted2);
  branches.swap(sortedBranches);
}

namespace {

// The common-trunk test of a junction from the holding paths (zirkVerteilungHolds) of the junction and
// of its trunk; `holders(segment)` gives them in path order.
template <typename Holders>
bool zirkVerteilungCommonTrunk(Holders&& holders, const mvkNetTeilstrecke* segment) {
  const std::vector<mvkNetFliessweg*> holding = holders(segment);
  if (holding.empty()) return true;
  const int shared = zirkVerteilungLastShared(holding);
  if (shared < 0) return false;
  const mvkNetTeilstrecke* trunk = holding.front()->teilstrecken[static_cast<size_t>(shared)];
  return holders(trunk).size() == holding.size();
}

// The paths that hold each circulation segment, in path order (a path listed twice, twice), from one
// walk over the paths: the branch check's junctions look them up instead of searching every path's
// lists at each junction.
class ZirkVerteilungHolders {
 public:
  explicit ZirkVerteilungHolders(const mvkZirkAnlage& installation) {
    std::vector<std::pair<size_t, mvkNetFliessweg*>> found;  // (segment's id, path) in path order
    std::vector<size_t> lastPath;                            // per id: the place of the last path
    const std::vector<mvkNetFliessweg*>& paths = installation.zirkFliesswege;
    for (size_t p = 0; p < paths.size(); ++p) {
      mvkNetFliessweg* path = paths[p];
      if (!path) continue;
      auto add = [&](const mvkNetTeilstrecke* segment) {
        if (!segment || !segment->zirkRecord) return;
        const size_t* known = ids_.find(segment);
        const size_t id = known ? *known : lastPath.size();
        if (!known) {
          ids_.tryEmplace(segment, id);
          lastPath.push_back(paths.size());
        }
        if (lastPath[id] == p) return;
        lastPath[id] = p;
        found.emplace_back(id, path);
      };
      for (const mvkNetTeilstrecke* segment : path->teilstrecken) add(segment);
      if (const mvkNetFliessweg* parent = path->getUpstream())
        for (const mvkNetTeilstrecke* segment : parent->teilstrecken) add(segment);
    }
    starts_.assign(lastPath.size() + 1, 0);
    for (const auto& entry : found) ++starts_[entry.first + 1];
    for (size_t id = 0; id < lastPath.size(); ++id) starts_[id + 1] += starts_[id];
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    paths_.resize(found.size());
    for (const auto& [id, path] : found) paths_[next[id]++] = path;
  }

  std::vector<mvkNetFliessweg*> operator()(const mvkNetTeilstrecke* segment) const {
    const size_t* id = ids_.find(segment);
    if (!id) return {};
    return {paths_.begin() + static_cast<std::ptrdiff_t>(starts_[*id]),
            paths_.begin() + static_cast<std::ptrdiff_t>(starts_[*id + 1])};
  }

 private:
  ZirkAdressIndex<mvkNetTeilstrecke, size_t> ids_;
  std::vector<size_t> starts_;
  std::vector<mvkNetFliessweg*> paths_;
};

// The branch check's junctions: the first searches the paths as isCommonTrunk does (most networks
// have one), the second on build the holders once.
struct ZirkVerteilungJunctions {
  mvkZirkAnlage& installation;
  int seen = 0;
  std::optional<ZirkVerteilungHolders> holders;

  bool commonTrunk(mvkNetTeilstrecke* segment) {
    if (++seen == 1) return isCommonTrunk(installation, segment);
    if (!holders) holders.emplace(installation);
    return zirkVerteilungCommonTrunk(*holders, segment);
  }
};

bool zirkVerteilungApplicable(mvkNetTeilstrecke* segment, ZirkVerteilungJunctions& junctions) {
  // Down a run of single branches (a riser) without a list each.
  for (;;) {
    if (!segment || !segment->zirkRecord) return true;
    mvkNetTeilstrecke* only = nullptr;
    size_t count = 0;
    for (mvkNetTeilstrecke* child : segment->getChildren())
      if (child->isZirkBranch() && count++ == 0) only = child;
    if (count == 0) return true;
    if (count > 1) break;
    segment = only;
  }
  const std::vector<mvkNetTeilstrecke*> branches = zirkVerteilungBranches(*segment);
  if (!junctions.commonTrunk(segment)) return false;
  for (mvkNetTeilstrecke* branch : branches)
    if (!zirkVerteilungApplicable(branch, junctions)) return false;
  return true;
}

}  // namespace

bool isCommonTrunk(mvkZirkAnlage& installation, mvkNetTeilstrecke* segment) {
  return zirkVerteilungCommonTrunk(
      [&installation](const mvkNetTeilstrecke* held) {
        std::vector<mvkNetFliessweg*> holding;
        for (mvkNetFliessweg* path : installation.zirkFliesswege)
          if (zirkVerteilungHolds(path, held)) holding.push_back(path);
        return holding;
      },
      segment);
}

bool isBranchMethodApplicable(mvkNetTeilstrecke* segment, mvkZirkAnlage& installation) {
  ZirkVerteilungJunctions junctions{installation, 0, std::nullopt};
  return zirkVerteilungApplicable(segment, junctions);
}

bool canUseBranchMethod(mvkZirkAnlage& installation) {
  mvkNetTeilstrecke* start = zirkVerteilungStart(installation);
  return start && isBranchMethodApplicable(start, installation);
}
