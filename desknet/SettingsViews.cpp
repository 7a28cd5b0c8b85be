/*
 * Hosts SchemeCad's option windows inside two settings views, one for the scheme and one for
 * storeys. Each Create passes its opener to the shared CreateView, which makes the outer window,
 * lets SchemeCad build its window inside and takes ownership of that child. From then on the child
 * follows the view's size, and UpdateData reaches it through messages. RegisterSettingsViews makes
 * both views known to the program or removes them.
 */
#include "SettingsViews.h"

#include "DeskApp.h"
#include "ElementExtensions.h"
#include "SchemeView.h"
#include "VxUiInterface.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"

#include "MarvekLib.h"
#include "ui/DialogUtils.h"

namespace desknet {

namespace {

bool OpenOptions(ui::CWnd* parent) {
  CDeskApp* app = DeskApp();
  return app && CVxUiInterface::GetImplPtr()->OpenSchemeOptions(app->scheme, parent);
}

bool OpenStoreyOptions(ui::CWnd* parent) {
  CDeskApp* app = DeskApp();
  return app && CVxUiInterface::GetImplPtr()->OpenStoreyOptions(app->scheme, parent);
}

}  // namespace

// Yields null when the parent has no child or the child's handle has no permanent window object.
std::unique_ptr<ui::CWnd> AdoptOnlyChild(ui::CWnd& parent) {
  ui::HWND child = ui::GetWindow(parent.m_hWnd, ui::GW_CHILD);
  ui::CWnd* window = child ? ui::CWnd::FromHandlePermanent(child) : nullptr;
  return std::unique_ptr<ui::CWnd>(window);
}

CSettingsViewBase::~CSettingsViewBase() {
  // The child's handle may already be gone, so it is checked before destroying; child_ then frees
  // the object itself.
  if (child_ && child_->m_hWnd) child_->DestroyWindow();
}

ui::BOOL CSettingsViewBase::CreateView(ui::CWnd* parent, ui::DWORD style, ui::UINT id,
                                       bool (*open)(ui::CWnd* parent)) {
  CLangResourceScope scope;
  if (!CWnd::Create("SettingsView", "", style | ui::WS_CHILD, ui::RECT{0, 0, 0, 0}, parent, id))
    return ui::FALSE;
  // A failed open leaves child_ null, yet the view still counts as created and stays empty.
  if (open(this)) child_ = AdoptOnlyChild(*this);
  if (child_) child_->ShowWindow(ui::SW_SHOW);
  return ui::TRUE;
}

ui::LRESULT CSettingsViewBase::SendToChild(ui::UINT message, ui::WPARAM wParam) {
  return child_ && child_->m_hWnd ? child_->SendMessage(message, wParam, 0) : 0;
}

ui::LRESULT CSettingsViewBase::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Sizes can arrive before the child exists, hence the guard.
  if (message == ui::WM_SIZE && child_ && child_->m_hWnd) {
    ui::RECT r;
    GetClientRect(&r);
    child_->MoveWindow(&r);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

ui::BOOL CSchemeSettingsView::Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id) {
  return CreateView(parent, style, id, OpenOptions);
}

ui::BOOL CSchemeSettingsView::UpdateData(ui::BOOL save) {
  SendToChild(save ? kMsgStoreOptions : kMsgLoadOptions);
  return ui::TRUE;
}

ui::BOOL CStoreySettingsView::Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id) {
  return CreateView(parent, style, id, OpenStoreyOptions);
}

ui::BOOL CStoreySettingsView::UpdateData(ui::BOOL save) {
  // Without a child there is nothing to store, so saving succeeds; a 0 reply gives FALSE.
  if (save) return Child() && SendToChild(kMsgStoreStorey) == 0 ? ui::FALSE : ui::TRUE;
  const gw::CElement* element = gw::GetCurrentElement();
  // Any other current element leaves the child's selection as it was.
  if (element && element->kind == gw::kProGeschoss)
    SendToChild(kMsgSelectStorey, static_cast<ui::WPARAM>(GetElementIndex(*element)));
  return ui::TRUE;
}

void RegisterSettingsViews(bool on) {
  RegisterViewClass<CSchemeSettingsView>("CSchemeSettingsView", on);
  RegisterViewClass<CStoreySettingsView>("CStoreySettingsView", on);
}

}  // namespace desknet
