#pragma once
// What a report's fill reads of the print run it is laid out for, so the fill needs no window header.

namespace ui {
struct CPrintInfo;
}

// The page number the report's first page is printed with: the run's offset page, 0 when it is not
// above 0.
int reportStartPage(const ui::CPrintInfo& info);
