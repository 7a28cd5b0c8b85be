#pragma once
// The tooltip control of module dialogs: it registers each control as a tool with the standard tooltip
// control, which tracks the mouse, but never lets it show its own tip. It decides itself which tool the
// mouse is over and, after the standard initial delay, shows a rich tip window with the tool's record.

#include "MvkTooltipInfo.h"
#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/WindowQuery.h"

#include <memory>
#include <vector>

class CMvkTooltipWnd;

inline constexpr ui::UINT_PTR MVKTT_TIMER_DELAY = 3339;

class mvkToolTipCtrl : public ui::CToolTipCtrl {
 public:
  mvkToolTipCtrl();
  ~mvkToolTipCtrl() override;

  // Keeps the default style flags (ORed into every tool's) and makes the standard control for the parent.
  ui::BOOL Create(ui::CWnd* parent, ui::DWORD defaultFlags = 0) override;
  // Registers the control as a tool: writes its rectangle (in its parent's client co-ordinates) into
  // the record and keeps a copy. 1, or 0 (nothing kept) when the standard control refuses the tool.
  int addTool(ui::CWnd* control, MVKTOOLTIPINFOEX* info, os::HINSTANCE instance);

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnTimer(ui::UINT_PTR id) override;

  // What the control holds.
  const std::vector<MVKTOOLTIPINFOEX>& GetTools() const { return m_tools; }
  int GetCurrentTool() const { return m_nCurrentTool; }
  const MVKTOOLTIPINFOEX& GetWorkingRecord() const { return m_working; }
  ui::DWORD GetDefaultFlags() const { return m_dwDefaultFlags; }
  // The current tip window (made when a tool was entered, shown after the delay); null for none.
  CMvkTooltipWnd* GetTipWnd() const { return m_tipWnd.lock().get(); }

  // Background and the three colours (the second and third are the tip's title and text colours),
  // from the system; the fonts of title and text, used when their face name is set.
  ui::COLORREF m_crBackground;
  ui::COLORREF m_crColors[3];
  gfx::LOGFONT m_lfTitle;
  gfx::LOGFONT m_lfText;

 private:
  void OnWindowFromPoint(ui::POINT screen);
  void OnTipDestroyed();
  void DropTip();
  void ForgetTip();

  std::vector<MVKTOOLTIPINFOEX> m_tools;
  std::shared_ptr<CMvkTooltipWnd> m_pTipWnd;  // a tip the control owns (without MVKTT_SELFDELETE)
  std::weak_ptr<CMvkTooltipWnd> m_tipWnd;     // the current tip, whoever owns it
  ui::DWORD m_dwDefaultFlags = 0;
  int m_nCurrentTool = -1;
  MVKTOOLTIPINFOEX m_working;
  ui::HWND m_hWndCurrentCtrl = nullptr;
};
