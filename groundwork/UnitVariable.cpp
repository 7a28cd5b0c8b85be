/*
 * Turns edit-field text into a units variable, which holds either a keyword or a number, and back
 * into text. DDX_UnitsVar leaves the reading to ParseUnitsVar, while DDV_UnitsVar checks the range
 * of the evaluated value, so a keyword is resolved through the evaluator at that point.
 */
#include "groundwork/UnitVariable.h"

#include "groundwork/UnitSetting.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gw {

double mvkUnitsVar::Eval(const mvkUnitsVarValEval* eval) const {
  if (keyword.empty()) return value;
  return eval ? eval->EvalKeyword(keyword) : 0;
}

std::string mvkUnitsVar::Text() const {
  if (!keyword.empty()) return keyword;
  char text[64];
  // Ten significant digits, so a longer number is rounded once it has gone through the edit field.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

bool ParseUnitsVar(const std::string& text, const mvkUnitSetting* unit, const mvkUnitsVarValEval* eval,
                   mvkUnitsVar& out) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  const std::string t = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (t.empty()) return false;
  // The order decides the meaning: a keyword wins over the unit's own parser, and a plain number
  // comes last.
  if (eval)
    if (std::string k = eval->CheckKeyword(t); !k.empty()) return out = mvkUnitsVar::Keyword(k), true;
  if (std::string u = t; unit && unit->parse && unit->value && unit->parse(u))
    return out = mvkUnitsVar::Number(unit->value(u)), true;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod must use up the whole text, so "12abc" fails, as do negative numbers, infinity and NaN;
  // out then keeps its old value.
  if (*end != '\0' || !std::isfinite(v) || v < 0) return false;
  out = mvkUnitsVar::Number(v);
  return true;
}

void DDX_UnitsVar(ui::CDataExchange* dx, int id, mvkUnitsVar& var, const mvkUnitSetting* unit,
                  const mvkUnitsVarValEval* eval) {
  ui::HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ui::SetWindowText(control, var.Text());
    return;
  }
  if (!ParseUnitsVar(ui::GetWindowText(control), unit, eval, var)) {
    ui::AfxMessageBox(static_cast<ui::UINT>(ui::AFX_IDP_PARSE_REAL));
    dx->Fail();
  }
}

void DDV_UnitsVar(ui::CDataExchange* dx, const mvkUnitsVar& var, const mvkUnitsVarValEval* eval,
                  double minValue, double maxValue) {
  ui::DDV_MinMaxDouble(dx, var.Eval(eval), minValue, maxValue);
}

}  // namespace gw
