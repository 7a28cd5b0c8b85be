/*
 * Checks a number read from a dialog against its bounds and, when it lies outside, shows a prompt
 * naming both bounds and calls Fail on the exchange. The checks act only while m_bSaveAndValidate
 * is set, so a value on its way into the controls is let through.
 */
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cfloat>
#include <cstdio>
#include <string>

namespace ui {

namespace {
// The prompt with %1 and %2 replaced by the bounds.
void ValidationRangeFail(CDataExchange* dx, UINT prompt, const std::string& low, const std::string& high) {
  std::string text = AfxLoadFrameworkString(prompt);
  // Each mark is replaced once at most; a prompt without it is shown as it is.
  for (auto [mark, value] : {std::pair<const char*, const std::string*>{"%1", &low}, {"%2", &high}})
    if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, *value);
  ui::AfxMessageBox(std::string_view(text), os::MB_ICONEXCLAMATION);
  dx->Fail();
}

std::string ValidationReal(double value, int digits) {
  char text[64];
  // A float bound of 0.1f widens to 0.100000001..., which FLT_DIG (6 digits) prints as "0.1".
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  ValidationRangeFail(dx, AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue), std::to_string(maxValue));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue) {
  // A NaN fails both comparisons and is therefore refused like a value out of range.
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  ValidationRangeFail(dx, AFX_IDP_PARSE_REAL_RANGE, ValidationReal(minValue, DBL_DIG),
                      ValidationReal(maxValue, DBL_DIG));
}

void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  ValidationRangeFail(dx, AFX_IDP_PARSE_REAL_RANGE, ValidationReal(minValue, FLT_DIG),
                      ValidationReal(maxValue, FLT_DIG));
}

}  // namespace ui
