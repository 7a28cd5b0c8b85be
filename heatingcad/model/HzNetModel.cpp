/*
 * Holds the calculated network as systems, flow paths and segments, and decides who deletes them.
 * A system creates its segments and owns them until adoptSegments hands them to the container's
 * first flow path, which serves as the register of all adopted segments; the paths from index 1 on
 * are the real ones and share the same segment pointers. Searches, sorting and numbering therefore
 * treat index 0 apart. Pipe records travel from the pipes into their segment and back, and one
 * container at a time is reachable for the whole program.
 */
#include "HzNetModel.h"

#include "ArticleDbImport.h"
#include "LayerGruppe.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace heating {
namespace {

template <class T>
bool hzContains(const std::vector<T*>& items, const T* item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Turns rounding residue into a true zero, so 5e-11 becomes 0 while 0.001 stays as it is; the sign
// does not matter.
float hzDropTiny(float value) {
  return std::fabs(value) < 1e-10f ? 0.0f : value;
}

}  // namespace

mvkNetTeilstrecke::mvkNetTeilstrecke()
    : articles(std::make_unique<matdb::ArtikelSet>()),
      connectionArticles(std::make_unique<matdb::ArtikelSet>()) {}

// Defined where ArtikelSet is a complete type, which the unique_ptr members need in order to
// delete it.
mvkNetTeilstrecke::~mvkNetTeilstrecke() = default;

// Refuses null and duplicates, so a segment holds a component at most once; createTeilstrecke
// relies on the false.
bool mvkNetTeilstrecke::addComponent(mvkNetBauteil* component) {
  if (!component || hzContains(bauteile, component)) return false;
  bauteile.push_back(component);
  return true;
}

bool mvkNetTeilstrecke::containsComponent(const mvkNetBauteil* component) const {
  return component && hzContains(bauteile, component);
}

mvkNetBauteil* mvkNetTeilstrecke::findComponentByType(uint16_t typeCode) const {
  for (mvkNetBauteil* component : bauteile)
    if (component->typeCode == typeCode) return component;
  return nullptr;
}

// Leaves found untouched when no component has the handle, so the caller must go by the return
// value.
bool mvkNetTeilstrecke::findComponentByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  for (mvkNetBauteil* component : bauteile)
    if (component->getHandle() == handle) {
      found = component;
      return true;
    }
  return false;
}

mvkNetBauteil* mvkNetTeilstrecke::getEndComponent() const {
  for (mvkNetBauteil* component : bauteile)
    if (component->isNetworkEnd()) return component;
  return nullptr;
}

bool mvkNetTeilstrecke::hasHeatExchanger() const {
  return std::any_of(bauteile.begin(), bauteile.end(),
                     [](const mvkNetBauteil* c) { return c->isHeatExchanger(); });
}

void mvkNetTeilstrecke::reverseComponents() {
  std::reverse(bauteile.begin(), bauteile.end());
}

void mvkNetTeilstrecke::highlightComponents() {
  for (mvkNetBauteil* component : bauteile) component->highlight();
}

float mvkNetTeilstrecke::sumShutOffValveLoss() const {
  float sum = 0;
  for (const mvkNetBauteil* component : bauteile)
    if (component->typeCode == kHzAbsperrventil) sum += component->calcValues->dpValve;
  return sum;
}

// With several pipes in the segment the last readable record wins. Without one, pipeRecord keeps
// its old content and the result is false.
bool mvkNetTeilstrecke::takePipeRecord() {
  bool taken = false;
  for (mvkNetBauteil* component : bauteile) {
    HzPipeRecord record;
    if (component->typeCode != kHzRohr || !component->getPipeRecord(record)) continue;
    for (float* value : {&record.lengthOverride, &record.heightOverride, &record.extraApparatusLoss,
                         &record.value4, &record.value5, &record.value6Override})
      *value = hzDropTiny(*value);
    pipeRecord = record;
    taken = true;
  }
  return taken;
}

// Writes the same record to each pipe of the segment and does not stop at a failure; one
// successful pipe is enough for true.
bool mvkNetTeilstrecke::storePipeRecord() {
  bool stored = false;
  for (mvkNetBauteil* component : bauteile)
    if (component->typeCode == kHzRohr && component->setPipeRecord(pipeRecord)) stored = true;
  return stored;
}

bool mvkNetFliessweg::addTeilstrecke(mvkNetTeilstrecke* segment) {
  if (!segment || hzContains(teilstrecken, segment)) return false;
  teilstrecken.push_back(segment);
  return true;
}

// Takes the pointer out of the list without deleting the segment, which may still stand in other
// paths.
bool mvkNetFliessweg::removeTeilstrecke(mvkNetTeilstrecke* segment) {
  auto at = std::find(teilstrecken.begin(), teilstrecken.end(), segment);
  if (at == teilstrecken.end()) return false;
  teilstrecken.erase(at);
  return true;
}

bool mvkNetFliessweg::containsTeilstrecke(const mvkNetTeilstrecke* segment) const {
  return segment && hzContains(teilstrecken, segment);
}

bool mvkNetFliessweg::containsComponent(const mvkNetBauteil* component) const {
  return std::any_of(teilstrecken.begin(), teilstrecken.end(),
                     [component](const mvkNetTeilstrecke* s) { return s->containsComponent(component); });
}

// A negative regelEbene searches all segments; with 2, for instance, segments of another
// regelEbene are passed over. The first match in path order is returned.
mvkNetBauteil* mvkNetFliessweg::findComponentByType(uint16_t typeCode, int32_t regelEbene) const {
  for (const mvkNetTeilstrecke* segment : teilstrecken) {
    if (regelEbene >= 0 && segment->regelEbene != regelEbene) continue;
    if (mvkNetBauteil* found = segment->findComponentByType(typeCode)) return found;
  }
  return nullptr;
}

int32_t mvkNetFliessweg::countPumps() const {
  int32_t pumps = 0;
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    for (const mvkNetBauteil* component : segment->bauteile)
      if (component->typeCode == kHzPumpe) ++pumps;
  return pumps;
}

// Pumps answer code 107 with 1 for a fixed head and 0 otherwise, so this finds the first pump
// whose head is left to the calculation. The value starts at 0, so a pump that writes nothing is
// found too.
mvkNetBauteil* mvkNetFliessweg::findPumpWithoutValue() const {
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    for (mvkNetBauteil* component : segment->bauteile) {
      if (component->typeCode != kHzPumpe) continue;
      int32_t value = 0;
      component->accessValue(107, &value, 0);
      if (value == 0) return component;
    }
  return nullptr;
}

void mvkNetFliessweg::highlightComponents() {
  for (mvkNetTeilstrecke* segment : teilstrecken) segment->highlightComponents();
}

// The sums are reset first, so calling this again after a new calculation does not add to the old
// totals.
void mvkNetFliessweg::sumSegmentValues() {
  calcValues.ResetSummen();
  const bool toTerminal = endBauteil && endBauteil->typeCode == kHzEndbauteil;
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    hzAddToPathSums(calcValues, segment->calcValues, toTerminal);
}

// Copies pointers only and, unlike addTeilstrecke, does not look for duplicates; appending the
// same system twice without clearFirst lists its segments twice.
void mvkNetFliessweg::appendSegmentsOf(const mvkNetAnlage& system, bool clearFirst) {
  if (clearFirst) teilstrecken.clear();
  for (mvkNetTeilstrecke* segment : system.teilstrecken) teilstrecken.push_back(segment);
}

// A null or repeated component gives null, and the half-filled segment is freed with its
// unique_ptr. On success created owns the segment and teilstrecken merely refers to it, which lets
// adoptSegments move the ownership later without disturbing the system's list.
mvkNetTeilstrecke* mvkNetAnlage::createTeilstrecke(const std::vector<mvkNetBauteil*>& components) {
  auto segment = std::make_unique<mvkNetTeilstrecke>();
  for (mvkNetBauteil* component : components)
    if (!segment->addComponent(component)) return nullptr;
  mvkNetTeilstrecke* made = segment.get();
  created.push_back(std::move(segment));
  teilstrecken.push_back(made);
  return made;
}

mvkReportUtil* mvkNetAnlage::getReportList() {
  if (!reportList_) reportList_ = std::make_unique<mvkReportUtil>();
  return reportList_.get();
}

std::vector<std::string>* mvkNetAnlage::getResultLines() {
  if (!resultLines_) resultLines_ = std::make_unique<std::vector<std::string>>();
  return resultLines_.get();
}

// Falls back to 1.0 both without a variable store and when the variable cannot be read, so callers
// need no check of their own.
double getScale() {
  double value = 1.0;
  MARVEKVARS* vars = getMarvekVars();
  return vars && vars->getDouble("MASSSTAB", &value, kVarsDrawingFirst) ? value : 1.0;
}

double getSearchRadius() {
  double value = 1.0;
  MARVEKVARS* vars = getMarvekVars();
  return vars && vars->getDouble("HZ_SUCHRADIUS", &value, kVarsDrawing) ? value : 1.0;
}

// Takes a flat copy of the component pointers in segment order. A component lying in two segments
// appears twice, and later changes to the system are not seen.
mvkNetBauteilIterator::mvkNetBauteilIterator(const mvkNetAnlage& system) {
  for (const mvkNetTeilstrecke* segment : system.teilstrecken)
    items.insert(items.end(), segment->bauteile.begin(), segment->bauteile.end());
}

}  // namespace heating

using heating::mvkNetAnlage;
using heating::mvkNetBauteil;
using heating::mvkNetFliessweg;
using heating::mvkNetTeilstrecke;

mvkNetContainer::mvkNetContainer() {
  addTextLayerGroup();
}

mvkNetContainer::~mvkNetContainer() {
  clear();
}

// The order matters: doubly listed paths are released from their systems before the systems are
// deleted. Segments are then deleted through the first path alone, since the other paths hold the
// same pointers and would delete them again.
void mvkNetContainer::clear() {
  // A system's flow paths appended here without adoptFliesswege are deleted once, as the container's.
  const std::unordered_set<const mvkNetFliessweg*> held(fliesswege.begin(), fliesswege.end());
  for (mvkNetAnlage* system : anlagen)
    for (auto& path : system->createdPaths)
      if (held.count(path.get())) static_cast<void>(path.release());
  for (mvkNetAnlage* system : anlagen) delete system;
  anlagen.clear();
  if (!fliesswege.empty())
    for (mvkNetTeilstrecke* segment : fliesswege.front()->teilstrecken) delete segment;
  for (mvkNetFliessweg* path : fliesswege) delete path;
  fliesswege.clear();
  endBauteile.clear();
  currentAnlage = nullptr;
  reportList_.reset();
  cursor = -1;
}

mvkReportUtil* mvkNetContainer::getReportList() {
  if (!reportList_) reportList_ = std::make_unique<mvkReportUtil>();
  return reportList_.get();
}

// Moves the ownership of the new segments into the register, creating it when needed. The system's
// own teilstrecken keep pointing to them, so they must not outlive the register's segments.
void mvkNetContainer::adoptSegments(mvkNetAnlage& system) {
  if (fliesswege.empty()) fliesswege.push_back(new mvkNetFliessweg());
  for (auto& segment : system.created) fliesswege.front()->teilstrecken.push_back(segment.release());
  system.created.clear();
}

// Makes sure that the register stands at index 0 first; otherwise the first adopted path would be
// taken for it, and clear would delete that path's segments as the register.
void mvkNetContainer::adoptFliesswege(mvkNetAnlage& system) {
  if (fliesswege.empty()) fliesswege.push_back(new mvkNetFliessweg());
  for (auto& path : system.createdPaths) fliesswege.push_back(path.release());
  system.createdPaths.clear();
}

mvkNetTeilstrecke* mvkNetContainer::findSegmentOf(const mvkNetBauteil* component) const {
  if (fliesswege.empty()) return nullptr;
  for (mvkNetTeilstrecke* segment : fliesswege.front()->teilstrecken)
    if (segment->containsComponent(component)) return segment;
  return nullptr;
}

bool mvkNetContainer::findSegmentByHandle(const std::string& handle, mvkNetTeilstrecke*& found) const {
  if (fliesswege.empty()) return false;
  mvkNetBauteil* component = nullptr;
  for (mvkNetTeilstrecke* segment : fliesswege.front()->teilstrecken)
    if (segment->findComponentByHandle(handle, component)) {
      found = segment;
      return true;
    }
  return false;
}

// Answers from the index while a FliesswegLookup is alive, otherwise by scanning. Both start at
// path 1, because the register would match any adopted component.
mvkNetFliessweg* mvkNetContainer::findFliesswegOf(const mvkNetBauteil* component) const {
  if (fliesswegLookup_) {
    auto at = fliesswegLookup_->find(component);
    return at == fliesswegLookup_->end() ? nullptr : at->second;
  }
  for (size_t i = 1; i < fliesswege.size(); ++i)
    if (fliesswege[i]->containsComponent(component)) return fliesswege[i];
  return nullptr;
}

// The index is a snapshot: paths changed while it lives are not picked up. A nested lookup finds
// the index in place and returns without becoming its owner, so the outer one alone drops it.
mvkNetContainer::FliesswegLookup::FliesswegLookup(const mvkNetContainer& network) {
  if (network.fliesswegLookup_) return;
  owner_ = &network;
  auto index = std::make_unique<std::unordered_map<const mvkNetBauteil*, mvkNetFliessweg*>>();
  // The first path holding a component wins, as in the scan.
  for (size_t i = 1; i < network.fliesswege.size(); ++i)
    for (const mvkNetTeilstrecke* segment : network.fliesswege[i]->teilstrecken)
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component) index->try_emplace(component, network.fliesswege[i]);
  network.fliesswegLookup_ = std::move(index);
}

mvkNetContainer::FliesswegLookup::~FliesswegLookup() {
  if (owner_) owner_->fliesswegLookup_.reset();
}

// Puts the system with the most segments first, the place from which Rohr::edit reads. Systems of
// equal size keep their order.
void mvkNetContainer::sortAnlagen() {
  if (anlagen.size() < 2) return;
  std::stable_sort(anlagen.begin(), anlagen.end(), [](const mvkNetAnlage* a, const mvkNetAnlage* b) {
    return a->teilstrecken.size() > b->teilstrecken.size();
  });
}

// Sorting starts behind the register, so fewer than three entries leave nothing to sort. Paths
// that do not end at a terminal come first, then the longer before the shorter: terminal 50, other
// 12, other 30 become other 30, other 12, terminal 50.
void mvkNetContainer::sortFliesswege() {
  if (fliesswege.size() < 3) return;
  auto toTerminal = [](const mvkNetFliessweg* path) {
    return path->endBauteil && path->endBauteil->typeCode == heating::kHzEndbauteil;
  };
  std::stable_sort(fliesswege.begin() + 1, fliesswege.end(),
                   [&](const mvkNetFliessweg* a, const mvkNetFliessweg* b) {
                     if (toTerminal(a) != toTerminal(b)) return !toTerminal(a);
                     return a->calcValues.length > b->calcValues.length;
                   });
}

// Old numbers are cleared first, so segments that have following segments end with 0. The last
// segment of a path gets its number; if two paths end in the same segment, the later one wins.
// True needs a non-empty register and a stored record in each segment, so one segment without a
// pipe gives false.
bool mvkNetContainer::writeFliesswegNumbers() {
  if (fliesswege.empty()) return false;
  const std::vector<mvkNetTeilstrecke*>& segments = fliesswege.front()->teilstrecken;
  for (mvkNetTeilstrecke* segment : segments) segment->pipeRecord.fliesswegNumber = 0;
  for (size_t i = 1; i < fliesswege.size(); ++i)
    for (mvkNetTeilstrecke* segment : fliesswege[i]->teilstrecken)
      if (segment->folgestrecken.empty()) segment->pipeRecord.fliesswegNumber = fliesswege[i]->number;
  bool all = !segments.empty();
  for (mvkNetTeilstrecke* segment : segments)
    if (!segment->storePipeRecord()) all = false;
  return all;
}

namespace {
std::unique_ptr<mvkNetContainer>& hzNetContainerHolder() {
  static std::unique_ptr<mvkNetContainer> container;
  return container;
}
}  // namespace

mvkNetContainer* getHzNetContainer() {
  return hzNetContainerHolder().get();
}

// Installs the new container and hands back the previous one, which is destroyed if the caller
// drops the result. Passing null removes the current container.
std::unique_ptr<mvkNetContainer> setHzNetContainer(std::unique_ptr<mvkNetContainer> container) {
  std::swap(container, hzNetContainerHolder());
  return container;
}
