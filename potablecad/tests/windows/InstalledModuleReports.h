#pragma once
// The reports of the installed module as the desktop prints them: through the module's fill entry into
// a PDF, read back as text.

#include "../../../platform/gfx/tests/TestSupport.h"
#include "PrintEngine.h"
#include "VxRnModuleExports.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

// Prints the report to the PDF through the module's fill entry; the PDF's text (empty without
// pdftotext).
inline std::string printInstalledReport(const VxRnModule::tMainTheme::tSubTheme& report,
                                        const std::string& pdf) {
  {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    EXPECT_FALSE(report.fill(dc.get(), &info, report.engine)) << report.text;
    const int pages = report.engine->GetPageCount();
    EXPECT_GT(pages, 0) << report.text;
    dc->StartDoc(report.text);
    for (int page = 0; page < pages; ++page) {
      dc->StartPage();
      report.engine->SetCurPage(page);
      report.engine->SetEngineDC(dc.get());
      report.engine->RenderPage(0, 0);
      dc->EndPage();
    }
    report.engine->SetEngineDC(nullptr);
    dc->EndDoc();
  }
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return {};
  return gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

// No word of the printed text is a number that is not finite.
inline void expectInstalledReportFinite(const std::string& text) {
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string number = word.substr(std::min(word.find_first_not_of("+-"), word.size()));
    EXPECT_TRUE(number.rfind("nan", 0) != 0 && number.rfind("inf", 0) != 0) << word << "\n" << text;
  }
}
