#pragma once
// "Schnelleingabe": the pre-walls below a level in one grid, the sanitary elements of simple walls
// as their sub-rows; F5 inserts walls and elements through the keyword menu, F6 deletes.

#include "GridCtrl.h"
#include "VidedudViews.h"
#include "groundwork/Project.h"

#include <memory>
#include <vector>

struct NMGRIDCELL;

namespace videdud {

inline constexpr ui::UINT kGridControl = 1092;
inline constexpr ui::UINT kCmdNeuBerechnen = 14223;
inline constexpr ui::UINT kNummerFeld = 30012, kNameFeld = 30011;
// The program's message when a check-log entry was opened (wParam the entry).
inline constexpr ui::UINT kMsgCheckLogEntry = 0x5A2;
// The page's own: show the element (wParam its id; lParam 1: only select it in the tree).
inline constexpr ui::UINT kMsgFollow = ui::WM_APP + 0x5A;

class CAbschnittView : public CVidedudPageBase {
 public:
  CAbschnittView() { helpBase_ = 0x36B00000; }
  ~CAbschnittView() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  CMvkGridCtrl& Grid() { return grid_; }
  // The elements of the grid's rows: each wall below the level, the sanitary elements of a wall
  // that shows sub-rows below it.
  std::vector<gw::CElement*> Rows() const;
  // The level whose walls are listed.
  static gw::CElement* Node();

 protected:
  void CreateControls() override;
  ui::RECT StatusRect() const override { return ui::RECT{12, 336, 780, 470}; }
  void Show() override;
  bool Notify(ui::UINT id, ui::UINT code) override;
  bool Command(ui::UINT id) override;

 private:
  void OnGridNotify(NMGRIDCELL& cell);
  void GetCell(NMGRIDCELL& cell, const std::vector<gw::CElement*>& rows);
  bool SetCell(NMGRIDCELL& cell, gw::CElement* element);
  void Insert(int row);
  void Delete(int row);
  void ShowStatus();
  void FollowLater(gw::CElement* element, bool treeOnly);
  CMvkGridCtrl grid_;
  bool followRow_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The number and name fields of a page's element: shown (read-only on the project), and taken back
// when one is left (true when the notification was theirs).
void ShowElementFields(ui::CWnd& page, const gw::CElement* element);
bool TakeElementField(ui::CWnd& page, ui::UINT id, ui::UINT code, gw::CElement* element);

// A wall of type 0 without elements on its back lists its elements below it.
bool ShowsSubRows(const gw::CElement& wall);

}  // namespace videdud
