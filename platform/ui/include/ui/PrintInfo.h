#pragma once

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
};

}  // namespace ui
