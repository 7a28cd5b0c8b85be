/*
 * Hosts the scheme assistant as a child window and carries out the commands around it:
 * calculating, deleting, exporting, previewing and printing. Commands arrive through OnCmdMsg; a
 * calculation is only started there and does its work when the timer message reaches WindowProc.
 * The run state shared with the drawing and calculation functions decides whether a scheme must be
 * drawn or calculated again. The project tree's selection goes through SynchroniseSelection to the
 * assistant as window messages. Printing works only while the preview dialog is open, because the
 * page content comes from its control.
 */
#include "SchemeView.h"

#include "DeskApp.h"
#include "DeskCad.h"
#include "DeskExports.h"
#include "DeskParameters.h"
#include "DeskPaths.h"
#include "ElementExtensions.h"
#include "SchemeRoad.h"
#include "SchemeRunState.h"
#include "SettingsViews.h"
#include "VxUiInterface.h"
#include "groundwork/Application.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"

#include "DlgCadView.h"
#include "MarvekLib.h"
#include "gfx/DC.h"
#include "groundwork/ChoiceList.h"
#include "groundwork/PrintObject.h"
#include "os/DebugOutput.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "ui/Printers.h"
#include "viewkit/GsCtrl.h"

#include <filesystem>
#include <vector>

namespace desknet {

namespace {

CStrangSchema* Scheme() {
  CDeskApp* app = DeskApp();
  return app ? &app->scheme : nullptr;
}

CVxRnModuleExports* ViewExports() {
  CDeskCad* cad = DeskCad();
  return cad ? cad->Cast() : nullptr;
}

// The storey of an element at or below a storey (heating surface, room, flat, storey); null above.
const gw::CElement* StoreyOf(const gw::CElement* element) {
  while (element && element->kind != gw::kProGeschoss) element = element->parent;
  return element;
}

// The positions of the symbols linked to the heating surfaces below an element.
std::vector<SchemaData::tSymbolPos> SurfaceSymbols(CStrangSchema& scheme, const gw::CElement& top) {
  std::vector<SchemaData::tSymbolPos> found;
  // Each call continues from the surface found before, and null starts the walk. Surfaces that no
  // symbol is linked to are passed over.
  for (const gw::CElement* surface = gw::NextOfKind(top, gw::kProHeizflaeche, nullptr); surface;
       surface = gw::NextOfKind(top, gw::kProHeizflaeche, surface)) {
    SchemaData::tSymbolPos pos;
    if (SchemeUi().FindSymbolByBqId(scheme, surface->id, pos)) found.push_back(pos);
  }
  return found;
}

// The drawing rule of the calculation: drawn when needed; a heating scheme every time.
bool DrawWhenDue(const CStrangSchema& scheme) {
  // True also means that the present drawing can stay. On false the callers stop, as there is no
  // drawing to calculate or export.
  if (!RunState().NeedsDrawing() && scheme.GetNetType() != CStrangSchema::kHeating) return true;
  return DrawScheme(false, true) != 0;
}

std::string BeginRunText() {
  return DeskTr("Rohrnetzberechnung wird ausgeführt...\n");
}

}  // namespace

// One static object for all views, so a change of the counts is measured against the last
// synchronisation of whichever view ran it.
SeenCounts& LastSeenCounts() {
  static SeenCounts counts;
  return counts;
}

CSchemeView::CSchemeView() = default;

CSchemeView::~CSchemeView() {
  // The view can go after OnCalculate but before its timer fires; the begun calculation is closed
  // here in that case.
  EndCalculation();
  // The window may already be destroyed while the object still exists, hence the check of the
  // handle.
  if (assistant_ && assistant_->m_hWnd) assistant_->DestroyWindow();
}

// The flag makes a second call harmless, so the timer's end and the destructor together close each
// begun calculation once.
void CSchemeView::EndCalculation() {
  if (!calculating_) return;
  calculating_ = false;
  gw::EndCalculation();
}

ui::BOOL CSchemeView::Create(ui::CWnd* parent, ui::DWORD style, ui::UINT id) {
  CLangResourceScope scope;
  if (!CWnd::Create("SchemeView", "", style | ui::WS_CHILD, ui::RECT{0, 0, 0, 0}, parent, id))
    return ui::FALSE;
  // The view is created even when the assistant cannot be opened. assistant_ then stays null and
  // SendToAssistant answers 0.
  if (CStrangSchema* scheme = Scheme())
    if (SchemeUi().OpenSchemeAssistant(*scheme, this)) assistant_ = AdoptOnlyChild(*this);
  if (assistant_) assistant_->ShowWindow(ui::SW_SHOW);
  // For whoever reads the debugger output (the main job's test among them).
  os::OutputDebugString(std::string(Desk().key) + (assistant_ ? ": scheme view with the assistant\n"
                                                              : ": scheme view without the assistant\n"));
  return ui::TRUE;
}

ui::LRESULT CSchemeView::SendToAssistant(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (!assistant_ || !assistant_->m_hWnd) return 0;
  return assistant_->SendMessage(message, wParam, lParam);
}

// Brings the assistant in line with the element selected in the project tree. A forced call
// rebuilds it, a changed number of storeys or risers only refreshes it, and then the matching
// symbols or storey are selected.
void CSchemeView::SynchroniseSelection(bool forced) {
  CStrangSchema* scheme = Scheme();
  gw::CElement* element = gw::GetCurrentElement();
  if (!scheme || !element) return;
  const int storeys = scheme->GetStoreyCount();
  const int risers = scheme->GetStrangCount();
  SeenCounts& seen = LastSeenCounts();
  int index = -1;
  bool countChange = false;
  if (element->kind == gw::kProProjekt) {
    // Selecting the project itself always means a rebuild. The index stays -1, and that is what
    // the storey message below carries.
    forced = true;
  } else {
    if (!element->parent) return;
    if (element->kind == gw::kProGeschoss) index = GetElementIndex(*element);
    if (element->kind == gw::kProRaum)
      if (const gw::CElement* storey = StoreyOf(element)) index = GetElementIndex(*storey);
    // With 3 storeys seen and 4 now, an unforced call leads to a refresh; a forced one rebuilds
    // anyway and needs no count check.
    countChange = !forced && (storeys != seen.storeys || risers != seen.risers);
  }
  // Done before the check for an assistant, so that the run state learns of added or removed
  // storeys and risers even without one.
  if (storeys != seen.storeys || risers != seen.risers) RunState().SetModified();
  if (!assistant_) return;
  if (forced || countChange) {
    SyncProjectElements(0);
    SendToAssistant(forced ? kMsgRebuild : kMsgRefresh);
  }
  const bool heating = Desk().heatingSurfaces;
  const int kind = element->kind;
  // For flats, rooms and heating surfaces a message goes out only in a build with heating
  // surfaces; the other builds leave the assistant's selection as it is.
  if (kind == gw::kProWohnung || kind == gw::kProRaum || kind == gw::kProHeizflaeche) {
    if (heating && kind != gw::kProHeizflaeche) {
      std::vector<SchemaData::tSymbolPos> found = SurfaceSymbols(*scheme, *element);
      // The assistant gets a pointer into the local vector. That works because SendMessage returns
      // only after the message is handled; a posted message would find the vector gone.
      SendToAssistant(kMsgSelectSymbols, found.size(), reinterpret_cast<ui::LPARAM>(found.data()));
    } else if (heating) {
      SchemaData::tSymbolPos pos;
      // A surface with GEBD set has a symbol to select. One without it is not in the scheme yet,
      // so its storey is selected instead.
      if (gw::GetAttribute(*element, gw::AttributeKey("GEBD"))) {
        if (SchemeUi().FindSymbolByBqId(*scheme, element->id, pos))
          SendToAssistant(kMsgSelectSymbols, 1, reinterpret_cast<ui::LPARAM>(&pos));
      } else if (const gw::CElement* storey = StoreyOf(element)) {
        SendToAssistant(kMsgSelectStorey, static_cast<ui::WPARAM>(GetElementIndex(*storey)));
      }
    }
  } else {
    SendToAssistant(kMsgSelectStorey, static_cast<ui::WPARAM>(index));
  }
  seen = {storeys, risers};
}

// calculating_ stays set until EndCalculation, so further commands are ignored while the timer is
// pending and during the run.
void CSchemeView::OnCalculate() {
  if (calculating_) return;  // one run at a time
  calculating_ = true;
  gw::BeginCalculation();
  gw::GetCentralObject().BeginCheck(BeginRunText());
  // The work runs in the timer so that the log's first line shows first.
  SetTimer(kCalculationTimer, 10);
}

void CSchemeView::OnCalculationTimer() {
  // However the run ends, the desktop may close the project afterwards.
  struct Ending {
    CSchemeView& view;
    ~Ending() { view.EndCalculation(); }
  } ending{*this};
  CStrangSchema* scheme = Scheme();
  if (!scheme) return;
  // Nothing to draw or calculate: the run says so rather than stay open without a word.
  if (scheme->IsEmpty()) {
    gw::GetCentralObject().EndCheck(DeskTr("Das Schema ist noch leer."));
    return;
  }
  ui::CWaitCursor wait;
  if (!DrawWhenDue(*scheme)) return;
  CalculateScheme(GetParent());
  PostSchemeMessages();
  gw::GetCentralObject().EndCheck(DeskTr("Rohrnetzberechnung ist abgeschlossen."));
}

// Empties the scheme but keeps its storeys and risers: the symbols go and the riser section
// lengths return to 0.
void CSchemeView::OnDeleteScheme() {
  CStrangSchema* scheme = Scheme();
  if (!scheme) return;
  if (os::MessageBox(nullptr, DeskTr("Soll das aktuelle Schema gelöscht werden?"), "",
                     os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
    return;
  const bool heating = Desk().heatingSurfaces;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s)
    for (SchemaData::tStrang& cell : scheme->GetStorey(s).Cells)
      for (SchemaData::tStrangSide& side : cell.Sides) {
        // Must come before the symbols are removed, since only their Pin leads to the surfaces.
        // With GEBD back at 0, a surface counts as free again and can be bound to a new symbol.
        if (heating)
          for (const SchemaData::tSymbol& symbol : side.Symbols)
            if (gw::CElement* linked = symbol.Pin > 0 ? gw::FindProjectElement(symbol.Pin) : nullptr)
              if (gw::GetAttribute(*linked, gw::AttributeKey("GEBD")))
                gw::SetAttribute(*linked, gw::AttributeKey("GEBD"), 0);
        side.Symbols.RemoveAll();
      }
  for (int r = 0; r < scheme->GetStrangCount(); ++r) scheme->GetStrangData(r).Section.Length = 0.0;
  scheme->SetModified(1);
  // Forced, because the number of storeys and risers has not changed and an unforced call would
  // not make the assistant rebuild.
  SynchroniseSelection(true);
}

void CSchemeView::OnExportScheme() {
  SendToAssistant(kMsgStoreScheme, 0);
}

void CSchemeView::OnExportMaterial() {
  CStrangSchema* scheme = Scheme();
  CVxRnModuleExports* exports = ViewExports();
  if (!scheme || !exports) return;
  if (scheme->IsEmpty()) {
    os::MessageBox(nullptr, DeskTr("Das Schema ist noch leer."), "", os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  static const char* const kSuffixes[] = {"_TW", "_HZ", "_Gas"};
  const int netType = scheme->GetNetType();
  // The net type picks the ending of the proposed name: a project file with the stem Haus and net
  // type 1 gives Haus_HZ. A type outside 0 to 2 adds nothing.
  const std::string suffix = netType >= 0 && netType < 3 ? kSuffixes[netType] : "";
  std::string project;
  DeskBaseOperations::GetProjectPath(project);
  const std::string name =
      FormatString("%s%s", std::filesystem::path(project).stem().string().c_str(), suffix.c_str());
  ui::CFileDialog dialog(ui::FALSE, "asd", name,
                         ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY | ui::OFN_ENABLESIZING,
                         DeskTr("ASD-Dateien (*.asd)|*.asd|"), this);
  dialog.m_title = DeskTr("ASD-Datei exportieren");
  if (dialog.DoModal() != ui::IDOK) return;
  const std::string path = dialog.GetPathName();
  ui::CWaitCursor wait;
  if (!DrawWhenDue(*scheme)) return;
  SchemeRunState& state = RunState();
  if (state.CalculationDue()) {
    gw::GetCentralObject().BeginCheck(BeginRunText());
    CalculateScheme(GetParent());
  }
  // Asked a second time to see whether the calculation succeeded. If it is still due, its messages
  // are posted and no file is written.
  if (state.CalculationDue()) {
    PostSchemeMessages();
    return;
  }
  // The module writes beside the chosen file; the old one is replaced only by a written one.
  const std::string temporary = path + ".~new.asd";
  std::error_code ec;
  // A leftover of an earlier export must go first, or the check after the export would take it for
  // a newly written file.
  std::filesystem::remove(temporary, ec);
  exports->ExportStuecklisteAsd(temporary);
  if (!std::filesystem::is_regular_file(temporary, ec)) return;
  std::filesystem::rename(temporary, path, ec);
  // When the rename fails, the temporary file is removed and the chosen file keeps its old
  // content.
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return;
  }
  gw::GetCentralObject().OutputText(2, DeskTr("Eine ASD-Datei wurde erstellt."));
}

// Handles only entries that carry a scheme position and no project element. Entries of another
// origin fail the cast and are ignored.
void CSchemeView::OnEntryActivated(const gw::CAusgabePageHelper* entry) {
  auto* link = entry ? dynamic_cast<const CBqRnReportExt*>(entry->info.get()) : nullptr;
  if (!link || link->elementId != 0 || !link->pos.IsValid()) return;
  SchemaData::tSymbolPos pos = link->pos;
  SendToAssistant(kMsgSelectSymbols, 1, reinterpret_cast<ui::LPARAM>(&pos));
}

// Kept for the life of the program, so the next preview proposes the mode chosen last.
std::string& LastLabelMode() {
  static std::string key;
  return key;
}

std::string LabelModeList() {
  const char* third = Desk().thirdLabelMode ? Desk().thirdLabelMode : "";
  const std::pair<const char*, std::string> modes[] = {
      {"NOLABEL", DeskTr("ohne Beschriftung")},
      {"TSDIM", DeskTr("Werkstoffkürzel + Außendurchmesser x Wandstärke")},
      {"TSDIMLEN", DeskTr("TS-Nummer + Nennweite + Länge")},
      {"TSDIMQ", DeskTr(third)},
      {"TDIM", DeskTr("Nennweite")},
  };
  std::string list = "|CMD|";
  for (const auto& [key, caption] : modes) {
    list += FormatString("<%s||%s>", key, caption.c_str());
    // Added only while the list has no separator, which puts the single one right after NOLABEL
    // and sets it apart from the real label modes.
    if (list.find("<SEPARATOR>") == std::string::npos) list += "<SEPARATOR>";
  }
  return list;
}

void CSchemeView::OnPlotPreview() {
  CStrangSchema* scheme = Scheme();
  if (!scheme) return;
  gw::CChoiceList choice;
  choice.SetItems(LabelModeList());
  choice.SetCurrent(LastLabelMode(), 8);
  const std::string key = choice.Run(1);
  // An empty key ends the command before the remembered mode is overwritten or anything is drawn.
  if (key.empty()) return;
  const bool labels = key != "NOLABEL";
  LastLabelMode() = key;
  ui::CWaitCursor wait;
  CVxRnModuleExports* exports = ViewExports();
  bool drawLabels = false;
  if (labels && exports) {
    exports->SetLabelBlocks(key);
    exports->SetLabelTextHeight(scheme->Settings.LabelTextHeight);
    drawLabels = scheme->Settings.DrawSymbolLabels != 0;
  }
  // A scheme calculated since it was drawn as asked is not drawn again without labels: the new
  // drawing would lose what the calculation wrote onto its pipes and components.
  const SchemeRunState& state = RunState();
  // Choosing labels always draws again. Without labels, a drawing made with the other proportion
  // setting does not count as current either.
  const bool current = !labels && state.drawn && !state.modified && state.calculated &&
                       state.proportional == (keepProportion != 0);
  if (!current && !DrawScheme(drawLabels, keepProportion != 0)) {
    SendToAssistant(kMsgShowDrawingStop);
    return;
  }
  // DrawScheme has just cleared the calculated state, so the labels need a new run after it. The
  // label settings open only when that run reports success.
  if (labels) {
    if (CalculateScheme(GetParent()) && exports) exports->EditLabelSettings();
    PostSchemeMessages();
  }
  CLangResourceScope scope;
  CDlgCadView dialog(*this);
  if (!dialog.InitModalIndirect(CDlgCadView::Template(), this)) return;
  // The dialog lives on the stack, so preview is valid only during DoModal. Clearing it afterwards
  // makes OnPrint and OnFilePrint do nothing instead of reaching a dialog that is gone.
  preview = &dialog;
  dialog.DoModal();
  preview = nullptr;
}

// Opens the print job on the print object; OnEndPrinting must follow on every path to close it
// again.
void CSchemeView::OnPreparePrinting(ui::CPrintInfo& info) {
  gw::GetPrintObject().PrintBegin(0);
  info.minPage = 1;
}

void CSchemeView::OnBeginPrinting(ui::CPrintInfo& info) {
  // Points to the caller's object and is valid only until OnEndPrinting sets it to null.
  printInfo = &info;
  info.minPage = 1;
  // There is at least one page: a pageCount of 0 or 1 gives 1, a pageCount of 4 gives 4.
  info.maxPage = pageCount > 1 ? pageCount : 1;
}

void CSchemeView::OnPrint(gfx::DC* dc, ui::CPrintInfo& info) {
  mvkGsCtrl* control = preview ? preview->View() : nullptr;
  if (!control) return;
  // Several pages go out as a poster, with info.currentPage telling which part is due; a single
  // page takes the whole drawing.
  if (pageCount > 1)
    control->printPoster(-1, dc, &info, 1, 2048, 96);
  else
    control->renderToDC(-1, dc, &info, 2048, 96, false);
}

void CSchemeView::OnEndPrinting() {
  gw::GetPrintObject().PrintEnd(0);
  printInfo = nullptr;
}

bool CSchemeView::OnFilePrint() {
  if (!preview || !preview->View()) return false;
  ui::CPrintInfo info;
  OnPreparePrinting(info);
  ui::PrintDialogRequest request;
  request.owner = preview->m_hWnd;
  request.minPage = 1;
  request.maxPage = pageCount > 1 ? pageCount : 1;
  request.pdfPath = std::string(Desk().key) + ".pdf";
  const ui::PrintDialogAnswer answer = ui::ShowPrintDialog(request);
  // A sheet wider than high prints on a landscape page, fitted as the preview shows it.
  const bool landscape = preview->View()->printsLandscape();
  std::unique_ptr<gfx::DC> dc =
      answer.ok ? ui::CreatePrinterDC(answer, DeskTr("Schema"), landscape) : nullptr;
  if (!dc) {
    // Reached when the dialog was cancelled or no printer context came about. OnPreparePrinting
    // has already begun the job, so it is ended here too.
    OnEndPrinting();
    return false;
  }
  OnBeginPrinting(info);
  dc->StartDoc(Desk().key);
  // The page range is not offered: every page of the job prints.
  for (int page = info.minPage; page <= info.maxPage; ++page) {
    info.currentPage = page;
    dc->StartPage();
    OnPrint(dc.get(), info);
    dc->EndPage();
  }
  dc->EndDoc();
  OnEndPrinting();
  return true;
}

ui::BOOL CSchemeView::OnCmdMsg(ui::UINT id, int code) {
  switch (id) {
    case kCmdPlotPreview:
      OnPlotPreview();
      return ui::TRUE;
    case kCmdCalculate:
      OnCalculate();
      return ui::TRUE;
    case kCmdExportScheme:
      OnExportScheme();
      return ui::TRUE;
    case kCmdDeleteScheme:
      OnDeleteScheme();
      return ui::TRUE;
    case kCmdExportMaterial:
      OnExportMaterial();
      return ui::TRUE;
    default:
      return CWnd::OnCmdMsg(id, code);
  }
}

// Lists the same commands as OnCmdMsg; a new command has to be added to both. They are available
// only while the view is visible.
ui::BOOL CSchemeView::IsCommandEnabled(ui::UINT id) {
  switch (id) {
    case kCmdPlotPreview:
    case kCmdCalculate:
    case kCmdExportScheme:
    case kCmdDeleteScheme:
    case kCmdExportMaterial:
      return IsWindowVisible();
    default:
      return CWnd::IsCommandEnabled(id);
  }
}

// Only loading does something: it takes over the current selection. There is nothing to save from
// here.
ui::BOOL CSchemeView::UpdateData(ui::BOOL save) {
  if (!save) SynchroniseSelection(false);
  return ui::TRUE;
}

ui::LRESULT CSchemeView::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::WM_TIMER:
      // Any timer that reaches the view ends; only the calculation's does work.
      KillTimer(wParam);
      // The timer was stopped before the work because it would repeat every 10 ms, and a dialog
      // opened during the run would deliver it again.
      if (wParam == kCalculationTimer) OnCalculationTimer();
      return 0;
    case ui::WM_SIZE:
      if (assistant_ && assistant_->m_hWnd) {
        ui::RECT r;
        GetClientRect(&r);
        assistant_->MoveWindow(&r);
      }
      break;
    case ui::WM_SHOWWINDOW:
      if (wParam) {
        MakeDrawingCurrent();
        // Showing the view forces a rebuild except when the project itself is selected; then
        // nothing is sent.
        if (gw::CElement* element = gw::GetCurrentElement(); element && element->kind != gw::kProProjekt)
          SynchroniseSelection(true);
      }
      break;
    case kMsgEntryActivated:
      OnEntryActivated(reinterpret_cast<const gw::CAusgabePageHelper*>(wParam));
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void RegisterSchemeViews(bool on) {
  RegisterViewClass<CSchemeView>("CSchemeView", on);
}

}  // namespace desknet
