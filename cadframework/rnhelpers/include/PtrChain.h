#pragma once
// The pointer chain the network modules collect components and segments in.

#include <cstddef>
#include <unordered_set>

// A chain of pointers (not owned) in the order added; an index beside the links answers Contains.
class PtrChain {
 public:
  PtrChain() = default;
  ~PtrChain() { RemoveAll(); }
  PtrChain(const PtrChain&) = delete;
  PtrChain& operator=(const PtrChain&) = delete;

  bool AddUnique(void* pointer);
  bool Remove(void* pointer);
  bool Contains(const void* pointer) const;
  void RemoveAll();
  bool IsEmpty() const { return first_ == nullptr; }
  // The pointers in chain order.
  void* GetFirst();
  void* GetNext();
  size_t GetCount() const { return index_.size(); }

 private:
  struct Link {
    Link* next = nullptr;
    void* pointer = nullptr;
  };
  Link* first_ = nullptr;
  Link* last_ = nullptr;
  Link* current_ = nullptr;
  std::unordered_set<const void*> index_;
};
