#pragma once
// The module's scheme view: hosts SchemeCad's scheme assistant, carries the module's commands (plot
// preview, calculation, scheme-file and material export, delete) and runs the calculation road in a
// short timer so the check log's first line shows first.

#include "ui/Wnd.h"

#include <memory>
#include <string>

namespace gw {
class CElement;
struct CAusgabePageHelper;
}  // namespace gw

namespace gfx {
class DC;
}
namespace ui {
struct CPrintInfo;
}

namespace desknet {

class CDlgCadView;

// Messages to SchemeCad's child windows.
enum : ui::UINT {
  kMsgRebuild = 2355,
  kMsgRefresh = 2356,
  kMsgSelectStorey = 2357,
  kMsgSelectSymbols = 2358,
  kMsgLoadOptions = 2359,
  kMsgStoreOptions = 2360,
  kMsgStoreStorey = 2361,
  kMsgStoreScheme = 2362,
  kMsgShowDrawingStop = 2363,
  kMsgEntryActivated = 0x5A2,
};

enum : ui::UINT {
  kCmdPlotPreview = 13003,
  kCmdCalculate = 13005,
  kCmdExportScheme = 13006,
  kCmdDeleteScheme = 13007,
  kCmdExportMaterial = 13008,
  kCalculationTimer = 1361,
};

class CSchemeView : public ui::CWnd {
 public:
  CSchemeView();
  ~CSchemeView() override;

  // Creates the view and SchemeCad's assistant in it; FALSE when the view could not be made.
  ui::BOOL Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id);
  // The assistant (null when SchemeCad did not open it; tests may set their own).
  ui::CWnd* Assistant() const { return assistant_.get(); }
  void SetAssistant(std::unique_ptr<ui::CWnd> assistant) { assistant_ = std::move(assistant); }

  void SynchroniseSelection(bool forced);
  void OnCalculate();
  void OnCalculationTimer();
  void OnDeleteScheme();
  void OnExportScheme();
  void OnExportMaterial();
  void OnPlotPreview();
  void OnEntryActivated(const gw::CAusgabePageHelper* entry);

  // Message 2362 with 1: the assistant stores the scheme's definition in the hosted drawing.
  void StoreSchemeInDrawing() { SendToAssistant(kMsgStoreScheme, 1); }

  // Printing through the open plot preview's view control.
  void OnPreparePrinting(ui::CPrintInfo& info);
  void OnBeginPrinting(ui::CPrintInfo& info);
  void OnPrint(gfx::DC* dc, ui::CPrintInfo& info);
  void OnEndPrinting();
  // The framework's file print: one job over the pages the plot preview asks for; nothing without an
  // open preview (printing needs its view control). False when nothing was printed.
  bool OnFilePrint();

  // Edited in the plot preview.
  int keepProportion = 1;
  int pageCount = 1;
  CDlgCadView* preview = nullptr;
  ui::CPrintInfo* printInfo = nullptr;

  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::BOOL IsCommandEnabled(ui::UINT id) override;
  ui::BOOL UpdateData(ui::BOOL save = 1) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  ui::LRESULT SendToAssistant(ui::UINT message, ui::WPARAM wParam = 0, ui::LPARAM lParam = 0);
  // The calculation asked for and not ended yet (its timer pending or its run on the way): the
  // desktop knows of it (gw::IsCalculationRunning) until it ends or the view goes.
  void EndCalculation();
  std::unique_ptr<ui::CWnd> assistant_;
  bool calculating_ = false;
};

// The numbers of storeys and risers at the last selection synchronisation.
struct SeenCounts {
  int storeys = 0;
  int risers = 0;
};
SeenCounts& LastSeenCounts();

// The plot preview's labelling modes as the choice list takes them; the mode chosen last.
std::string LabelModeList();
std::string& LastLabelMode();

// Registers the module's view classes with the program ("<key>.CSchemeView"); off unregisters.
void RegisterSchemeViews(bool on);

}  // namespace desknet
