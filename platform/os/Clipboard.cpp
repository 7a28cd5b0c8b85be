#include "os/Clipboard.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <map>
#include <mutex>
#include <vector>

namespace os {
namespace {

struct ClipboardState {
  std::mutex mutex;
  bool open = false;
  const void* holder = nullptr;
  std::map<unsigned, std::string> data;
  std::vector<std::string> names;  // index + kFirstRegisteredFormat is the id
  unsigned sequence = 0;
  std::function<std::optional<std::string>()> importer;
};

ClipboardState& TheClipboard() {
  static ClipboardState state;
  return state;
}

// The platform's layouts: UTF-16LE and code page 1252, each with its terminating zero.
std::string UnicodeBytes(const std::string& text) {
  std::string bytes;
  for (char16_t c : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  bytes.append(2, '\0');
  return bytes;
}

}  // namespace

bool OpenClipboard(const void* owner) {
  ClipboardState& s = TheClipboard();
  std::function<std::optional<std::string>()> importer;
  {
    std::lock_guard lock(s.mutex);
    if (s.open && s.holder != owner) return false;
    importer = s.importer;
  }
  std::optional<std::string> outside = importer ? importer() : std::nullopt;
  std::lock_guard lock(s.mutex);
  if (s.open && s.holder != owner) return false;
  s.open = true;
  s.holder = owner;
  if (outside) {
    s.data.clear();
    s.data[CF_UNICODETEXT] = UnicodeBytes(*outside);
    s.data[CF_TEXT] = FromUtf8(*outside, 1252) + std::string(1, '\0');
  }
  return true;
}

unsigned GetClipboardSequenceNumber() {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  return s.sequence;
}

void SetClipboardImporter(std::function<std::optional<std::string>()> importer) {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  s.importer = std::move(importer);
}

bool CloseClipboard() {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  if (!s.open) return false;
  s.open = false;
  s.holder = nullptr;
  return true;
}

bool EmptyClipboard() {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  if (!s.open) return false;
  s.data.clear();
  ++s.sequence;
  return true;
}

unsigned RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.names.size(); ++i)
    if (EqualNoCase(s.names[i], name)) return kFirstRegisteredFormat + static_cast<unsigned>(i);
  s.names.emplace_back(name);
  return kFirstRegisteredFormat + static_cast<unsigned>(s.names.size() - 1);
}

std::string GetClipboardFormatName(unsigned format) {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= s.names.size()) return {};
  return s.names[format - kFirstRegisteredFormat];
}

bool SetClipboardData(unsigned format, std::string_view data) {
  if (format == 0) return false;
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  if (!s.open) return false;
  s.data[format] = std::string(data);
  ++s.sequence;
  return true;
}

std::optional<std::string> GetClipboardData(unsigned format) {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  if (!s.open) return std::nullopt;
  auto it = s.data.find(format);
  if (it == s.data.end()) return std::nullopt;
  return it->second;
}

bool IsClipboardFormatAvailable(unsigned format) {
  ClipboardState& s = TheClipboard();
  std::lock_guard lock(s.mutex);
  return s.data.count(format) != 0;
}

std::string ToUnicodeTextData(std::string_view utf8) {
  std::u16string wide = Utf8ToUtf16(utf8);
  wide.push_back(u'\0');
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::string FromUnicodeTextData(std::string_view data) {
  std::u16string wide;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    auto c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                   (static_cast<unsigned char>(data[i + 1]) << 8));
    if (c == 0) break;
    wide.push_back(c);
  }
  return Utf16ToUtf8(wide);
}

std::optional<std::string> GetClipboardText(const void* owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  std::optional<std::string> text;
  if (auto wide = GetClipboardData(CF_UNICODETEXT))
    text = FromUnicodeTextData(*wide);
  else if (auto narrow = GetClipboardData(CF_TEXT))
    text = ToUtf8(std::string_view(narrow->c_str()), 1252);
  CloseClipboard();
  return text;
}

bool SetClipboardText(const void* owner, std::string_view utf8) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, ToUnicodeTextData(utf8));
  CloseClipboard();
  return true;
}

}  // namespace os
