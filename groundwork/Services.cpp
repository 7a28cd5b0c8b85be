/*
 * Helpers shared by the rest of the program: text lists on disk, lookup of language-dependent
 * files, per-user registry values and a few common pictures and colours. The data folder and
 * language are kept in one static record, so they have to be set before files are looked up. The
 * registry readers fall back to the caller's default, and the shared pictures are built once, on
 * first use.
 */
#include "groundwork/Services.h"

#include "FolderPath.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "ui/Wnd.h"

namespace gw {

// An unknown code page is refused before anything is written. UTF-8 (65001) gets a byte order
// mark, by which ReadTextList recognises it whatever code page it is given.
bool WriteTextList(const std::string& path, const std::vector<std::string>& lines, int codePage) {
  if (codePage != 65001 && !os::IsKnownCodePage(codePage)) return false;
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  std::string bytes;
  if (codePage == 65001) {
    bytes = "\xEF\xBB\xBF" + text;
  } else {
    bool ok = true;
    bytes = os::FromUtf8(text, codePage, &ok);
  }
  return os::WriteFileAtomic(path, bytes);
}

// A byte order mark outranks codePage, which counts only for files without one. The list is
// emptied first, so it is also empty after a failure.
bool ReadTextList(const std::string& path, std::vector<std::string>& lines, int codePage) {
  lines.clear();
  std::string bytes;
  if (!os::FileExists(path) || !os::ReadFile(path, bytes)) return false;
  std::string text;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    text = bytes.substr(3);
  } else if (bytes.starts_with("\xFF\xFE")) {
    // Counts whole 16-bit units after the mark, low byte first: 7 bytes give (7 - 2) / 2 = 2 units
    // and the odd last byte is dropped. The unsigned casts below keep bytes from 0x80 up from
    // being sign-extended into the other half.
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    text = os::Utf16ToUtf8(wide);
  } else if (codePage == 65001) {
    text = bytes;
  } else {
    text = os::ToUtf8(bytes, codePage);
  }
  std::size_t start = 0;
  // Stops at the end of the text, so a closing newline adds no empty line: "a\r\nb\r\n" gives two
  // lines, and an empty file gives none but still succeeds.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

namespace {
struct Folders {
  std::string data;
  std::string language = "de";
};
// Being local to the function, the record is built at the first call and is ready even for callers
// that run during static initialisation.
Folders& F() {
  static Folders folders;
  return folders;
}
}  // namespace

void SetDataFolder(const std::string& folder) {
  F().data = FolderWithSlash(folder);
}

std::string GetDataFolder() {
  return F().data;
}

void SetLanguage(const std::string& language) {
  F().language = language;
}

void GetWelcomeFolder(std::string& folder) {
  folder = F().data.empty() ? std::string() : F().data + "Start/";
}

// Tries the most specific place first. With data folder "/d/", language "de", selection "s/", all
// place flags set and the name "x/a.txt", the order is /d/x/s/de/a.txt, /d/x/s/a.txt,
// /d/x/de/a.txt, /d/x/a.txt.
CLocalizedFile GetLocalizedFile(const std::string& name, unsigned flags, const std::string& selection) {
  std::string file = name;
  for (char& c : file)
    if (c == '\\') c = '/';
  // Two dots are refused anywhere in the name, even inside a plain file name such as "a..b".
  if (file.empty() || file.back() == '/' || file.find("..") != std::string::npos) return {};
  // A name with a folder is looked for in that folder (below the data folder when relative).
  std::string base = F().data;
  std::size_t slash = file.rfind('/');
  if (slash != std::string::npos) {
    base = (file[0] == '/' ? std::string() : base) + file.substr(0, slash + 1);
    file.erase(0, slash + 1);
  }
  std::vector<std::string> candidates;
  std::string language = F().language.empty() ? std::string() : F().language + "/";
  // A selection with two dots is dropped, not refused: the search goes on without it.
  std::string sel = selection.empty() || selection.find("..") != std::string::npos
                        ? std::string()
                        : FolderWithSlash(selection);
  if ((flags & kLocSelection) && !sel.empty()) {
    if ((flags & kLocLanguage) && !language.empty()) candidates.push_back(base + sel + language + file);
    candidates.push_back(base + sel + file);
  }
  if ((flags & kLocLanguage) && !language.empty()) candidates.push_back(base + language + file);
  if (flags & kLocBase) candidates.push_back(base + file);
  for (const auto& candidate : candidates)
    if (os::IsRegularFile(candidate)) return CLocalizedFile(os::ResolvePath(candidate));
  if (flags & kLocMustExist) return {};
  // Nothing was found, but the caller did not insist: it gets the plain path, which may not exist,
  // for instance to create the file. This holds even without kLocBase.
  return CLocalizedFile(base + file);
}

uint32_t GetRegDword(const std::string& key, const std::string& name, uint32_t defaultValue) {
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, name);
  // A value of another type counts as absent, so the default is returned for it too.
  if (!value || value->type != os::REG_DWORD) return defaultValue;
  return value->dword;
}

bool SetRegDword(const std::string& key, const std::string& name, uint32_t value) {
  return os::RegSetValue(os::HKEY_CURRENT_USER, key, name, os::RegValue::Dword(value));
}

std::string GetRegString(const std::string& key, const std::string& name, const std::string& defaultValue) {
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, name);
  if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ)) return defaultValue;
  return value->text;
}

bool SetRegString(const std::string& key, const std::string& name, const std::string& value) {
  return os::RegSetValue(os::HKEY_CURRENT_USER, key, name, os::RegValue::Text(value));
}

namespace {
// A row picture: a rounded band edge or its middle, white where it is see-through.
gfx::Bitmap RowPicture(int width, bool left, bool right, ui::COLORREF fill, ui::COLORREF edge) {
  constexpr int kHeight = 18;
  gfx::Bitmap bitmap(width, kHeight, gfx::RGB(255, 255, 255));
  auto dc = gfx::DC::CreateCompatibleDC();
  dc->SelectObject(&bitmap);
  dc->FillSolidRect(gfx::RECT{left ? 1 : 0, 0, right ? width - 1 : width, kHeight}, fill);
  dc->FillSolidRect(gfx::RECT{0, 0, width, 1}, edge);
  dc->FillSolidRect(gfx::RECT{0, kHeight - 1, width, kHeight}, edge);
  if (left) dc->FillSolidRect(gfx::RECT{0, 1, 1, kHeight - 1}, edge);
  if (right) dc->FillSolidRect(gfx::RECT{width - 1, 1, width, kHeight - 1}, edge);
  // Takes the bitmap out of the drawing context before it is handed to the caller.
  dc->SelectObject(static_cast<gfx::Bitmap*>(nullptr));
  return bitmap;
}
}  // namespace

// Two colour variants, the second deeper than the first. Each has two end pieces of 3 pixels and a
// middle of 8 without side edges, so the pieces join into one band.
CSharedState::CSharedState() {
  const ui::COLORREF fills[2] = {gfx::RGB(221, 236, 254), gfx::RGB(193, 220, 252)};
  const ui::COLORREF edges[2] = {gfx::RGB(125, 162, 206), gfx::RGB(60, 127, 177)};
  for (int v = 0; v < 2; ++v) {
    rowLeft[v] = RowPicture(3, true, false, fills[v], edges[v]);
    rowMiddle[v] = RowPicture(8, false, false, fills[v], edges[v]);
    rowRight[v] = RowPicture(3, false, true, fills[v], edges[v]);
  }
}

CSharedState& GetSharedState() {
  static CSharedState state;
  return state;
}

// The handle points at a static icon, so it stays valid and callers must not free it.
ui::HCURSOR GetLinkCursor() {
  static const ui::Icon kHand{"IDC_HAND", 32};
  return &kHand;
}

ui::COLORREF GetSeparatorColor() {
  return gfx::RGB(160, 160, 160);
}

}  // namespace gw
