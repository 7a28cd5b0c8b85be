#pragma once
// The chart print button of the module's dialogs: it writes the dialog's chart to "Chart.bmp" in the
// module's user-standards folder, adds the temporary printout "Diagramm" to the print-info registry as
// the only entry selected and opens the print preview. The printout and the flag go when the button
// goes with its dialog.

#include "skinkit/DesktopButton.h"

#include <memory>
#include <string>
#include <vector>

class CChartCtrl;
class CPrintEngine;
class mvkToolTipCtrl;
namespace gfx {
class DC;
}
namespace ui {
struct CPrintInfo;
}

class CPrintDiagramBtn : public CDesktopButton {
 public:
  enum : ui::UINT { kButtonId = 55555, kBitmapId = 26193, kBitmapFlags = 3840 };

  CPrintDiagramBtn();
  ~CPrintDiagramBtn() override;

  // Places the button over the dialog's placeholder (which it hides) with its tool tip and picture;
  // without dialog, chart or placeholder there is no button.
  void CreateOnDialog(ui::CWnd* dialog, CChartCtrl* chart, int placeholderId);
  // Every message goes to the skin's button; a released left button with a chart prints it.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The chart print; the print frame is owned by parent, else by the application's main window.
  void PrintChart(ui::CWnd* parent, CChartCtrl* chart);

  CChartCtrl* GetChart() const { return m_chart; }
  // The first and second entry's selection taken by a chart print (1, 2); -1 when none was taken.
  int GetSavedSelection(int which) const { return which == 1 ? m_savedSelection1 : m_savedSelection2; }
  mvkToolTipCtrl* GetToolTip() const { return m_toolTip.get(); }

 private:
  CChartCtrl* m_chart = nullptr;
  int m_savedSelection1 = -1;
  int m_savedSelection2 = -1;
  std::unique_ptr<mvkToolTipCtrl> m_toolTip;
};

// The chart printout "Diagramm": program line, picture and caption on one page.
std::string getChartPicturePath();
bool fillDiagramm(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pageCounter);
void renderDiagramm(gfx::DC* dc, ui::CPrintInfo* info, int firstPage, int lastPage);
void endPrintDiagramm();
CPrintEngine* getPrintEngineDiagramm();
bool returnTrue();
