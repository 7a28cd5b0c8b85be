// Import of VDI 3805 data files: one table per sheet, below it one table per record, nested as the
// records nest, and the cross-reference of article numbers to product keys.

#include "MatModel.h"
#include "MatTextCommon.h"
#include "MvkStrUtil.h"
#include "VdiData.h"
#include "VdiProduct.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t Ty(const char* s) {
  uint32_t main = 0, sub = 0;
  while (*s >= '0' && *s <= '9') main = main * 16 + uint32_t(*s++ - '0');
  if (*s == '.') {
    ++s;
    while (*s >= '0' && *s <= '9') sub = sub * 16 + uint32_t(*s++ - '0');
  }
  return (main << 16) + sub;
}

enum class Kind { Plain, Text, Group };

struct Rule {
  Kind kind;
  const char* parent;  // slot of the parent record; "" for the sheet
  bool current = false;
  bool flagFirst = false;  // running number 1 gets table flag 4
  const char* clears = nullptr;
  bool needsParent = false;  // nothing is stored before the parent record was read
};

const std::unordered_map<uint32_t, Rule>& Rules() {
  static const std::unordered_map<uint32_t, Rule> rules = [] {
    std::unordered_map<uint32_t, Rule> r;
    r[Ty("100")] = {Kind::Plain, "", true};
    r[Ty("110")] = {Kind::Plain, "100", true, false, "160"};
    r[Ty("160")] = {Kind::Plain, "110", true, false, "160_01"};
    for (const char* t : {"200", "300", "400", "500"}) r[Ty(t)] = {Kind::Plain, "110", true, true};
    r[Ty("250")] = r[Ty("260")] = {Kind::Plain, "200", true, true};
    r[Ty("350")] = r[Ty("360")] = {Kind::Plain, "300", true, true};
    r[Ty("450")] = r[Ty("460")] = {Kind::Plain, "400", true, true};
    r[Ty("550")] = r[Ty("560")] = {Kind::Plain, "500", true, true};
    r[Ty("200.01")] = {Kind::Group, "200"};
    r[Ty("250.01")] = {Kind::Group, "250"};
    r[Ty("260.01")] = {Kind::Group, "260"};
    r[Ty("300.01")] = {Kind::Group, "300"};
    r[Ty("350.01")] = {Kind::Group, "350"};
    r[Ty("360.01")] = {Kind::Group, "360"};
    r[Ty("400.01")] = {Kind::Group, "400"};
    r[Ty("450.01")] = {Kind::Group, "450"};
    r[Ty("460.01")] = {Kind::Group, "460"};
    r[Ty("500.01")] = {Kind::Group, "500"};
    r[Ty("550.01")] = {Kind::Group, "550"};
    r[Ty("560.01")] = {Kind::Group, "560"};
    r[Ty("700")] = {Kind::Plain, "110", true, false, "710_01"};
    r[Ty("710.01")] = {Kind::Group, "700", true};
    for (const char* t : {"710.02", "710.03", "710.04", "710.07"}) r[Ty(t)] = {Kind::Group, "700", true};
    for (const char* t : {"710.06", "710.08", "710.09", "710.10"}) r[Ty(t)] = {Kind::Group, "700"};
    r[Ty("710.05")] = r[Ty("710.12")] = {Kind::Text, "700", true};
    r[Ty("710.11")] = {Kind::Group, "710_01"};
    r[Ty("710.21")] = r[Ty("710.22")] = {Kind::Group, "710_02"};
    for (const char* t : {"710.31", "710.32", "710.33", "710.34", "710.35"})
      r[Ty(t)] = {Kind::Group, "710_03"};
    r[Ty("710.41")] = {Kind::Group, "710_04"};
    r[Ty("710.51")] = {Kind::Group, "710_05"};
    r[Ty("710.71")] = {Kind::Group, "710_07"};
    r[Ty("720")] = r[Ty("730")] = {Kind::Group, "700"};
    r[Ty("760")] = {Kind::Group, "700", true};
    r[Ty("760.01")] = {Kind::Text, "760"};
    r[Ty("820")] = {Kind::Plain, "110"};
    r[Ty("850")] = {Kind::Plain, "110", true};
    r[Ty("860")] = {Kind::Group, "850"};
    r[Ty("900")] = r[Ty("970")] = {Kind::Plain, "", true};
    r[Ty("920")] = {Kind::Group, "900", false, false, nullptr, true};
    for (const char* t : {"970.01", "970.02", "970.03", "970.04"})
      r[Ty(t)] = {Kind::Group, "970", false, false, nullptr, true};
    return r;
  }();
  return rules;
}

struct Line {
  uint32_t type = 0;
  bool wellFormed = false;
  std::string typeText;  // with "_" for "."
  std::string number;    // as written
  std::string text;      // after the running number
};

Line ParseLine(std::string_view s) {
  Line line;
  if (!s.empty() && s.back() == ';') s.remove_suffix(1);
  size_t semi = s.find(';');
  std::string_view type = s.substr(0, semi);
  size_t end = 0;
  line.type = vdi::RecordTypeValue(type, &end);
  line.wellFormed = end == type.size() && end > 0 && type[0] != '.' && type[0] != '_';
  line.typeText.assign(type);
  for (char& c : line.typeText)
    if (c == '.') c = '_';
  if (semi == std::string_view::npos) return line;
  std::string_view rest = s.substr(semi + 1);
  size_t next = rest.find(';');
  line.number.assign(rest.substr(0, next));
  if (next != std::string_view::npos) line.text.assign(rest.substr(next + 1));
  return line;
}

// The text after "010;" (the whole line after the type).
std::string AfterType(std::string_view s) {
  if (!s.empty() && s.back() == ';') s.remove_suffix(1);
  size_t semi = s.find(';');
  return semi == std::string_view::npos ? std::string() : std::string(s.substr(semi + 1));
}

std::string FirstField(const std::string& text) {
  return text.substr(0, text.find(';'));
}

MATHANDLE HandleOf(const std::string& text) {
  MATHANDLE h = MatStringToHandle(text.c_str());
  return h ? h : MatAddString(text.c_str());
}

class Importer {
 public:
  Importer(CMatDatenSatz& record, std::vector<std::string> lines)
      : record_(record), lines_(std::move(lines)) {}

  void Run() {
    while (next_ < lines_.size()) {
      const std::string& raw = lines_[next_];
      if (!raw.empty() && raw[0] == '\x1A') break;
      Line line = ParseLine(raw);
      if (line.type == 0) {
        ++next_;
        continue;
      }
      if (!line.wellFormed) {
        Unknown(line.type);
        ++next_;
        continue;
      }
      Dispatch(line, raw);
    }
  }

 private:
  void Select() { MatFrame::Get().MakeCurrent(&record_); }

  CMatTableBody* Slot(const std::string& name) const {
    if (name.empty()) return sheet_;
    auto it = current_.find(name);
    return it == current_.end() ? nullptr : it->second;
  }

  CMatTableBody* FindOrCreate(CMatTableBody* parent, const std::string& name, int type) {
    Select();
    CMatTableBody* t = parent ? parent->FindSub(name) : record_.FindTop(name);
    if (!t) t = MatCreateTable(parent, name.c_str(), type, 1);
    return t;
  }

  void Store(CMatTableBody* table, const std::string& text, const std::string& key) {
    if (!table) return;
    Select();
    MatSetValue(text.c_str(), table, table->type == MAT_STRLINE ? 0 : HandleOf(key), 0, 0);
  }

  void Unknown(uint32_t type) {
    if (!reported_.insert(type).second) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", type);
    std::string text = MatTr("Unbekannte ID [%X]. Leseroutine muss angepasst werden");
    size_t at = text.find("%X");
    if (at != std::string::npos) text.replace(at, 2, hex);
    os::AfxMessageBox(text, os::MB_ICONEXCLAMATION);
  }

  void Dispatch(const Line& line, const std::string& raw) {
    switch (line.type) {
      case Ty("010"):
        Sheet(AfterType(raw));
        ++next_;
        return;
      case Ty("160.01"):
        SubText(line);
        ++next_;
        return;
      case Ty("600"):
        Functions(line);
        return;
      case Ty("610"):
        FunctionTexts(line);
        return;
      case Ty("800"):
        productKey_ = vdi::KeyOfFixedWidth(FirstField(line.text));
        ++next_;
        return;
      case Ty("810"):
        CrossReference(line);
        ++next_;
        return;
      case Ty("960"):
        ++next_;
        return;
      default:
        break;
    }
    auto it = Rules().find(line.type);
    if (it == Rules().end()) {
      Unknown(line.type);
      ++next_;
      return;
    }
    const Rule& rule = it->second;
    CMatTableBody* parent = Slot(rule.parent);
    if (rule.needsParent && !parent) {
      Group(nullptr, line, false);
      return;
    }
    if (rule.kind == Kind::Group) {
      CMatTableBody* last = Group(parent, line, true);
      if (rule.current) current_[line.typeText] = last;
      return;
    }
    std::string name = line.typeText + "-" + line.number;
    CMatTableBody* table = FindOrCreate(parent, name, rule.kind == Kind::Text ? MAT_STRING : MAT_STRLINE);
    Store(table, line.text, name);
    if (table && rule.flagFirst && vdi::DecimalValue(line.number) == 1)
      MatChangeTableFlags(table, MAT_FLAG_DEFAULT_SUB, 0);
    if (rule.current) current_[line.typeText] = table;
    if (rule.clears) current_.erase(rule.clears);
    ++next_;
  }

  // This line and every directly following line of the same type; the last table made or found.
  CMatTableBody* Group(CMatTableBody* parent, const Line& first, bool store) {
    CMatTableBody* last = nullptr;
    Line line = first;
    while (true) {
      if (store) {
        std::string name = line.typeText + "-" + std::to_string(vdi::DecimalValue(line.number));
        last = FindOrCreate(parent, name, MAT_STRLINE);
        Store(last, line.text, name);
      }
      ++next_;
      if (next_ >= lines_.size()) break;
      Line following = ParseLine(lines_[next_]);
      if (!following.wellFormed || following.typeText != first.typeText) break;
      line = std::move(following);
    }
    return last;
  }

  // The texts of this line and of the directly following lines of the same type, joined with CR LF.
  std::string Joined(const Line& first) {
    std::string text = first.text;
    ++next_;
    while (next_ < lines_.size()) {
      Line following = ParseLine(lines_[next_]);
      if (!following.wellFormed || following.typeText != first.typeText) break;
      text += "\r\n";
      text += following.text;
      ++next_;
    }
    return text;
  }

  void Functions(const Line& line) {
    std::string name = line.typeText + "-" + line.number;
    CMatTableBody* table = FindOrCreate(Slot("110"), name, MAT_STRLINE);
    Store(table, Joined(line), name);
    current_["600"] = table;
  }

  void FunctionTexts(const Line& line) {
    CMatTableBody* table = FindOrCreate(Slot("600"), "610", MAT_STRLINE);
    Store(table, Joined(line), "610");
  }

  void SubText(const Line& line) {
    CMatTableBody* table = Slot("160_01");
    if (!table) {
      table = FindOrCreate(Slot("160"), "160_01", MAT_STRING);
      current_["160_01"] = table;
    }
    Store(table, line.text, line.number);
  }

  void Sheet(const std::string& text) {
    int number = vdi::DecimalValue(FirstField(text));
    sheet_ = FindOrCreate(nullptr, vdi::SheetTableName(number), MAT_STRLINE);
    Store(sheet_, text, {});
    if (!sheet_) return;
    Select();
    if (CMatTableBody* old = sheet_->FindSub(kCrossReference)) MatDeleteTable(old);
    tga_ = MatVdiCrossReferenceTable(sheet_);
  }

  void CrossReference(const Line& line) {
    std::string article = FirstField(line.text);
    if (article.empty() || article == "$DGN") return;
    if (!tga_) tga_ = MatVdiCrossReferenceTable(sheet_);
    if (!tga_) return;
    Select();
    MATHANDLE key = HandleOf(article);
    MATHANDLE value = productKey_.empty() ? 0 : HandleOf(productKey_);
    MatSetValue(value, tga_, key, 0, 0);
    MatSetValue(line.text.c_str(), tga_, key, 0, 1);
  }

  static constexpr const char* kCrossReference = "TGA-Nummer";
  CMatDatenSatz& record_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::map<std::string, CMatTableBody*> current_;
  CMatTableBody* sheet_ = nullptr;
  CMatTableBody* tga_ = nullptr;
  std::string productKey_;
  std::set<uint32_t> reported_;
};

}  // namespace

CMatTableBody* MatVdiCrossReferenceTable(CMatTableBody* sheet) {
  CMatDatenSatz* record = sheet ? sheet->record : MatFrame::Get().current;
  if (!record) return nullptr;
  MatFrame::Get().MakeCurrent(record);
  CMatTableBody* table = sheet ? sheet->FindSub("TGA-Nummer") : record->FindTop("TGA-Nummer");
  if (table) return table;
  table = MatCreateTable(sheet, "TGA-Nummer", MAT_STRUCT, 1);
  if (!table) return nullptr;
  static const uint32_t definition[] = {2, MAT_COL_HANDLE, MAT_COL_TEXT};
  MatSetStructDef(table, definition);
  MatSetTableComment(table,
                     "Verweis von Artikelnummer zur TGA info\r\n[0] TGA-Nummer\r\n[1] Datensatz 810\r\n");
  return table;
}

bool MatVdiImportFile(CMatDatenSatz& record, const std::string& path) {
  std::string text;
  if (!mvkStrUtil::readStringBufferFromFile(text, path.c_str(), kCodePage1252Read, 0)) return false;
  if (mvkStrUtil::isUnicodeFile(path.c_str(), 0)) record.newerFormat = true;
  Importer importer(record, MatSplitLines(text));
  text.clear();
  importer.Run();
  MatFrame::Get().MakeCurrent(&record);
  return true;
}

void MatVdiImport(const char* path) {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return;
  if (record->CheckLock(false)) {
    os::AfxMessageBox(MatTr("Aktuelle MMD ist schreibgeschützt"), os::MB_ICONEXCLAMATION);
    return;
  }
  std::string chosen;
  if (!path) {
    ui::CFileDialog dialog(ui::TRUE, "*.VDI", {}, ui::OFN_HIDEREADONLY,
                           MatTr("VDI Datensatz (*.vdi)|*.VDI||"));
    if (dialog.DoModal() != ui::IDOK) return;
    chosen = dialog.GetPathName();
    path = chosen.c_str();
  }
  ui::CWaitCursor wait;
  MatVdiImportFile(*record, path);
}
