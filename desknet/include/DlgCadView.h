#pragma once
// The plot preview: the hosted drawing in a view control, printed on one page or split over several,
// and (its hidden button) saved as a drawing file.

#include "ui/DialogUtils.h"

#include <cstdint>
#include <string>
#include <vector>

class mvkGsCtrl;

namespace desknet {

class CSchemeView;

class CDlgCadView : public ui::CDialogUtils {
 public:
  enum : ui::UINT {
    kFrame = 13000,
    kPlot = 13009,
    kSave = 13010,
    kKeepProportion = 13011,
    kPages = 13012,
    kSplitLabel = 13013,
    kPagesLabel = 13014,
  };

  explicit CDlgCadView(CSchemeView& owner);
  ~CDlgCadView() override;

  // The dialog's template (463 x 300 dialog units, "Plot-Voransicht").
  static std::vector<uint8_t> Template();
  // Where the dialog's position is kept: the sub-key WindowPlacement beside the module's settings.
  static std::string PositionKey();
  static constexpr const char* kPositionValue = "DlgCadView_WndPos";

  mvkGsCtrl* View() const { return view_; }
  void OnPlot();
  void OnSaveDrawing();

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  CSchemeView& owner_;
  mvkGsCtrl* view_ = nullptr;
};

// Saves a named hosted drawing through the program's CAD host; false when it cannot.
bool SaveHostedDrawing(const std::string& name, const std::string& path);

}  // namespace desknet
