/*
 * Moves numbers between dialog controls and variables, in the direction m_bSaveAndValidate gives.
 * Decimal commas become points before a number is parsed, and the corrected text goes back into
 * the control. Numbers kept as CNumString lose leading blanks and must pass its check, or the
 * exchange fails.
 */
#include "NumberExchange.h"

#include "ui/App.h"

#include <cstdio>

using namespace ui;

namespace {

// Turns the first ',' of the control's text into '.', keeping the selection; the new text.
std::string CommaToPoint(HWND control, size_t maxChars, bool everyComma) {
  std::string text = GetWindowText(control);
  if (text.size() > maxChars) text.resize(maxChars);
  if (text.find(',') == std::string::npos) return text;
  // The selection is read before the text is replaced and set again afterwards, so the caret stays
  // put; comma and point have the same length, so the positions still match.
  DWORD start = 0, end = 0;
  SendMessage(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  do {
    text[text.find(',')] = '.';
  } while (everyComma && text.find(',') != std::string::npos);
  SetWindowText(control, text);
  SendMessage(control, EM_SETSEL, start, static_cast<LPARAM>(end));
  SendMessage(control, EM_SCROLLCARET);
  return text;
}

void BFText(CDataExchange* dx, int id, double& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", 6, value);
    SetWindowText(control, buffer);
    return;
  }
  std::string text = CommaToPoint(control, 31, false);
  double parsed = 0;
  if (!AfxSimpleFloatParse(text.c_str(), parsed)) {
    AfxMessageBox(static_cast<UINT>(AFX_IDP_PARSE_REAL), 0);
    dx->Fail();
  }
  value = parsed;
}

std::string TrimLeft(std::string text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first);
}

void CBNumString(CDataExchange* dx, int id, CNumString& value, bool floating) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    std::string text = GetWindowText(control);
    value = TrimLeft(text).c_str();
    if (!(floating ? value.Checkf() : value.Check())) dx->Fail();
  } else {
    // The search covers the whole list and accepts an entry that merely begins with the value: "1"
    // may select "10". The exact value is therefore written over it next.
    SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
    SetWindowText(control, value);
  }
}

}  // namespace

void DDX_BFText(CDataExchange* dx, int id, double& value) {
  BFText(dx, id, value);
}

void DDX_BFText(CDataExchange* dx, int id, float& value) {
  double d = value;
  BFText(dx, id, d);
  // When loading, this only writes back the same value, since float to double and back is exact.
  value = static_cast<float>(d);
}

void DDX_TextEx(CDataExchange* dx, int id, double& value) {
  if (dx->m_bSaveAndValidate) {
    HWND control = dx->PrepareEditCtrl(id);
    std::string text = CommaToPoint(control, 400, true);
    // An empty field counts as 0 and never reaches DDX_Text.
    if (text.empty()) {
      value = 0.0;
      return;
    }
  }
  DDX_Text(dx, id, value);
}

void DDX_NumiString(CDataExchange* dx, int id, CNumString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TrimLeft(GetWindowText(control)).c_str();
    if (!value.Check()) dx->Fail();
  }
  // Runs in both directions, so after a save the control shows the trimmed value.
  SetWindowText(control, value);
}

void DDX_CBNumfString(CDataExchange* dx, int id, CNumString& value) {
  CBNumString(dx, id, value, true);
}

void DDX_CBNumiString(CDataExchange* dx, int id, CNumString& value) {
  CBNumString(dx, id, value, false);
}
