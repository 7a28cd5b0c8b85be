#pragma once
// The bill of materials of a network run: positions merged as they arrive, rounded by their unit and
// ordered by manufacturer with a heading on the first position of every manufacturer group.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StLEntry {
 public:
  StLEntry() = default;
  StLEntry(float quantity, const std::string& unit, const std::string& manufacturer,
           const std::string& articleNumber, const std::string& text, const std::string& dimensionText,
           int16_t nominalSize, int32_t alternative, const std::string& manufacturerKey,
           const std::string& sortKey);

  void Clear();
  // Units that count pieces ("Stck", "St.", "Set" and the like, letter case ignored).
  bool IsPieceUnit() const;

  float quantity = 0;
  std::string unit;  // "_VT" marks a text position
  std::string manufacturer;
  std::string manufacturerKey;
  std::string articleNumber;
  std::string heading;
  std::string text;
  std::string dimensionText;
  std::string sortKey;
  int16_t nominalSize = 0;
  int32_t alternative = 0;
};

class StLList {
 public:
  StLList() = default;
  StLList(const StLList&) = delete;
  StLList& operator=(const StLList&) = delete;
  ~StLList();

  void AddPosition(float quantity, const std::string& unit, const std::string& manufacturer,
                   const std::string& manufacturerKey, const std::string& articleNumber,
                   const std::string& text, const std::string& dimensionText, int16_t nominalSize,
                   const std::string& sortKey, int32_t alternative);
  StLEntry* GetFirst();
  // Positions added during an iteration are met by it.
  StLEntry* GetNext();
  void SortByManufacturer();
  void RemoveAll();

  size_t GetSize() const { return entries_.size(); }
  // Throws std::out_of_range for an index outside the list.
  StLEntry* GetAt(size_t index) const { return entries_.at(index).get(); }

 private:
  StLEntry* Find(const std::string& manufacturerKey, const std::string& articleNumber,
                 const std::string& text, const std::string& dimensionText, int16_t nominalSize,
                 const std::string& sortKey, int32_t alternative) const;

  std::vector<std::unique_ptr<StLEntry>> entries_;
  int32_t cursor_ = 0;
};
