#pragma once
// The pipe's dialog: length and height difference, each from the drawing (by the settings or always)
// or entered, the vertical axis and the series' roughness; read-only once the network has results.

#include "DllDialog.h"
#include "HzRohr.h"

#include <string>

class CRohrDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27152,
    kLengthEntered = 1173,
    kLengthDrawn = 1174,
    kLengthBySettings = 1175,
    kLength = 1176,
    kHeight = 1177,
    kHeightEntered = 1178,
    kHeightDrawn = 1179,
    kHeightBySettings = 1180,
    kAxis = 1181,
    kRoughness = 1182,
  };

  explicit CRohrDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  heating::Rohr* pipe = nullptr;  // not owned
  std::string axis;
  int heightMode = -1;
  float height = 0;
  float length = 0;
  int lengthMode = -1;
  std::string roughness;
  int locked = 0;

 private:
  bool showing_ = false;  // the dialog writes the edits itself: no change of mode
};

// The pipe editor the windows install (setHzPipeEditor).
int editHzPipe(heating::Rohr& pipe, heating::HzPipeDialogValues& values, ui::CWnd* parent);
