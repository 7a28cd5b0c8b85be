/*
 * Builds the small workbooks that the export tests use as templates, and turns a sheet back into
 * text lines that a test can compare. One layout struct drives the format template, so a test
 * changes only the setting it is about. Cell positions are passed as column, then row, both
 * counted from zero: column 2 and row 3 is cell C4.
 */
#pragma once

// Template workbooks for the export tests, made by the tests themselves.
#include "office/Workbook.h"

#include <string>
#include <vector>

namespace export_test {

// The default numbers fit the sheets written below: one footer row, three columns for three
// identifiers, two header rows on page 1 and one on later pages. Changing a number does not change
// those sheets.
struct FormatLayout {
  // "Variablen" C4, C5, C7, C8, C9, C10: footer rows, printable columns, header rows of page 1 and of
  // later pages, printable rows of page 1 and of later pages.
  std::vector<office::Value> variables = {1.0, 3.0, 2.0, 1.0, 5.0, 10.0};
  std::vector<office::Value> identifiers = {std::string("Pos"), std::string("Text"), std::string("Menge")};
  std::vector<office::Value> defaults = {std::string(""), std::string(""), std::string("")};
  bool headFirst = true, headNext = true, footer = true;
  double lineHeight = 12.75;
};

inline std::string WriteFormatTemplate(const std::string& path, const FormatLayout& layout) {
  auto book = office::Workbook::Create("Variablen");
  office::Worksheet* vars = book->GetSheet(0);
  const int rows[] = {3, 4, 6, 7, 8, 9};
  // A shorter list leaves the remaining cells unset, and entries after the sixth are ignored.
  for (size_t i = 0; i < layout.variables.size() && i < 6; ++i)
    vars->SetValue(2, rows[i], layout.variables[i]);
  vars->SetValue(1, 3, std::string("Number of lines of the footer"));
  office::Worksheet* cols = book->AddSheet();
  cols->SetName("SpaltenInhalt");
  office::CellFormat boxed;
  boxed.border.left = boxed.border.right = {"thin", "FF000000"};
  boxed.alignment.wrap = true;
  const int boxedStyle = book->AddFormat(boxed);
  for (size_t i = 0; i < layout.identifiers.size(); ++i)
    cols->SetValue(2 + static_cast<int>(i), 3, layout.identifiers[i]);
  // The length of defaults, not of identifiers, decides how many columns get a border and a width;
  // three entries give widths 10, 11 and 12.
  for (size_t i = 0; i < layout.defaults.size(); ++i) {
    cols->SetValue(2 + static_cast<int>(i), 4, layout.defaults[i]);
    cols->SetStyle(2 + static_cast<int>(i), 4, boxedStyle);
    cols->SetColumnWidth(2 + static_cast<int>(i), 10 + static_cast<double>(i));
  }
  cols->SetRowHeight(4, layout.lineHeight);
  office::CellFormat bold;
  bold.font.bold = true;
  const int boldStyle = book->AddFormat(bold);
  // A cleared flag leaves the sheet out altogether. The heights 30, 16, 20 and 18 differ from each
  // other and from the default 12.75, so a row in a result can be told by its height.
  if (layout.headFirst) {
    office::Worksheet* head = book->AddSheet();
    head->SetName("KopfSeite1");
    head->SetValue(0, 0, std::string("Projekt $PROJ_NR: $proj_na"));
    head->SetStyle(0, 0, boldStyle);
    head->Merge({0, 0, 2, 0});
    head->SetValue(0, 1, std::string("Kopf1"));
    head->SetValue(1, 1, std::string("am $Proj_Da"));
    head->SetRowHeight(0, 30);
    head->SetRowHeight(1, 16);
  }
  if (layout.headNext) {
    office::Worksheet* head = book->AddSheet();
    head->SetName("KopfFolgende");
    head->SetValue(0, 0, std::string("KopfN"));
    head->SetRowHeight(0, 20);
  }
  if (layout.footer) {
    office::Worksheet* foot = book->AddSheet();
    foot->SetName("Fussleiste");
    foot->SetValue(0, 0, std::string("Fuss"));
    foot->SetRowHeight(0, 18);
  }
  book->Save(path);
  return path;
}

inline std::string WriteOutputTemplate(const std::string& path, const std::string& sheet = "Tabelle1") {
  office::Workbook::Create(sheet)->Save(path);
  return path;
}

// Each row of a sheet as "height: value|value|...", for the given columns, up to the last row used.
inline std::vector<std::string> Rows(office::Worksheet& sheet, int columns, int lastRow = -1) {
  // A sheet without a used range yields no lines; an explicit lastRow also takes in rows after the
  // last used one.
  if (lastRow < 0) {
    auto used = sheet.UsedRange();
    lastRow = used ? used->row2 : -1;
  }
  std::vector<std::string> out;
  for (int r = 0; r <= lastRow; ++r) {
    char height[32];
    // %g drops trailing zeros: the second header row, read with two columns, becomes "16: Kopf1|am
    // $Proj_Da".
    std::snprintf(height, sizeof height, "%g: ", sheet.GetRowHeight(r));
    std::string line = height;
    for (int c = 0; c < columns; ++c) {
      if (c) line += "|";
      line += office::ToText(sheet.GetValue(c, r));
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace export_test
