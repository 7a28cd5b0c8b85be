#include "Path.h"

#include "TextFold.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ShellFolders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}
bool PathIsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

bool IsUncText(const std::string& s) {
  return s.size() >= 2 && IsSeparator(s[0]) && IsSeparator(s[1]);
}

// The parts of a path as the run-time library's path splitting gives them.
struct Split {
  std::string drive, folder, name, ext;  // ext with its dot
};

Split SplitPath(const std::string& path) {
  Split parts;
  size_t pos = 0;
  if (HasDrive(path)) {
    parts.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t lastSep = std::string::npos;
  for (size_t i = pos; i < path.size(); ++i)
    if (IsSeparator(path[i])) lastSep = i;
  size_t nameStart = pos;
  if (lastSep != std::string::npos) {
    parts.folder = path.substr(pos, lastSep + 1 - pos);
    nameStart = lastSep + 1;
  }
  size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) {
    parts.name = path.substr(nameStart, dot - nameStart);
    parts.ext = path.substr(dot);
  } else {
    parts.name = path.substr(nameStart);
  }
  return parts;
}

// The root that operator- compares: the drive, the "//server" part of a UNC path, else empty.
std::string Root(const std::string& path) {
  std::string s = os::WithSlashes(path);
  if (HasDrive(s)) return s.substr(0, 2);
  if (IsUncText(s)) {
    size_t end = s.find('/', 2);
    return s.substr(0, end);
  }
  return {};
}

std::vector<std::string> Components(const std::string& path, size_t skip) {
  std::vector<std::string> parts;
  size_t pos = skip;
  while (pos < path.size() && path[pos] == '/') ++pos;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

// Position of the next ".." that is a whole component, at or after from.
size_t FindDotDot(const std::string& s, size_t from) {
  for (size_t i = s.find("..", from); i != std::string::npos; i = s.find("..", i + 1)) {
    bool starts = i == 0 || s[i - 1] == '/';
    bool ends = i + 2 == s.size() || s[i + 2] == '/';
    if (starts && ends) return i;
  }
  return std::string::npos;
}

// The text before a ".." without its last folder, keeping that folder's separator; false when there
// is no folder to drop (a root, a drive, a UNC server or another "..").
bool DropLastFolder(std::string before, std::string& kept) {
  bool unc = IsUncText(before);
  while (!before.empty() && before.back() == '/') before.pop_back();
  size_t sep = before.find_last_of('/');
  std::string name = sep == std::string::npos ? before : before.substr(sep + 1);
  if (name.empty() || name == ".." || name == "." ||
      (sep == std::string::npos && HasDrive(before) && name.size() == 2))
    return false;
  if (unc && sep == 1) return false;  // "//server"
  if (sep != std::string::npos)
    kept = before.substr(0, sep + 1);
  else
    kept = HasDrive(before) ? before.substr(0, 2) : std::string();  // "c:a" keeps its drive
  return true;
}

// Replaces every occurrence of from by to at or after start, again until none is left.
bool ReplaceFrom(std::string& s, const char* from, const char* to, size_t start) {
  bool changed = false;
  size_t fromLength = std::strlen(from);
  for (size_t i = s.find(from, start); s.size() >= 3 && i != std::string::npos; i = s.find(from, start)) {
    s.replace(i, fromLength, to);
    changed = true;
  }
  return changed;
}

}  // namespace

CPath CPath::GetDrive() const {
  return CPath(SplitPath(*this).drive);
}

CPath CPath::GetFilePath() const {
  Split parts = SplitPath(*this);
  return CPath(os::WithSlashes(parts.drive + parts.folder));
}

CStringEx CPath::GetFileName() const {
  Split parts = SplitPath(*this);
  return CStringEx(parts.name + parts.ext);
}

CStringEx CPath::GetShortFileName() const {
  return CStringEx(SplitPath(*this).name);
}

CStringEx CPath::GetFileExt() const {
  std::string ext = SplitPath(*this).ext;
  size_t first = ext.find_first_not_of('.');
  return CStringEx(first == std::string::npos ? std::string() : ext.substr(first));
}

int CPath::IsFileExt(const char* ext) const {
  return toolshelf::EqualNoCase(GetFileExt(), ext ? ext : "");
}

bool CPath::IsAbsolute() const {
  return (!empty() && IsSeparator(front())) || HasDrive(*this);
}

bool CPath::IsUNC() const {
  return IsUncText(*this);
}

void CPath::SetFileName(const char* name) {
  *this = GetFilePath() ^ name;
}

void CPath::SetFilePath(const CPath& folder) {
  *this = folder ^ GetFileName().c_str();
}

void CPath::SetDrive(const char* drive) {
  if (!HasDrive(*this) || !drive) return;
  char letter = drive[0];
  if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) (*this)[0] = letter;
}

void CPath::SetShortFileName(const char* name) {
  Split parts = SplitPath(*this);
  CPath folder = GetFilePath();
  CPath result = name && *name ? folder ^ name : folder;
  result += parts.ext;  // ".ext", or the lone "." of a path that ended in one
  *this = CPath(os::WithSlashes(std::move(result)));
}

void CPath::SetFileExt(const char* ext) {
  std::string path = os::WithSlashes(*this);
  Split parts = SplitPath(path);
  if (!parts.ext.empty()) path.resize(path.size() - parts.ext.size() + 1);  // the dot stays
  size_t nameStart = path.find_last_of('/');
  nameStart = nameStart == std::string::npos ? (HasDrive(path) ? 2 : 0) : nameStart + 1;
  if (ext && *ext && std::strcmp(ext, ".") != 0) {
    if (*ext == '.') ++ext;
    if (path.empty() || path.back() != '.') path += '.';
    path += ext;
  } else {
    while (path.size() > nameStart && path.back() == '.') path.pop_back();
  }
  assign(path);
}

CPath CPath::Trimmed() const {
  std::string s = os::WithSlashes(*this);
  size_t first = 0;
  while (first < s.size() && PathIsBlank(s[first])) ++first;
  size_t last = s.size();
  while (last > first && (PathIsBlank(s[last - 1]) || s[last - 1] == '/')) --last;
  if (last == first && first < s.size() && s[first] == '/') last = first + 1;  // the root stays
  return CPath(s.substr(first, last - first));
}

CPath& CPath::Normalize() {
  std::string s = Trimmed();
  size_t start = IsUncText(s) ? 2 : 0;  // the UNC prefix stays
  bool changed = true;
  while (changed) {
    changed = ReplaceFrom(s, "//", "/", start);
    changed |= ReplaceFrom(s, "/./", "/", start);
    changed |= ReplaceFrom(s, " /", "/", start);
    changed |= ReplaceFrom(s, "/ ", "/", start);
  }
  // Each ".." takes the folder before it along; one without a folder before it stays.
  size_t from = start;
  for (size_t i = FindDotDot(s, from); i != std::string::npos; i = FindDotDot(s, from)) {
    std::string kept;
    if (i == 0 || !DropLastFolder(s.substr(0, i), kept)) {
      from = i + 2;
      continue;
    }
    std::string after = i + 2 < s.size() ? s.substr(i + 3) : std::string();
    s = kept + after;
    if (after.empty() && s.size() > 1 && s.back() == '/') s.pop_back();  // trimmed as before
    from = std::min(kept.size(), s.size());
  }
  assign(s);
  return *this;
}

CPath CPath::Normalized() const {
  CPath copy(*this);
  copy.Normalize();
  return copy;
}

CPath operator^(const std::string& folder, const char* part) {
  if (folder.empty()) return CPath(os::WithSlashes(part ? part : ""));
  if (!part || !*part) return CPath(os::WithSlashes(folder));
  std::string result = os::WithSlashes(folder);
  bool folderEnds = result.back() == '/';
  bool partStarts = IsSeparator(part[0]);
  if (folderEnds && partStarts)
    ++part;
  else if (!folderEnds && !partStarts)
    result += '/';
  result += part;
  return CPath(os::WithSlashes(std::move(result)));
}

CPath operator-(const CPath& path, const CPath& base) {
  CPath unchanged(os::WithSlashes(path));
  if (path.IsAbsolute() != base.IsAbsolute() || path.IsUNC() != base.IsUNC()) return unchanged;
  std::string root = Root(path);
  if (!toolshelf::EqualNoCase(root, Root(base))) return unchanged;
  CPath p = path.Normalized(), b = base.Normalized();
  std::vector<std::string> pc = Components(p, root.size()), bc = Components(b, root.size());
  size_t common = 0;
  while (common < pc.size() && common < bc.size() && toolshelf::EqualNoCase(pc[common], bc[common])) ++common;
  if (common == 0) return unchanged;
  CPath result;
  for (size_t i = common; i < bc.size(); ++i) result += "../";
  for (size_t i = common; i < pc.size(); ++i) result = result ^ pc[i];
  return result;
}

void CompleteFileName(CPath& path, const char* defaultFolder, const char* defaultExt) {
  if (defaultFolder && !path.IsAbsolute()) path.SetFilePath(CPath(defaultFolder));
  if (defaultExt && path.GetFileExt().empty()) path.SetFileExt(defaultExt);
}

void CleanPath(std::string& path) {
  std::string s = os::WithSlashes(path);
  ReplaceFrom(s, "//", "/", IsUncText(s) ? 2 : 0);
  size_t from = 0;
  for (size_t i = FindDotDot(s, from); i != std::string::npos; i = FindDotDot(s, from)) {
    std::string kept;
    if (!DropLastFolder(s.substr(0, i), kept)) {
      from = i + 2;
      continue;
    }
    std::string after = i + 2 < s.size() ? s.substr(i + 3) : std::string();
    s = kept + after;
    from = kept.size();
  }
  path = s;
}

CPath GetSystemDirectoryW() {
  std::string library =
      os::GetModuleFileName(os::GetModuleOfAddress(reinterpret_cast<const void*>(&os::ResolvePath)));
  size_t slash = library.find_last_of('/');
  return CPath(slash == std::string::npos ? std::string("/") : library.substr(0, slash + 1));
}

CPath GetTempPathW() {
  return CPath(os::GetTempPath());
}
