#pragma once
// The bill of materials of a network run: positions merged as they arrive, rounded by their unit and
// ordered by manufacturer with a heading on the first position of every manufacturer group.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataTree;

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
  // Piece quantities rounded up to whole pieces, other amounts between 0 and 0.1 raised to 0.1; positions
  // without unit keep theirs.
  void RoundQuantities();
  // The heating module's orders, both stable. Pipes: rounded, keys beginning "ZZ" last, the preferred
  // manufacturer first, then by the key's part before "#" (other, "USER", "ISO", "ZZ" keys in this
  // order, then the key without case; "USER" pipes of one key by nominal size); the pre-text after "|"
  // of the second text becomes a heading where it changes.
  void SortPipes(const std::string& preferredManufacturer);
  // Rounded; two or more positions ordered as SortByManufacturer orders them (no headings) with the
  // manufacturer "heizung" cleared afterwards.
  void SortByManufacturerHz(const std::string& preferredManufacturer);
  // The comparisons of the two orders (strict weak orders: equal positions compare equal).
  static bool PipeLess(const StLEntry& a, const StLEntry& b, const std::string& preferredManufacturer);
  static bool ManufacturerLess(const StLEntry& a, const StLEntry& b,
                               const std::string& preferredManufacturer);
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

// A position's row of a bill-of-materials report: POS, ANZAHL (whole pieces, other units with one
// decimal, none for a quantity of 0), EINHEIT, KURZTEXT (the text given), ARTNR (only with a
// manufacturer) and, for an alternative, ALT "A".
void writeStLEntryRow(CDataTree& node, int number, const StLEntry& entry, const std::string& shortText);
