#pragma once

#include <string>

namespace ui {

// What a print run tells the view that prints: the job's page range, the page being printed and the
// number the job's first page is printed with.
struct CPrintInfo {
  int pageInEntry = 1;
  int currentPage = 1;  // page of the whole job
  int minPage = 1;
  int maxPage = 0;
  int offsetPage = 1;  // printed number of the page a report starts on
  bool continuePrinting = true;
  bool preview = false;
  // The preview's page number: a one-page form and a two-page form ("%u" each page), one per line.
  std::string pageDesc;
};

}  // namespace ui
