#pragma once

#include "UiTypes.h"
#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/DateTimeCtrl.h"
#include "ui/Panes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dirur {

// The record of the help-topic query: the topic first, the resource module in the third word.
struct CHelpTopicQuery {
  std::string topic;
  intptr_t reserved = 0;
  os::HINSTANCE module = nullptr;
};
inline constexpr UINT kMsgHelpTopic = 1431;

// The view class of the project's master data and the library module that shows it for the root
// of the project tree.
inline constexpr const char* kProjektViewClass = "CProjektView";
inline constexpr uint32_t kProjectDataModule = 0x10;
// Registers the view with the view area and the project's view parameters (once per run).
void RegisterProjektView();

// The form of the project's master data: three texts, the date and five address blocks.
class CProjektView : public ui::CWnd {
 public:
  enum : UINT {
    kText1 = 1073,
    kText2 = 1068,
    kText3 = 1078,
    kDate = 1070,
    kTabs = 1046,
    kAddressButton = 1016,
    kCmdTakeOver = 30211,
    kCmdSelectAll = 57642,
    kDateChange = 0xFD09,
  };
  // The address controls in storage order of the block's fields.
  static constexpr UINT kAddressIds[9] = {1100, 1102, 1103, 1104, 1101, 1105, 1106, 1108, 1109};

  // Draws its text right-aligned at the top.
  class CmvkStatic : public ui::CStatic {
   public:
    BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
    void OnPaint(ui::CDC* dc) override;
  };

  CProjektView();
  ~CProjektView() override;

  BOOL Create(const RECT& rect, ui::CWnd* parent, UINT id);
  void LoadData();  // data exchange, loading
  void SaveData();  // data exchange, saving
  BOOL UpdateData(BOOL saveAndValidate = TRUE) override;
  void OnUpdate();
  void RefreshAddressFields();
  void OnAddressButton();
  void OnTakeOverFromCad();
  bool IsTakeOverEnabled() const;
  void OnChangeActiveTab();
  int CurrentTab() const { return tab_; }
  ui::CMFCTabCtrl& Tabs() { return tabs_; }
  ui::CDateTimeCtrl& DatePicker() { return datePicker_; }

  // The date picker's value (local seconds since 1970; 0 none).
  int64_t ProjectDate() const { return date_; }
  void SetProjectDate(int64_t date) { date_ = date; }

  // The date text as the form reads it at creation ("d.m.y", two-digit years allowed) and as the
  // data exchange reads a ten-character text; none when out of range.
  static std::optional<int64_t> ParseCreationDate(const std::string& text);
  static std::optional<int64_t> ParseLoadDate(const std::string& text);

  BOOL PreTranslateMessage(ui::MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReportBadDate(const std::string& text);
  // Labels, fields, tabs and button for the client size.
  void Layout(int width, int height);
  void AddressChanged(UINT id);
  void TextChanged(UINT id);
  std::vector<std::unique_ptr<CmvkStatic>> labels_;
  ui::CMFCTabCtrl tabs_;
  int64_t date_ = 0;
  std::string mirror1_, mirror2_;
  CmvkStatic pages_[5];
  int tab_ = 0;
  ui::CEdit text1_, text2_, text3_;
  ui::CDateTimeCtrl datePicker_;
  ui::CEdit address_[9];
  ui::CButton button_;
  bool refreshing_ = false;
};

}  // namespace dirur
