/*
 * Lists folders by wildcard, describes single files, and finds files along a search path,
 * reporting failures through SetLastError in Windows terms. A search starts with FindFirst, which
 * splits the folder from the pattern and opens it; FindNext then continues on the same directory
 * stream. Both take entries from Search::Next, which filters names with MatchWildcard and turns
 * statx results into FindData through Fill. GetFileData uses the same Fill, so a file looks alike
 * however it was reached.
 */
#include "os/Directory.h"

#include "CaseFold.h"
#include "os/Error.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace os {
namespace {

// Decodes one UTF-8 code point at i; a byte that starts no valid sequence stands for itself, as a lone
// surrogate no valid text holds, so that it never equals a character.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the sequence length; 0 marks a continuation byte or another byte that
  // cannot lead.
  size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 1) return ++i, c;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return 0xDC00 | c;
  }
  // Keeps the payload bits of the lead byte: for C3 A9 the mask is 0x1F, leaving 3, and the loop
  // makes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh on
      // the next call.
      ++i;
      return 0xDC00 | c;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += length;
  return cp;
}

std::u32string CodePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += NextCodePoint(s, i);
  return out;
}

// Folds ASCII letters only; 'É' and 'é' stay different here.
char32_t Fold(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

void Fill(const struct statx& st, std::string name, FindData& data) {
  data.attributes = 0;
  if (S_ISDIR(st.stx_mode)) data.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.stx_mode & 0222) == 0) data.attributes |= FILE_ATTRIBUTE_READONLY;
  // A leading dot counts as hidden, except for the folder entries "." and "..".
  if (!name.empty() && name[0] == '.' && name != "." && name != "..")
    data.attributes |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL stands alone: it is set only when no other attribute applies.
  if (data.attributes == 0) data.attributes = FILE_ATTRIBUTE_NORMAL;
  data.lastWriteTime = FileTimeFromUnix(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  data.lastAccessTime = FileTimeFromUnix(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  // Not every file system records a birth time; without STATX_BTIME in the returned mask the field
  // means nothing, so the write time stands in.
  data.creationTime = (st.stx_mask & STATX_BTIME)
                          ? FileTimeFromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                          : data.lastWriteTime;
  data.size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
  data.name = std::move(name);
}

bool StatEntry(int dirFd, const char* path, struct statx& st) {
  // With flags 0 symbolic links are followed, so a link is described by its target and a dangling
  // one fails.
  return ::statx(dirFd, path, 0, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}

// '*' and '?' over code points, compared as fold makes them.
template <typename FoldFn>
bool MatchStars(std::string_view pattern, std::string_view name, FoldFn fold) {
  if (pattern == "*") return true;
  std::u32string p = CodePoints(pattern), n = CodePoints(name);
  // Greedy matching with one back-track point for the last '*': linear in practice, never recursive.
  size_t pi = 0, ni = 0, starP = std::u32string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && fold(p[pi]) == fold(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      // Lets the star match nothing at first and remembers where to resume if that proves too
      // short.
      starP = pi++;
      starN = ni;
    } else if (starP != std::u32string::npos) {
      // The last star swallows one more character and matching restarts after it. With "a*b" and
      // "acab", 'b' fails at 'c' and at the second 'a', then matches the final 'b'.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up; what is left of the pattern may only be stars, skipped just above.
  return pi == p.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  // "*.*" matches every name, even one without a dot, as on Windows.
  return pattern == "*.*" || MatchStars(pattern, name, Fold);
}

// Unlike MatchWildcard, this folds with FoldCodePoint and gives "*.*" no special meaning: the name
// must contain a dot.
bool MatchWildcardUtf8(std::string_view pattern, std::string_view name) {
  return MatchStars(pattern, name, FoldCodePoint);
}

bool GetFileData(std::string_view path, FindData& data) {
  std::string resolved = ResolvePath(path);
  struct statx st;
  if (resolved.empty() || !StatEntry(AT_FDCWD, resolved.c_str(), st)) {
    SetLastError(resolved.empty() ? ERROR_INVALID_NAME : ErrorFromErrno(errno, resolved));
    return false;
  }
  // Reduces the path to its last component, ignoring trailing slashes: "/a/b/" gives "b". The root
  // keeps "/" as its name.
  std::string name = resolved;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && name.size() > 1) name = name.substr(slash + 1);
  Fill(st, std::move(name), data);
  return true;
}

// Owns the directory stream, so dropping a Search on any path closes it.
struct FileFinder::Search {
  DIR* dir = nullptr;
  std::string pattern;
  ~Search() {
    if (dir) ::closedir(dir);
  }
  // The next entry that matches; false at the end.
  bool Next(FindData& data) {
    while (dirent* entry = ::readdir(dir)) {
      if (!MatchWildcard(pattern, entry->d_name)) continue;
      struct statx st;
      // The name is looked up relative to the open directory, so no full path has to be built.
      if (!StatEntry(::dirfd(dir), entry->d_name, st)) continue;  // vanished meanwhile
      Fill(st, entry->d_name, data);
      return true;
    }
    return false;
  }
};

// Defaulted here because Search is a complete type only in this file, and destroying the owned
// search needs that.
FileFinder::FileFinder() = default;
FileFinder::~FileFinder() = default;
FileFinder::FileFinder(FileFinder&&) noexcept = default;
FileFinder& FileFinder::operator=(FileFinder&&) noexcept = default;

bool FileFinder::FindFirst(std::string_view pathAndPattern, FindData& data) {
  Close();
  std::string plain = os::WithSlashes(pathAndPattern);
  size_t slash = plain.find_last_of('/');
  // "a/b*.txt" searches "a" for "b*.txt", "/x*" searches "/", and a bare pattern searches the
  // current folder.
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : plain.substr(0, slash);
  auto search = std::make_unique<Search>();
  search->pattern = slash == std::string::npos ? plain : plain.substr(slash + 1);
  // A path ending in a slash names no entry to look for.
  if (search->pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::string resolved = ResolvePath(folder);
  search->dir = ::opendir(resolved.c_str());
  if (!search->dir) {
    // Here the folder itself is what is missing. ErrorFromErrno would report ERROR_FILE_NOT_FOUND
    // whenever the folder's parent exists, hence the separate case.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : ErrorFromErrno(errno, resolved));
    return false;
  }
  if (!search->Next(data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // The search is kept only after a first match, so a failed FindFirst leaves the finder closed.
  search_ = std::move(search);
  return true;
}

bool FileFinder::FindNext(FindData& data) {
  if (!search_) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (search_->Next(data)) return true;
  // Reaching the end does not close the search; IsOpen stays true until Close or another
  // FindFirst.
  SetLastError(ERROR_NO_MORE_FILES);
  return false;
}

void FileFinder::Close() {
  search_.reset();
}

bool FileFinder::IsOpen() const {
  return search_ != nullptr;
}

// Tries the program's own folder, then the current folder, then the PATH entries in order; the
// first regular file wins. An absolute name is checked only as given.
std::string SearchPath(std::string_view fileName) {
  std::string name = os::WithSlashes(fileName);
  if (name.empty()) return {};
  auto existing = [](const std::string& candidate) -> std::string {
    return IsRegularFile(candidate) ? ResolvePath(candidate) : std::string();
  };
  if (name[0] == '/') return existing(name);

  std::vector<std::string> folders;
  std::string program = GetModuleFileName(nullptr);
  size_t slash = program.find_last_of('/');
  if (slash != std::string::npos) folders.push_back(program.substr(0, slash));
  if (char* cwd = ::getcwd(nullptr, 0)) {
    folders.emplace_back(cwd);
    // getcwd allocates the buffer itself when given null, and the caller must free it.
    std::free(cwd);
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view list(path);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string_view::npos) end = list.size();
      // Empty entries are skipped: "/bin::/usr/bin" adds two folders.
      if (end > start) folders.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::string& folder : folders) {
    std::string found = existing(folder + "/" + name);
    if (!found.empty()) return found;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return {};
}

// Bit 2 of mode asks for write access and bit 4 for read access; with neither, only existence is
// tested.
bool Access(std::string_view path, int mode) {
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  std::string resolved = ResolvePath(path);
  if (resolved.empty()) return false;
  if (::access(resolved.c_str(), how) == 0) return true;
  SetLastError(ErrorFromErrno(errno, resolved));
  return false;
}

}  // namespace os
