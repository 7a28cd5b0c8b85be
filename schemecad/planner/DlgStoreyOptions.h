#pragma once
// The options of one storey and of its cell on a riser: floor build-up, suspended ceiling and where the
// riser's pipes run. Run modally by the scheme assistant (template 4006) or docked in the desktop's
// storey settings view (`CDlgStoreyOptionsBq`, template 4017), which drives it with 2357 and 2361.

#include "SchemaData.h"
#include "ui/DialogUtils.h"

class CStrangSchema;

class CDlgStoreyOptions : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4006 };
  CDlgStoreyOptions(CStrangSchema& scheme, ui::CWnd* parent);

  // Takes storey and cell of the position into the working copies; false (nothing loaded) when an
  // index is not valid.
  bool LoadData();
  // Values from the controls into the scheme; false when a value is refused (nothing written).
  bool Apply();

  // Only the storey and the riser are used; the caller sets them before the window is made.
  SchemaData::tSymbolPos Pos;

 protected:
  CDlgStoreyOptions(ui::UINT templateId, CStrangSchema& scheme, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  CStrangSchema& Scheme() const { return *scheme_; }

 private:
  bool ValidIndices();
  void Transfer();
  void ToAllCells(int storey, int riser);

  CStrangSchema* scheme_;
  SchemaData::tStorey storey_;
  SchemaData::tStrang cell_;
};

class CDlgStoreyOptionsBq : public CDlgStoreyOptions {
 public:
  enum : ui::UINT { IDD = 4017 };
  CDlgStoreyOptionsBq(CStrangSchema& scheme, ui::CWnd* parent);
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

// Window messages of the desktop's storey settings view.
inline constexpr ui::UINT kMsgShowStorey = 2357;
inline constexpr ui::UINT kMsgApplyStoreyOptions = 2361;
