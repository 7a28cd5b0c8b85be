#pragma once
// The module's settings pages: the scheme options (page "Einstellungen" of the project) and the
// storey options (page "Einstellungen" of a storey), each hosting SchemeCad's window for them.

#include "DeskParameters.h"
#include "groundwork/Modules.h"
#include "ui/Wnd.h"

#include <memory>

namespace desknet {

// The common part: the hosted SchemeCad window filling the view.
class CSettingsViewBase : public ui::CWnd {
 public:
  ~CSettingsViewBase() override;
  ui::CWnd* Child() const { return child_.get(); }
  void SetChild(std::unique_ptr<ui::CWnd> child) { child_ = std::move(child); }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // Creates the view; open makes SchemeCad's window in it (true when it did).
  ui::BOOL CreateView(ui::CWnd* parent, ui::DWORD style, ui::UINT id, bool (*open)(ui::CWnd* parent));
  ui::LRESULT SendToChild(ui::UINT message, ui::WPARAM wParam = 0);

 private:
  std::unique_ptr<ui::CWnd> child_;
};

class CSchemeSettingsView : public CSettingsViewBase {
 public:
  ui::BOOL Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id);
  // Loading: the window from the scheme settings (2359); saving: back into them (2360).
  ui::BOOL UpdateData(ui::BOOL save = 1) override;
};

class CStoreySettingsView : public CSettingsViewBase {
 public:
  ui::BOOL Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id);
  // Loading a storey: that storey's options (2357 with its index); saving: 2361, whose 0 keeps the
  // input (the exchange fails).
  ui::BOOL UpdateData(ui::BOOL save = 1) override;
};

// Registers both view classes with the program (off: removes them).
void RegisterSettingsViews(bool on);

// SchemeCad's window made in a view: the view's one child, owned through its window object.
std::unique_ptr<ui::CWnd> AdoptOnlyChild(ui::CWnd& parent);

// Registers a view class of the module with the program by the module's name of it (DeskViewClass;
// off: removes it).
template <class View>
void RegisterViewClass(const char* name, bool on) {
  if (!on) return gw::RegisterModuleView(DeskViewClass(name), nullptr);
  gw::RegisterModuleView(DeskViewClass(name), [](ui::CWnd* parent, ui::DWORD style, ui::UINT id) {
    auto view = std::make_unique<View>();
    std::unique_ptr<ui::CWnd> made;
    if (view->Create(parent, style, id)) made = std::move(view);
    return made;
  });
}

}  // namespace desknet
