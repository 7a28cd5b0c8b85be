#include "os/ResourceImage.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace os {
namespace {

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Read16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void Append16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

// A UTF-16 string that ends with a zero unit, starting at a byte offset; false when it runs past the end.
bool ReadUtf16z(std::span<const uint8_t> bytes, size_t& at, std::u16string& text) {
  text.clear();
  for (;;) {
    if (at + 2 > bytes.size()) return false;
    char16_t unit = Read16(bytes, at);
    at += 2;
    if (unit == 0) return true;
    text.push_back(unit);
  }
}

bool Read8z(std::span<const uint8_t> bytes, size_t& at, std::string& text) {
  const uint8_t* begin = bytes.data() + at;
  const void* zero = std::memchr(begin, 0, bytes.size() - at);
  if (!zero) return false;
  size_t length = static_cast<const uint8_t*>(zero) - begin;
  text.assign(reinterpret_cast<const char*>(begin), length);
  at += length + 1;
  return true;
}

}  // namespace

bool HasResourceSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kResourceSignature.size() &&
         std::equal(kResourceSignature.begin(), kResourceSignature.end(), bytes.begin());
}

bool ReadResourceImage(std::span<const uint8_t> image, std::vector<ResourceEntry>& entries,
                       std::string& error) {
  entries.clear();
  if (!HasResourceSignature(image)) {
    error = "no resource module signature";
    return false;
  }
  if (image.size() < kResourceHeaderSize) {
    error = "header cut short";
    return false;
  }
  uint32_t version = Read32(image, 8);
  if (version != kResourceFormatVersion && version != kResourceNamedFormatVersion) {
    error = "unknown format version " + std::to_string(version);
    return false;
  }
  uint64_t count = Read32(image, 12);
  if (count > (image.size() - kResourceHeaderSize) / kResourceEntrySize) {
    error = "resource table of " + std::to_string(count) + " entries runs past the end of the file";
    return false;
  }
  std::vector<ResourceEntry> result;
  result.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = kResourceHeaderSize + size_t{i} * kResourceEntrySize;
    uint32_t typeOffset = Read32(image, at), id = Read32(image, at + 4);
    uint32_t dataOffset = Read32(image, at + 8), dataSize = Read32(image, at + 12);
    std::string where = "resource " + std::to_string(i + 1) + " of " + std::to_string(count);
    if (typeOffset >= image.size()) {
      error = where + ": type name at " + Hex(typeOffset) + " lies outside the file";
      return false;
    }
    size_t typeAt = typeOffset;
    ResourceEntry entry;
    if (!Read8z(image, typeAt, entry.type) || entry.type.empty()) {
      error = where + ": type name at " + Hex(typeOffset) + " is empty or not terminated";
      return false;
    }
    if (uint64_t{dataOffset} + dataSize > image.size()) {
      error = where + " (" + entry.type + " " + Hex(id) + "): data at " + Hex(dataOffset) + " of " +
              std::to_string(dataSize) + " bytes run past the end of the file";
      return false;
    }
    if (version == kResourceNamedFormatVersion && (id & kResourceNameFlag)) {
      size_t nameAt = id & ~kResourceNameFlag;
      if (nameAt >= image.size() || !Read8z(image, nameAt, entry.name) || entry.name.empty()) {
        error = where + " (" + entry.type + "): id name at " + Hex(id & ~kResourceNameFlag) +
                " is empty, not terminated or outside the file";
        return false;
      }
      id = 0;
    }
    entry.id = id;
    entry.data = image.subspan(dataOffset, dataSize);
    std::string shown = entry.name.empty() ? std::to_string(id) : "\"" + entry.name + "\"";
    for (const ResourceEntry& other : result) {
      if (other.id == id && EqualNoCase(other.name, entry.name) && EqualNoCase(other.type, entry.type)) {
        error = where + ": " + entry.type + " " + shown + " appears twice";
        return false;
      }
    }
    result.push_back(std::move(entry));
  }
  entries = std::move(result);
  return true;
}

bool ReadStringTableEntry(std::span<const uint8_t> block, unsigned index, std::string& text) {
  text.clear();
  if (index >= 16) return false;
  size_t at = 0;
  for (unsigned i = 0; i < 16; ++i) {
    if (at + 2 > block.size()) return false;
    size_t length = Read16(block, at);
    at += 2;
    if (at + 2 * length > block.size()) return false;
    if (i == index) {
      std::u16string units(length, u'\0');
      for (size_t k = 0; k < length; ++k) units[k] = Read16(block, at + 2 * k);
      text = Utf16ToUtf8(units);
      return true;
    }
    at += 2 * length;
  }
  return false;
}

bool ReadTextTable(std::span<const uint8_t> image, std::span<const uint8_t> resource, int translationCodePage,
                   std::vector<std::pair<std::string, std::string>>& pairs, TextTableForm* form,
                   std::string& error) {
  pairs.clear();
  if (resource.size() < 4) {
    error = "text resource shorter than its offset";
    return false;
  }
  uint32_t offset = Read32(resource, 0);
  if (offset >= image.size()) {
    error = "text table offset " + Hex(offset) + " lies outside the module (" + std::to_string(image.size()) +
            " bytes)";
    return false;
  }
  std::span<const uint8_t> table = image.subspan(offset);
  std::vector<std::pair<std::string, std::string>> result;
  bool wide = table.size() >= 2 && table[0] == 0xFF && table[1] == 0xFE;
  if (form) *form = wide ? TextTableForm::kUtf16 : TextTableForm::k8Bit;
  size_t at = wide ? 2 : 0;
  for (;;) {
    if (wide) {
      std::u16string source, translation;
      if (!ReadUtf16z(table, at, source)) break;
      if (source.empty()) {
        if (at + 2 > table.size()) break;
        if (Read16(table, at) == 0) {
          pairs = std::move(result);
          return true;
        }
      }
      if (!ReadUtf16z(table, at, translation)) break;
      result.emplace_back(Utf16ToUtf8(source), Utf16ToUtf8(translation));
    } else {
      std::string source, translation;
      if (!Read8z(table, at, source)) break;
      if (source.empty()) {
        if (at >= table.size()) break;
        if (table[at] == 0) {
          pairs = std::move(result);
          return true;
        }
      }
      if (!Read8z(table, at, translation)) break;
      result.emplace_back(ToUtf8(source, kAnsiCodePage), ToUtf8(translation, translationCodePage));
    }
  }
  error = "text table at " + Hex(offset) + " has no end: entry " + std::to_string(result.size() + 1) +
          " runs past the end of the module";
  return false;
}

bool ResourceImageWriter::Add(std::string_view type, uint32_t id, std::vector<uint8_t> data) {
  // The top bit marks a name in version 2 images.
  if (type.empty() || type.find('\0') != std::string_view::npos || (id & kResourceNameFlag)) return false;
  for (const Item& item : items_)
    if (item.id == id && item.name.empty() && EqualNoCase(item.type, type)) return false;
  items_.push_back({std::string(type), id, {}, std::move(data), false});
  return true;
}

bool ResourceImageWriter::AddNamed(std::string_view type, std::string_view name, std::vector<uint8_t> data) {
  ResourceIdText parsed;
  if (type.empty() || type.find('\0') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos || !ParseResourceIdText(name, parsed) || !parsed.named)
    return false;
  for (const Item& item : items_)
    if (EqualNoCase(item.name, name) && EqualNoCase(item.type, type)) return false;
  items_.push_back({std::string(type), 0, std::string(name), std::move(data), false});
  return true;
}

bool ParseResourceIdText(std::string_view text, ResourceIdText& id) {
  id = ResourceIdText();
  if (text.empty()) return false;
  if (text[0] != '#') {
    id.named = true;
    id.name = std::string(text);
    return true;
  }
  text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  id.number = static_cast<uint32_t>(value);
  return true;
}

bool ResourceImageWriter::AddWithImageOffset(std::string_view type, uint32_t id,
                                             std::vector<uint8_t> payload) {
  payload.insert(payload.begin(), 4, 0);
  if (!Add(type, id, std::move(payload))) return false;
  items_.back().imageOffset = true;
  return true;
}

std::vector<uint8_t> ResourceImageWriter::Build() const {
  std::vector<uint8_t> out(kResourceHeaderSize + items_.size() * kResourceEntrySize, 0);
  std::copy(kResourceSignature.begin(), kResourceSignature.end(), out.begin());
  bool named = std::any_of(items_.begin(), items_.end(), [](const Item& item) { return !item.name.empty(); });
  Put32(out, 8, named ? kResourceNamedFormatVersion : kResourceFormatVersion);
  Put32(out, 12, static_cast<uint32_t>(items_.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    size_t entry = kResourceHeaderSize + i * kResourceEntrySize;
    Put32(out, entry, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), items_[i].type.begin(), items_[i].type.end());
    out.push_back(0);
    if (items_[i].name.empty()) {
      Put32(out, entry + 4, items_[i].id);
    } else {
      Put32(out, entry + 4, kResourceNameFlag | static_cast<uint32_t>(out.size()));
      out.insert(out.end(), items_[i].name.begin(), items_[i].name.end());
      out.push_back(0);
    }
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    while (out.size() % 4) out.push_back(0);
    size_t entry = kResourceHeaderSize + i * kResourceEntrySize;
    size_t at = out.size();
    Put32(out, entry + 8, static_cast<uint32_t>(at));
    Put32(out, entry + 12, static_cast<uint32_t>(items_[i].data.size()));
    out.insert(out.end(), items_[i].data.begin(), items_[i].data.end());
    if (items_[i].imageOffset) Put32(out, at, static_cast<uint32_t>(at + 4));
  }
  return out;
}

std::vector<uint8_t> MakeStringTableBlock(const std::array<std::string, 16>& strings) {
  std::vector<uint8_t> out;
  for (const std::string& text : strings) {
    std::u16string units = Utf8ToUtf16(text);
    if (units.size() > 0xFFFF) units.resize(0xFFFF);
    Append16(out, static_cast<uint16_t>(units.size()));
    for (char16_t unit : units) Append16(out, unit);
  }
  return out;
}

std::vector<uint8_t> MakeTextTable(const std::vector<std::pair<std::string, std::string>>& pairs,
                                   TextTableForm form, int translationCodePage, bool* ok) {
  bool allOk = true;
  std::vector<uint8_t> out;
  auto appendWide = [&](const std::string& text) {
    bool good = true;
    for (char16_t unit : Utf8ToUtf16(text, &good)) Append16(out, unit);
    Append16(out, 0);
    allOk = allOk && good;
  };
  auto appendNarrow = [&](const std::string& text, int codePage) {
    bool good = true;
    std::string bytes = FromUtf8(text, codePage, &good);
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.push_back(0);
    allOk = allOk && good;
  };
  if (form == TextTableForm::kUtf16) {
    out = {0xFF, 0xFE};
    for (const auto& [source, translation] : pairs) {
      if (source.empty()) continue;  // an empty source text would end the table
      appendWide(source);
      appendWide(translation);
    }
    Append16(out, 0);
    Append16(out, 0);
  } else {
    for (const auto& [source, translation] : pairs) {
      if (source.empty()) continue;
      appendNarrow(source, kAnsiCodePage);
      appendNarrow(translation, translationCodePage);
    }
    out.push_back(0);
    out.push_back(0);
  }
  if (ok) *ok = allOk;
  return out;
}

}  // namespace os
