#pragma once
// The height part of the riser-outlet and end-closure dialogs: the height mode as a radio group (from
// the drawing while heights are on, from the drawing, given), the height value and the notes.

#include "DllDialog.h"

#include <string>

class mvkNetBauteil;

class CEndHeightDialog : public CDllDialog {
 public:
  enum : ui::UINT {
    kModeHeights = 21101,  // height mode 0
    kModeDrawing = 21100,  // height mode 2
    kModeGiven = 21099,    // height mode 1
    kHeight = 21098,
    kAxisNote = 21181,
    kNetworkNote = 21090
  };

  CEndHeightDialog(ui::UINT templateId, ui::CWnd* parent);

  // Fills the members from the component (its height mode, given height and own-height flag).
  void setHeightFrom(mvkNetBauteil& component, int heightMode, float givenHeight);
  // After OK: the height mode of the radio group and the given height (0 unless mode 1).
  void storeHeight(int16_t& heightMode, float& givenHeight) const;

  std::string title;
  int heightMode = 0;
  float height = 0;  // m
  bool ownHeight = false;
  float givenHeight = 0;
  float drawingHeight = 0;  // m, rounded to 2 decimals
  std::string axisNote;
  std::string networkNote;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The value 21098 shows for a mode taken from the drawing.
  float heightFromDrawing(int mode) const;
};
