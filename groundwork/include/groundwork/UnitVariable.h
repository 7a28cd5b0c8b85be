#pragma once
// Unit variables: values of a unit setting that hold a number in millimetres or a keyword ("auto",
// "raumhoch", ...) which the owner of the value evaluates; and their data exchange with edit fields.

#include "groundwork/Api.h"

#include <string>

namespace ui {
class CDataExchange;
}

namespace gw {

// Evaluates the keywords of unit variables (an element that owns such values).
class GW_API mvkUnitsVarValEval {
 public:
  virtual ~mvkUnitsVarValEval() = default;
  // The number the (canonical) keyword stands for.
  virtual double EvalKeyword(const std::string& keyword) const = 0;
  // The canonical form of an entered keyword; empty when the text is no keyword.
  virtual std::string CheckKeyword(const std::string& text) const = 0;
};

struct GW_API mvkUnitsVar {
  double value = 0;
  std::string keyword;
  static mvkUnitsVar Number(double v) { return {v, {}}; }
  static mvkUnitsVar Keyword(const std::string& k) { return {0, k}; }
  double Eval(const mvkUnitsVarValEval* eval) const;
  // The keyword, or the number as "%.10g".
  std::string Text() const;
  bool operator==(const mvkUnitsVar&) const = default;
};

struct mvkUnitSetting;

// What the user entered: a keyword of the evaluator, a text the unit setting accepts (its value), or
// a number that is not negative; false for anything else (out stays as it was).
GW_API bool ParseUnitsVar(const std::string& text, const mvkUnitSetting* unit, const mvkUnitsVarValEval* eval,
                          mvkUnitsVar& out);

// Unit data exchange of an edit field: shows the variable's text, or takes back what was entered
// (a text that is no value gets a message and fails the exchange with the focus on the field).
GW_API void DDX_UnitsVar(ui::CDataExchange* dx, int id, mvkUnitsVar& var, const mvkUnitSetting* unit,
                         const mvkUnitsVarValEval* eval);
// The evaluated value's range check of the exchange.
GW_API void DDV_UnitsVar(ui::CDataExchange* dx, const mvkUnitsVar& var, const mvkUnitsVarValEval* eval,
                         double minValue, double maxValue);

}  // namespace gw
