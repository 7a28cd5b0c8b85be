#include "PrintRun.h"

#include "ui/PrintInfo.h"

int reportStartPage(const ui::CPrintInfo& info) {
  return info.offsetPage > 0 ? info.offsetPage : 0;
}
