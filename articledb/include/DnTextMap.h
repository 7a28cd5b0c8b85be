#pragma once

// Text -> value for the few hundred values an import meets on every record (units, discount and
// main groups): open addressing over a power-of-two array, at most half full, with a hash of a few
// multiplications; the texts are short and kept in their slots.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

template <typename V>
class DnTextMap {
 public:
  // The value of a text; null when absent.
  const V* Find(std::string_view text) const {
    if (count_ == 0) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.text.size() == text.size() &&
          (text.empty() || std::memcmp(slot.text.data(), text.data(), text.size()) == 0))
        return &slot.value;
    }
  }
  // Adds a text that is absent.
  void Emplace(std::string_view text, V value) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(text) & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i].text.assign(text);
    slots_[i].value = value;
    slots_[i].used = true;
    ++count_;
  }
  size_t size() const { return count_; }
  // Forgets every text and keeps the room.
  void clear() {
    for (Slot& slot : slots_) slot.used = false;
    count_ = 0;
  }

 private:
  struct Slot {
    std::string text;
    V value{};
    bool used = false;
  };
  static size_t Hash(std::string_view text) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    size_t i = 0;
    for (uint64_t word; i + 8 <= text.size(); i += 8) {
      std::memcpy(&word, text.data() + i, 8);
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    }
    uint64_t tail = 0;
    if (i < text.size()) std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
      if (!slot.used) continue;
      size_t i = Hash(slot.text) & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = std::move(slot);
    }
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};
