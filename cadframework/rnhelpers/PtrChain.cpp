/*
 * Holds unowned pointers in a singly linked list for their order and in a hash set for quick
 * membership tests; both change together, so the count taken from the set matches the links.
 */
#include "PtrChain.h"

#include <new>

bool PtrChain::AddUnique(void* pointer) {
  if (!pointer) return false;
  // A pointer already in the chain counts as success, so true does not mean a link was added.
  if (Contains(pointer)) return true;
  Link* link = new (std::nothrow) Link;
  if (!link) return false;
  link->pointer = pointer;
  if (last_)
    last_->next = link;
  else
    first_ = link;
  last_ = link;
  index_.insert(pointer);
  return true;
}

bool PtrChain::Remove(void* pointer) {
  if (!pointer) return false;
  Link* previous = nullptr;
  Link* link = first_;
  while (link && link->pointer != pointer) {
    previous = link;
    link = link->next;
  }
  if (!link) return false;
  (previous ? previous->next : first_) = link->next;
  if (link == last_) last_ = previous;
  delete link;
  index_.erase(pointer);
  // The cursor may have stood on the deleted link, so a removal sends it back to the head.
  current_ = first_;
  return true;
}

bool PtrChain::Contains(const void* pointer) const {
  return pointer && index_.count(pointer) != 0;
}

void PtrChain::RemoveAll() {
  while (first_) {
    Link* link = first_;
    first_ = link->next;
    delete link;
  }
  last_ = current_ = nullptr;
  index_.clear();
}

void* PtrChain::GetFirst() {
  current_ = first_;
  return current_ ? current_->pointer : nullptr;
}

void* PtrChain::GetNext() {
  if (current_) current_ = current_->next;
  return current_ ? current_->pointer : nullptr;
}
