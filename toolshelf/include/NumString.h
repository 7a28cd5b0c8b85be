#pragma once

#include "ToolshelfApi.h"

#include <string>

// A text that holds a small arithmetic expression ("2*(3+4)", "1,5", "SIN(0.5)", a variable name) and
// gives its value on demand: + - * / ^ |, unary signs, parentheses, SIN COS TAN (radians), decimal
// numbers with point or comma, "0x" hexadecimal numbers, and named variables and macros that are
// expressions themselves. Variables, macros and the tokenizer are shared by all instances; errors
// are reported through ErrorPrint and make the evaluation fail.
class TOOLSHELF_API CNumString : public std::string {
 public:
  // Produces the expression text of a macro name.
  using MacroFunction = int (*)(const std::string& name, std::string& text);

  CNumString();  // empty text, number format "%.02f"
  // A text containing "%." becomes the number format (the text stays empty); any other text becomes
  // the text (the format stays empty).
  CNumString(const std::string& s);
  CNumString(const CNumString&) = default;
  CNumString& operator=(const CNumString&) = default;
  virtual ~CNumString();

  // The text, trimmed of white space at both ends.
  CNumString& operator=(const char* text);
  CNumString& operator=(const std::string& text);
  CNumString& operator=(int value);     // "%d"
  CNumString& operator=(float value);   // the number format
  CNumString& operator=(double value);  // the number format

  double Value();  // 0 for an empty text or a failed evaluation
  float Float();
  int Int();  // truncated toward zero; 0 when the evaluation fails
  // Whole-number check: true for an empty text, false when the evaluation fails or gives no finite
  // number; with the rewrite flag the text becomes the value as "%.0f".
  bool Check();
  // Floating-point check: the same, the text rewritten with the number format ("%.02f" when empty).
  bool Checkf();

  static void DefineMacro(const char* name, const char* text);
  static void DefineMacro(const char* name, MacroFunction function);
  static void deleteContents();
  // Whether a name is defined as a macro or variable; removing one that is not defined does nothing.
  static bool IsMacroDefined(const char* name);
  static void UndefineMacro(const char* name);
  // Non-zero starts a quiet stretch (no message boxes), zero ends one.
  static void Quiet(int on);

  // Shows the message in a message box unless a quiet stretch is on.
  virtual void ErrorPrint(const std::string& message);
  // Names the evaluator does not know: set value and return non-zero for a known one.
  virtual int examineVariables(double& value, const char* name);

  std::string numberFormat;  // printf format of assigned numbers
  int rewrite = 0;           // a successful check rewrites the text as the computed number

 private:
  // With `finite` an infinite or undefined result fails as an error too.
  bool Evaluate(double& value, bool finite = false);
};
