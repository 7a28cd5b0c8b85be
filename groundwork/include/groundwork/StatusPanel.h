#pragma once
// The two-column status panel of the element pages.

#include "groundwork/StatusLines.h"
#include "ui/Controls.h"

namespace gw {

class GW_API CStatusPanel {
 public:
  // The two columns side by side in the rectangle of the parent.
  bool Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT firstId);
  void Show(const CStatusLines& lines);
  void Clear() { Show({}); }
  // What the columns show (for whoever reads them back).
  std::vector<std::string> Lines(bool right) const;

 private:
  class Column : public ui::CListBox {
   public:
    void DrawItem(ui::DRAWITEMSTRUCT* dis) override;
    void MeasureItem(ui::MEASUREITEMSTRUCT* mis) override;
  };
  Column left_, right_;
};

}  // namespace gw
