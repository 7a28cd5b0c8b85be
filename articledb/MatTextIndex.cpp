#include "MatModel.h"

#include <sys/mman.h>
#include <algorithm>
#include <functional>

uint32_t MatTextIndex::Hash(std::string_view text) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(text));
}

size_t MatTextIndex::Probe(std::string_view text, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.text || (slot.hash == hash && std::string_view(slot.text) == text)) return i;
  }
}

MATHANDLE MatTextIndex::Find(std::string_view text) const {
  if (count_ == 0) return 0;
  const Slot& slot = slots_[Probe(text, Hash(text))];
  return slot.text ? slot.handle : 0;
}

void MatTextIndex::Put(const char* text, MATHANDLE handle) {
  if (count_ + 1 > slots_.size() / 2) Grow(count_ + 1);
  const std::string_view view(text);
  const uint32_t hash = Hash(view);
  Slot& slot = slots_[Probe(view, hash)];
  if (!slot.text) ++count_;
  slot = {text, hash, handle};
}

void MatTextIndex::Erase(std::string_view text, MATHANDLE handle) {
  if (count_ == 0) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = Probe(text, Hash(text));
  if (!slots_[hole].text || slots_[hole].handle != handle) return;
  --count_;
  // Backward shift: later entries of the run move into the hole when their home allows it.
  for (size_t i = (hole + 1) & mask; slots_[i].text; i = (i + 1) & mask) {
    const size_t home = slots_[i].hash & mask;
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      slots_[hole] = slots_[i];
      hole = i;
    }
  }
  slots_[hole] = Slot{};
}

void MatTextIndex::Grow(size_t n) {
  size_t want = 16;
  while (want / 2 < n) want *= 2;
  std::vector<Slot> old;
  old.reserve(want);
  // A big index is met at random places: large pages, asked for once before it is first touched,
  // spare most of the address translations.
  constexpr uintptr_t kLargePage = 2u << 20;
  if (want * sizeof(Slot) >= 2 * kLargePage) {
    const uintptr_t from = (reinterpret_cast<uintptr_t>(old.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(old.data() + want) & ~(kLargePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  old.resize(want);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.text) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].text) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

const char* MatIdTexts::Find(MATHANDLE handle) const {
  if (Own(handle)) {
    const size_t id = handle & 0xFFFFFF;
    if (id < byId_.size() && byId_[id]) return byId_[id];
  }
  auto it = others_.find(handle);
  return it == others_.end() ? nullptr : it->second;
}

std::pair<const char**, bool> MatIdTexts::TryEmplace(MATHANDLE handle, const char* text) {
  const size_t id = handle & 0xFFFFFF;
  // The record's own ids count up from 1; one far beyond the texts there are (a damaged or odd file)
  // goes to the map, so a small file never makes the array huge.
  if (Own(handle) && (id < byId_.size() || id <= 2 * count_ + kDenseIds)) {
    if (auto it = others_.find(handle); it != others_.end()) return {&it->second, false};
    if (id >= byId_.size()) byId_.resize(std::max(id + 1, byId_.size() + byId_.size() / 2));
    const char*& slot = byId_[id];
    if (slot) return {&slot, false};
    slot = text;
    ++count_;
    return {&slot, true};
  }
  auto [it, added] = others_.try_emplace(handle, text);
  count_ += added;
  return {&it->second, added};
}

void MatIdTexts::Erase(MATHANDLE handle) {
  if (Own(handle)) {
    const size_t id = handle & 0xFFFFFF;
    if (id < byId_.size() && byId_[id]) {
      byId_[id] = nullptr;
      --count_;
      return;
    }
  }
  count_ -= others_.erase(handle);
}

void MatIdTexts::clear() {
  byId_ = {};
  others_.clear();
  count_ = 0;
}
