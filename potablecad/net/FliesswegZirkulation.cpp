#include "Fliessweg.h"

#include "NetBauteil.h"
#include "Teilstrecke.h"
#include "ZirkAdressIndex.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kFliesswegZirkUnset = std::numeric_limits<double>::max();

// Adds a segment's values of one set to the path's sums (from its record, or as taken).
template <typename Set, typename Valve>
void fliesswegZirkAddSegment(ZirkFliesswegWerte& sum, const Set& segment, bool circulation,
                             const Valve* valve) {
  if (circulation && sum.massenstrom == kFliesswegZirkUnset) sum.massenstrom = segment.massenstrom;
  sum.dpArmaturen += segment.dpArmaturen;
  sum.dpEinzelwiderstaende += segment.dpEinzelwiderstaende;
  sum.dpRohr += segment.dpRohr;
  sum.dpVentil += segment.dpVentil;
  if (valve) sum.kv = zirkKvInSerie(sum.kv, valve->kv);
}

void fliesswegZirkClose(ZirkFliesswegWerte& sum) {
  if (sum.massenstrom == kFliesswegZirkUnset) sum.massenstrom = 0;
  sum.dpGesamt = sum.dpArmaturen + sum.dpEinzelwiderstaende + sum.dpRohr + sum.dpVentil;
}

}  // namespace

namespace {

// A path's sums from its segments in the walk order below; `each(visit)` calls visit(record, whether
// the segment is a circulation segment, valve record) for each segment with a record: a ZirkDaten, or
// anything with its opening pressure and its sets' flow, losses and kv under the same names.
template <typename Walk>
void fliesswegZirkSum(mvkNetFliessweg& path, Walk&& each) {
  path.resetZirkSums();
  ZirkFliesswegDaten& sums = *path.getCalcRecord();
  const bool regular = zirkModusBetriebAktiv();
  const bool disinfection = zirkModusDesinfektionAktiv();
  if (regular) sums.betrieb.massenstrom = kFliesswegZirkUnset;
  if (disinfection) sums.desinfektion.massenstrom = kFliesswegZirkUnset;
  each([&](const auto& record, bool circulation, const auto* valveRecord) {
    sums.oeffnungsdruck += record.oeffnungsdruck;
    if (regular)
      fliesswegZirkAddSegment(sums.betrieb, record.betrieb, circulation,
                              valveRecord ? &valveRecord->betrieb : nullptr);
    if (disinfection)
      fliesswegZirkAddSegment(sums.desinfektion, record.desinfektion, circulation,
                              valveRecord ? &valveRecord->desinfektion : nullptr);
  });
  if (regular) fliesswegZirkClose(sums.betrieb);
  if (disinfection) fliesswegZirkClose(sums.desinfektion);
}

// The circulation walk of a path: the parent path's segments, then the own ones against their flow
// order, each list up to its first empty place; only segments with a record.
template <typename Visit>
void fliesswegZirkWalk(const mvkNetFliessweg& path, Visit&& visit) {
  auto one = [&visit](const mvkNetTeilstrecke* segment) {
    if (!segment->zirkRecord) return;  // a segment without circulation data adds nothing
    const mvkNetBauteil* valve = segment->findBauteil(kTwStrangventil);
    visit(*segment, valve ? valve->zirkRecord.get() : nullptr);
  };
  if (const mvkNetFliessweg* parent = path.getUpstream())
    for (const mvkNetTeilstrecke* segment : parent->teilstrecken) {
      if (!segment) break;
      one(segment);
    }
  const auto end = std::find(path.teilstrecken.begin(), path.teilstrecken.end(), nullptr);
  for (auto it = end; it != path.teilstrecken.begin();) one(*--it);
}

}  // namespace

namespace {
bool fliesswegZirkSumFromLists(mvkNetFliessweg& path);
}  // namespace

void mvkNetFliessweg::sumZirkValues() {
  if (fliesswegZirkSumFromLists(*this)) return;
  fliesswegZirkSum(*this, [this](auto&& add) {
    fliesswegZirkWalk(*this, [&add](const mvkNetTeilstrecke& segment, const ZirkDaten* valveRecord) {
      add(*segment.zirkRecord, segment.hasFlag(kTwZirkulation), valveRecord);
    });
  });
}

// Every path's walk once: the record, the segment (its medium is read at each sum) and the valve's
// record side by side, the paths one after the other.
struct ZirkPfadSummenListen {
  struct Entry {
    const ZirkDaten* record;
    const mvkNetTeilstrecke* segment;
    const ZirkDaten* valveRecord;
  };
  explicit ZirkPfadSummenListen(const mvkZirkAnlage& of) : installation(&of), previous(active) {
    starts.reserve(of.zirkFliesswege.size() + 1);
    indexOf.reserve(of.zirkFliesswege.size());
    // At most every segment of each walk: one block, no copies as the list grows.
    size_t most = 0;
    for (const mvkNetFliessweg* path : of.zirkFliesswege) {
      most += path->teilstrecken.size();
      if (const mvkNetFliessweg* parent = path->getUpstream()) most += parent->teilstrecken.size();
    }
    entries.reserve(most);
    const std::vector<mvkNetFliessweg*>& paths = of.zirkFliesswege;
    for (size_t i = 0; i < paths.size(); ++i) {
      walkAhead(paths, i);
      const mvkNetFliessweg* path = paths[i];
      indexOf.tryEmplace(path, starts.size());
      starts.push_back(entries.size());
      fliesswegZirkWalk(*path, [this](const mvkNetTeilstrecke& segment, const ZirkDaten* valveRecord) {
        entries.push_back({segment.zirkRecord.get(), &segment, valveRecord});
      });
    }
    starts.push_back(entries.size());
    active = this;
  }
  ~ZirkPfadSummenListen() { active = previous; }
  ZirkPfadSummenListen(const ZirkPfadSummenListen&) = delete;
  ZirkPfadSummenListen& operator=(const ZirkPfadSummenListen&) = delete;

  static inline ZirkPfadSummenListen* active = nullptr;
  const mvkZirkAnlage* installation;
  ZirkPfadSummenListen* previous;
  // Sums path i of the installation from its list.
  void sum(mvkNetFliessweg& path, size_t i) const {
    fliesswegZirkSum(path, [this, i](auto&& add) {
      for (size_t k = starts[i]; k < starts[i + 1]; ++k) {
        ahead(k + kAhead);
        add(*entries[k].record, entries[k].segment->hasFlag(kTwZirkulation), entries[k].valveRecord);
      }
    });
  }
  // The records of an entry a few places on (the paths are summed in list order: across the path's
  // end too).
  void ahead(size_t k) const {
    if (k >= entries.size()) return;
    const Entry& entry = entries[k];
    zirkPrefetchRecord(entry.record);
    netPrefetchLine(&entry.segment->calcRecord.mediumFlags);
    if (entry.valveRecord) zirkPrefetchRecord(entry.valveRecord);
  }
  static constexpr size_t kAhead = 8;

  // The walk of each path and its parent reads their lists, each segment's record pointer and component
  // list and its components' types: asked for stage by stage a few paths on (the parent's a stage later).
  static void walkAhead(const std::vector<mvkNetFliessweg*>& paths, size_t i) {
    auto at = [&paths](size_t k) -> const mvkNetFliessweg* { return k < paths.size() ? paths[k] : nullptr; };
    auto segments = [](const mvkNetFliessweg& path) {
      for (const mvkNetTeilstrecke* segment : path.teilstrecken)
        if (segment) {
          netPrefetchLine(&segment->bauteile);
          netPrefetchLine(&segment->zirkRecord);
        }
    };
    auto components = [](const mvkNetFliessweg& path) {
      for (const mvkNetTeilstrecke* segment : path.teilstrecken)
        if (segment)
          for (const mvkNetBauteil* component : segment->bauteile) netPrefetchLine(&component->typeCode);
    };
    if (const mvkNetFliessweg* path = at(i + 8)) {
      netPrefetchLine(&path->teilstrecken);
      netPrefetchLine(&path->upstream);
    }
    if (const mvkNetFliessweg* path = at(i + 6)) {
      netPrefetchItems(path->teilstrecken);
      if (const mvkNetFliessweg* parent = path->getUpstream()) netPrefetchLine(&parent->teilstrecken);
    }
    if (const mvkNetFliessweg* path = at(i + 4)) {
      segments(*path);
      if (const mvkNetFliessweg* parent = path->getUpstream()) netPrefetchItems(parent->teilstrecken);
    }
    if (const mvkNetFliessweg* path = at(i + 3))
      if (const mvkNetFliessweg* parent = path->getUpstream()) segments(*parent);
    if (const mvkNetFliessweg* path = at(i + 2)) components(*path);
    if (const mvkNetFliessweg* path = at(i + 1))
      if (const mvkNetFliessweg* parent = path->getUpstream()) components(*parent);
  }

  // Per run, of the network's size: the blocks come back with their pages for the next run.
  LargeVector<Entry> entries;
  LargeVector<size_t> starts;
  // The installation's paths by their place in its list (the first place of a path listed twice).
  ZirkAdressIndex<mvkNetFliessweg, size_t> indexOf;
};

namespace {

// A path of the installation whose lists are made for the run is summed from them.
bool fliesswegZirkSumFromLists(mvkNetFliessweg& path) {
  const ZirkPfadSummenListen* lists = ZirkPfadSummenListen::active;
  if (!lists) return false;
  const size_t* found = lists->indexOf.find(&path);
  if (!found) return false;
  lists->sum(path, *found);
  return true;
}

}  // namespace

ZirkPfadSummenScope::ZirkPfadSummenScope(const mvkZirkAnlage& installation)
    : lists(std::make_unique<ZirkPfadSummenListen>(installation)) {}

ZirkPfadSummenScope::~ZirkPfadSummenScope() = default;

struct ZirkPfadSummenAbbild::Werte {
  struct Satz {
    double massenstrom = 0;
    double dpArmaturen = 0;
    double dpEinzelwiderstaende = 0;
    double dpRohr = 0;
    double dpVentil = 0;
    double kv = 0;  // the riser valve's
  };
  double oeffnungsdruck = 0;
  Satz betrieb;
  Satz desinfektion;
  bool taken = false;
  bool circulation = false;
  bool valve = false;
};

ZirkPfadSummenAbbild::ZirkPfadSummenAbbild(const mvkZirkAnlage& installation)
    : positions_(std::make_unique<ZirkAdressIndex<mvkNetTeilstrecke, uint32_t>>()) {
  const size_t count = installation.zirkTeilstrecken.size() + installation.supplyTeilstrecken.size();
  values_.resize(count);
  positions_->reserve(count);
  uint32_t position = 0;
  for (const auto* list : {&installation.zirkTeilstrecken, &installation.supplyTeilstrecken})
    for (const mvkNetTeilstrecke* segment : *list) {
      if (*positions_->tryEmplace(segment, position) != position) usable_ = false;
      ++position;
    }
}

ZirkPfadSummenAbbild::~ZirkPfadSummenAbbild() = default;

void ZirkPfadSummenAbbild::take(size_t position, const mvkNetTeilstrecke& segment) {
  if (!segment.zirkRecord) return;
  Werte& to = values_[position];
  const ZirkDaten& record = *segment.zirkRecord;
  const mvkNetBauteil* valve = segment.findBauteil(kTwStrangventil);
  const ZirkDaten* valveRecord = valve ? valve->zirkRecord.get() : nullptr;
  auto takeSet = [](Werte::Satz& set, const ZirkWerte& from, const ZirkWerte* valveFrom) {
    set.massenstrom = from.massenstrom;
    set.dpArmaturen = from.dpArmaturen;
    set.dpEinzelwiderstaende = from.dpEinzelwiderstaende;
    set.dpRohr = from.dpRohr;
    set.dpVentil = from.dpVentil;
    if (valveFrom) set.kv = valveFrom->kv;
  };
  to.oeffnungsdruck = record.oeffnungsdruck;
  takeSet(to.betrieb, record.betrieb, valveRecord ? &valveRecord->betrieb : nullptr);
  takeSet(to.desinfektion, record.desinfektion, valveRecord ? &valveRecord->desinfektion : nullptr);
  to.taken = true;
  to.circulation = segment.hasFlag(kTwZirkulation);
  to.valve = valveRecord != nullptr;
}

void ZirkPfadSummenAbbild::sum(mvkZirkAnlage& installation) const {
  // The taken values stand for the segment's record and its valve's (their sets' kv): the sums add
  // in the very same order and way.
  auto visitTaken = [](const Werte& taken, auto&& add) {
    add(taken, taken.circulation, taken.valve ? &taken : nullptr);
  };
  auto visit = [this, &visitTaken](const mvkNetTeilstrecke& segment, const ZirkDaten* valveRecord,
                                   auto&& add) {
    const uint32_t* position = positions_->find(&segment);
    if (position && values_[*position].taken)
      visitTaken(values_[*position], add);
    else
      add(*segment.zirkRecord, segment.hasFlag(kTwZirkulation), valveRecord);
  };
  const ZirkPfadSummenListen* lists = ZirkPfadSummenListen::active;
  for (size_t i = 0; i < installation.zirkFliesswege.size(); ++i) {
    mvkNetFliessweg& path = *installation.zirkFliesswege[i];
    if (lists && lists->installation == &installation) {
      fliesswegZirkSum(path, [&](auto&& add) {
        for (size_t k = lists->starts[i]; k < lists->starts[i + 1]; ++k)
          visit(*lists->entries[k].segment, lists->entries[k].valveRecord, add);
      });
    } else {
      fliesswegZirkSum(path, [&](auto&& add) {
        fliesswegZirkWalk(path, [&](const mvkNetTeilstrecke& segment, const ZirkDaten* valveRecord) {
          visit(segment, valveRecord, add);
        });
      });
    }
  }
}

void sumZirkPathValues(mvkZirkAnlage& installation) {
  const ZirkPfadSummenListen* lists = ZirkPfadSummenListen::active;
  if (!lists || lists->installation != &installation) {
    for (mvkNetFliessweg* path : installation.zirkFliesswege) path->sumZirkValues();
    return;
  }
  for (size_t i = 0; i < installation.zirkFliesswege.size(); ++i)
    lists->sum(*installation.zirkFliesswege[i], i);
}

bool zirkLossesRepeat(const mvkNetTeilstrecke& segment) {
  for (const mvkNetBauteil* component : segment.getBauteile())
    if (component && !component->zirkLossesRepeat()) return false;
  return true;
}

ZirkVerlustScope::ZirkVerlustScope() : previous(active) {
  next();
}

ZirkVerlustScope::ZirkVerlustScope(uint32_t reserved) : previous(active) {
  active = reserved;
}

uint32_t ZirkVerlustScope::reserve() {
  if (++counter == 0) ++counter;
  return counter;
}

ZirkVerlustScope::~ZirkVerlustScope() {
  active = previous;
}

void ZirkVerlustScope::next() {
  active = reserve();  // 0 stamps no pass
}

void ZirkVerlustScope::changedIn(mvkNetTeilstrecke* segment, const mvkNetBauteil* changed) {
  if (active == 0) return;
  // Taken again from the new setting (calcZirkTemperatures ends with the losses); a component elsewhere
  // or one that may write beyond its own values leaves no kept loss.
  if (segment && segment->containsBauteil(changed) && zirkLossesRepeat(*segment)) return;
  next();
}

double mvkNetFliessweg::getZirkPressureLossAfter(const mvkNetBauteil* component, double& disinfection) {
  double regular = 0;
  disinfection = 0;
  const uint32_t pass = ZirkVerlustScope::current();
  auto add = [&](mvkNetTeilstrecke* segment) {
    if (!segment->zirkRecord) return;
    if (pass == 0 || segment->zirkLossStamp != pass) {
      segment->calcZirkPressureLoss();
      if (pass != 0 && zirkLossesRepeat(*segment)) segment->zirkLossStamp = pass;
    }
    regular += segment->zirkRecord->betrieb.dpGesamt;
    disinfection += segment->zirkRecord->desinfektion.dpGesamt;
  };
  bool counting = component == nullptr;
  for (mvkNetTeilstrecke* segment : teilstrecken) {
    if (counting)
      add(segment);
    else if (segment->containsBauteil(component))
      counting = true;
  }
  if (upstream)
    for (mvkNetTeilstrecke* segment : upstream->teilstrecken) add(segment);
  return regular;
}
