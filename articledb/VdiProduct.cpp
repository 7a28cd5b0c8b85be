// VDI 3805 product data: product keys, record trees of products and the article cross-reference.

#include "VdiProduct.h"
#include "MatModel.h"
#include "VdiData.h"
#include "os/DebugOutput.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Entries = std::array<int32_t, kVdiVectorSize>;

struct TagStore {
  std::vector<std::unique_ptr<Cvdi3805Tag>> roots;  // "110" tags
  std::vector<std::unique_ptr<Cvdi3805Tag>> loose;  // other tags made on request
};

TagStore& Tags() {
  static TagStore store;
  return store;
}

std::string ProductTableName(CMatTableBody* table) {
  const char* name = table ? MatGetTableNameStr(table) : nullptr;
  return name ? name : "";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The type part of a record table's name ("250" of "250-3").
std::string TypePart(const std::string& name) {
  return name.substr(0, name.find('-'));
}

int32_t NumberPart(const std::string& name) {
  size_t dash = name.find('-');
  return dash == std::string::npos ? 0 : vdi::DecimalValue(std::string_view(name).substr(dash + 1));
}

std::vector<CMatTableBody*> SubTables(CMatTableBody* table, std::string_view prefix) {
  std::vector<CMatTableBody*> out;
  if (!table) return out;
  MATPOS pos = MatGetSubTablePos(table);
  while (pos)
    if (CMatTableBody* sub = MatGetNextSubTable(pos, table); sub && StartsWith(ProductTableName(sub), prefix))
      out.push_back(sub);
  return out;
}

CMatTableBody* Sub(CMatTableBody* parent, const std::string& name) {
  return parent ? parent->FindSub(name) : nullptr;
}

std::string Numbered(const char* type, int32_t n) {
  return std::string(type) + "-" + std::to_string(n);
}

MATHANDLE ProductHandleOf(const std::string& text) {
  MATHANDLE h = MatStringToHandle(text.c_str());
  return h ? h : MatAddString(text.c_str());
}

Entries Parse(const char* key) {
  Entries e;
  MatVdiParseKey(e.data(), key);
  return e;
}

std::string Format(const Entries& e, int count) {
  std::string out;
  MatVdiFormatKey(e.data(), out, count);
  return out;
}

// The fixed-width digits the key function receives (short form, 58 characters).
std::string FixedWidth(const Entries& e) {
  std::string out;
  for (int k = 0; k < vdi::kShortKeyEntries; ++k) {
    int width = vdi::kKeyWidths[k];
    if (e[k] < 0) {
      out.append(static_cast<size_t>(width), '?');
      continue;
    }
    int32_t limit = 1;
    for (int w = 0; w < width; ++w) limit *= 10;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, e[k] % limit);
    out += digits;
  }
  return out;
}

// The field after the running number of a text in the form of an "810" line: between the first ";"
// at or after the fifth character and the next ";".
std::string ArticleField(const std::string& text) {
  if (text.size() < 5) return {};
  size_t start = text.find(';', 4);
  if (start == std::string::npos) return {};
  size_t end = text.find(';', start + 1);
  return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Runs the key function for the entries; false when the run failed.
bool RunKeyFunction(CvdiFunction* fn, const Entries& e, std::string& parameterText) {
  CvdiFunction::CVdiVar* first = fn->Parameter(0);
  if (first && first->type == VDI_CHARACTER) {
    std::string key = FixedWidth(e);
    if (first->length >= 0 && key.size() > static_cast<size_t>(first->length))
      key.resize(static_cast<size_t>(first->length));
    first->SetText(key);
  }
  MatVdiRunFunction(fn, e.data());
  if (MatVdiErrorFlag()) return false;
  CvdiFunction::CVdiVar* source = fn->Parameter(1) ? fn->Parameter(1) : first;
  parameterText = source && source->type == VDI_CHARACTER ? source->Text() : std::string();
  return true;
}

int32_t ResultValue(const CvdiFunction::CVdiVar& result) {
  switch (result.type) {
    case VDI_REAL:
      return static_cast<int32_t>(std::clamp(result.f, -2.0e9f, 2.0e9f));
    case VDI_DOUBLE:
      return static_cast<int32_t>(std::clamp(result.d, -2.0e9, 2.0e9));
    default:
      return result.i;
  }
}

bool KeysAgree(const Entries& a, const Entries& b) {
  for (int k = 0; k < kVdiVectorSize; ++k)
    if (a[k] >= 0 && b[k] >= 0 && a[k] != b[k]) return false;
  return true;
}

std::unique_ptr<Cvdi3805Tag> MakeTag(CMatTableBody* table) {
  std::string name = ProductTableName(table);
  auto tag = std::make_unique<Cvdi3805Tag>(vdi::RecordTypeValue(TypePart(name)));
  tag->number = NumberPart(name);
  tag->table = table;
  tag->text = vdi::Field(MatVdiRecordText(table), 1);
  tag->isDefault = (MatGetTableFlags(table) & MAT_FLAG_DEFAULT_SUB) != 0;
  return tag;
}

// The record kinds below a record of a product's tree.
std::vector<std::string> ChildKinds(const std::string& type) {
  if (type == "110") return {"200", "300", "400", "500"};
  if (type == "200" || type == "300" || type == "400" || type == "500")
    return {type.substr(0, 1) + "50", type.substr(0, 1) + "60"};
  return {};
}

void AddChildren(Cvdi3805Tag& tag, const std::string& type) {
  std::vector<std::string> kinds = ChildKinds(type);
  if (kinds.empty()) return;
  MATPOS pos = MatGetSubTablePos(tag.table);
  while (pos) {
    CMatTableBody* sub = MatGetNextSubTable(pos, tag.table);
    std::string subType = TypePart(ProductTableName(sub));
    if (!sub || std::find(kinds.begin(), kinds.end(), subType) == kinds.end()) continue;
    auto child = MakeTag(sub);
    child->parent = &tag;
    AddChildren(*child, subType);
    tag.children.push_back(std::move(child));
  }
  for (const std::string& kind : kinds) {
    uint32_t value = vdi::RecordTypeValue(kind);
    Cvdi3805Tag* first = nullptr;
    bool anyDefault = false;
    for (auto& child : tag.children) {
      if (child->type != value) continue;
      if (!first) first = child.get();
      anyDefault = anyDefault || child->isDefault;
    }
    if (first && !anyDefault) first->isDefault = true;
  }
}

CMatTableBody* KeySheet(int sheet) {
  const char* name = vdi::KeySheetName(sheet);
  CMatDatenSatz* record = MatFrame::Get().current;
  return name && record ? record->FindTop(name) : nullptr;
}

CMatTableBody* SheetOfProduct(CMatTableBody* product) {
  CMatTableBody* maker = product ? MatGetParentTable(product) : nullptr;
  return maker ? MatGetParentTable(maker) : nullptr;
}

// Options of one group of a product: a record (entry p) with its children of two kinds (p+1, p+2).
std::vector<std::array<int32_t, 3>> GroupOptions(CMatTableBody* product, const char* type) {
  std::vector<std::array<int32_t, 3>> options;
  std::string base = type;
  std::string first = base.substr(0, 1) + "50-", second = base.substr(0, 1) + "60-";
  for (CMatTableBody* record : SubTables(product, base + "-")) {
    int32_t n = NumberPart(ProductTableName(record));
    bool any = false;
    MATPOS pos = MatGetSubTablePos(record);
    while (pos) {
      CMatTableBody* sub = MatGetNextSubTable(pos, record);
      std::string name = ProductTableName(sub);
      if (StartsWith(name, first))
        options.push_back({n, NumberPart(name), 0});
      else if (StartsWith(name, second))
        options.push_back({n, 0, NumberPart(name)});
      else
        continue;
      any = true;
    }
    if (!any) options.push_back({n, 0, 0});
  }
  if (options.empty()) options.push_back({0, 0, 0});
  return options;
}

// Options of the variant group: the "700" record (15), its first "760" (16) and each "710_01" (17).
std::vector<std::array<int32_t, 3>> VariantOptions(CMatTableBody* product) {
  std::vector<std::array<int32_t, 3>> options;
  for (CMatTableBody* variant : SubTables(product, "700-")) {
    int32_t n = NumberPart(ProductTableName(variant));
    auto firsts = SubTables(variant, "760-");
    int32_t group = firsts.empty() ? 0 : NumberPart(ProductTableName(firsts.front()));
    auto rows = SubTables(variant, "710_01-");
    if (rows.empty()) options.push_back({n, group, 0});
    for (CMatTableBody* row : rows) options.push_back({n, group, NumberPart(ProductTableName(row))});
  }
  if (options.empty()) options.push_back({0, 0, 0});
  return options;
}

}  // namespace

std::string MatVdiRecordText(CMatTableBody* table) {
  std::string text;
  // An empty name is no name: looked up, it would find whichever handle last took the empty text.
  const char* name = MatGetTableNameStr(table);
  if (name && *name && MatGetString(text, table, MatStringToHandle(name), 0, 0) == MAT_OK && !text.empty())
    return text;
  text.clear();
  if (MatGetString(text, table, 0, 0, 0) != MAT_OK) text.clear();
  return text;
}

Cvdi3805Tag::~Cvdi3805Tag() = default;

std::string& Cvdi3805Tag::GetFieldText(std::string& out, int column, int field) const {
  if (field == 0) {
    out = std::to_string(number);
    return out;
  }
  std::string text;
  if (column == 0) {
    text = MatVdiRecordText(table);
  } else if (MatGetString(text, table, MatStringToHandle(ProductTableName(table).c_str()), 0, column) !=
             MAT_OK) {
    text.clear();
  }
  out = vdi::Field(text, field);
  return out;
}

uint32_t MatVdiRecordType(const char* text) {
  return text ? vdi::RecordTypeValue(text) : 0;
}

void MatVdiParseKey(int32_t entries[kVdiVectorSize], const char* key) {
  for (int k = 0; k < kVdiVectorSize; ++k) entries[k] = -1;
  if (!key) return;
  std::string_view rest(key);
  for (int k = 0; k < kVdiVectorSize && !rest.empty(); ++k) {
    size_t dash = rest.find('-');
    std::string_view field = rest.substr(0, dash);
    if (field != "?") entries[k] = vdi::DecimalValue(field);
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
}

int32_t MatVdiKeyEntry(const char* key, int position) {
  if (!key || position < 0) return 0;
  std::string_view rest(key);
  for (int k = 0;; ++k) {
    size_t dash = rest.find('-');
    if (k == position) {
      std::string_view field = rest.substr(0, dash);
      return field == "?" ? -1 : vdi::DecimalValue(field);
    }
    if (dash == std::string_view::npos) return 0;
    rest.remove_prefix(dash + 1);
  }
}

void MatVdiFormatKey(const int32_t* entries, std::string& out, int count) {
  out.clear();
  for (int k = 0; entries && k < count; ++k) {
    if (k > 0) out += '-';
    out += entries[k] < 0 ? std::string("?") : std::to_string(entries[k]);
  }
}

void MatVdiSetKeyEntry(std::string& key, int position, int32_t value, int form) {
  Entries e = Parse(key.c_str());
  if (position >= 0 && position < kVdiVectorSize) e[static_cast<size_t>(position)] = value;
  key = Format(e, form == 3 ? vdi::kLongKeyEntries : vdi::kShortKeyEntries);
}

bool MatVdiGetKeyOfArticle(std::string& key, int sheet, const char* article) {
  CMatTableBody* table = KeySheet(sheet);
  CMatTableBody* tga = table ? table->FindSub("TGA-Nummer") : nullptr;
  MATHANDLE handle = tga && article ? MatStringToHandle(article) : 0;
  if (!handle) return false;
  uint32_t value = 0;
  if (MatGetValue(value, tga, handle, 0, 0) != MAT_OK) return false;
  const char* text = MatHandleToString(value);
  if (!text) return false;
  key = text;
  return true;
}

CMatTableBody* MatVdiFindRecord(const char* key, int sheet, const char* recordName) {
  if (!recordName) return nullptr;
  std::string name = recordName;
  Entries e = Parse(key);
  CMatTableBody* maker = Sub(KeySheet(sheet), Numbered("100", e[0]));
  if (!maker || name == "100") return maker;
  CMatTableBody* product = Sub(maker, Numbered("110", e[1]));
  if (!product || name == "110") return product;
  CMatTableBody* variant = Sub(product, Numbered("700", e[15]));
  if (!variant || StartsWith(name, "700")) return variant;
  static const std::pair<const char*, int> direct[] = {
      {"710_07", 20}, {"710_05", 19}, {"710_08", 21}, {"710_12", 23}, {"710_01", 17}};
  for (const auto& [type, position] : direct)
    if (name == type) return Sub(variant, Numbered(type, e[static_cast<size_t>(position)]));
  if (name == "710_11") return Sub(Sub(variant, Numbered("710_01", e[17])), Numbered("710_11", e[18]));
  if (StartsWith(name, "710")) return Sub(variant, name + "-1");
  return nullptr;
}

int MatVdiCollectVariants(const char* key, std::array<std::vector<int32_t>, 22>& lists,
                          CMatTableBody* product) {
  Entries given = Parse(key);
  CMatTableBody* list = Sub(Sub(product, Numbered("700", given[15])), "Artikelliste");
  if (!list) return 0;
  int matches = 0;
  MATPOS pos = MatGetFirstKeyPos(list);
  while (pos) {
    const char* text = MatHandleToString(MatGetNextKey(list, pos));
    if (!text) continue;
    Entries entry = Parse(text);
    bool match = true;
    for (int k = 0; k < kVdiVectorSize && match; ++k)
      if (given[k] > 0 && given[k] != entry[k]) match = false;
    if (!match) continue;
    ++matches;
    for (int k = 2; k < kVdiVectorSize; ++k) {
      if (given[k] > 0 && given[k] != entry[k]) continue;
      auto& values = lists[static_cast<size_t>(k - 2)];
      if (std::find(values.begin(), values.end(), entry[k]) == values.end()) values.push_back(entry[k]);
    }
  }
  return matches;
}

Cvdi3805Tag* MatVdiNewTag(uint32_t type) {
  auto tag = std::make_unique<Cvdi3805Tag>(type);
  auto& list = type == vdi::RecordTypeValue("110") ? Tags().roots : Tags().loose;
  list.push_back(std::move(tag));
  return list.back().get();
}

Cvdi3805Tag* MatVdiGetTagTree(Cvdi3805Tag* parent, CMatTableBody* table) {
  if (!table) return nullptr;
  if (parent) {
    auto tag = MakeTag(table);
    tag->parent = parent;
    AddChildren(*tag, TypePart(ProductTableName(table)));
    parent->children.push_back(std::move(tag));
    return parent->children.back().get();
  }
  for (auto& root : Tags().roots)
    if (root->table == table) return root.get();
  auto root = MakeTag(table);
  root->type = vdi::RecordTypeValue("110");
  AddChildren(*root, "110");
  Tags().roots.push_back(std::move(root));
  return Tags().roots.back().get();
}

void MatVdiCompleteKey(std::string& key, Cvdi3805Tag* root, bool reset) {
  Entries e = Parse(key.c_str());
  if (root && e[0] < 0) {
    e[1] = NumberPart(ProductTableName(root->table));
    e[0] = NumberPart(ProductTableName(MatGetParentTable(root->table)));
  }
  if (reset)
    for (int k = 3; k <= 14; ++k) e[static_cast<size_t>(k)] = -1;
  static const std::pair<const char*, int> groups[] = {{"200", 3}, {"300", 6}, {"400", 9}, {"500", 12}};
  for (const auto& [type, position] : groups) {
    if (!root) break;
    uint32_t value = vdi::RecordTypeValue(type);
    int32_t& entry = e[static_cast<size_t>(position)];
    for (auto& child : root->children) {
      if (child->type != value) continue;
      bool taken = child->number == entry || (entry < 0 && child->isDefault);
      if (!taken) continue;
      if (entry < 0) entry = child->number;
      for (int offset = 1; offset <= 2; ++offset) {
        uint32_t kind = value + (static_cast<uint32_t>(0x40 + offset * 0x10) << 16);  // x50, x60
        int32_t& sub = e[static_cast<size_t>(position + offset)];
        const Cvdi3805Tag *same = nullptr, *byDefault = nullptr, *first = nullptr;
        for (auto& g : child->children) {
          if (g->type != kind) continue;
          if (!first) first = g.get();
          if (!byDefault && g->isDefault) byDefault = g.get();
          if (!same && g->number == sub) same = g.get();
        }
        if (!same) sub = byDefault ? byDefault->number : first ? first->number : 0;
      }
    }
  }
  key = Format(e, vdi::kShortKeyEntries);
}

int MatVdiGetArticleOfKey(std::string& article, const char* key, CMatTableBody* product) {
  Entries e = Parse(key);
  CvdiFunctionSet* set = product ? MatVdiGetFunctionSet(product) : nullptr;
  if (CvdiFunction* fn = set ? set->Find("TGA_810", true) : nullptr) {
    std::string text;
    if (!RunKeyFunction(fn, e, text)) return 0;
    article = ArticleField(text);
    return ResultValue(fn->result);
  }
  CMatTableBody* sheet = SheetOfProduct(product);
  CMatTableBody* tga = sheet ? sheet->FindSub("TGA-Nummer") : nullptr;
  if (!tga) return 0;
  MATPOS pos = MatGetFirstKeyPos(tga);
  while (pos) {
    MATHANDLE entry = MatGetNextKey(tga, pos);
    uint32_t value = 0;
    if (MatGetValue(value, tga, entry, 0, 0) != MAT_OK) continue;
    const char* text = MatHandleToString(value);
    if (!text || !KeysAgree(e, Parse(text))) continue;
    const char* name = MatHandleToString(entry);
    article = name ? name : "";
    return 1;
  }
  return 0;
}

void MatVdiBuildCrossReference(CMatTableBody* product) {
  if (!product) return;
  ResetStopWatches();
  CMatTableBody* tga = MatVdiCrossReferenceTable(SheetOfProduct(product));
  std::string name = ProductTableName(product);
  if (!tga || !StartsWith(name, "110-")) return;
  Entries e{};
  e[1] = NumberPart(name);
  std::string maker = ProductTableName(MatGetParentTable(product));
  e[0] = StartsWith(maker, "100-") ? NumberPart(maker) : 0;

  std::string function = "TGA_810";
  auto named = SubTables(product, "820-");
  if (!named.empty())
    if (std::string field = vdi::Field(MatVdiRecordText(named.back()), 1); !field.empty()) function = field;
  CvdiFunction* fn = MatVdiFindFunction(product, function.c_str());
  if (!fn) {
    std::string text = MatTr("Funktion <%s> kann nicht gefunden werden");
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, function);
    os::AfxMessageBox(text, os::MB_ICONEXCLAMATION);
    return;
  }

  const auto g200 = GroupOptions(product, "200"), g300 = GroupOptions(product, "300"),
             g400 = GroupOptions(product, "400"), g500 = GroupOptions(product, "500");
  const auto variants = VariantOptions(product);
  auto put = [&e](int position, const std::array<int32_t, 3>& option) {
    for (int k = 0; k < 3; ++k) e[static_cast<size_t>(position + k)] = option[static_cast<size_t>(k)];
  };
  int count = 0;
  for (const auto& a : g200) {
    put(3, a);
    for (const auto& b : g300) {
      put(6, b);
      for (const auto& c : g400) {
        put(9, c);
        for (const auto& d : g500) {
          put(12, d);
          for (const auto& v : variants) {
            put(15, v);
            std::string text;
            if (!RunKeyFunction(fn, e, text)) continue;
            std::string article = ArticleField(text);
            if (article.empty()) continue;
            MATHANDLE entry = ProductHandleOf(article);
            MatSetValue(ProductHandleOf(Format(e, vdi::kShortKeyEntries)), tga, entry, 0, 0);
            MatSetValue(text.c_str(), tga, entry, 0, 1);
            ++count;
          }
        }
      }
    }
  }
  std::string report;
  ReportStopWatches(report);
  os::OutputDebugString(name + ": " + std::to_string(count) + " combinations\n" + report);
}

void MatVdiForgetTable(const CMatTableBody* table) {
  auto& roots = Tags().roots;
  if (!roots.empty())
    std::erase_if(roots, [table](const std::unique_ptr<Cvdi3805Tag>& root) { return root->table == table; });
  MatVdiForgetFunctionSet(table);
}

void MatVdiReleaseData() {
  Tags().roots.clear();
  Tags().loose.clear();
  MatVdiFreeFunctionSets();
}
