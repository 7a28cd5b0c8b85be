#pragma once
// The flow parts of a component or a pipe segment, owned and in the order they were added. A container
// holds at most a few dozen parts, so parts are found by a sequential search.

#include "NetObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class PartialFlux;

// Memory for the flow parts of many containers (a network's segments), taken from large blocks in
// turn and freed together when the last container drawing from it goes. A run's first parts would
// otherwise each be a heap block of fresh memory: a page fault every few dozen parts.
class FluxPartStore {
 public:
  // The first block takes this many bytes at least (the rest double up to a huge page).
  explicit FluxPartStore(std::size_t firstBlock = 0) : firstBlock_(firstBlock) {}
  ~FluxPartStore();
  FluxPartStore(const FluxPartStore&) = delete;
  FluxPartStore& operator=(const FluxPartStore&) = delete;

  // Bytes for one part, aligned for any part.
  void* take(std::size_t bytes);

 private:
  struct Block {
    void* memory;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t firstBlock_;
};

// The containers' part lists: in the store's blocks where a container draws from one (an outgrown list
// stays there unused), else on the heap.
template <class T>
struct FluxListAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  FluxListAllocator() noexcept = default;
  explicit FluxListAllocator(FluxPartStore* s) noexcept : store(s) {}
  template <class U>
  FluxListAllocator(const FluxListAllocator<U>& other) noexcept : store(other.store) {}

  T* allocate(std::size_t n) {
    if (!store) return std::allocator<T>().allocate(n);
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(store->take(n * sizeof(T)));
  }
  void deallocate(T* list, std::size_t n) noexcept {
    if (!store) std::allocator<T>().deallocate(list, n);
  }
  template <class U>
  bool operator==(const FluxListAllocator<U>& other) const noexcept {
    return store == other.store;
  }

  FluxPartStore* store = nullptr;
};

class FluxContainer : public NetPooled {
 public:
  using PartList = std::vector<PartialFlux*, FluxListAllocator<PartialFlux*>>;

  FluxContainer();
  virtual ~FluxContainer();
  FluxContainer(const FluxContainer&) = delete;
  FluxContainer& operator=(const FluxContainer&) = delete;

  // The parts' blocks are kept for the next parts (a run refills every segment's container).
  void RemoveAll();
  // An empty container that never held a part takes its parts from the store from now on; any other
  // keeps its own. Returns whether it draws from a store now.
  bool drawFrom(const std::shared_ptr<FluxPartStore>& store);
  int GetCount() const { return static_cast<int>(parts_.size()); }
  // Throws std::out_of_range for an index outside the parts.
  PartialFlux* GetAt(int index) const;
  void Copy(const FluxContainer& other);
  void AddPartCopy(const PartialFlux* part);

  void AddFlux(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB, std::uint32_t flagC,
               double weightedFlow);
  void AddWarmFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                   double weightedFlow);
  void AddColdFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                   double weightedFlow);
  void AddContinuousColdFlux(double flow);
  void AddFluxNl(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB, std::uint32_t flagC,
                 double weightedFlow, bool fourthPower);
  void AddContainer(const FluxContainer& other);
  virtual void AddResultFlows(const FluxContainer& other);

  // A mask keeps the parts whose flags hold all its bits; a mask of 0 or less keeps every part.
  double SumFlow(std::uint32_t buildingType, int mask) const;
  double SumColdFlow(int mask) const;
  double SumWarmFlow(int mask) const;
  double SumContinuousFlow(int mask) const;
  double SumContinuousColdFlow() const;
  double SumWeightedSpecialFlow(int mask) const;
  double SumCalculatedFlow() const;
  double SumNlSquareUnits(int mask) const;
  double SumNlFourthPowerUnits() const;
  double MaxSingleFlow(int buildingType, int mask) const;
  double MaxSingleFlowWithType(int mask) const;
  int CountWithType() const;
  int CountWithoutType() const;
  bool HasBuildingType(int t) const;
  bool AllOfBuildingType(int t) const;
  bool HasContinuousFlow() const;
  PartialFlux* FindByFlags(int mask) const;

 private:
  // A reset part of this kind, from the kept blocks where one is left, else from the store or the heap.
  PartialFlux* newPart(bool nl);
  // Appends a part from newPart (freed again where the list cannot grow).
  void adopt(PartialFlux* part);
  void destroy(PartialFlux* part) const noexcept;

  // Owned: heap blocks, or the store's where there is one. The lists come first: with them on the
  // object's first line a new part (the lists' ends and the store in their allocator) is one line.
  PartList parts_;
  PartList spare_;
  // Freed last: the parts and their lists may lie in it.
  std::shared_ptr<FluxPartStore> store_;
};
