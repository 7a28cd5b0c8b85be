#pragma once
// A desktop button that shows a symbol's slide over its face: the buttons of the symbol tool-bar and
// of the scheme assistant's grid.

#include "skinkit/DesktopButton.h"

#include <memory>
#include <string>

namespace schemecad {
class CSlide;
}

class CSymbolButton : public CDesktopButton {
 public:
  CSymbolButton();
  ~CSymbolButton() override;

  // Keeps the name and reads the slide file (".SLD" added when the name holds no ".sld"); an empty
  // name, or a file that cannot be read, leaves the button without a slide.
  void SetSlide(const std::string& name);
  const std::string& GetSlideName() const { return slideName_; }
  const schemecad::CSlide& GetSlide() const { return *slide_; }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The skin's face and picture, then the slide inside a 1-pixel margin, centred at its proportions.
  void OnPaint(ui::CDC* dc) override;

 private:
  std::unique_ptr<schemecad::CSlide> slide_;
  std::string slideName_;
};
