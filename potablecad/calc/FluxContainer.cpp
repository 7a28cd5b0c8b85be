/*
 * Keeps flows as parts, one per combination of building type and flags where flows are merged, and
 * answers sums, maxima and counts over them. Adding a flow looks for a matching part first and
 * otherwise takes one from newPart, which prefers the spare parts left by RemoveAll. Parts live
 * either on the heap or in a shared FluxPartStore; drawFrom must settle this before the lists hold
 * memory, because destroy relies on the same choice. The queries pick parts by a flag mask, and
 * many of them leave out building type 0.
 */
#include "FluxContainer.h"

#include "PartialFlux.h"

#include "LargeBlockAllocator.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

// A mask of 0 or less lets each part through. Otherwise all bits of the mask must be set: mask 5
// accepts flags 7 but not flags 4.
bool fluxContainerPasses(const PartialFlux& p, int mask) {
  if (mask <= 0) return true;
  const auto m = static_cast<std::uint32_t>(mask);
  return (p.flags & m) == m;
}

// largestFlow is the greatest single addition, not the sum: 0.3 followed by 0.5 adds 0.8 to
// summedFlow, 2 to count, and raises largestFlow to at least 0.5.
void fluxContainerTake(PartialFlux& q, double flow, double weightedFlow) {
  q.summedFlow += flow;
  q.weightedFlow += weightedFlow;
  q.count += 1;
  if (flow >= q.largestFlow) q.largestFlow = flow;
}

// The first part with these flags (and this building type, unless -1) takes the flow.
bool fluxContainerMerge(const FluxContainer::PartList& parts, int buildingType, std::uint32_t flags,
                        double flow, double weightedFlow) {
  for (const auto& q : parts) {
    if (q->flags == flags && (buildingType == -1 || q->buildingType == buildingType)) {
      fluxContainerTake(*q, flow, weightedFlow);
      return true;
    }
  }
  return false;
}

// calculatedFlow and the unit fields are not set here, so they keep what the constructor or Reset
// left in the part.
void fluxContainerStart(PartialFlux& p, int buildingType, std::uint32_t flags, double flow,
                        double weightedFlow) {
  p.buildingType = buildingType;
  p.flags = flags;
  p.summedFlow = p.largestFlow = flow;
  p.weightedFlow = weightedFlow;
  p.count = 1;
}

}  // namespace

// Only raw memory is given back and no part destructor runs here, so the containers have to
// destroy their parts before the store goes.
FluxPartStore::~FluxPartStore() {
  for (const Block& block : blocks_) largeblock::release(block.memory, block.size);
}

// Hands out memory by moving next_ forward; a single piece cannot be given back, it stays taken
// until the store is destroyed.
void* FluxPartStore::take(std::size_t bytes) {
  constexpr std::size_t align = alignof(PartialFlux_NL);
  constexpr std::size_t line = 64;
  // Rounds up to a multiple of the alignment, which is a power of two: with an alignment of 8, 20
  // bytes become 24.
  bytes = (bytes + align - 1) & ~(align - 1);
  // What fits on a cache line does not straddle two: a part read is one line, not two (a large
  // network's passes wait on each).
  // A piece that fits the block only without its skip goes to a new block: it would straddle two lines.
  const auto skipToLine = [this, bytes]() -> std::size_t {
    // A piece of 32 bytes at offset 40 would end at 72, so 24 bytes are skipped and it starts on
    // the next line. Pieces longer than a line get no skip.
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(next_) % line;
    return bytes <= line && offset + bytes > line ? line - offset : 0;
  };
  std::size_t skip = skipToLine();
  // The rest of the old block is given up. A new block has room for the piece plus one line, so
  // the skip still fits; without a larger firstBlock_ or piece, the first block is 64 KiB. A block
  // already above kHugePage is followed by one at least as large.
  if (skip + bytes > left_) {
    // Blocks double up to a huge page: a small network takes little, a large one whole huge pages.
    const std::size_t size = std::max(
        bytes + line, blocks_.empty() ? std::max(std::size_t{64} << 10, firstBlock_)
                                      : std::max(blocks_.back().size,
                                                 std::min(blocks_.back().size * 2, largeblock::kHugePage)));
    // Room for the entry is made before the allocation, so that push_back cannot throw and lose
    // the fresh block.
    blocks_.reserve(blocks_.size() + 1);
    void* memory = largeblock::allocate(size);
    blocks_.push_back({memory, size});
    next_ = static_cast<std::byte*>(memory);
    left_ = size;
    // The old skip belonged to the old position; the new block has its own offset.
    skip = skipToLine();
  }
  void* part = next_ + skip;
  next_ += skip + bytes;
  left_ -= skip + bytes;
  return part;
}

FluxContainer::FluxContainer() = default;

FluxContainer::~FluxContainer() {
  // Both lists own their parts, the live one and the spare one.
  for (PartialFlux* p : parts_) destroy(p);
  for (PartialFlux* p : spare_) destroy(p);
  // The lists' memory may lie in the store: they go before it.
  parts_ = PartList();
  spare_ = PartList();
}

// A part in the store gets only its destructor call, since its memory goes with the store's
// blocks; a heap part is deleted.
void FluxContainer::destroy(PartialFlux* part) const noexcept {
  if (store_)
    part->~PartialFlux();
  else
    delete part;
}

// The store can be set only while neither list has ever taken memory. Otherwise heap parts and
// store parts would be mixed and destroy could not tell them apart. Returns whether the container
// has a store afterwards; a later call with another store keeps the first.
bool FluxContainer::drawFrom(const std::shared_ptr<FluxPartStore>& store) {
  if (store_ || !store || parts_.capacity() != 0 || spare_.capacity() != 0) return store_ != nullptr;
  parts_ = PartList(FluxListAllocator<PartialFlux*>(store.get()));
  spare_ = PartList(FluxListAllocator<PartialFlux*>(store.get()));
  store_ = store;
  return store_ != nullptr;
}

// Parts move to the spare list with their old values and are reset on reuse. They are copied over
// before the clear, so a throwing insert leaves them owned by parts_.
void FluxContainer::RemoveAll() {
  spare_.insert(spare_.end(), parts_.begin(), parts_.end());
  parts_.clear();
}

PartialFlux* FluxContainer::newPart(bool nl) {
  // Only a spare part of the wanted kind will do, because a plain part has no unit fields. The
  // search starts at the end, where RemoveAll put the latest parts.
  for (auto it = spare_.rbegin(); it != spare_.rend(); ++it) {
    if (((*it)->asNl() != nullptr) != nl) continue;
    // The pointer is saved first, as its slot is then filled with the last entry. This removes it
    // without shifting the list, and the order of spare parts does not matter.
    PartialFlux* p = *it;
    *it = spare_.back();
    spare_.pop_back();
    p->Reset();
    return p;
  }
  // The store as the list's allocator holds it: on the same line as the lists (store_ is not).
  FluxPartStore* store = parts_.get_allocator().store;
  if (!store) return nl ? new PartialFlux_NL() : new PartialFlux();
  // The parts' constructors do not throw.
  if (nl) return new (store->take(sizeof(PartialFlux_NL))) PartialFlux_NL();
  return new (store->take(sizeof(PartialFlux))) PartialFlux();
}

// Until push_back succeeds no list owns the part, so it is destroyed here before the exception
// goes on.
void FluxContainer::adopt(PartialFlux* part) {
  try {
    parts_.push_back(part);
  } catch (...) {
    destroy(part);
    throw;
  }
}

PartialFlux* FluxContainer::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) throw std::out_of_range("FluxContainer::GetAt: index out of range");
  return parts_[static_cast<std::size_t>(index)];
}

void FluxContainer::Copy(const FluxContainer& other) {
  // Without this test a self-copy would empty the container and then copy nothing.
  if (&other == this) return;
  RemoveAll();
  for (const PartialFlux* p : other.parts_) AddPartCopy(p);
}

void FluxContainer::AddPartCopy(const PartialFlux* part) {
  if (part == nullptr) return;
  const PartialFlux_NL* nl = part->asNl();
  // The copy has the same kind as the source, so the unit fields survive.
  PartialFlux* copy = newPart(nl != nullptr);
  if (nl != nullptr)
    copy->asNl()->AssignNl(*nl);
  else
    copy->Assign(*part);
  adopt(copy);
}

void FluxContainer::AddFlux(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB,
                            std::uint32_t flagC, double weightedFlow) {
  // A flow with any of the three flags at zero is dropped without notice.
  if (flagA == 0 || flagB == 0 || flagC == 0) return;
  const std::uint32_t flags = flagA | flagB | flagC;
  // A component's own container holds one building type only, so the type is not compared.
  if (fluxContainerMerge(parts_, -1, flags, flow, weightedFlow)) return;
  PartialFlux* p = newPart(false);
  fluxContainerStart(*p, buildingType, flags, flow, weightedFlow);
  adopt(p);
}

void FluxContainer::AddWarmFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                                double weightedFlow) {
  AddFlux(buildingType, flow, PartialFlux::kWarm, flagB, flagC, weightedFlow);
}

void FluxContainer::AddColdFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                                double weightedFlow) {
  AddFlux(buildingType, flow, PartialFlux::kCold, flagB, flagC, weightedFlow);
}

void FluxContainer::AddContinuousColdFlux(double flow) {
  // Stored under building type 0, which the typed sums skip and SumContinuousColdFlow reads.
  AddFlux(0, flow, PartialFlux::kCold, PartialFlux::kContinuous, PartialFlux::kCounted, 0.0);
}

void FluxContainer::AddFluxNl(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB,
                              std::uint32_t flagC, double weightedFlow, bool fourthPower) {
  if (flagA == 0 || flagB == 0 || flagC == 0) return;
  const std::uint32_t flags = flagA | flagB | flagC;
  // Here the building type takes part in the match, unlike in AddFlux, so one container can hold
  // several types with the same flags.
  if (fluxContainerMerge(parts_, buildingType, flags, flow, weightedFlow)) return;
  PartialFlux* p = newPart(true);
  fluxContainerStart(*p, buildingType, flags, flow, weightedFlow);
  // Units are formed only for building type 1 without continuous flow, in one of the two fields as
  // fourthPower says.
  if ((flags & PartialFlux::kContinuous) == 0 && buildingType == 1) {
    if (fourthPower)
      p->asNl()->fourthPowerUnits = vewinUnitsFourthPower(flow);
    else
      p->asNl()->squareUnits = vewinUnitsSquare(flow);
  }
  adopt(p);
}

void FluxContainer::AddContainer(const FluxContainer& other) {
  // Index walk: other may be this container, which grows while it is walked.
  const int n = other.GetCount();
  for (int i = 0; i < n; ++i) {
    const PartialFlux& p = *other.parts_[static_cast<std::size_t>(i)];
    const PartialFlux_NL* pNl = p.asNl();
    const PartialFlux src = p;  // p may be one of the parts it is added to
    const double srcSquare = pNl != nullptr ? pNl->squareUnits : 0.0;
    const double srcFourth = pNl != nullptr ? pNl->fourthPowerUnits : 0.0;
    bool matched = false;
    // The loop does not stop at the first match: each part with equal type and flags takes the
    // source.
    for (const auto& q : parts_) {
      if (q->buildingType != src.buildingType || q->flags != src.flags) continue;
      matched = true;
      q->summedFlow += src.summedFlow;
      q->count += src.count;
      q->largestFlow = std::max(q->largestFlow, src.largestFlow);
      q->weightedFlow += src.weightedFlow;
      auto* qNl = q->asNl();
      // Units are added only when both parts have them; a plain part on either side leaves them
      // unchanged.
      if (qNl != nullptr && pNl != nullptr) {
        qNl->squareUnits += srcSquare;
        qNl->fourthPowerUnits += srcFourth;
      }
    }
    // The reference leads to the part itself and not to the list's slot, so it stays valid when
    // parts_ grows.
    if (!matched) AddPartCopy(&p);
  }
}

// Results go only to parts with the same type and flags; a result without a counterpart is left
// out.
void FluxContainer::AddResultFlows(const FluxContainer& other) {
  for (const auto& p : other.parts_) {
    const double calculated = p->calculatedFlow;
    const std::int32_t type = p->buildingType;
    const std::uint32_t flags = p->flags;
    for (const auto& q : parts_)
      if (q->buildingType == type && q->flags == flags) q->calculatedFlow += calculated;
  }
}

// The type 0xFFFFFFFF, which is -1 as unsigned, stands for any building type.
double FluxContainer::SumFlow(std::uint32_t buildingType, int mask) const {
  double sum = 0.0;
  for (const auto& p : parts_) {
    const bool typeOk =
        buildingType == 0xFFFFFFFFu || static_cast<std::uint32_t>(p->buildingType) == buildingType;
    if (typeOk && fluxContainerPasses(*p, mask)) sum += p->summedFlow;
  }
  return sum;
}

namespace {

// Type 0 is left out whatever the mask says; the bit is required in addition to the mask.
double fluxContainerTypedSum(const FluxContainer::PartList& parts, std::uint32_t bit, int mask) {
  double sum = 0.0;
  for (const auto& p : parts)
    if (p->buildingType != 0 && (p->flags & bit) != 0 && fluxContainerPasses(*p, mask)) sum += p->summedFlow;
  return sum;
}

}  // namespace

double FluxContainer::SumColdFlow(int mask) const {
  return fluxContainerTypedSum(parts_, PartialFlux::kCold, mask);
}
double FluxContainer::SumWarmFlow(int mask) const {
  return fluxContainerTypedSum(parts_, PartialFlux::kWarm, mask);
}
double FluxContainer::SumContinuousFlow(int mask) const {
  return fluxContainerTypedSum(parts_, PartialFlux::kContinuous, mask);
}

double FluxContainer::SumContinuousColdFlow() const {
  return SumFlow(0, PartialFlux::kCold | PartialFlux::kContinuous);
}

double FluxContainer::SumWeightedSpecialFlow(int mask) const {
  double sum = 0.0;
  for (const auto& p : parts_)
    if (p->buildingType == 7 && fluxContainerPasses(*p, mask)) sum += p->weightedFlow;
  return sum;
}

double FluxContainer::SumCalculatedFlow() const {
  double sum = 0.0;
  for (const auto& p : parts_) sum += p->calculatedFlow;
  return sum;
}

double FluxContainer::SumNlSquareUnits(int mask) const {
  double sum = 0.0;
  for (const auto& p : parts_) {
    const auto* nl = p->asNl();
    // Continuous parts are excluded even when the mask asks for them, so a mask containing
    // kContinuous gives 0.
    if (nl != nullptr && p->buildingType != 0 && (p->flags & PartialFlux::kContinuous) == 0 &&
        fluxContainerPasses(*p, mask))
      sum += nl->squareUnits;
  }
  return sum;
}

double FluxContainer::SumNlFourthPowerUnits() const {
  double sum = 0.0;
  for (const auto& p : parts_) {
    const auto* nl = p->asNl();
    if (nl != nullptr && p->buildingType != 0 && (p->flags & PartialFlux::kContinuous) == 0)
      sum += nl->fourthPowerUnits;
  }
  return sum;
}

double FluxContainer::MaxSingleFlow(int buildingType, int mask) const {
  // Starting at 0 means that an empty container, or one without a passing part, answers 0.
  double best = 0.0;
  for (const auto& p : parts_)
    if ((buildingType == -1 || p->buildingType == buildingType) && fluxContainerPasses(*p, mask))
      best = std::max(best, p->largestFlow);
  return best;
}

double FluxContainer::MaxSingleFlowWithType(int mask) const {
  double best = 0.0;
  for (const auto& p : parts_)
    if (p->buildingType != 0 && fluxContainerPasses(*p, mask)) best = std::max(best, p->largestFlow);
  return best;
}

// Adds up the flows merged into the parts, not the parts: one part that took three flows counts 3.
int FluxContainer::CountWithType() const {
  int n = 0;
  for (const auto& p : parts_)
    if (p->buildingType != 0) n += p->count;
  return n;
}

int FluxContainer::CountWithoutType() const {
  int n = 0;
  for (const auto& p : parts_)
    if (p->buildingType == 0) n += p->count;
  return n;
}

bool FluxContainer::HasBuildingType(int t) const {
  return std::any_of(parts_.begin(), parts_.end(), [t](const auto& p) { return p->buildingType == t; });
}

bool FluxContainer::AllOfBuildingType(int t) const {
  // The empty case is tested because all_of alone would answer true for it.
  return !parts_.empty() &&
         std::all_of(parts_.begin(), parts_.end(), [t](const auto& p) { return p->buildingType == t; });
}

bool FluxContainer::HasContinuousFlow() const {
  return std::any_of(parts_.begin(), parts_.end(), [](const auto& p) {
    return p->buildingType != 0 && (p->flags & PartialFlux::kContinuous) != 0;
  });
}

PartialFlux* FluxContainer::FindByFlags(int mask) const {
  // Here a mask below 1 finds nothing, whereas in the sums it selects everything. A returned part
  // still belongs to the container and may be reused after RemoveAll.
  if (mask < 1) return nullptr;
  for (const auto& p : parts_)
    if (fluxContainerPasses(*p, mask)) return p;
  return nullptr;
}
