/*
 * Manages usage units, groups of draw-off points named by their entity handles, and ties them to
 * the pipe network. The list is kept as text in a drawing variable: load reads it into units that
 * know only handles, and checkReferences then finds the components and writes the unit's index to
 * points and segments. collectFliesswege relies on these components, and hasJoinSegments and
 * addUnitFlow in turn rely on the cold and warm paths it gathers. A unit's index is its position
 * in the list; messages show it plus one. The free functions below walk segment trees and flow
 * paths for these steps.
 */
#include "Nutzungseinheit.h"

#include "DataTree.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "MarvekVars.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace {
constexpr char kNutzEinheitVar[] = "TW_NUTZEINH";
constexpr char kNutzEinheitSeparator = ':';
constexpr char kNutzEinheitUnknownId[] =
    "In der Nutzungseinheit %d (%s) ist ein Verweis auf eine nicht erfasste/ existente Entnahmestelle "
    "enthalten.\nAbhilfe: Nutzungseinheit-Definition im Dialog Nutzungseinheit ändern.";
constexpr char kNutzEinheitTwice[] =
    "Die Entnahmestelle Nr. %d ist in Nutzungseinheit %d und Nutzungseinheit %d enthalten.\nAbhilfe: "
    "Nutzungseinheit-Definition im Dialog Nutzungseinheit ändern.";

bool nutzEinheitIsPoint(const mvkNetBauteil* component) {
  return component && component->getType() == kTwVerbraucher;
}

// Every value of the leaf, in order.
void nutzEinheitLeafValues(const CLeaf& leaf, std::vector<std::string>& values) {
  // The value is stored before the answer about further ones is looked at, so a leaf gives at
  // least one entry, which may be an empty string.
  std::string value;
  bool more = leaf.GetFirstValue(value, kNutzEinheitSeparator);
  values.push_back(value);
  while (more) {
    more = leaf.GetNextValue(value);
    values.push_back(value);
  }
}

std::string nutzEinheitFirstValue(const CLeaf& leaf) {
  std::string value;
  leaf.GetFirstValue(value, kNutzEinheitSeparator);
  return value;
}
}  // namespace

// Limits the stored count to the number of handles and then lifts it to at least 1. A stored 3
// with two handles gives 2, and a stored 0 gives 1. The lower bound comes last, so a unit without
// handles answers 1 as well.
int Nutzungseinheit::getSimultaneousCount() const {
  const auto count = std::min<long long>(simultaneousCount, static_cast<long long>(ids.size()));
  return static_cast<int>(std::max<long long>(count, 1));
}

bool Nutzungseinheit::containsBauteil(const mvkNetBauteil* component) const {
  return std::find(bauteile.begin(), bauteile.end(), component) != bauteile.end();
}

void Nutzungseinheit::addBauteil(mvkNetBauteil* component) {
  if (!containsBauteil(component)) bauteile.push_back(component);
}

// Sorts the network's flow paths that end at a point of this unit by their medium. Needs the
// component list that checkReferences fills; before that both lists come out empty.
void Nutzungseinheit::collectFliesswege(const mvkNetContainer& network) {
  coldFliesswege.clear();
  warmFliesswege.clear();
  if (!network.currentAnlage) return;
  for (mvkNetFliessweg* path : network.currentAnlage->fliesswege) {
    // Null paths and paths without an end are dropped here, so later loops over the two lists can
    // use the entries unchecked.
    if (!path || !nutzEinheitIsPoint(path->endBauteil) || !containsBauteil(path->endBauteil)) continue;
    // Medium 1 counts as cold, 2 and 3 both count as warm, and a path with another value goes into
    // neither list.
    const uint16_t medium = path->calcRecord.mediumFlags;
    if (medium == 1)
      coldFliesswege.push_back(path);
    else if (medium == 2 || medium == 3)
      warmFliesswege.push_back(path);
  }
}

// A medium without paths counts as joined, so a unit with cold water alone needs a cold join
// segment and nothing more, and a unit without paths answers true.
bool Nutzungseinheit::hasJoinSegments() const {
  // Both are always searched: each marks its segments.
  const mvkNetTeilstrecke* cold = findJoinTeilstrecke(coldFliesswege);
  const mvkNetTeilstrecke* warm = findJoinTeilstrecke(warmFliesswege);
  return (coldFliesswege.empty() || cold) && (warmFliesswege.empty() || warm);
}

// Walks down from the given segment and adds the unit's flow at each segment its paths run
// through. A branch ends where there are no flow parts, no entry with the wanted flags or no path
// of the unit, as nothing below could take part.
void Nutzungseinheit::addUnitFlow(bool cold, mvkNetTeilstrecke* segment) const {
  if (!segment || !segment->flowParts) return;
  PartialFlux* part = segment->getFlowParts().FindByFlags(cold ? 26 : 25);
  if (!part) return;
  std::vector<mvkNetFliessweg*> through;
  collectFliesswegeThrough(segment, cold ? coldFliesswege : warmFliesswege, through);
  if (through.empty()) return;
  std::vector<double> flows;
  for (const mvkNetFliessweg* path : through) {
    // The flow a path stands for is read at its last segment, where it reaches its point; paths
    // without segments or flow parts there are left out.
    const mvkNetTeilstrecke* last =
        path->getTeilstrecken().empty() ? nullptr : path->getTeilstrecken().back();
    if (!last || !last->flowParts) continue;
    flows.push_back(cold ? last->getFlowParts().SumColdFlow(24) : last->getFlowParts().SumWarmFlow(24));
  }
  // Largest flows first, so the count below picks the most demanding points. With flows 0.07, 0.15
  // and 0.10 and a count of 2, the sum is 0.15 + 0.10 = 0.25.
  std::sort(flows.begin(), flows.end(), compareDescending);
  // Uses the stored count and not getSimultaneousCount, so a count of zero or less adds no flow
  // here.
  const size_t count =
      simultaneousCount > 0 ? std::min(flows.size(), static_cast<size_t>(simultaneousCount)) : 0;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += flows[i];
  // Added to what the part holds already: several units on one segment add up, and a second run
  // without a reset in between would count a unit twice.
  part->calculatedFlow += sum;
  for (mvkNetTeilstrecke* child : segment->getChildren()) addUnitFlow(cold, child);
}

void Nutzungseinheit::markColdFliesswege() const {
  for (mvkNetFliessweg* path : coldFliesswege) path->handledMark = 1;
}

void Nutzungseinheit::markWarmFliesswege() const {
  for (mvkNetFliessweg* path : warmFliesswege) path->handledMark = 1;
}

NutzungseinheitContainer::NutzungseinheitContainer() = default;
NutzungseinheitContainer::~NutzungseinheitContainer() = default;
NutzungseinheitContainer::NutzungseinheitContainer(const NutzungseinheitContainer& other) {
  *this = other;
}
// The new list is built completely before it replaces the old one, so an exception while copying
// leaves this container as it was. The units are copied, but their component and path pointers
// still lead to the same network objects.
NutzungseinheitContainer& NutzungseinheitContainer::operator=(const NutzungseinheitContainer& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<Nutzungseinheit>> copies;
  copies.reserve(other.units_.size());
  for (const auto& unit : other.units_) copies.push_back(std::make_unique<Nutzungseinheit>(*unit));
  units_ = std::move(copies);
  return *this;
}
NutzungseinheitContainer::NutzungseinheitContainer(NutzungseinheitContainer&&) noexcept = default;
NutzungseinheitContainer& NutzungseinheitContainer::operator=(NutzungseinheitContainer&&) noexcept = default;

void NutzungseinheitContainer::removeAll() {
  units_.clear();
}

// The container owns the unit. The returned pointer stays good while further units are added,
// since each one has its own allocation, and ends with removeAll, readText, load or an assignment.
// Without handles no unit is made and the answer is null.
Nutzungseinheit* NutzungseinheitContainer::addUnit(const std::vector<std::string>& handles) {
  if (handles.empty()) return nullptr;
  auto unit = std::make_unique<Nutzungseinheit>();
  unit->ids = handles;
  units_.push_back(std::move(unit));
  return units_.back().get();
}

// Writes a root NECON with a version leaf and one NE node for each unit: BZ holds the name, NO the
// stored count and ID the handles in one leaf. readText expects these same names, so both must
// change together.
std::string NutzungseinheitContainer::writeText() const {
  CNode root("NECON");
  root.AddLeaf("VER", "1");
  for (const auto& unit : units_) {
    CNode* node = root.AddChild("NE");
    node->AddLeaf("BZ", unit->name.c_str());
    node->AddLeaf("NO", std::to_string(unit->simultaneousCount).c_str());
    // A unit without handles gets no ID leaf, since an empty leaf would come back as one empty
    // handle.
    if (unit->ids.empty()) continue;
    CLeaf* leaf = node->AddLeaf("ID", "");
    leaf->SetFirstValue(unit->ids.front().c_str(), kNutzEinheitSeparator);
    for (size_t i = 1; i < unit->ids.size(); ++i) leaf->SetNextValue(unit->ids[i].c_str());
    leaf->ExitSetValues();
  }
  std::string text;
  root.WriteToString(text, false, false, true, 0, kNutzEinheitSeparator);
  return text;
}

bool NutzungseinheitContainer::save(MARVEKVARS& vars) const {
  // An empty list is stored too, as a root with its version, which readText accepts as a list of
  // no units.
  const std::string text = writeText();
  if (!vars.setString(kNutzEinheitVar, &text, kVarsDrawing, 0))
    vars.addString(kNutzEinheitVar, &text, kVarsDrawing);
  return false;
}

// The old units go first, whatever the text holds. True means the text was understood, and an
// empty text counts as a list without units.
bool NutzungseinheitContainer::readText(const std::string& text) {
  removeAll();
  if (text.empty()) return true;
  std::unique_ptr<CNode> root;
  // A damaged text is no unit list: the list stays empty.
  if (TreeItems::ReadFromString(text, root, 1) == 0 || !root) return false;
  // The version leaf has to be there, but its value is not compared.
  if (root->GetName() != "NECON" || !root->FindLeaf("VER")) return false;
  // Each NE node becomes a unit, even with leaves missing, so the order of the nodes and with it
  // the unit numbers are kept. A missing name or count leaves the member at its default.
  for (const CNode* node = root->FindChild("NE"); node; node = root->FindChild("NE", node)) {
    auto unit = std::make_unique<Nutzungseinheit>();
    if (const CLeaf* name = node->FindLeaf("BZ")) unit->name = nutzEinheitFirstValue(*name);
    if (const CLeaf* count = node->FindLeaf("NO"))
      unit->simultaneousCount =
          static_cast<int16_t>(std::strtol(nutzEinheitFirstValue(*count).c_str(), nullptr, 10));
    // Several ID leaves in one node are joined into a single list, in their order.
    for (const CLeaf* ids = node->FindLeaf("ID"); ids; ids = node->FindLeaf("ID", ids))
      nutzEinheitLeafValues(*ids, unit->ids);
    units_.push_back(std::move(unit));
  }
  return true;
}

bool NutzungseinheitContainer::load(MARVEKVARS& vars) {
  removeAll();
  std::string text;
  // A drawing without the variable simply has no units, which is no error.
  if (!vars.getString(kNutzEinheitVar, &text, kVarsDrawing)) return true;
  return readText(text);
}

// Works in three passes that build on each other: number the end points, carry the numbers up the
// segments, then resolve each unit's handles and report unknown or doubled ones.
void NutzungseinheitContainer::checkReferences(mvkNetContainer& network,
                                               const std::vector<mvkNetFliessweg*>& fliesswege) {
  if (units_.empty()) return;
  // The points of an earlier capture are gone.
  for (auto& unit : units_) unit->bauteile.clear();
  // For a handle listed in several units the last one wins. The check at the end depends on this,
  // as it finds the earlier units by their differing index.
  std::unordered_map<std::string, int32_t> unitOfId;
  for (size_t i = 0; i < units_.size(); ++i)
    for (const std::string& id : units_[i]->ids) unitOfId[id] = static_cast<int32_t>(i);
  for (const mvkNetFliessweg* path : fliesswege) {
    if (!path || !nutzEinheitIsPoint(path->endBauteil)) continue;
    auto found = unitOfId.find(path->endBauteil->getHandle());
    if (found != unitOfId.end()) path->endBauteil->setUsageUnitNumber(found->second);
  }
  // A loop of its own, because isTeilstreckeInUnit looks at the points of neighbouring branches,
  // which must all have their numbers by now.
  for (const mvkNetFliessweg* path : fliesswege) {
    if (!path || !nutzEinheitIsPoint(path->endBauteil)) continue;
    const int32_t unit = path->endBauteil->getUsageUnitNumber();
    if (unit < 0) continue;
    // Climbs from the end of the path towards its start while everything below belongs to the
    // unit. If a segment feeds two points of unit 0 and its parent also feeds one of unit 1, the
    // segment gets 0 and the climb stops below the parent.
    const auto& segments = path->getTeilstrecken();
    for (auto s = segments.rbegin(); s != segments.rend() && isTeilstreckeInUnit(*s, unit); ++s)
      (*s)->usageUnitIndex = unit;
  }
  // The first network end of each handle, as a search of the ends in order finds it.
  std::unordered_map<std::string, mvkNetBauteil*> endOfHandle;
  for (mvkNetBauteil* end : network.netzEnden)
    if (end) endOfHandle.emplace(end->getHandle(), end);
  mvkReportUtil* messages =
      network.currentAnlage ? network.currentAnlage->getReportList() : network.getReportList();
  const std::string title = langText("Fehler Nutzungseinheit");
  for (size_t i = 0; i < units_.size(); ++i) {
    Nutzungseinheit& unit = *units_[i];
    const int number = static_cast<int>(i) + 1;
    for (const std::string& id : unit.ids) {
      auto found = endOfHandle.find(id);
      if (found == endOfHandle.end()) {
        const std::string name = unit.name.empty() ? langText("<Unbenannt>") : unit.name;
        messages->addError(1, title, formatLangText(kNutzEinheitUnknownId, number, name.c_str()), 0, 0,
                           nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
        continue;
      }
      mvkNetBauteil* point = found->second;
      // A handle listed twice in the same unit gives one entry and no message.
      unit.addBauteil(point);
      // A segment without a unit (no flow path reached it) is no second unit.
      const mvkNetTeilstrecke* segment = point->owningSegment;
      if (!segment || segment->usageUnitIndex < 0 || segment->usageUnitIndex == static_cast<int32_t>(i))
        continue;
      // With a point listed in units 0 and 2, its segment carries 2 at most, so the message comes
      // while unit 0 is checked and names units 1 and 3.
      messages->addError(
          1, title,
          formatLangText(kNutzEinheitTwice, point->getNumber() + 1, number, segment->usageUnitIndex + 1), 0,
          0, point, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
    }
  }
}

// Tells whether every branch below the segment ends in the given unit. Children are asked first,
// then a linked segment, and at the end of a branch the last component decides. The recursion
// needs a network without loops.
bool isTeilstreckeInUnit(const mvkNetTeilstrecke* segment, int32_t unit) {
  if (!segment) return false;
  if (!segment->getChildren().empty()) {
    for (const mvkNetTeilstrecke* child : segment->getChildren())
      if (!isTeilstreckeInUnit(child, unit)) return false;
    return true;
  }
  if (segment->linkedSegment) return isTeilstreckeInUnit(segment->linkedSegment, unit);
  if (segment->getBauteile().empty()) return false;
  const mvkNetBauteil* last = segment->getBauteile().back();
  if (!last) return false;
  switch (last->getType()) {
    case kTwVerbraucher:
      return last->getUsageUnitNumber() == unit;
    // These ends carry no unit number of their own to compare, so they fit any unit and do not
    // keep a shared segment out of it.
    case kTwAbschluss:
    case kTwHydrant:
      return true;
    default:
      return false;
  }
}

// Gathers the topmost unit indices below a segment, each once. The search stops at the first
// segment that has an index, since what lies below it is covered by that unit.
void collectUnitIndicesBelow(const mvkNetTeilstrecke* segment, std::vector<int32_t>& indices) {
  for (const mvkNetTeilstrecke* s = segment; s; s = s->linkedSegment) {
    if (s->usageUnitIndex >= 0) {
      if (std::find(indices.begin(), indices.end(), s->usageUnitIndex) == indices.end())
        indices.push_back(s->usageUnitIndex);
      return;
    }
    for (const mvkNetTeilstrecke* child : s->getChildren()) collectUnitIndicesBelow(child, indices);
  }
}

// Takes points from segments without children; a point on a segment that branches further is
// passed over, and linked segments are not followed.
void collectVerbraucherBelow(const mvkNetTeilstrecke* segment, std::vector<mvkNetBauteil*>& points) {
  if (!segment) return;
  if (!segment->getChildren().empty()) {
    for (const mvkNetTeilstrecke* child : segment->getChildren()) collectVerbraucherBelow(child, points);
    return;
  }
  if (mvkNetBauteil* point = segment->findBauteil(kTwVerbraucher)) points.push_back(point);
}

// Finds the paths whose end is a point below the segment. Several paths may end at one point and
// all are taken, each once. The entries of paths must not be null.
void collectFliesswegeEndingBelow(const mvkNetTeilstrecke* segment,
                                  const std::vector<mvkNetFliessweg*>& paths,
                                  std::vector<mvkNetFliessweg*>& out) {
  if (!segment) return;
  if (!segment->getChildren().empty()) {
    for (const mvkNetTeilstrecke* child : segment->getChildren())
      collectFliesswegeEndingBelow(child, paths, out);
    return;
  }
  const mvkNetBauteil* point = segment->findBauteil(kTwVerbraucher);
  if (!point) return;
  for (mvkNetFliessweg* path : paths)
    if (path->endBauteil == point && !containsFliessweg(out, path)) out.push_back(path);
}

void collectFliesswegeThrough(const mvkNetTeilstrecke* segment, const std::vector<mvkNetFliessweg*>& paths,
                              std::vector<mvkNetFliessweg*>& out) {
  for (mvkNetFliessweg* path : paths)
    if (path && path->containsTeilstrecke(segment)) out.push_back(path);
}

bool containsFliessweg(const std::vector<mvkNetFliessweg*>& paths, const mvkNetFliessweg* path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Finds the segment nearest the points under which all given paths end. It climbs the first path
// from its end, which is enough because a common segment must lie on every path. For paths
// S0-S1-S2 and S0-S1-S3, S2 covers one path and S1 both, so S1 is the join.
mvkNetTeilstrecke* findJoinTeilstrecke(const std::vector<mvkNetFliessweg*>& paths) {
  if (paths.empty() || !paths.front()) return nullptr;
  mvkNetTeilstrecke* join = nullptr;
  std::vector<mvkNetFliessweg*> below;
  const auto& segments = paths.front()->getTeilstrecken();
  for (auto s = segments.rbegin(); s != segments.rend() && !join; ++s) {
    below.clear();
    collectFliesswegeEndingBelow(*s, paths, below);
    const bool all = std::all_of(paths.begin(), paths.end(),
                                 [&below](const mvkNetFliessweg* p) { return containsFliessweg(below, p); });
    // A segment that begins with a draw-off point is no join, even if all paths end below it; the
    // climb goes on to the next one.
    const bool startsAtPoint =
        !(*s)->getBauteile().empty() && nutzEinheitIsPoint((*s)->getBauteile().front());
    if (all && !startsAtPoint) join = *s;
  }
  if (!join) return nullptr;
  // Marks each path from its end up to and including the join. Without a join nothing is marked,
  // and marks already set are not cleared.
  for (const mvkNetFliessweg* path : paths) {
    const auto& own = path->getTeilstrecken();
    for (auto s = own.rbegin(); s != own.rend(); ++s) {
      (*s)->usageUnitMark = 1;
      if (*s == join) break;
    }
  }
  return join;
}

// Joins paths across linked segments into continuous ones. If path T1-T2 links to T5, and paths
// T5-T6 and T5-T7 exist, the results are T1-T2-T5-T6 and T1-T2-T5-T7. The new path objects belong
// to out, their segments stay with the network.
void buildLinkedFliesswege(mvkNetContainer& network, std::vector<std::unique_ptr<mvkNetFliessweg>>& out) {
  const std::vector<mvkNetFliessweg*> all = mvkNetFliesswegIterator(&network, 0).getItems();
  std::function<void(const mvkNetFliessweg&, const std::vector<mvkNetTeilstrecke*>&)> compose =
      [&](const mvkNetFliessweg& path, const std::vector<mvkNetTeilstrecke*>& prefix) {
        const auto& own = path.getTeilstrecken();
        // Each branch works on its own copy, as several paths may continue from the same prefix.
        std::vector<mvkNetTeilstrecke*> segments = prefix;
        segments.insert(segments.end(), own.begin(), own.end());
        const mvkNetTeilstrecke* link = own.empty() ? nullptr : own.back()->linkedSegment;
        if (!link) {
          auto composed = std::make_unique<mvkNetFliessweg>();
          composed->teilstrecken = std::move(segments);
          composed->endBauteil = path.endBauteil;
          out.push_back(std::move(composed));
          return;
        }
        // A link at which no path begins yields no composed path.
        for (const mvkNetFliessweg* next : all)
          if (next && !next->getTeilstrecken().empty() && next->getTeilstrecken().front() == link)
            compose(*next, segments);
      };
  // Only paths from level 0 are starting points; those of linked parts come in through compose and
  // would otherwise appear a second time as fragments.
  for (const mvkNetFliessweg* path : all)
    if (path && !path->getTeilstrecken().empty() && path->getTeilstrecken().front()->subNetLevel == 0)
      compose(*path, {});
}

// Strictly greater, so equal values answer false, as std::sort requires.
bool compareDescending(double a, double b) {
  return a > b;
}
