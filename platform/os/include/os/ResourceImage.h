#pragma once

#include "os/Api.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// Resource image: the file of a resource module (a language module), and the block of resources a
// shared library carries as its export "mvkResourceImage" (size in "mvkResourceImageSize", a
// uint32_t). Every number is little-endian; every offset counts from the first byte of the image
// (the module's "load address").
//
//   offset  size    field
//   0       8       signature 'M' 'V' 'K' 'R' 'E' 'S' 0x1A 0x00
//   8       4       format version: 1, or 2 when a resource has a name as id
//   12      4       number of resources n
//   16      16 * n  table, one entry per resource, no two with the same type and id:
//                     +0  offset of the type name (zero-terminated, not empty, ASCII)
//                     +4  resource id; in version 2 with the top bit set: 0x80000000 | offset of
//                         the id's name (zero-terminated, not empty, UTF-8)
//                     +8  offset of the data
//                     +12 size of the data
//   ...             type names, id names and data; data starts on a multiple of 4
//
// Types are the platform's: a name ("TEXTE") or a number written "#n" (RT_STRING "#6"); names compare
// without regard to case. Ids are numbers or, as on the platform, names ("COLOR_OBEN"), which also
// compare without regard to case (ASCII letters). A version 1 image is a version 2 image without
// names, so both are read; the writer keeps version 1 while no resource has a name.
//
// Resources with a fixed layout:
// - String table (type "#6", id = block = (string id >> 4) + 1): 16 strings for the ids
//   (block - 1) * 16 ... + 15, each a 16-bit length in UTF-16 code units followed by that many units.
// - Text table (type "TEXTE", id 1): a 32-bit offset of the table, then the table, which is either
//   the UTF-16 form (FF FE, then pairs of zero-terminated UTF-16 strings, source text then
//   translation, ended by an empty source text followed by another zero unit) or the 8-bit form (the
//   same with zero-terminated 8-bit strings: source texts in code page 1252, translations in the
//   language's code page).

inline constexpr std::array<uint8_t, 8> kResourceSignature = {'M', 'V', 'K', 'R', 'E', 'S', 0x1A, 0x00};
inline constexpr uint32_t kResourceFormatVersion = 1;
inline constexpr uint32_t kResourceNamedFormatVersion = 2;
inline constexpr uint32_t kResourceNameFlag = 0x80000000;
inline constexpr uint32_t kResourceHeaderSize = 16;
inline constexpr uint32_t kResourceEntrySize = 16;
inline constexpr const char* kTextResourceType = "TEXTE";
inline constexpr uint32_t kTextResourceId = 1;

struct ResourceEntry {
  std::string type;
  uint32_t id = 0;                // 0 for a named resource
  std::string name;               // the id's name; empty for a numbered resource
  std::span<const uint8_t> data;  // points into the image
};

// A resource id written as text, as the platform takes it: "#n" (decimal) is the number n, anything
// else not empty a name. False for an empty text or "#" with no valid number after it.
struct ResourceIdText {
  bool named = false;
  uint32_t number = 0;
  std::string name;
};
OS_API bool ParseResourceIdText(std::string_view text, ResourceIdText& id);

// True when the bytes begin with the signature.
OS_API bool HasResourceSignature(std::span<const uint8_t> bytes);

// Reads the table of an image. Every offset and size is checked against the image; on damage the
// result is false, entries stay empty and error says what is wrong.
OS_API bool ReadResourceImage(std::span<const uint8_t> image, std::vector<ResourceEntry>& entries,
                              std::string& error);

// One string of a string-table block; false when the block is damaged or the index is out of range.
// An empty string is an absent one.
OS_API bool ReadStringTableEntry(std::span<const uint8_t> block, unsigned index, std::string& text);

// The text table of a "TEXTE" resource as pairs of UTF-8 texts, in file order (the reader decides what
// counts). The 8-bit form converts source texts from code page 1252 and translations from the given
// code page. False with error on damage (an offset outside the image, a missing terminator); pairs
// stay empty then.
enum class TextTableForm { kUtf16, k8Bit };
OS_API bool ReadTextTable(std::span<const uint8_t> image, std::span<const uint8_t> resource,
                          int translationCodePage, std::vector<std::pair<std::string, std::string>>& pairs,
                          TextTableForm* form, std::string& error);

// Builds images: the resource compiler and tests use it.
class OS_API ResourceImageWriter {
 public:
  // False when a resource of that type and id is there already, the type is empty or the id has the
  // name flag.
  bool Add(std::string_view type, uint32_t id, std::vector<uint8_t> data);
  // A resource with a name as id; false as above, or for an empty name, one with a zero byte, or one
  // that stands for a number ("#12").
  bool AddNamed(std::string_view type, std::string_view name, std::vector<uint8_t> data);
  // A resource whose data begin with the 32-bit image offset of what follows them (the text table).
  bool AddWithImageOffset(std::string_view type, uint32_t id, std::vector<uint8_t> payload);
  std::vector<uint8_t> Build() const;

 private:
  struct Item {
    std::string type;
    uint32_t id;
    std::string name;  // empty: numbered
    std::vector<uint8_t> data;
    bool imageOffset;
  };
  std::vector<Item> items_;
};

// A string-table block from 16 UTF-8 strings (empty = absent).
OS_API std::vector<uint8_t> MakeStringTableBlock(const std::array<std::string, 16>& strings);

// A text table from UTF-8 pairs: the UTF-16 form, or the 8-bit form with source texts in 1252 and
// translations in the given code page. Pairs with an empty source text are left out (one would end
// the table). ok tells whether every character had a place in its code page.
OS_API std::vector<uint8_t> MakeTextTable(const std::vector<std::pair<std::string, std::string>>& pairs,
                                          TextTableForm form, int translationCodePage, bool* ok = nullptr);

}  // namespace os
