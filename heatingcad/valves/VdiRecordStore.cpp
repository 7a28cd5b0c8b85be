// The VDI 3805 record store of the valve import.
#include "VdiRecordStore.h"

#include "MvkStrUtil.h"
#include "PvfFile.h"
#include "os/Directory.h"
#include "os/FileSystem.h"

#include <climits>

int vdiLeadingInt(const std::string& text) {
  return pvfInteger(text);
}

namespace {

bool VdiReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  if (path.empty() || !os::IsRegularFile(os::ResolvePath(path))) return false;
  return mvkStrUtil::readStringlistFromFile(lines, path.c_str(), kCodePage1252Read, 0);
}

// The place of a type's index in a reference key: position and length per layout.
struct VdiKeyPlace {
  // Positions count from 0; the three fields hold for kThreeDigit, the two fields for any other
  // layout.
  int type;
  int twoPos, twoLen, threePos, threeLen;
};
// The places follow one another without gaps: type 250 takes characters 8 and 9, or 12 to 14 in
// the three-digit layout, and 260 begins right behind at 10 or 15. A changed length would move
// every place after it.
constexpr VdiKeyPlace kVdiKeyPlaces[] = {
    {200, 6, 2, 9, 3},   {250, 8, 2, 12, 3},  {260, 10, 2, 15, 3}, {300, 12, 2, 18, 3}, {350, 14, 2, 21, 3},
    {360, 16, 2, 24, 3}, {400, 18, 2, 27, 3}, {450, 20, 2, 30, 3}, {460, 22, 2, 33, 3}, {500, 24, 2, 36, 3},
    {550, 26, 2, 39, 3}, {560, 28, 2, 42, 3}, {700, 30, 4, 45, 5}};

// The slot is the index into kTypes and into typeRecords_ alike, so both must keep the same order.
int VdiTypeSlot(int type) {
  for (size_t i = 0; i < CVdiRecordStore::kTypes.size(); ++i)
    if (CVdiRecordStore::kTypes[i] == type) return static_cast<int>(i);
  return -1;
}

}  // namespace

CVdiRecordStore::CVdiRecordStore(const std::string& pattern) {
  const size_t slash = pattern.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  os::FileFinder finder;
  os::FindData found;
  std::vector<std::string> lines;
  for (bool more = finder.FindFirst(pattern, found); more; more = finder.FindNext(found)) {
    if (found.IsDirectory()) continue;
    const std::string path = folder + found.name;
    if (!VdiReadLines(path, lines)) continue;
    const size_t dot = found.name.rfind('.');
    for (const std::string& line : lines) {
      // Each such record makes one data set, so a file with two of them is listed twice under the
      // same path. Paths and names are pushed together because one index serves both.
      if (!vdiBegins(line, "010;") && !vdiBegins(line, " 10;")) continue;
      dataSetPaths_.push_back(path);
      dataSetNames_.push_back(dot == std::string::npos ? getField(line, 3) : found.name.substr(0, dot));
    }
  }
}

// Fields count from 1. A number past the last field gives the last field: in "a;b;c" field 5 is
// "c", since the walk stops at the last separator. One point at the end is dropped, so "15." gives
// "15".
std::string CVdiRecordStore::getField(const std::string& line, int n) {
  if (line.empty()) return {};
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t next = line.find(';', start);
    if (next == std::string::npos) break;
    start = next + 1;
  }
  std::string field = line.substr(start, line.find(';', start) - start);
  if (!field.empty() && field.back() == '.') field.pop_back();
  return field;
}

const std::vector<std::string>* CVdiRecordStore::sourceLines() {
  // Reads only when the source changed or the last read failed; otherwise the held lines stay in
  // use. The article index is dropped with them, because it holds positions in the old lines.
  if (readPath_ != sourcePath_ || !readOk_) {
    readPath_ = sourcePath_;
    readOk_ = VdiReadLines(sourcePath_, lines_);
    articleLinesMade_ = false;
  }
  return readOk_ ? &lines_ : nullptr;
}

// source may be a file path or a data set name; of equal names the first is taken. Sheets other
// than 2 get no articles, though the source path is set.
void CVdiRecordStore::loadDataSet(const std::string& source, int pass) {
  if (!source.empty() && os::IsRegularFile(os::ResolvePath(source))) {
    sourcePath_ = source;
  } else {
    for (int i = 0; i < dataSetCount(); ++i)
      if (getDataSetName(i) == source) {
        sourcePath_ = getDataSetPath(i);
        break;
      }
  }
  articles_.clear();
  if (sheet != 2) return;
  for (const char* prefix : {"100;2;", "100;4;", "100;5;"}) collect(prefix, pass);
}

void CVdiRecordStore::collect(const std::string& prefix, int pass) {
  // Indexed by pass: pass 2 takes category 4, so an article whose 700 record holds "04" there
  // lands in the third pass.
  static constexpr int kCategoryOfPass[] = {1, 2, 4, 5};
  const std::vector<std::string>* lines = sourceLines();
  if (!lines || pass < 0 || pass > 3) return;
  const int categoryField = layout == kThreeDigit ? 4 : 3;
  size_t i = 0;
  while (i < lines->size() && !vdiBegins((*lines)[i], prefix.c_str())) ++i;
  // Starts behind the group's own 100 record, which would end the loop at once.
  for (++i; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    if (vdiBegins(line, "100;")) return;
    if (!vdiBegins(line, "110;")) continue;
    size_t j = i + 1;
    while (j < lines->size() && !vdiBegins((*lines)[j], "700;")) ++j;
    if (j >= lines->size()) return;
    const std::string category = getField((*lines)[j], categoryField);
    if (!category.empty() && vdiLeadingInt(category) == kCategoryOfPass[pass]) articles_.push_back(line);
    i = j;
  }
}

int CVdiRecordStore::loadArticle(const std::string& name) {
  articleRecords_.clear();
  variants_.clear();
  variantTexts_.clear();
  for (auto& list : typeRecords_) list.clear();
  const std::vector<std::string>* lines = sourceLines();
  if (!lines) return 0;
  const int nameField = layout == kThreeDigit ? 4 : 3;
  // The name sits in another field per layout, so a changed layout needs a new index too.
  if (!articleLinesMade_ || articleLinesLayout_ != layout) {
    // One walk per source instead of one per article: the first record of each name inside a group.
    articleLines_.clear();
    bool inGroup = false;
    for (size_t i = 0; i < lines->size(); ++i) {
      const std::string& line = (*lines)[i];
      if ((vdiBegins(line, "100;2;") || vdiBegins(line, "100;4;")) && i + 1 < lines->size()) {
        inGroup = true;
        continue;
      }
      if (vdiBegins(line, "100;")) {
        inGroup = false;
        continue;
      }
      if (inGroup && vdiBegins(line, "110;")) articleLines_.emplace(getField(line, nameField), i);
    }
    articleLinesMade_ = true;
    articleLinesLayout_ = layout;
  }
  const auto found = articleLines_.find(name);
  const size_t start = found == articleLines_.end() ? lines->size() : found->second;
  if (start == lines->size()) return 0;
  articleRecords_.push_back((*lines)[start]);
  size_t i = start + 1;
  for (; i < lines->size() && !vdiBegins((*lines)[i], "110;"); ++i) {
    const std::string& line = (*lines)[i];
    // An 800 record goes to the variants alone, not to articleRecords_. The return value still
    // counts it, being the number of lines from this 110 record up to the next.
    if (vdiBegins(line, "800;")) {
      variants_.push_back(line);
      continue;
    }
    const int type = vdiLeadingInt(line.substr(0, line.find(';')));
    // The fourth character must be the separator, so a record such as "710.01;" is not filed under
    // its leading number 710.
    if (line.size() > 3 && line[3] == ';' && VdiTypeSlot(type) >= 0) addTypeRecord(type, line);
    // Texts are matched by position: getVariantText(i) belongs to variant i only if each 800
    // record has one 810 record.
    if (vdiBegins(line, "810;")) variantTexts_.push_back(getField(line, 4));
    articleRecords_.push_back(line);
  }
  return static_cast<int>(i - start);
}

std::string CVdiRecordStore::getVariantText(int i) const {
  return i >= 0 && i < static_cast<int>(variantTexts_.size()) ? variantTexts_[static_cast<size_t>(i)]
                                                              : std::string();
}

bool CVdiRecordStore::addTypeRecord(int type, const std::string& line) {
  const int slot = VdiTypeSlot(type);
  if (slot < 0) return false;
  std::vector<std::string>& list = typeRecords_[static_cast<size_t>(slot)];
  const std::string key = getField(line, 3);
  for (const std::string& held : list)
    if (getField(held, 3) == key) return false;
  list.push_back(line);
  return true;
}

std::string CVdiRecordStore::findTypeRecord(int type, int n) const {
  const int slot = VdiTypeSlot(type);
  if (slot < 0 || n < 0) return {};
  // Compared as numbers, so "03" in the record meets 3.
  for (const std::string& held : typeRecords_[static_cast<size_t>(slot)])
    if (vdiLeadingInt(getField(held, 2)) == n) return held;
  return {};
}

std::string CVdiRecordStore::getReference(const std::string& key, int type) const {
  for (const VdiKeyPlace& place : kVdiKeyPlaces) {
    if (place.type != type) continue;
    const size_t pos = static_cast<size_t>(layout == kThreeDigit ? place.threePos : place.twoPos);
    const size_t len = static_cast<size_t>(layout == kThreeDigit ? place.threeLen : place.twoLen);
    // A key that ends before the place gives an empty text, and one that ends inside it a shorter
    // one.
    return pos < key.size() ? key.substr(pos, len) : std::string();
  }
  return "??";
}
