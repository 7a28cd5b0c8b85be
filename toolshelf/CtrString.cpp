/*
 * Translates interface texts through word book files, one dictionary per two-letter language.
 * Scanning files registers them with the dictionary of their language, and a dictionary reads its
 * books when it first becomes active or, if already loaded, as soon as a file is added. Source
 * texts share one numbering across the languages, so a lookup goes from text to number and from
 * number to the entry in the front dictionary. The languages form a stack whose top chooses that
 * front dictionary. The public methods work on one shared service under its mutex, while the
 * helpers expect it to be held already.
 */
#include "CtrString.h"

#include "MvkStrUtil.h"
#include "os/Directory.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// A word book line "Open <*> Oeffnen" splits here into the source "Open" and its translation; the
// blanks belong to the separator.
constexpr const char* kEntrySeparator = " <*> ";
// The dictionary used when the requested language has none of its own.
constexpr const char* kNeutral = "xx";

struct Dictionary {
  std::string language;
  bool loaded = false;
  std::vector<std::string> files;
  std::unordered_map<int, std::string> entries;  // node-based: texts keep their address
};

struct Service {
  std::mutex mutex;
  // Source text to number, counted from 1. Entries are not removed singly, so the size plus one is
  // a free number.
  std::unordered_map<std::string, int> keys;
  // A list, because activating a dictionary relinks its node without moving the entries that
  // callers hold pointers into.
  std::list<Dictionary> dictionaries;  // the first is active
  std::vector<std::string> languages;  // back() is the top
  // Paths exactly as passed in, before backslashes are turned, so two spellings of one folder
  // count as two.
  std::unordered_set<std::string> scanned;
  std::list<Dictionary> retired;  // texts handed out stay valid after Reset
};

Service& TheService() {
  static Service service;
  return service;
}

// "\n" and "&n" are line feeds, "\r" and "&r" carriage returns, backslash-quote a quote; anything
// else stays as it is.
std::string DecodeLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // An escape needs a following character, so a backslash or ampersand at the end of the line is
    // kept as text.
    if ((c == '\\' || c == '&') && i + 1 < line.size()) {
      char next = line[i + 1];
      if (next == 'n' || next == 'r') {
        out += next == 'n' ? '\n' : '\r';
        ++i;
        continue;
      }
      if (c == '\\' && next == '"') {
        out += '"';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void ReadWordBook(Service& s, Dictionary& dictionary, const std::string& file) {
  std::vector<std::string> lines;
  // An unreadable book adds nothing and reports nothing.
  if (!mvkStrUtil::readStringlistFromFile(lines, file.c_str(), 1252, 0)) return;
  for (const std::string& raw : lines) {
    std::string line = DecodeLine(raw);
    size_t at = line.find(kEntrySeparator);
    // Lines without a separator, or with nothing after it, are skipped: "Open <*> " has the
    // separator at 4, and 4 + 5 reaches its size of 9.
    if (at == std::string::npos || at + std::strlen(kEntrySeparator) >= line.size()) continue;
    std::string source = line.substr(0, at);
    // A source already known from another language keeps its number; a new one after three others
    // gets 4.
    auto [it, added] = s.keys.try_emplace(source, static_cast<int>(s.keys.size()) + 1);
    (void)added;
    // The first translation of a source wins, and existing text is not overwritten, which keeps
    // pointers from translate valid.
    dictionary.entries.try_emplace(it->second, line.substr(at + std::strlen(kEntrySeparator)));
  }
}

void Load(Service& s, Dictionary& dictionary) {
  for (const std::string& file : dictionary.files) ReadWordBook(s, dictionary, file);
  dictionary.loaded = true;
}

std::list<Dictionary>::iterator Find(Service& s, const std::string& language) {
  return std::find_if(s.dictionaries.begin(), s.dictionaries.end(),
                      [&](const Dictionary& d) { return os::EqualNoCase(d.language, language); });
}

void AddFile(Service& s, const std::string& language, const std::string& file) {
  auto it = Find(s, language);
  if (it != s.dictionaries.end() && std::find(it->files.begin(), it->files.end(), file) != it->files.end())
    return;
  if (it == s.dictionaries.end()) {
    // The neutral dictionary is created before the first other one, so Activate has its fallback.
    // The search is repeated because the wanted language may be the neutral one.
    if (s.dictionaries.empty()) s.dictionaries.push_back(Dictionary{kNeutral, false, {}, {}});
    it = Find(s, language);
  }
  if (it == s.dictionaries.end()) {
    Dictionary d{language, false, {}, {}};
    // The language may have been set before its first book was found. Its dictionary then goes
    // straight to the front, marked loaded so that the file is read at the end of this function.
    d.loaded = !s.languages.empty() && os::EqualNoCase(s.languages.back(), language);
    if (d.loaded) {
      s.dictionaries.push_front(std::move(d));
      it = s.dictionaries.begin();
    } else {
      s.dictionaries.push_back(std::move(d));
      it = std::prev(s.dictionaries.end());
    }
  }
  it->files.push_back(file);
  if (it->loaded) ReadWordBook(s, *it, file);
}

void Activate(Service& s, const std::string& language) {
  if (s.dictionaries.empty()) return;
  auto it = Find(s, language);
  if (it == s.dictionaries.end()) it = Find(s, kNeutral);
  if (it == s.dictionaries.end()) return;
  // Splicing to the front makes the dictionary active; the order of the others does not matter to
  // lookups.
  s.dictionaries.splice(s.dictionaries.begin(), s.dictionaries, it);
  if (!s.dictionaries.front().loaded) Load(s, s.dictionaries.front());
}

// Word books of a folder ("folder/*.??") or of a stem ("stem.??"): file and language, by name.
std::vector<std::pair<std::string, std::string>> Candidates(const std::string& pattern) {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t slash = pattern.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  os::FileFinder finder;
  os::FindData data;
  for (bool found = finder.FindFirst(pattern, data); found; found = finder.FindNext(data)) {
    if (data.IsDirectory()) continue;
    const size_t dot = data.name.rfind('.');
    // Exactly two characters must follow the last dot: "menu.de" passes as "de", "menu.txt" does
    // not.
    if (dot == std::string::npos || data.name.size() - dot - 1 != 2) continue;
    const std::string extension = data.name.substr(dot + 1);
    if (extension == "db") continue;
    out.emplace_back(os::ResolvePath(folder + data.name), extension);
  }
  // Sorting by path makes the reading order, and so which duplicate entry wins, independent of the
  // order the folder is listed in.
  std::sort(out.begin(), out.end());
  return out;
}

void Scan(Service& s, const std::string& path) {
  if (!s.scanned.insert(path).second) return;
  std::string normal = path;
  std::replace(normal.begin(), normal.end(), '\\', '/');
  const bool isFolder = !normal.empty() && normal.back() == '/';
  size_t slash = normal.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : normal.substr(0, slash);
  const std::string stem = isFolder ? "" : normal.substr(slash == std::string::npos ? 0 : slash + 1);
  if (!isFolder && stem.empty()) return;
  auto candidates = Candidates(isFolder ? normal + "*.??" : normal + ".??");
  for (const auto& [file, language] : candidates) AddFile(s, language, file);
  if (!isFolder && candidates.empty() && path.find("wordbook") == std::string::npos)
    Scan(s, (folder.empty() ? std::string() : folder + "/") + "wordbook");
}

}  // namespace

void CtrString::scanMiniWordBooks(const char* path) {
  if (!path || !*path) return;
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  Scan(s, path);
}

void CtrString::setLanguage(const char* abbreviation) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.languages.emplace_back(abbreviation ? abbreviation : "");
  Activate(s, s.languages.back());
}

void CtrString::resetLanguage() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  // The bottom language stays, so there is one to return to.
  if (s.languages.size() <= 1) return;
  s.languages.pop_back();
  Activate(s, s.languages.back());
}

const char* CtrString::translate(const char* text) {
  if (!text) return "";
  Service& s = TheService();
  {
    std::lock_guard lock(s.mutex);
    if (!s.dictionaries.empty()) {
      auto key = s.keys.find(text);
      if (key != s.keys.end()) {
        // Only the active dictionary is asked; a text missing there is not looked up in the
        // neutral one.
        const auto& entries = s.dictionaries.front().entries;
        auto entry = entries.find(key->second);
        if (entry != entries.end()) return entry->second.c_str();
      }
    }
  }
  // Untranslated text may carry a prefix between two at signs: "@menu@Open" gives "Open", and
  // "@Open" without a second sign gives an empty text. The result points into the argument and
  // lives as long as it does.
  if (text[0] != '@') return text;
  const char* second = std::strchr(text + 1, '@');
  return second ? second + 1 : "";
}

void CtrString::Reset() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.keys.clear();
  // The dictionaries move to the retired list instead of being destroyed. Numbering can restart at
  // 1 because lookups do not search retired entries.
  s.retired.splice(s.retired.end(), s.dictionaries);
  s.languages.clear();
  s.scanned.clear();
}
