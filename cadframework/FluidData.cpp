#include "FluidData.h"

#include "CtrString.h"
#include "DataTree.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <cfloat>
#include <charconv>
#include <limits>

namespace {

constexpr double kFluidKelvin = 273.15;
constexpr size_t kFluidTextRows = 128;
constexpr const char* kFluidTextHeader = "Marvek Mediendaten für Rohrnetzberechnungen";

bool FluidStartsWith(std::string_view line, std::string_view head) {
  return line.substr(0, head.size()) == head;
}

std::string_view FluidTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The fields of a data line. A missing or empty field is 0; one that starts with no number spoils the
// row (false), text after a number is ignored. Reals take a decimal point whatever the locale says.
bool FluidParseRow(std::string_view line, fluiddata& row) {
  row = {};
  for (int field = 0; field < 4; ++field) {
    size_t colon = line.find(':');
    std::string_view text = FluidTrim(line.substr(0, colon));
    line = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) {
      if (colon == std::string_view::npos) break;
      continue;
    }
    const char* end = text.data() + text.size();
    if (field == 0) {
      if (std::from_chars(text.data(), end, row.temp).ec != std::errc()) return false;
    } else {
      double v = 0;
      if (std::from_chars(text.data(), end, v).ec != std::errc() || !(v == v)) return false;
      (field == 1 ? row.RHO : field == 2 ? row.CP : row.NY) = v;
    }
    if (colon == std::string_view::npos) break;
  }
  return true;
}

}  // namespace

CFluidData::CFluidData() {
  ResetRange();
}

CFluidData::~CFluidData() {
  Clear();
}

void CFluidData::Clear() {
  rows_.clear();
}

// The highest temperature starts at the lowest double, so a medium whose rows all lie below 0 °C
// still gets its own highest temperature.
void CFluidData::ResetRange() {
  lowest_ = DBL_MAX;
  highest_ = std::numeric_limits<double>::lowest();
}

void CFluidData::AddRow(const fluiddata& row) {
  if (row.temp < lowest_) lowest_ = row.temp;
  if (row.temp > highest_) highest_ = row.temp;
  rows_.push_back(std::make_unique<fluiddata>(row));
}

void CFluidData::FinishRange() {
  lowest_ += kFluidKelvin;
  highest_ += kFluidKelvin;
  SortRows();
}

// Few rows: an exchange sort that keeps rows of equal temperature in their order.
void CFluidData::SortRows() {
  for (size_t i = 1; i < rows_.size(); ++i)
    for (size_t j = i; j > 0 && rows_[j - 1]->temp > rows_[j]->temp; --j) std::swap(rows_[j - 1], rows_[j]);
}

const fluiddata* CFluidData::GetRow(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return rows_[static_cast<size_t>(index)].get();
}

bool CFluidData::ReadLegacyText(const char* path) {
  if (!path) return false;
  std::string bytes;
  if (!os::ReadFile(path, bytes)) return false;
  CtrString::scanMiniWordBooks(path);
  if (bytes.empty()) return false;
  std::string text = os::ToUtf8(bytes, os::kAnsiCodePage);
  std::string_view rest = text;
  auto nextLine = [&rest]() {
    size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  if (nextLine() != kFluidTextHeader) return ReadTree(path);
  bool inData = false;
  while (!rest.empty()) {
    std::string_view line = nextLine();
    if (FluidStartsWith(line, "ENDE_MD:")) break;
    if (FluidStartsWith(line, "NAME:")) {
      std::string_view field = line.substr(5);
      if (!field.empty()) displayName_ = std::string(field.substr(0, field.find(':')));
    } else if (FluidStartsWith(line, "MD:")) {
      Clear();
      ResetRange();
      inData = true;
    } else if (inData && !line.empty()) {
      fluiddata row;
      if (!FluidParseRow(line, row)) continue;  // a row that is no number is skipped
      if (row.temp == 0 && row.RHO == 0 && row.CP == 0 && row.NY == 0) continue;
      AddRow(row);
      if (rows_.size() >= kFluidTextRows) break;
    }
  }
  // Without a data section the rows and range of an earlier read stay as they were (already in kelvin).
  if (inData) FinishRange();
  return true;
}

bool CFluidData::ReadTree(const char* path) {
  Clear();
  ResetRange();
  if (!path) return false;
  std::unique_ptr<CNode> root;
  if (!TreeItems::ReadFromFile(path, root, 1) || !root || root->GetName() != "FLUIDDATEN") return false;
  if (CLeaf* leaf = root->FindLeaf("VERSION")) version_ = leaf->GetIntLeafValue(0, ':', 0);
  if (CLeaf* leaf = root->FindLeaf("DISPLAYNAME")) displayName_ = leaf->GetStrLeafValue(0, ':', "");
  CNode* data = root->FindChild("FLUIDDATA");
  if (data) {
    for (CNode* node = data->FindChild("DATA"); node; node = data->FindChild("DATA", node)) {
      CLeaf* temp = node->FindLeaf("TEMP");
      CLeaf* rho = node->FindLeaf("RHO");
      CLeaf* cp = node->FindLeaf("CP");
      CLeaf* ny = node->FindLeaf("NY");
      if (!temp || !rho || !cp || !ny) continue;
      fluiddata row{temp->GetIntLeafValue(0, ':', 0), rho->GetDblLeafValue(0, ':', 0),
                    cp->GetDblLeafValue(0, ':', 0), ny->GetDblLeafValue(0, ':', 0)};
      if (row.temp == 0 && row.RHO == 0 && row.CP == 0 && row.NY == 0) continue;
      AddRow(row);
    }
  }
  FinishRange();
  return data != nullptr;
}

double CFluidData::GetValueAt(Column column, double t) const {
  if (rows_.empty()) return 0;
  auto value = [column](const fluiddata& row) {
    return column == kDensity ? row.RHO : column == kViscosity ? row.NY : row.CP;
  };
  if (t > highest_) t = highest_;
  if (t < lowest_) t = lowest_;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const fluiddata& hi = *rows_[i];
    double at = hi.temp + kFluidKelvin;
    if (at == t) return value(hi);
    if (at > t) {
      if (i == 0) return value(hi);
      const fluiddata& lo = *rows_[i - 1];
      return value(lo) + (t - kFluidKelvin - lo.temp) * (value(hi) - value(lo)) /
                             (static_cast<double>(hi.temp) - lo.temp);
    }
  }
  return value(*rows_.back());
}
