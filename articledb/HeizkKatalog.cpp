// The radiator catalogue: series of the BDH-2 tables combined with the manufacturer's construction
// lengths, with outputs at 70/55/20 °C and order numbers.

#include "HeizkKatalog.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kFlow = 70, kReturn = 55, kRoom = 20;
constexpr double kNominalMeanDifference = 59.44;  // K, at 90/70/20 °C
constexpr size_t kOrderBuffer = 260;
// Length triples of damaged data could ask for millions of radiators; a catalogue never has that many.
constexpr size_t kMaxRadiators = 100000;

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

int32_t ToInt(const std::string& text) {
  size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  bool negative = k < text.size() && text[k] == '-';
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
  int64_t v = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    v = v * 10 + (text[k++] - '0');
    if (v > INT32_MAX) v = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -v : v);
}

bool HasDigit(const std::string& text) {
  return text.find_first_of("0123456789") != std::string::npos;
}

int32_t Int(CMatTableBody* t, MATHANDLE key, int row, int column) {
  uint32_t v = 0;
  return MatGetValue(v, t, key, row, column) == MAT_OK ? static_cast<int32_t>(v) : 0;
}
double Real(CMatTableBody* t, MATHANDLE key, int row, int column) {
  double v = 0;
  return MatGetValueDouble(v, t, key, row, column) == MAT_OK ? v : 0.0;
}
std::string Text(CMatTableBody* t, MATHANDLE key, int row, int column) {
  std::string v;
  return MatGetString(v, t, key, row, column) == MAT_OK ? v : std::string();
}

// Every row of a key, in row order.
std::vector<std::string> Rows(CMatTableBody* t, const char* key) {
  std::vector<std::string> rows;
  MATHANDLE handle = t ? MatStringToHandle(key) : 0;
  if (!handle) return rows;
  int count = MatGetRowCount(t, handle);
  for (int r = 0; r < count; ++r) rows.push_back(Text(t, handle, r, 0));
  return rows;
}

std::string NameOf(CMatTableBody* t) {
  const char* name = t ? MatGetTableNameStr(t) : nullptr;
  return name ? name : "";
}

// Writes n characters of the source at a 1-based position; a write outside the buffer or the source
// is left out.
void WriteAt(std::u16string& buffer, int32_t position, int32_t n, const std::u16string& source) {
  if (position < 1 || n < 0 || static_cast<size_t>(n) > source.size()) return;
  size_t at = static_cast<size_t>(position - 1);
  if (at + static_cast<size_t>(n) > kOrderBuffer - 1) return;
  std::copy_n(source.begin(), n, buffer.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

CHeizkBaureihe::~CHeizkBaureihe() = default;

void CHeizkBaureihe::ReadRow(CMatTableBody* rowTable, MATHANDLE rowKey) {
  codeLetter = Int(rowTable, rowKey, 0, 0);
  kindLetter = Int(rowTable, rowKey, 0, 1);
  for (int c = 0; c < 4; ++c) values[c] = Real(rowTable, rowKey, 0, 2 + c);
  for (int c = 0; c < 8; ++c) texts[c] = Text(rowTable, rowKey, 0, 6 + c);
}

std::string& CmvkHeizkoerper::GetName(std::string& out) const {
  out = seriesName + ", " + designation;
  return out;
}

void CmvkHeizkoerper::ComputeOutput() {
  returnTemperature = kReturn;
  double factor =
      std::pow(((kFlow - returnTemperature) / std::log((kFlow - kRoom) / (returnTemperature - kRoom))) /
                   kNominalMeanDifference,
               exponent);
  double p;
  switch (kindLetter) {
    case 'M':
      p = length * nominalOutput / 1000 * factor;
      break;
    case 'S':
      p = elementLength != 0 ? static_cast<double>(length) / elementLength * nominalOutput * factor : 0.0;
      break;
    case 'E':
      p = nominalOutput;
      break;
    default:
      p = nominalOutput * factor;
      break;
  }
  if (reducedLength != 0 && length != 0)
    p *= 1 - static_cast<double>(reducedLength) * reduction / (100.0 * length);
  double rounded = p + 0.5;
  output = std::isfinite(rounded) && std::fabs(rounded) < 2e9 ? static_cast<int32_t>(rounded) : 0;
  massFlow =
      output * 3600.0 / ((kFlow - returnTemperature) * GetWaterSpecificHeat((kFlow + returnTemperature) / 2));
}

void CHeizkKatalog::LoadSeriesList(MATHANDLE recordHandle) {
  MatSelectRecordOf(recordHandle);
  CMatDatenSatz* record = MatFrame::Get().current;
  CMatTableBody* bdh2 = record ? record->FindTop("BDH2") : nullptr;
  if (!bdh2) return;
  MATPOS makers = MatGetSubTablePos(bdh2);
  while (makers) {
    CMatTableBody* maker = MatGetNextSubTable(makers, bdh2);
    MATPOS pos = MatGetSubTablePos(maker);
    while (pos) {
      CMatTableBody* table = MatGetNextSubTable(pos, maker);
      auto series = std::make_unique<CHeizkBaureihe>();
      series->name = NameOf(table);
      series->table = table;
      series->key = MatStringToHandle("DA-HK-10");
      series->ReadRow(table ? table->FindSub("DA-HK-10") : nullptr, series->key);
      seriesList.push_back(std::move(series));
    }
  }
}

CHeizkKatalog* CHeizkKatalog::LoadSeries(CMatTableBody* series) {
  if (!series) return this;
  MatFrame::Get().MakeCurrent(series->record);
  CMatTableBody* rowTable = series->FindSub("DA-HK-10");
  MATHANDLE rowKey = MatStringToHandle("DA-HK-10");
  codeLetter = kindLetter = 0;
  std::fill(std::begin(values), std::end(values), 0.0);
  for (std::string& t : texts) t.clear();
  if (rowTable) ReadRow(rowTable, rowKey);
  name = NameOf(series);
  table = series;

  CMatTableBody* maker = MatGetParentTable(series);
  lengths.clear();
  auto addLengths = [this](const std::vector<std::string>& rows) {
    for (const std::string& row : rows)
      for (const std::string& part : Split(row))
        if (HasDigit(part)) lengths.push_back(static_cast<int16_t>(std::clamp(ToInt(part), -32768, 32767)));
  };
  addLengths(Rows(maker, "DA-HK-25"));
  std::vector<std::string> triples = Rows(maker, "DA-HK-30");
  addLengths(triples);
  lengthTriples = !triples.empty();
  orderTexts = Rows(maker, "Bestellg1t1");
  orderPlaceholders = Rows(maker, "Bestellg1t2");
  orderCodes = Rows(maker, "Bestellg2");

  elements.clear();
  MATPOS pos = rowTable ? MatGetSubTablePos(rowTable) : nullptr;
  while (pos) {
    CMatTableBody* elementTable = MatGetNextSubTable(pos, rowTable);
    if (!MatIsStructTable(elementTable)) continue;
    MATPOS keys = MatGetFirstKeyPos(elementTable);
    while (keys) {
      MATHANDLE key = MatGetNextKey(elementTable, keys);
      uint32_t probe = 0;
      for (int row = 0; MatGetValue(probe, elementTable, key, row, 0) == MAT_OK; ++row) {
        auto e = std::make_unique<CHeizkEldaten>();
        for (int c = 0; c < 3; ++c) e->values[c] = Int(elementTable, key, row, c);
        e->designation = Text(elementTable, key, row, 3);
        for (int c = 0; c < 6; ++c) e->reals[c] = Real(elementTable, key, row, 4 + c);
        for (int c = 0; c < 3; ++c) e->more[c] = Int(elementTable, key, row, 10 + c);
        e->baseOrderNumber = Text(elementTable, key, row, 13);
        e->text14 = Text(elementTable, key, row, 14);
        elements.push_back(std::move(e));
      }
    }
  }

  for (const auto& element : elements) {
    std::vector<int32_t> radiatorLengths;
    if (lengths.empty()) {
      radiatorLengths.push_back(element->values[2]);
    } else if (!lengthTriples) {
      radiatorLengths.assign(lengths.begin(), lengths.end());
    } else {
      for (size_t k = 0; k + 2 < lengths.size(); k += 3) {
        int32_t first = lengths[k], last = lengths[k + 1], step = lengths[k + 2];
        if (step <= 0) continue;
        for (int32_t l = first; l <= last && radiatorLengths.size() < kMaxRadiators; l += step)
          radiatorLengths.push_back(l);
      }
    }
    for (int32_t length : radiatorLengths) {
      if (radiators.size() >= kMaxRadiators) break;
      auto r = std::make_unique<CmvkHeizkoerper>();
      r->designation = element->designation;
      r->length = length;
      r->value0 = element->values[0];
      r->value1 = element->values[1];
      r->elementLength = element->values[2];
      r->nominalOutput = element->reals[0];
      r->exponent = element->reals[1];
      for (int c = 0; c < 3; ++c) r->threeValues[c] = element->reals[2 + c];
      r->reducedLength = element->more[0];
      r->reduction = element->more[1];
      r->value12 = element->more[2];
      r->kindLetter = kindLetter;
      r->seriesName = name;
      r->owner = this;
      BuildOrderNumber(*r, *element);
      r->ComputeOutput();
      radiators.push_back(std::move(r));
    }
  }
  std::stable_sort(radiators.begin(), radiators.end(), [](const auto& a, const auto& b) {
    if (a->value1 != b->value1) return a->value1 < b->value1;
    float fa = static_cast<float>(a->nominalOutput), fb = static_cast<float>(b->nominalOutput);
    if (fa != fb) return fa < fb;
    return a->length < b->length;
  });
  return this;
}

void CHeizkKatalog::BuildOrderNumber(CmvkHeizkoerper& radiator, const CHeizkEldaten& element) const {
  std::u16string buffer(kOrderBuffer, u'\0');
  std::u16string base = os::Utf8ToUtf16(element.baseOrderNumber);
  std::copy_n(base.begin(), std::min(base.size(), kOrderBuffer - 1), buffer.begin());

  if (!base.empty() && !orderCodes.empty()) {
    std::vector<std::string> f = Split(orderCodes.front());
    if (f.size() > 4) {
      int32_t position = ToInt(f[1]), n = ToInt(f[2]), shift = ToInt(f[3]);
      const std::string& code = f[4];
      if (code == "@SE@" || code == "@BL@") {
        int64_t number = code == "@SE@"
                             ? (radiator.elementLength != 0 ? radiator.length / radiator.elementLength : 0)
                             : radiator.length;
        for (int32_t k = 0; k < shift && k < 20; ++k) number /= 10;
        char digits[32];
        std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(number));
        std::u16string text = os::Utf8ToUtf16(digits);
        if (n >= 0 && static_cast<size_t>(n) <= text.size())
          WriteAt(buffer, position, n, text.substr(text.size() - static_cast<size_t>(n)));
      } else {
        WriteAt(buffer, position, n, os::Utf8ToUtf16(code));
      }
    }
  }
  if (!orderTexts.empty()) {
    std::vector<std::string> f = Split(orderTexts.front());
    for (size_t at : {size_t{0}, size_t{6}, size_t{17}})
      if (f.size() > at + 2) WriteAt(buffer, ToInt(f[at]), ToInt(f[at + 1]), os::Utf8ToUtf16(f[at + 2]));
  }
  if (!orderPlaceholders.empty()) {
    std::vector<std::string> f = Split(orderPlaceholders.front());
    if (f.size() > 4) {
      int32_t n = ToInt(f[4]);
      if (n >= 0 && n < static_cast<int32_t>(kOrderBuffer))
        WriteAt(buffer, ToInt(f[3]), n, std::u16string(static_cast<size_t>(n), u'z'));
    }
  }
  radiator.orderNumber = os::Utf16ToUtf8(buffer.substr(0, buffer.find(u'\0')));
  radiator.orderHandle = MatStringToHandle(radiator.orderNumber.c_str());
}

CmvkHeizkoerper* CHeizkKatalog::GetHeizkoerper(int index) const {
  return index >= 0 && static_cast<size_t>(index) < radiators.size()
             ? radiators[static_cast<size_t>(index)].get()
             : nullptr;
}

CHeizkKatalog& MatGetHeizkKatalog() {
  static CHeizkKatalog catalogue;
  return catalogue;
}
