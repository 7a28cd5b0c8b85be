// The gas module's reading of its master-data files (".tec") into the framework's technical-data list.
#include "GasTecListe.h"

#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "ReportUtil.h"
#include "TecLine.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuelnet {

namespace {

// Reads master-data text files into catalogs of records, one catalog per file. loadAll runs
// loadFile over the list's paths; that lets readTecFile cut the lines into elements, from "#NUM"
// to "#END", and parseTecElement turn each into a record. A catalog enters the list only after its
// file was read with success, replacing the one with the same path. Error texts are collected on
// the way and shown by loadFile. The count of loaded files is one static value shared by all
// lists.
int& loadedFileCount() {
  static int count = 0;
  return count;
}

bool beginsWith(const std::string& line, const char* start) {
  return line.rfind(start, 0) == 0;
}

// "#NUM" alone as the keyword opens an element.
bool opensElement(const std::string& line) {
  return beginsWith(line, "#NUM") && (line.size() == 4 || line[4] == ' ' || line[4] == '\t');
}

// Replaces the placeholders as plain text instead of using printf, as the file name and detail are
// free text. The search for the second one starts behind the inserted name, so a "%s" within a
// path is left alone.
std::string formatTecMessage(const char* format, const std::string& file, const std::string& detail) {
  std::string text = getLangText(format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, file);
  const size_t from = at == std::string::npos ? 0 : at + file.size();
  for (const char* token : {"%s", "%ld"})
    if (const size_t next = text.find(token, from); next != std::string::npos) {
      text.replace(next, std::string(token).size(), detail);
      break;
    }
  return text;
}

// An empty text shows no box, so loadFile can call this without testing for errors.
void showTecMessage(const std::string& text) {
  if (!text.empty()) mvkMessageBox(text, os::MB_ICONINFORMATION);
}

}  // namespace

mvkTecDataList* GetTecListe() {
  return mvkTecDataList::getInstance();
}

void releaseTecListe() {
  clearEntries(*GetTecListe());
  clearClassRegistry();
}

// Fills the record keyword by keyword and accepts it only if "#NUM", "#BLK", "#TYP" and "#BEZ" all
// have a value; "#KEN" may be missing. A repeated keyword overwrites the earlier value, while
// unknown ones are kept in extras in file order.
bool parseTecElement(const std::vector<std::string>& lines, mvkTecData& record) {
  for (const std::string& line : lines) {
    if (!beginsWith(line, "#")) continue;
    if (beginsWith(line, "#END")) {
      if (record.values[3].empty()) record.values[3] = record.texts[4];
      break;
    }
    std::string keyword, value;
    splitTecLine(line, keyword, value);
    // A keyword's position in its table is its index in the record: "#BEZ" is texts[4] and "#MMT"
    // is values[3]. Reordering a table would break the fixed indices used in this function.
    static const char* const kTexts[] = {"#NUM", "#BLK", "#TYP", "#KEN", "#BEZ"};
    static const char* const kVariants[] = {"#BLV", "#BLS", "#BLD", "#BL3"};
    static const char* const kValues[] = {"#HER", "#MMD", "#BSN", "#MMT"};
    bool stored = false;
    for (size_t i = 0; i < 5 && !stored; ++i)
      if (keyword == kTexts[i]) record.texts[i] = value, stored = true;
    for (size_t i = 0; i < 4 && !stored; ++i) {
      if (keyword == kVariants[i])
        record.keys[i] = value, stored = true;
      else if (keyword == kValues[i])
        record.values[i] = value, stored = true;
    }
    if (stored) continue;
    if (keyword == "#DMW")
      record.flag = std::atoi(value.c_str()) != 0 ? 1 : 0;
    else if (keyword == "#DEF")
      record.blockName = value;
    else
      record.extras.push_back({keyword, value});
  }
  // An element that ends with the file still takes its designation as "#MMT".
  if (record.values[3].empty()) record.values[3] = record.texts[4];
  return !record.texts[0].empty() && !record.texts[1].empty() && !record.texts[2].empty() &&
         !record.texts[4].empty();
}

// A faulty element is left out with a message and the rest of the file still counts; a "#NUM"
// inside an open element rejects the whole file. False also means that no record was accepted. The
// entry may be partly filled by then, so the caller must drop it.
bool readTecFile(const std::string& path, mvkTecDataCatalog& entry, std::string& errors) {
  std::vector<std::string> lines;
  if (!mvkStrUtil::readStringlistFromFile(lines, path.c_str(), kCodePage1252Read, 0)) return false;
  entry.fileName = path;
  std::vector<std::string> element;
  bool open = false;
  auto finish = [&] {
    mvkTecData record;
    std::string number;
    if (!element.empty()) {
      std::string keyword;
      splitTecLine(element.front(), keyword, number);
    }
    if (parseTecElement(element, record)) {
      entry.records.push_back(std::move(record));
    } else {
      if (!errors.empty()) errors += "\n";
      errors += formatTecMessage("TEC-Datei %s:\n - Fehler bei Element %s", path, number);
    }
    element.clear();
    open = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!beginsWith(line, "#")) continue;
    if (!open) {
      if (opensElement(line)) {
        open = true;
        element.push_back(line);
      }
      continue;
    }
    // A new element before "#END" shows that the previous one was not closed. The line number is i
    // + 1, counting from one and including lines without "#". The message replaces those gathered
    // so far.
    if (beginsWith(line, "#NUM")) {
      char number[32];
      std::snprintf(number, sizeof number, "%ld", static_cast<long>(i + 1));
      errors = formatTecMessage("TEC-Datei %s:\nFehler in Zeile %ld", path, number);
      return false;
    }
    element.push_back(line);
    if (beginsWith(line, "#END")) finish();
  }
  // The last element may end with the file instead of "#END".
  if (open) finish();
  return !entry.records.empty();
}

void clearEntries(mvkTecDataList& list) {
  list.catalogs.clear();
  loadedFileCount() = 0;
}

int getLoadedFileCount() {
  return loadedFileCount();
}

// The file is read into a separate catalog first, so the list changes only on success. Messages
// can appear on success too, when single elements were left out. An unreadable file gives false
// without a message.
bool loadFile(mvkTecDataList& list, const std::string& path) {
  auto fresh = std::make_unique<mvkTecDataCatalog>();
  std::string errors;
  if (!readTecFile(path, *fresh, errors)) {
    // The file's earlier records stay: a failed reload loses nothing.
    showTecMessage(errors);
    return false;
  }
  auto same = std::find_if(list.catalogs.begin(), list.catalogs.end(),
                           [&](const auto& entry) { return entry && entry->fileName == path; });
  if (same != list.catalogs.end())
    *same = std::move(fresh);
  else
    list.catalogs.push_back(std::move(fresh));
  showTecMessage(errors);
  return true;
}

// With no paths the present catalogs stay. Otherwise all are dropped first, so a file that fails
// here is missing afterwards. The count is set at the end and covers successful files only.
void loadAll(mvkTecDataList& list) {
  if (list.paths.empty()) {
    mvkMessageBox(getLangText("Es konnten keine TEC-Dateien gefunden werden!"), os::MB_ICONINFORMATION);
    return;
  }
  clearEntries(list);
  // A copy is walked, so the loop does not depend on list.paths staying unchanged while files load
  // and messages are shown.
  const std::vector<std::string> paths = list.paths;
  int loaded = 0;
  for (const std::string& path : paths)
    if (loadFile(list, path)) ++loaded;
  loadedFileCount() = loaded;
}

bool findTecData(const mvkTecDataList& list, const std::string& blockName, mvkTecData& out) {
  return list.findForBlock(blockName, out);
}

}  // namespace fuelnet
