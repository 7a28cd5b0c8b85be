#pragma once

// An owning list of heap items walked by position, the way callers of the sets walk them: a position
// stays valid while its item is in the list.

#include <cstddef>
#include <memory>

using MATLISTPOS = void*;

template <typename T>
class MatPtrList {
 public:
  MatPtrList() = default;
  ~MatPtrList() { RemoveAllItems(); }
  MatPtrList(const MatPtrList&) = delete;
  MatPtrList& operator=(const MatPtrList&) = delete;

  MATLISTPOS GetHeadPosition() const { return head_.get(); }
  MATLISTPOS GetTailPosition() const { return tail_; }
  // The item at the position; the position moves on (null after the last).
  T* GetNext(MATLISTPOS& pos) const {
    Node* node = static_cast<Node*>(pos);
    pos = node->next.get();
    return node->item.get();
  }
  T* GetPrev(MATLISTPOS& pos) const {
    Node* node = static_cast<Node*>(pos);
    pos = node->prev;
    return node->item.get();
  }
  T* GetAt(MATLISTPOS pos) const { return static_cast<Node*>(pos)->item.get(); }
  T* GetHead() const { return head_ ? head_->item.get() : nullptr; }
  size_t GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  MATLISTPOS AddTail(std::unique_ptr<T> item) { return InsertBefore(nullptr, std::move(item)); }
  // Before the position; at the end for a null position.
  MATLISTPOS InsertBefore(MATLISTPOS pos, std::unique_ptr<T> item) {
    auto node = std::make_unique<Node>();
    node->item = std::move(item);
    Node* before = static_cast<Node*>(pos);
    Node* after = before ? before->prev : tail_;
    Node* raw = node.get();
    std::unique_ptr<Node>& link = after ? after->next : head_;
    node->next = std::move(link);
    node->prev = after;
    link = std::move(node);
    (before ? before->prev : tail_) = raw;
    ++count_;
    return raw;
  }
  // Takes the item out of the list; the caller owns it.
  std::unique_ptr<T> Detach(MATLISTPOS pos) {
    Node* node = static_cast<Node*>(pos);
    std::unique_ptr<Node>& link = node->prev ? node->prev->next : head_;
    std::unique_ptr<Node> owned = std::move(link);
    (node->next ? node->next->prev : tail_) = node->prev;
    link = std::move(node->next);
    --count_;
    return std::move(owned->item);
  }
  void RemoveAt(MATLISTPOS pos) { Detach(pos); }
  // The position of an item; null when the list does not hold it.
  MATLISTPOS Find(const T* item) const {
    for (Node* node = head_.get(); node; node = node->next.get())
      if (node->item.get() == item) return node;
    return nullptr;
  }
  T* FindIndex(size_t index) const {
    Node* node = head_.get();
    while (node && index--) node = node->next.get();
    return node ? node->item.get() : nullptr;
  }
  void RemoveAllItems() {
    while (head_) Detach(head_.get());
  }

 private:
  struct Node {
    std::unique_ptr<T> item;
    Node* prev = nullptr;
    std::unique_ptr<Node> next;
  };
  std::unique_ptr<Node> head_;
  Node* tail_ = nullptr;
  size_t count_ = 0;
};
