// Import of BDH-2 radiator data files into the tables below "BDH2".

#include "HeizkKatalog.h"
#include "MatModel.h"
#include "MatTextCommon.h"
#include "MvkStrUtil.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxField = 259;

MATHANDLE BdhHandleOf(const std::string& text) {
  MATHANDLE h = MatStringToHandle(text.c_str());
  return h ? h : MatAddString(text.c_str());
}

// The fields of one line, separated by "|".
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}

  bool AtEnd() const { return pos_ > line_.size(); }
  std::string Text() {
    if (AtEnd()) return {};
    size_t bar = line_.find('|', pos_);
    std::string_view field =
        line_.substr(pos_, bar == std::string_view::npos ? std::string_view::npos : bar - pos_);
    pos_ = bar == std::string_view::npos ? line_.size() + 1 : bar + 1;
    // At most kMaxField characters, never cut inside one.
    size_t end = 0, count = 0;
    while (end < field.size() && count < kMaxField) {
      ++end;
      while (end < field.size() && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80) ++end;
      ++count;
    }
    return std::string(field.substr(0, end));
  }
  int32_t Int() {
    std::string t = Text();
    size_t k = 0;
    while (k < t.size() && t[k] == ' ') ++k;
    int64_t v = 0;
    bool negative = k < t.size() && t[k] == '-';
    if (k < t.size() && (t[k] == '-' || t[k] == '+')) ++k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
      v = v * 10 + (t[k++] - '0');
      if (v > INT32_MAX) v = INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -v : v);
  }
  double Real() {
    std::string t = Text();
    size_t k = 0;
    while (k < t.size() && t[k] == ' ') ++k;
    if (k < t.size() && t[k] == '+') ++k;
    for (char& c : t)
      if (c == ',') c = '.';
    double v = 0;
    std::from_chars(t.data() + k, t.data() + t.size(), v);
    return v;
  }
  std::string Rest() {
    if (AtEnd()) return {};
    std::string out(line_.substr(pos_));
    pos_ = line_.size() + 1;
    return out;
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

int32_t FirstCharCode(const std::string& text) {
  std::u16string wide = os::Utf8ToUtf16(text);
  return wide.empty() ? 0 : static_cast<int32_t>(wide[0]);
}

// The file's text as the import reads it: by its byte-order mark, else in the module's code page.
bool ReadText(const char* path, std::string& text) {
  return mvkStrUtil::readStringBufferFromFile(text, path, static_cast<unsigned>(MatInterfaceCodePage()), 0);
}

CMatTableBody* Struct(CMatTableBody* parent, const std::string& name,
                      std::initializer_list<uint32_t> columns) {
  if (name.empty()) return nullptr;
  CMatTableBody* t = parent ? parent->FindSub(name) : MatFrame::Get().current->FindTop(name);
  if (t) return t;
  t = MatCreateTable(parent, name.c_str(), MAT_STRUCT, 1);
  if (!t) return nullptr;
  std::vector<uint32_t> definition{static_cast<uint32_t>(columns.size())};
  definition.insert(definition.end(), columns);
  MatSetStructDef(t, definition.data());
  return t;
}

class BdhImporter {
 public:
  explicit BdhImporter(CMatDatenSatz& record) : record_(record) {}

  void Run(const std::vector<std::string>& lines) {
    Select();
    bdh2_ = record_.FindTop("BDH2");
    if (!bdh2_) bdh2_ = MatCreateTable(nullptr, "BDH2", MAT_STRING, 1);
    for (const std::string& line : lines) Record(line);
  }

 private:
  void Select() { MatFrame::Get().MakeCurrent(&record_); }

  void Put(CMatTableBody* table, const std::string& key, int row, const std::string& text) {
    if (!table || row < 0) return;
    Select();
    MatSetValue(text.c_str(), table, BdhHandleOf(key), row, 0);
  }

  static std::string Key(int kind) { return "DA-HK-" + std::to_string(kind); }

  void Record(const std::string& line) {
    Fields f(line);
    int kind = f.Int();
    switch (kind) {
      case 5:
      case 6: {
        for (const char* key : {"Herstellername", "Erstellungsdatum", "Versionsnummer", "Kommentar"})
          Put(bdh2_, key, 0, f.Text());
        return;
      }
      case 10:
        Series(f);
        return;
      case 20:
      case 25:
      case 33:
      case 40: {
        if (!maker_) return;
        int32_t n = f.Int();
        if (n < 1) return;
        Put(maker_, Key(kind), n - 1, f.Rest());
        return;
      }
      case 30:
        if (maker_) Put(maker_, Key(kind), 0, f.Rest());
        return;
      case 43:
        if (maker_) Put(maker_, "Bestellg1t1", 0, f.Rest());
        return;
      case 50:
        if (maker_) Put(maker_, "Bestellg2", 0, f.Rest());
        return;
      case 60:
        Element(f);
        return;
      case 75:
      case 85:
      case 88:
      case 91:
      case 94:
      case 97: {
        if (!elementData_) return;
        int32_t n = f.Int();
        if (n < 1) return;
        Put(elementData_, Key(kind), n - 1, f.Rest());
        return;
      }
      case 78:
      case 81:
        if (elementData_) Put(elementData_, Key(kind), 0, f.Rest());
        return;
      default:
        return;  // 46 and unknown kinds
    }
  }

  void Series(Fields& f) {
    std::string series = f.Text();
    f.Text();
    std::string code = f.Text();
    std::string maker = f.Text();
    std::string kind = f.Text();
    if (!maker.empty() && maker.back() == '.') maker.pop_back();
    if (series.empty() || maker.empty() || code.empty() || kind.empty() || !bdh2_) return;
    Select();
    CMatTableBody* makerTable = Struct(bdh2_, maker, {MAT_COL_TEXT});
    CMatTableBody* seriesTable = Struct(makerTable, series, {MAT_COL_TEXT});
    CMatTableBody* row = Struct(
        seriesTable, "DA-HK-10",
        {MAT_COL_INT, MAT_COL_INT, MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_TEXT,
         MAT_COL_TEXT, MAT_COL_TEXT, MAT_COL_TEXT, MAT_COL_TEXT, MAT_COL_TEXT, MAT_COL_TEXT, MAT_COL_TEXT});
    if (!makerTable || !seriesTable || !row) return;
    maker_ = makerTable;
    series_ = seriesTable;
    rows_ = row;
    element_ = elementData_ = nullptr;
    Select();
    MATHANDLE key = BdhHandleOf("DA-HK-10");
    MatSetValue(FirstCharCode(code), row, key, 0, 0);
    MatSetValue(FirstCharCode(kind), row, key, 0, 1);
    for (int c = 2; c <= 5; ++c) MatSetValueFloat(f.Real(), row, key, 0, c);
    for (int c = 6; c <= 13; ++c) MatSetValue(f.Text().c_str(), row, key, 0, c);
  }

  void Element(Fields& f) {
    if (!rows_) return;
    std::string name = "ELD" + std::to_string(elements_ + 1);
    Select();
    CMatTableBody* table = Struct(rows_, name,
                                  {MAT_COL_INT, MAT_COL_INT, MAT_COL_INT, MAT_COL_TEXT, MAT_COL_FLOAT,
                                   MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_FLOAT, MAT_COL_FLOAT,
                                   MAT_COL_INT, MAT_COL_INT, MAT_COL_INT, MAT_COL_TEXT, MAT_COL_TEXT});
    if (!table) return;
    ++elements_;
    element_ = table;
    elementData_ = Struct(table, "Elementdaten", {MAT_COL_TEXT});
    Select();
    MATHANDLE key = BdhHandleOf(name);
    for (int c = 0; c <= 2; ++c) MatSetValue(f.Int(), table, key, 0, c);
    MatSetValue(f.Text().c_str(), table, key, 0, 3);
    f.Text();  // S2 is not kept
    for (int c = 4; c <= 9; ++c) MatSetValueFloat(f.Real(), table, key, 0, c);
    for (int c = 10; c <= 12; ++c) MatSetValue(f.Int(), table, key, 0, c);
    for (int c = 13; c <= 14; ++c) MatSetValue(f.Text().c_str(), table, key, 0, c);
  }

  CMatDatenSatz& record_;
  CMatTableBody* bdh2_ = nullptr;
  CMatTableBody* maker_ = nullptr;
  CMatTableBody* series_ = nullptr;
  CMatTableBody* rows_ = nullptr;
  CMatTableBody* element_ = nullptr;
  CMatTableBody* elementData_ = nullptr;
  int elements_ = 0;
};

}  // namespace

bool MatImportBdhFile(const char* path) {
  CMatDatenSatz* record = MatFrame::Get().current;
  std::string text;
  if (!record || !path || !ReadText(path, text)) return false;
  BdhImporter importer(*record);
  importer.Run(MatSplitLines(text));
  MatFrame::Get().MakeCurrent(record);
  return true;
}

void MatPreviewBdh(const char* path, std::string& manufacturer, std::string& date) {
  manufacturer.clear();
  date.clear();
  std::string text;
  if (!path || !ReadText(path, text)) return;
  std::u16string head = os::Utf8ToUtf16(text);
  if (head.size() > 130) head.resize(130);
  size_t first = head.find(u'|');
  if (first == std::u16string::npos) return;
  size_t second = head.find(u'|', first + 1);
  std::u16string name =
      head.substr(first + 1, second == std::u16string::npos ? std::u16string::npos : second - first - 1);
  for (char16_t& c : name)
    if (std::u16string_view(u"!\"%&*./?@\\").find(c) != std::u16string_view::npos) c = u'_';
  manufacturer = os::Utf16ToUtf8(name);
  if (second == std::u16string::npos || second + 8 >= head.size()) return;
  std::u16string month = head.substr(second + 4, 2), year = head.substr(second + 7, 2);
  date = os::Utf16ToUtf8(month + u"-" + (year[0] == u'9' ? u"19" : u"20") + year);
}
