#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudReport.h"
#include "VidedudViews.h"
#include "cad/Database.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "hostrunner/HostRunner.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "viewkit/GsCtrl.h"

namespace videdud {

namespace {

constexpr ui::UINT kViewArea = 14208, kNumberField = 30012, kNameField = 30011, kCheckLogMessage = 0x5A2;

// The wall the page showed last (for the whole process): another wall is painted anew.
const gw::CElement*& LastPreviewed() {
  static const gw::CElement* last = nullptr;
  return last;
}

}  // namespace

CVidedudPreviewView::~CVidedudPreviewView() {
  mvkGsCtrl::destroyInstance(control_);
}

ui::LRESULT CVidedudPreviewView::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kCheckLogMessage) return 1;
  return CVidedudPageBase::WindowProc(message, wParam, lParam);
}

void CVidedudPreviewView::CreateControls() {
  AddLabel("Nr.", 12, 12, 30);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_READONLY, ui::RECT{44, 10, 124, 32}, kNumberField);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_READONLY, ui::RECT{132, 10, 480, 32}, kNameField);
  {
    ui::CWaitCursor wait;
    control_ = mvkGsCtrl::createInstance(kViewArea, this);
    if (!control_) return;
    control_->MoveWindow(12, 40, 768, 300);
    control_->setFrozenLayers(-1, {"A__VWÄNDE"});
    control_->setViewpoint(-1, 6, false);
  }
}

void CVidedudPreviewView::Show() {
  gw::CElement* element = gw::GetCurrentElement();
  CVidedudProElement* wall = WallOf(element);
  if (!wall || !m_hWnd) return;
  // An outdated wall shows its drawing as it is and asks the program to recalculate it. The program's
  // update shows the page again; asking again while the wall stayed outdated would never end.
  if (wall->veraltet) {
    gw::MarkModified(*element);
    if (recalculationAsked_ != element->id)
      if (ui::CWnd* main = ui::AfxGetMainWnd()) main->PostMessage(ui::WM_COMMAND, kCmdNeuberechnung, 0);
    recalculationAsked_ = element->id;
  } else {
    recalculationAsked_ = 0;
  }
  // Never calculated: its drawing is not made; the view shows nothing.
  if (!HostRunnerInterface::setCurDb(DrawingName(element->id).c_str(), false))
    cad::setWorkingDatabase(nullptr);
  if (control_) {
    ui::CWaitCursor wait;
    control_->setViewpoint(-1, wall->GetTyp() == 4 || wall->GetTyp() == 5 ? 6 : 4, false);
    control_->setModelHasChanged(nullptr);
    control_->updateViews();
    if (LastPreviewed() != element) control_->Invalidate(ui::TRUE);
  }
  LastPreviewed() = element;
  if (ui::CWnd* number = GetDlgItem(static_cast<int>(kNumberField)))
    number->SetWindowText(Designation(*element));
  if (ui::CWnd* name = GetDlgItem(static_cast<int>(kNameField))) name->SetWindowText(element->name);
  status_.Show(WallStatus(*wall));
}

}  // namespace videdud
