#include "CtrString.h"
#include "MatModel.h"
#include "os/CodePage.h"

#include <cstring>

namespace {

CMatTable* Full(CMatTableBody* table) {
  return table && table->IsFull() ? static_cast<CMatTable*>(table) : nullptr;
}

CMatTableBody* Top(CMatDatenSatz* record, const char* name) {
  MatEnsureLoaded(record);
  return record ? record->FindTop(name) : nullptr;
}

// The text of a key, from the data language's sub-table first, else the table's own.
bool ReadLanguageText(CMatTableBody* table, MATHANDLE key, std::string& out) {
  if (!table) return false;
  const std::string& language = MatFrame::Get().dataLanguage;
  if (!language.empty()) {
    if (CMatTableBody* sub = table->FindSub(language)) {
      const char* text = nullptr;
      if (MatGetStringPtr(text, sub, key, 0, 0) == MAT_OK && text) {
        out = text;
        return true;
      }
    }
  }
  const char* text = nullptr;
  if (MatGetStringPtr(text, table, key, 0, 0) == MAT_OK && text) {
    out = text;
    return true;
  }
  return false;
}

}  // namespace

// Fills the "$" runs of a text block from a fill-in text.
std::string MatFillTextBlock(std::string_view block, std::string_view fill) {
  std::u32string b = os::Utf8ToUtf32(block);
  std::u32string f = os::Utf8ToUtf32(fill);
  size_t search = 0;  // where the next run is looked for
  size_t runPos = 0;  // next place in the current run
  size_t runEnd = 0;
  bool inRun = false;
  auto blankRest = [&] {
    for (size_t p = runPos; p < runEnd; ++p) b[p] = U' ';
    search = runEnd;
    inRun = false;
  };
  for (char32_t c : f) {
    if (!inRun) {
      size_t start = b.find(U'$', search);
      if (start == std::u32string::npos) break;  // no run left: the rest is dropped
      runPos = start;
      runEnd = start;
      while (runEnd < b.size() && b[runEnd] == U'$') ++runEnd;
      inRun = true;
    }
    if (c == U'$') {  // ends the run early
      blankRest();
      continue;
    }
    b[runPos++] = c;
    if (runPos == runEnd) {
      search = runEnd;
      inRun = false;
    }
  }
  if (inRun) blankRest();
  return os::Utf32ToUtf8(b);
}

MATHANDLE MatAddString(const char* text) {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record || !text) return 0;
  while (*text == ' ') ++text;
  if (!*text || record->CheckLock(true)) return 0;
  const MATHANDLE handle = record->AddString(text);
  if (handle) record->modified = true;  // the pool is part of the file
  return handle;
}

MATHANDLE MatStringToHandle(const char* text) {
  if (!text) return 0;
  MatFrame& frame = MatFrame::Get();
  std::string_view rest = text;
  size_t slash = rest.find('\\');
  if (slash != std::string_view::npos && slash > 0) {
    CMatDatenSatz* record = frame.FindActiveId(rest.substr(0, slash));
    if (!record) return 0;
    frame.MakeCurrent(record);
    rest = rest.substr(slash + 1);
  }
  CMatDatenSatz* record = frame.current;
  if (!record) return 0;
  MatEnsureLoaded(record);
  return record->PoolHandle(rest);
}

const char* MatHandleToString(MATHANDLE handle) {
  CMatDatenSatz* record = MatFrame::Get().SelectHandle(handle);
  return record ? record->PoolText(handle) : nullptr;
}

int MatReplaceString(MATHANDLE handle, const char* text) {
  CMatDatenSatz* record = MatFrame::Get().SelectHandle(handle);
  if (!record) record = MatFrame::Get().current;
  if (!record) return 1;
  if (record->CheckLock(true)) return MAT_READ_ONLY;
  std::string_view given = text ? text : "";
  if (!record->FitsFile(given, nullptr)) {
    MatReportTextTooLong(*record, nullptr, given);
    return MAT_BAD_INDEX;
  }
  if (char* copy = record->arena.CopyText(given)) {
    record->PoolPut(handle, copy);
    record->modified = true;
  }
  return 1;
}

int MatDeleteHandle(MATHANDLE handle) {
  CMatDatenSatz* record = MatFrame::Get().SelectHandle(handle);
  if (!record) record = MatFrame::Get().current;
  if (!record) return MAT_OK;
  if (record->CheckLock(true)) return MAT_READ_ONLY;
  for (auto& table : record->tables) {
    if (CMatTable* full = Full(table.get())) MatDeleteKey(full, handle);
    for (auto& sub : table->subTables)
      if (CMatTable* full = Full(sub.get())) MatDeleteKey(full, handle);
  }
  if (const char* old = record->PoolText(handle)) {
    record->PoolRemove(handle);
    const_cast<char*>(old)[0] = 0;  // the arena copy is the record's own
  }
  record->modified = true;
  return MAT_OK;
}

const char* MatHandleToIdText(std::string& text, MATHANDLE handle) {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return nullptr;
  const char* name = record->PoolText(handle);
  if (!name) return nullptr;
  CMatDatenSatz* owner = MatFrame::Get().Slot((handle >> 24) - 1);
  text = (owner ? owner : record)->Id() + "\\" + name;
  return text.c_str();
}

int MatGetHerstellerID(std::string& id, MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = handle ? frame.Slot((handle >> 24) - 1) : frame.current;
  if (!record) return MAT_NO_ID;
  frame.MakeCurrent(record);
  id = record->Id();
  return MAT_OK;
}

int MatGetTableHerstellerID(std::string& id, CMatTableBody* table) {
  if (!table) {
    id.clear();
    return MAT_OK;
  }
  return MatGetHerstellerID(id, table->record->RecordHandle());
}

namespace {

int HerstellerNameOf(std::string& name, CMatDatenSatz* record) {
  MatFrame::Get().MakeCurrent(record);
  CMatTableBody* table = Top(record, "StringTable");
  if (!table) return MAT_NOT_FOUND;
  MATHANDLE key = record->PoolHandle("HERSTELLERNAME");
  return MatGetString(name, table, key, 0, 0);
}

}  // namespace

int MatGetHerstellerName(std::string& name, CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  return HerstellerNameOf(name, table->record);
}

int MatGetHerstellerNameOf(std::string& name, MATHANDLE handle) {
  if (handle == 0) {
    name.clear();
    return MAT_NO_RECORD;
  }
  CMatDatenSatz* record = MatFrame::Get().Slot((handle >> 24) - 1);
  if (!record) return MAT_NO_RECORD;
  return HerstellerNameOf(name, record);
}

int MatGetStringTableText(std::string& text, const char* key) {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record || !key) return MAT_NOT_FOUND;
  CMatTableBody* table = Top(record, "StringTable");
  if (!table) return MAT_NOT_FOUND;
  MATHANDLE handle = record->PoolHandle(key);
  if (!handle) return MAT_NO_KEY;
  return ReadLanguageText(table, handle, text) ? MAT_OK : MAT_NO_KEY;
}

void MatPushDataLanguage(const char* code) {
  MatFrame& frame = MatFrame::Get();
  if (!frame.dataLanguage.empty()) frame.languageStack.push_front(frame.dataLanguage);
  std::string language = code ? code : "";
  for (char& c : language)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  frame.dataLanguage = language;
  if (code) CtrString::setLanguage(language.c_str());
  for (auto& record : frame.records)
    if (record) record->stringTable = nullptr;  // its language sub-table may differ now
}

void MatPopDataLanguage() {
  MatFrame& frame = MatFrame::Get();
  if (frame.languageStack.empty()) return;
  frame.dataLanguage = frame.languageStack.front();
  frame.languageStack.pop_front();
  for (auto& record : frame.records)
    if (record) record->stringTable = nullptr;
}

std::string MatGetDataLanguage() {
  return MatFrame::Get().dataLanguage;
}

void MatGetDataLanguages(std::vector<std::string>& languages, std::vector<std::string>& countries) {
  languages.assign(1, "de");
  countries.assign(1, MatTr("Deutschland"));
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return;
  auto names = [&](const char* tableName, std::vector<std::string>& out) {
    CMatTableBody* table = Top(record, tableName);
    if (!table) return;  // without the table there are no further languages
    table->EnsureBody();
    for (auto& sub : table->subTables)
      if (const char* n = sub->Name()) out.emplace_back(n);
  };
  names("KurzText", languages);
  names("Preis", countries);
}

int MatGetKurzText(std::string& text, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(article);
  CMatTableBody* table = Top(frame.current, "KurzText");
  if (!table) return MAT_NOT_FOUND;
  return MatGetString(text, table, article, 0, 0);
}

int MatSetKurzText(const char* text, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(article);
  CMatTableBody* table = Top(frame.current, "KurzText");
  if (!table) return MAT_NOT_FOUND;
  if (!frame.dataLanguage.empty())
    if (CMatTableBody* sub = table->FindSub(frame.dataLanguage)) table = sub;
  return MatSetValue(text, table, article, 0, 0);
}

bool MatHasKurzText(MATHANDLE article) {
  std::string text;
  return MatGetKurzText(text, article) == MAT_OK;
}

int MatSetFullText(const char* text, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(article);
  CMatTableBody* table = Top(frame.current, "GesammtText");
  if (!table) return MAT_NOT_FOUND;
  return MatSetValue(text, table, article, 0, 0);
}

namespace {

int TextFlag(CMatDatenSatz* record, MATHANDLE article) {
  CMatTableBody* info = Top(record, "ArtikelInfo2");
  uint32_t raw = 0;
  if (!info || MatGetValue(raw, info, article, 0, 6) != MAT_OK) return 6;
  int flag = static_cast<int>(raw);
  switch (flag) {
    case 10:
    case 40:
      return 4;
    case 20:
    case 50:
      return 5;
    case 30:
    case 60:
      return 6;
    default:
      return flag > 10 ? flag / 10 : flag;
  }
}

// A text block's text: "DATANORM_E" first, else "DATANORM_T", each language first.
bool BlockText(CMatDatenSatz* record, MATHANDLE block, std::string& out) {
  return ReadLanguageText(Top(record, "DATANORM_E"), block, out) ||
         ReadLanguageText(Top(record, "DATANORM_T"), block, out);
}

}  // namespace

int MatGetFullText(std::string& text, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.SelectHandle(article);
  if (!record) return MAT_NO_RECORD;
  MatEnsureLoaded(record);

  if (CMatTableBody* whole = Top(record, "GesammtText"); whole && ReadLanguageText(whole, article, text)) {
    return MAT_OK;
  }
  int flag = TextFlag(record, article);
  std::string result;

  if (CMatTableBody* shortTable = Top(record, "KurzText"); shortTable && flag != 3) {
    std::string shortText;
    int read = MatGetString(shortText, shortTable, article, 0, 0);
    if (read != MAT_OK) return read;
    size_t cr = shortText.find('\r');
    bool twoLines = cr != std::string::npos && cr > 0;
    std::string line1 = twoLines ? shortText.substr(0, cr) : shortText;
    std::string line2;
    if (twoLines) {
      size_t after = cr + 1;
      if (after < shortText.size() && shortText[after] == '\n') ++after;
      line2 = shortText.substr(after);
    }
    if (flag == 1 && twoLines) {
      result = line2 + "\r\n";  // line 2 stands in for the short text, once
    } else if (flag == 1 || flag == 2 || !twoLines) {
      result = line1 + "\r\n";
    } else {
      result = line1 + "\r\n" + line2 + "\r\n";
    }
  }

  if (CMatTableBody* longTable = Top(record, "LangText"); longTable && flag != 0 && flag != 2 && flag != 5) {
    uint32_t textHandle = 0;
    std::string longText;
    if (MatGetValue(textHandle, longTable, article, 0, 0) == MAT_OK && textHandle &&
        ReadLanguageText(Top(record, "DATANORM_T"), textHandle, longText))
      result += longText + "\r\n";
  }

  if (CMatTableBody* rows = Top(record, "DATANORM_D")) {
    CMatTableBody* languageRows = frame.dataLanguage.empty() ? nullptr : rows->FindSub(frame.dataLanguage);
    for (int row = 0;; ++row) {
      CMatTableBody* source = nullptr;
      if (languageRows && row < MatGetRowCount(languageRows, article) &&
          MatGetColumnCount(languageRows, 0) >= 2)
        source = languageRows;
      else if (row < MatGetRowCount(rows, article) && MatGetColumnCount(rows, 0) >= 2)
        source = rows;
      if (!source) break;
      uint32_t fillIndex = 0, block = 0;
      MatGetValue(fillIndex, source, article, row, 0);
      MatGetValue(block, source, article, row, 1);
      const char* fillText = fillIndex ? source->record->ValueText(fillIndex) : nullptr;
      bool hasFill = fillText && *fillText;
      if (!hasFill && !block) continue;
      if (!block) {
        result += fillText;
        continue;
      }
      std::string blockText;
      if (!BlockText(record, block, blockText)) return MAT_NO_KEY;
      result += (hasFill ? MatFillTextBlock(blockText, fillText) : blockText) + "\r\n";
    }
  }

  while (!result.empty() &&
         (result.back() == ' ' || result.back() == '\t' || result.back() == '\r' || result.back() == '\n'))
    result.pop_back();
  text = result;
  return MAT_OK;
}
