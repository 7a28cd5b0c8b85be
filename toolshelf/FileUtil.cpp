#include "FileUtil.h"

#include "LangText.h"
#include "Path.h"
#include "ScrambleByte.h"
#include "os/CodePage.h"
#include "os/Error.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace {

// Makes an existing file writable again, as clearing its attributes to "normal" does.
void ClearAttributes(const std::string& path) {
  std::string resolved = os::ResolvePath(path);
  struct stat st;
  if (::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
    ::chmod(resolved.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

int Transform(const char* source, const char* target, int delta) {
  if (!source || !target || !*source || !*target) return 0;
  std::string bytes;
  if (!os::ReadFile(source, bytes)) return 0;
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) + delta);
  ClearAttributes(target);
  return os::WriteFileAtomic(target, bytes) ? 1 : 0;
}

// One open search of the global iteration.
struct OpenSearch {
  os::FileFinder finder;
  os::FindData data;
};

std::vector<OpenSearch>& SearchStack() {
  static std::vector<OpenSearch> stack;
  return stack;
}

constexpr size_t kMaxSearches = 64;

std::string SearchPattern(const char* folder, const char* pattern) {
  std::string spec = folder ? folder : "";
  if (spec.empty() || (spec.back() != '/' && spec.back() != '\\')) spec += '/';
  return spec + (pattern ? pattern : "");
}

// Moves the search on until its entry is of the wanted kind; false at the end.
bool SkipToKind(os::FileFinder& finder, os::FindData& data, bool dirs, bool advance) {
  if (advance && !finder.FindNext(data)) return false;
  while (data.IsDirectory() != dirs)
    if (!finder.FindNext(data)) return false;
  return true;
}

int GetFirst(const char* folder, const char* pattern, std::string& name, bool dirs) {
  std::vector<OpenSearch>& stack = SearchStack();
  if (stack.size() >= kMaxSearches) return 0;
  OpenSearch search;
  if (!search.finder.FindFirst(SearchPattern(folder, pattern), search.data)) return 0;
  if (!SkipToKind(search.finder, search.data, dirs, false)) return 0;
  name = search.data.name;
  stack.push_back(std::move(search));
  return 1;
}

int GetNext(std::string& name, bool dirs) {
  std::vector<OpenSearch>& stack = SearchStack();
  if (stack.empty()) return 0;
  OpenSearch& top = stack.back();
  if (!SkipToKind(top.finder, top.data, dirs, true)) {
    stack.pop_back();
    return 0;
  }
  name = top.data.name;
  return 1;
}

}  // namespace

int MarvekReadLine(std::string& line, const std::string& text, const char*& pos) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (!pos) pos = begin;
  // A position from another text is taken as the end.
  if (std::less<const char*>()(pos, begin) || std::less<const char*>()(end, pos)) pos = end;
  if (pos == end) return 0;
  const char* p = pos;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* stop = p;
  while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
  line.assign(p, stop);
  if (stop < end) {
    char first = *stop++;
    if (stop < end && (*stop == '\r' || *stop == '\n') && *stop != first) ++stop;
  }
  pos = stop;
  return 1;
}

int mvkRecurseCreateDir(const std::string& path) {
  std::string plain = os::WithSlashes(path);
  for (size_t i = 1; i < plain.size(); ++i)
    if (plain[i] == '/' && plain[i - 1] != '/' && plain[i - 1] != ':')
      os::CreateDirectories(plain.substr(0, i));
  if (!plain.empty()) os::CreateDirectories(plain);
  return 1;
}

bool mvk_access(const char* fileName, unsigned char mode, const char* folders, std::string& found) {
  if (!fileName || !*fileName) return false;
  std::string path = os::SearchPath(fileName);
  if (path.empty() && folders) {
    std::string_view list(folders);
    size_t start = 0;
    while (path.empty() && start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string_view::npos) end = list.size();
      std::string folder(list.substr(start, end - start));
      if (!folder.empty()) {
        std::string candidate = folder ^ fileName;
        if (os::IsRegularFile(candidate)) path = os::ResolvePath(candidate);
      }
      start = end + 1;
    }
  }
  if (path.empty()) return false;
  found = path;
  return os::Access(path, mode);
}

int Codieren(const char* source, const char* target) {
  return Transform(source, target, kScrambleByte);
}

int Decodieren(const char* source, const char* target) {
  return Transform(source, target, -kScrambleByte);
}

std::string getDeCodedFile(const std::string& path, int whole, const std::string& /*ignored*/,
                           const std::string& sourceExt, const std::string& targetExt,
                           const std::string& targetFolder) {
  CPath split(path);
  std::string folder = split.GetFilePath();
  std::string name = split.GetShortFileName();
  std::string source = folder + name + "." + sourceExt;
  std::string targetDir = targetFolder.empty() ? folder : os::WithSlashes(targetFolder);
  if (!targetDir.empty() && targetDir.back() != '/') targetDir += '/';
  std::string target = targetDir + name + "." + targetExt;

  if (!os::FileExists(source))
    os::AfxMessageBox(toolshelf::InsertText(toolshelf::Lang("Die Datei %s wurde nicht gefunden"), source));
  if (whole) {
    Decodieren(source.c_str(), target.c_str());
  } else {
    std::string bytes;
    if (os::ReadFile(source, bytes)) {
      for (size_t i = 0; i < bytes.size() && i < 100; ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) - kScrambleByte);
      ClearAttributes(target);
      os::WriteFileAtomic(target, bytes);
    }
  }
  return target;
}

int GetFirstFileName(const char* folder, const char* pattern, std::string& name) {
  return GetFirst(folder, pattern, name, false);
}

int GetFirstDirName(const char* folder, const char* pattern, std::string& name) {
  return GetFirst(folder, pattern, name, true);
}

int GetNextFileName(std::string& name) {
  return GetNext(name, false);
}

int GetNextDirName(std::string& name) {
  return GetNext(name, true);
}

void StopDirIteration() {
  std::vector<OpenSearch>& stack = SearchStack();
  if (!stack.empty()) stack.pop_back();
}

CFindFiles::CFindFiles(const std::string& folder, const std::string& pattern, int files)
    : folder_(folder), pattern_(pattern), files_(files) {}

int CFindFiles::GetNext(std::string& name) {
  bool dirs = files_ == 0;
  bool found = finder_.IsOpen()
                   ? SkipToKind(finder_, data_, dirs, true)
                   : finder_.FindFirst(SearchPattern(folder_.c_str(), pattern_.c_str()), data_) &&
                         SkipToKind(finder_, data_, dirs, false);
  if (!found) {
    finder_.Close();  // the next call starts again
    return 0;
  }
  name = data_.name;
  return 1;
}

int GetDirNames(const char* folder, const char* pattern, std::vector<std::string>& names) {
  names.clear();
  os::FileFinder finder;
  os::FindData data;
  if (!finder.FindFirst(SearchPattern(folder, pattern), data)) return 0;
  do {
    if (data.IsDirectory()) names.push_back(data.name);
  } while (finder.FindNext(data));
  return 1;
}

os::CTime FileTimeToCTime(os::FILETIME fileTime) {
  int64_t seconds = os::FileTimeToUnix(fileTime);
  std::tm local{};
  if (!os::LocalTime(seconds, local)) throw std::invalid_argument("file time without a local time");
  if (local.tm_year < 0) return os::CTime();
  return os::CTime(seconds);
}

int GetFileTime(const char* path, EFileTime which, os::CTime& time) {
  os::FindData data;
  if (!path || !os::GetFileData(path, data)) return 0;
  switch (which) {
    case eCreationTime:
      time = FileTimeToCTime(data.creationTime);
      break;
    case eLastAccessTime:
      time = FileTimeToCTime(data.lastAccessTime);
      break;
    case eLastWriteTime:
      time = FileTimeToCTime(data.lastWriteTime);
      break;
    default:
      break;
  }
  return 1;
}

int LoadFromFile(const char* path, std::string& text, CFileException* error) {
  text.clear();
  std::string name = path ? path : "";
  // A folder opens on this platform but not on the one the callers expect.
  bool folder = !name.empty() && os::IsDirectory(name);
  std::FILE* file = name.empty() || folder ? nullptr : os::OpenFile(name, "rb");
  if (!file) {
    if (error) {
      error->osError = name.empty() ? os::ERROR_INVALID_NAME
                       : folder     ? os::ERROR_ACCESS_DENIED
                                    : os::ErrorFromErrno(errno, os::ResolvePath(name));
      error->fileName = name;
    }
    return 0;
  }
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    text = os::ToUtf8(std::string_view(bytes).substr(2), os::CP_UTF16LE);
  else
    text = os::ToUtf8(bytes, os::kAnsiCodePage);
  return 1;
}

std::string FormatMessageW(unsigned long code, const std::vector<std::string>& args) {
  if (code > UINT32_MAX) return {};
  std::string format = os::SystemErrorText(static_cast<uint32_t>(code));
  std::string result;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
      size_t j = i + 1;
      size_t number = 0;
      while (j < format.size() && j < i + 3 && format[j] >= '0' && format[j] <= '9')
        number = number * 10 + (format[j++] - '0');
      if (number >= 1 && number <= args.size()) {
        result += args[number - 1];
        i = j - 1;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

const char* TrueFalseText(int value) {
  return value ? "True" : "False";
}

int32_t NextParkMiller(int32_t& state) {
  // Schrage's method keeps every product inside 32 bits.
  constexpr int32_t a = 16807, m = 2147483647, q = 127773, r = 2836;
  int32_t hi = state / q, lo = state % q;
  int64_t next = static_cast<int64_t>(a) * lo - static_cast<int64_t>(r) * hi;
  if (next <= 0) next += m;
  state = static_cast<int32_t>(next);
  return state;
}

bool IsNotSingleChar(const std::string& text, char c) {
  return !(text.size() == 1 && text[0] == c);
}
