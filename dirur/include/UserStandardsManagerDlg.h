#pragma once

#include "GridCtrl.h"
#include "UiTypes.h"
#include "UserStandards.h"
#include "gfx/Objects.h"
#include "ui/DialogUtils.h"
#include "ui/ImageList.h"

#include <string>

struct NMGRIDCELL;

namespace dirur {

struct CUserStandardsRequest;

// The user-standards manager: the working folder's user standards beside a backup folder in one
// grid, with a direction per file, filters and the copy.
class CUserStandardsManagerDlg : public ui::CDialogUtils {
 public:
  static constexpr UINT kTemplate = 30254;
  static constexpr UINT kStartTimer = 1111;
  static constexpr UINT kStartDelayMs = 200;
  enum : UINT {
    kChooseFolder = 2362,
    kPathEdit = 2365,
    kGrid = 2366,
    kFilterBackUp = 2367,
    kFilterDistribute = 2368,
    kFilterNone = 2369,
    kSetBackUp = 2370,
    kFilterDelivered = 2371,
    kFilterChanged = 2372,
    kFilterOwn = 2373,
    kSetDistribute = 2374,
    kSetNone = 2375,
    kDirectionGroup = 2376,
    kBackupVersion = 2377,
    kWorkingVersion = 2378,
    kFilterGroup = 2379,
    kCopy = 2434,
  };
  // Grid columns: working side 0-2, the direction 3, backup side 4-6.
  enum : int { kColName = 0, kColDate = 1, kColState = 2, kColDirection = 3, kColumnsPerSide = 4 };

  // The backup folder is the caller's text: it shows in the path edit and receives the folder chosen.
  CUserStandardsManagerDlg(const std::string& workingFolder, std::string& backupFolder,
                           const std::string& revisionFile, ui::CWnd* parent = nullptr);
  ~CUserStandardsManagerDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CMvkGridCtrl& Grid() { return grid_; }
  const ui::CImageList& Images() const { return images_; }

 private:
  void Start();
  void ChooseBackupFolder();
  void AskForBackupFolder();
  void Copy();
  void SetSelectedDirection(int32_t direction);
  void ReadFilters();
  void UpdateControls();
  void Serve(NMGRIDCELL& cell);

  std::string* backupText_;
  CUserStandardsSync sync_;
  gfx::Bitmap bitmap_;
  ui::CImageList images_;
  CGridImageList* imageLists_[1] = {&images_};
  CMvkGridCtrl grid_;
};

// Runs the manager for the main frame's command, modally; the dialog's result.
int RunUserStandardsManager(CUserStandardsRequest& request);

}  // namespace dirur
