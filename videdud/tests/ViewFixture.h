#pragma once
// The module's window for an element in a frame of its own, the grid's cells read and written as the
// grid asks for them, message boxes and popup menus answered by the test.

#include "AbschnittView.h"
#include "GridNotify.h"
#include "VidedudFixture.h"
#include "groundwork/Modules.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Menu.h"

#include <cstdlib>
#include <cstring>

namespace videdudtest {

// The texts of a menu the host was asked to show (separators empty).
inline std::vector<std::string> MenuTexts(ui::HMENU menu) {
  std::vector<std::string> texts;
  for (ui::UINT i = 0; ui::GetMenuState(menu, i, ui::MF_BYPOSITION) != static_cast<ui::UINT>(-1); ++i) {
    std::string text;
    ui::GetMenuString(menu, i, text, ui::MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

class VidedudViewTest : public VidedudTest {
 protected:
  void TearDown() override {
    view.reset();
    frame.DestroyWindow();
    gw::SetCurrentElement(nullptr);
    VidedudTest::TearDown();
  }
  // The page the window shows for the element, made for the view class.
  template <class Page>
  Page& Open(gw::CElement* element, const char* viewClass) {
    gw::SetCurrentElement(element);
    if (!frame.m_hWnd)
      frame.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 900, 800}, nullptr, 0);
    view = gw::CreateModuleView(viewClass, &frame, ui::WS_VISIBLE, 1);
    auto* host = dynamic_cast<videdud::CVidedudSeiten*>(view.get());
    auto* page = host ? dynamic_cast<Page*>(host->Page()) : nullptr;
    EXPECT_NE(page, nullptr) << viewClass;
    return *page;
  }
  // A grid notification to the page as its grid sends it.
  static NMGRIDCELL Notice(ui::CWnd& page, CMvkGridCtrl& grid, int code, int col, int row,
                           void* data = nullptr, int answer = 1) {
    NMGRIDCELL cell;
    cell.hwndFrom = grid.m_hWnd;
    cell.code = static_cast<ui::UINT>(code);
    cell.answer = answer;
    cell.column = col;
    cell.row = row;
    cell.data = data;
    page.SendMessage(ui::WM_NOTIFY, videdud::kGridControl, reinterpret_cast<ui::LPARAM>(&cell));
    return cell;
  }
  // The text the page gives for a text cell; "(none)" for a row that does not exist.
  static std::string CellText(ui::CWnd& page, CMvkGridCtrl& grid, int col, int row) {
    CGrCellValue value;
    value.text = nullptr;
    const NMGRIDCELL cell = Notice(page, grid, GN_GETVALUE, col, row, &value, 0);
    if (!cell.answer) return "(none)";
    std::string text = value.text ? value.text : "";
    std::free(value.text);
    return text;
  }
  static bool Disabled(CMvkGridCtrl& grid, int col, int row) {
    return (grid.GetGridData()->Column(col)->GetCell(row)->flags & GF_DISABLED) != 0;
  }
  // Sets a text cell as the grid does when an entry is committed; the page's answer.
  static bool SetText(ui::CWnd& page, CMvkGridCtrl& grid, int col, int row, std::string text) {
    CGrCellValue value;
    value.text = text.data();
    return Notice(page, grid, GN_VALUECHANGING, col, row, &value).answer != 0;
  }
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  ui::CWnd frame;
  std::unique_ptr<ui::CWnd> view;
};

}  // namespace videdudtest
