#pragma once
// The planning window of a riser scheme: one riser at a time as a grid of storey rows with the symbol
// buttons left and right of the riser column, the pipe preview between them, the riser buttons, the
// riser name and the symbol tool-bar. Every edit goes straight into the desktop module's scheme.

#include "ModelessDialog.h"
#include "SchemaData.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <memory>
#include <vector>

class CDesktopButton;
namespace gw {
class CElement;
}
class CDlgSchemaSymbols;
class CStrangSchema;
class CStrangSymbolButton;

class CDlgSchemaAssistent : public CModelessDialog {
 public:
  enum : ui::UINT { IDD = 4012 };
  // Commands and messages of the window.
  enum : ui::UINT {
    kCmdImport = 2530,
    kCmdLoad = 2533,
    kCmdSave = 2534,
    kCmdNew = 2535,
    kCmdDraw = 2539,
    kCmdOptions = 2546,
    kCmdAddRiserLeft = 2549,
    kCmdAddRiserRight = 2550,
    kCmdUndo = 2684,
    kCmdRedo = 2685,
    kMsgRefresh = 2355,
    kMsgRefill = 2356,
    kMsgMarkStorey = 2357,
    kMsgSelect = 2358,
    kMsgStore = 2362,
    kMsgShowDrawingStop = 2363,
    kMsgHighlightSection = 2424,
    kMaxManifoldSymbols = 12,
    kMsgRepaintSection = 2425,
    kNewTimer = 1024,
    kFirstButtonId = 6000,
  };

  CDlgSchemaAssistent(CStrangSchema& scheme, ui::CWnd* parent);
  ~CDlgSchemaAssistent() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnCancel() override;
  void OnTimer(ui::UINT_PTR id) override;
  void OnPaint(ui::CDC* dc) override;

  // State the tests and the planner's other windows read.
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  int GetCurrentRiser() const { return riser_; }
  int GetRiserColumn() const { return riserColumn_; }
  int GetFirstVisibleStorey() const { return firstStorey_; }
  int GetMarkedStorey() const { return markedStorey_; }
  const std::vector<SchemaData::tSymbolPos>& GetSelection() const { return selection_; }
  // The button of row r (from the bottom) and column k; null when not made.
  CStrangSymbolButton* GetGridButton(int row, int column) const;
  CStrangSymbolButton* GetRiserButton(int riser) const;
  ui::RECT GetGridRect() const { return GetItemRect(kGridFrame); }
  CDlgSchemaSymbols* GetToolbar() const { return toolbar_.get(); }
  // The tooltip text of one of the window's controls; empty without one.
  std::string ToolTipOf(const ui::CWnd* control) const;

  // Operations of the commands.
  void NewScheme();
  void LoadScheme();
  void SaveScheme();
  void StoreScheme();
  void ImportBuilding();
  void AddRiser(bool left);
  void SetCurrentRiser(int riser);
  void FullRefresh();
  void Fill();

 private:
  enum : int { kToolbarFrame = 2683, kGridFrame = 2551, kVertBar = 2686, kHorzBar = 2541, kNameEdit = 2531 };

  // Grid (AssistentGridWindow.cpp).
  void LayoutRow(int row);
  void LayoutRows();
  void UpdateRiserButtons();
  void UpdateVerticalRange();
  void UpdateHorizontalRange();
  void ResetButton(CStrangSymbolButton& button);
  void ResetRiserColumn();
  void FillCell(int row, int storey);
  void FillRiserColumn(int row, int storey);
  void ColourSelection();
  void OnScroll(bool vertical, ui::UINT code, int thumb);
  void OnSize();
  bool ButtonPosition(ui::UINT id, SchemaData::tSymbolPos& pos) const;
  std::string SlideOf(const std::string& blockName);
  std::string DisplayNameOf(const std::string& blockName);
  void PlaceNameField();
  void SetToolTipOf(ui::CWnd* control, const std::string& text);

  // Preview (AssistentPreview.cpp).
  // Runs the preview on a scratch image so that the symbols' connection segments are current.
  void UpdatePreviewSegments();
  void PaintPreview(ui::CDC& dc);
  void PaintRow(gfx::DC& dc, int row, int storey);
  void PaintGroups(gfx::DC& dc, int row, int storey, int side, int riserX);
  void PaintDirect(gfx::DC& dc, int row, int storey, int riserX);
  void PaintRiserConnections(gfx::DC& dc);
  void OnMouseMove(ui::POINT point);
  // A click on a drawn section opens its section dialog (false when the click hits none); 2424 marks
  // the section the dialog edits.
  bool OnPreviewClick(ui::POINT point);
  void MarkEditedSection();
  bool HitItem(ui::POINT point, SchemaData::tSymbolPos& symbol, int& connection, int& storey);

  // Options, menus and their commands (AssistentMenus.cpp).
  void RunOptions();
  void OnGridClick(const SchemaData::tSymbolPos& pos);
  void OnContextMenu(ui::HWND control);
  void ShowStoreyMenu(int storey);
  void ShowTopRowMenu();
  void ShowRiserMenu(int riser);
  void ShowSymbolMenu(const SchemaData::tSymbolPos& pos);
  // False when the keyword is not a storey or riser command.
  bool RunRiserCommand(const std::string& keyword, int storey, int riser);
  void RunSymbolCommand(const std::string& keyword, const SchemaData::tSymbolPos& pos);
  void EditComponentData(const SchemaData::tSymbolPos& pos, bool pump);
  void EditComponentEntity(cad::ObjectId entity, const SchemaData::tSymbolPos& pos,
                           SchemaData::tSymbol& edited, bool pump);
  void RemoveRiser(int riser);
  bool RiserHasRadiator(int riser);
  void NotifySchemeChanged();
  void Changed(bool structural);

  // Selection and drops (AssistentDrops.cpp).
  void ToggleSelection(const SchemaData::tSymbolPos& pos);
  void ExtendSelection(const SchemaData::tSymbolPos& pos);
  bool GridPositionOfId(ui::UINT id, SchemaData::tSymbolPos& pos) const;
  int RiserOfButtonId(ui::UINT id) const;
  void DropStoreyCell(ui::UINT source, ui::UINT target, bool copy);
  void DropSymbol(ui::UINT source, ui::UINT target, bool copy);
  void DropToolbarSymbol(ui::UINT source, const SchemaData::tSymbolPos& target);
  void DropOnRiser(const SchemaData::tSymbolPos& source, int riser, bool copy);
  void DropInGrid(const SchemaData::tSymbolPos& source, SchemaData::tSymbolPos target, bool copy);
  void MoveSelection(const SchemaData::tSymbolPos& dragged, ui::UINT target, bool copy);
  void DeleteSymbols(std::vector<SchemaData::tSymbolPos> positions);
  // False (the placement removed again) when a single-connection manifold would feed too many symbols.
  bool CheckManifoldRule(const SchemaData::tSymbolPos& placed);
  void TemperatureHint(int fromRiser, int toRiser);
  // Rubber band over the grid: started by a press on the free grid, symbols it touches selected.
  bool StartBand(ui::POINT point);
  void TrackBand(ui::POINT point);
  void EndBand(ui::POINT point);
  // A project radiator dragged over (test) or dropped on a grid button.
  bool DesktopDropTest(ui::UINT target, const gw::CElement* element);
  void DesktopDrop(ui::UINT target, const gw::CElement* element);
  void TakeOverBuilding(const gw::CElement* element);

  void StoreRiserName();
  void MarkStorey(int storey);
  void Select(const std::vector<SchemaData::tSymbolPos>& positions);
  void ShowDrawingStop();
  void SetupToolbar();
  void PlaceToolbar();
  void OnNewTimer();
  bool IsDesktopMessage(ui::UINT message, int index) const;

  int lastCommand_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  int homeColumn_ = -1;
  int riser_ = -1;
  int hScroll_ = 0;
  int vScroll_ = 0;
  int riserColumn_ = -1;
  int firstStorey_ = 0;
  int markedStorey_ = -1;
  ui::UINT nextId_ = kFirstButtonId;
  std::vector<std::vector<ui::UINT>> rowIds_;
  std::vector<std::vector<std::unique_ptr<CStrangSymbolButton>>> rowButtons_;
  std::vector<std::unique_ptr<CStrangSymbolButton>> riserButtons_;
  std::unique_ptr<CDesktopButton> addLeft_;
  std::unique_ptr<CDesktopButton> addRight_;
  std::string slideFolder_;
  CStrangSchema* scheme_;
  std::unique_ptr<CDlgSchemaSymbols> toolbar_;
  ui::CFont buttonFont_;
  ui::CFont previewFont_;
  int medium_ = 0;
  ui::COLORREF riserColour_ = 0;
  std::vector<SchemaData::tSymbolPos> selection_;
  ui::CScrollBar vertBar_;
  ui::CScrollBar horzBar_;
  // Preview highlight.
  SchemaData::tSymbolPos hot_;
  int hotConnection_ = -1;
  int hotStorey_ = -1;
  SchemaData::tIntSegment connections_[2];
  std::string shownName_;
  bool banding_ = false;
  ui::POINT bandStart_{};
  ui::RECT bandShown_{};
};
