/*
 * Ties one desktop module into the host's user interface, registries and CAD side. InitInstance
 * hooks up the callbacks and view classes and ExitInstance takes them back; InitModule fills in
 * titles, view pages and command images, and RegisterReportThemes builds the report tree. After a
 * project has loaded, OnProjectLoaded adjusts radiators and pushes the scheme's settings to the
 * CAD side through SyncModuleSettings. What differs between modules comes from Desk().
 */
#include "DeskApp.h"

#include "DeskCad.h"
#include "DeskParameters.h"
#include "DeskPaths.h"
#include "ElementExtensions.h"
#include "SchemeProvider.h"
#include "SchemeRoad.h"
#include "SchemeRunState.h"
#include "SchemeView.h"
#include "SettingsViews.h"
#include "VxUiInterface.h"
#include "groundwork/Application.h"
#include "groundwork/Groundwork.h"
#include "groundwork/PrintObject.h"

#include "MarvekLib.h"
#include "os/DebugOutput.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/ResourcePictures.h"

namespace desknet {

namespace {

// Not owned: whoever sets the pointer must clear it before the app is destroyed. It is null until
// SetDeskApp is called.
CDeskApp*& CurrentApp() {
  static CDeskApp* app = nullptr;
  return app;
}

}  // namespace

CDeskApp* DeskApp() {
  return CurrentApp();
}

void SetDeskApp(CDeskApp* app) {
  CurrentApp() = app;
}

// Desk() must already describe this module, because the number taken here tags the view pages,
// command images and report entries, and ExitInstance withdraws the images by it.
CDeskApp::CDeskApp() {
  moduleNumber = Desk().module;
}

CDeskApp::~CDeskApp() = default;

bool CDeskApp::InitInstance(CBqRnModuleExports* exports) {
  CVxUiInterface* ui = CVxUiInterface::GetImplPtr();
  ui->RegisterModule(exports, Desk().netType);
  const unsigned* info = gw::ProjectInfoValues();
  ui->SetProjectInfo(info[0], info[1], info[2]);
  ui->SetCheckLog(PostSchemeCheckLogLine);
  scheme.SetBqImplPtr(&SchemeProvider());
  InstallSchemeRoad();
  RegisterSchemeViews(true);
  RegisterSettingsViews(true);
  return true;
}

void CDeskApp::ExitInstance() {
  CVxUiInterface* ui = CVxUiInterface::GetImplPtr();
  ui->RegisterModule(nullptr, Desk().netType);
  // Each desktop module hands in its own copy; another module's stays.
  if (ui->CheckLog() == PostSchemeCheckLogLine) ui->SetCheckLog(nullptr);
  scheme.SetBqImplPtr(nullptr);
  RegisterSchemeViews(false);
  RegisterSettingsViews(false);
  // RegisterReportRoot was given the address of this member, so the root is withdrawn before its
  // entries are destroyed.
  gw::UnregisterReportRoot(&themeRoot);
  gw::UnregisterCommandImages(moduleNumber);
  RemoveModuleReportEntries(gw::GetPrintObject(), reportEngines);
  // Children before their entry.
  themeRoot.entries.clear();
}

void CDeskApp::InitModule() {
  const DeskParameters& desk = Desk();
  settingsKey = FormatString("Software\\%s\\%s\\Settings\\%s\\", gw::GetCompanyName().c_str(),
                             gw::ProfileNameOfModule(desk.key).c_str(), desk.key);
  flags = 0x1004;
  {
    CLangResourceScope scope;
    const std::string word = DeskTr(desk.titleWord);
    title = FormatString("%s\n%s", word.c_str(), DeskTr("Rohrnetzberechnung").c_str());
    shortTitle = word;
    displayName = title;
    structureRoot = gw::RootElement();
    gw::RegisterModuleTitle(moduleNumber, title);
    for (int kind : desk.schemeKinds)
      gw::RegisterViewPage({moduleNumber, kind, DeskTr("Schema"), {}, DeskViewClass("CSchemeView"), 1}, 0);
    RegisterElementExtensions();
    gw::RegisterViewPage(
        {moduleNumber, gw::kProProjekt, DeskTr("Einstellungen"), "", DeskViewClass("CSchemeSettingsView"), 1},
        0);
    gw::RegisterViewPage({moduleNumber, gw::kProGeschoss, DeskTr("Einstellungen"), "",
                          DeskViewClass("CStoreySettingsView"), 1},
                         0);
    if (desk.heatingSurfaces) gw::RegisterMainKind(moduleNumber, gw::kProHeizflaeche, structureRoot);
    RegisterCommandImages();
  }
  MakeDrawingCurrent();
  CVxUiInterface::GetImplPtr()->PrepareDrawing();
  if (CDeskCad* cad = DeskCad())
    if (CVxRnModuleExports* exports = cad->Cast()) exports->ReloadSettings();
}

void CDeskApp::RegisterCommandImages() {
  // The module's own resources: the strip 13002 (20 x 20 images, light grey see-through) and the
  // commands' texts.
  auto strip = std::make_shared<ui::CImageList>(20, 20);
  // If the strip cannot be loaded, the commands are still registered with their texts, sharing an
  // empty image list.
  if (gfx::Bitmap bitmap;
      ui::LoadBitmap(getOwnModuleHandle(), kCommandStripId, bitmap, gfx::RGB(192, 192, 192)))
    strip->Add(std::move(bitmap));
  static constexpr int kCommands[] = {kCmdPlotPreview, kCmdCalculate, kCmdExportScheme, kCmdDeleteScheme,
                                      kCmdExportMaterial};
  // The loop index is both the place in kCommands and the picture in the strip, so
  // kCmdExportScheme at place 2 gets the third picture. A new command needs its picture at the
  // same place and a higher loop bound.
  for (int image = 0; image < 5; ++image) {
    gw::CModuleCommand command;
    command.module = moduleNumber;
    command.command = kCommands[image];
    command.image = image;
    command.strip = strip;
    os::LoadString(getOwnModuleHandle(), static_cast<uint32_t>(command.command), command.text);
    command.viewClass = DeskViewClass("CSchemeView");
    gw::SetCommandImage(command);
  }
}

// Rebuilds the tree from scratch, so a repeated call does not double the entries: first "Calc",
// which runs RecalcPrompt, then one entry per main theme with its sub-themes below. Without a CAD
// module only "Calc" remains.
void CDeskApp::RegisterReportThemes() {
  themeRoot.entries.clear();
  themeRoot.caption = DeskTr(Desk().rootCaption);
  themeRoot.module = moduleNumber;
  themeRoot.kind = 0;
  themeRoot.flag = true;
  themeRoot.value = 13;
  auto calc = std::make_unique<gw::CReportThemeEntry>();
  calc->caption = "Calc";
  calc->module = moduleNumber;
  // Keeps a raw this, so the entry must not be run after the app has gone.
  calc->routine = [this](int a, int b) { return RecalcPrompt(a, b); };
  themeRoot.entries.push_back(std::move(calc));
  CArrayEx<VxRnModule::tMainTheme> themes;
  if (CDeskCad* cad = DeskCad())
    if (CVxRnModuleExports* exports = cad->Cast()) exports->GetReportThemes(themes);
  for (const VxRnModule::tMainTheme& theme : themes) {
    auto main = std::make_unique<gw::CReportThemeEntry>();
    main->caption = theme.text;
    main->module = moduleNumber;
    for (const VxRnModule::tMainTheme::tSubTheme& sub : theme.subThemes) {
      auto entry = std::make_unique<gw::CReportThemeEntry>();
      entry->caption = sub.text;
      entry->module = moduleNumber;
      entry->fill = reinterpret_cast<void*>(sub.fill);
      main->entries.push_back(std::move(entry));
    }
    themeRoot.entries.push_back(std::move(main));
  }
  SetModuleReportEntries(gw::GetPrintObject(), themes, reportEngines);
  gw::UnregisterReportRoot(&themeRoot);
  gw::RegisterReportRoot(&themeRoot);
}

// Returns false on every path; its work is in the side effects. It asks the user only when a and b
// are both 0, a calculation is due and the scheme has content.
bool CDeskApp::RecalcPrompt(int a, int b) {
  if (a != 0 || b != 0 || !RunState().CalculationDue() || scheme.IsEmpty()) return false;
  const std::string question =
      FormatString(DeskTr("%s muss neu berechnet werden. Fortfahren?").c_str(), themeRoot.caption.c_str());
  if (os::MessageBox(nullptr, question, "", os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES) {
    SchemeRunState& state = RunState();
    bool drawn = true;
    // The scheme is drawn first when it was modified or has not been drawn, and a failed drawing
    // stops the calculation. With no draw function set, drawn stays true and the calculation goes
    // ahead.
    if ((state.modified || !state.drawn) && state.draw) drawn = state.draw();
    if (drawn && state.calculate) state.calculate();
  } else if (CDeskCad* cad = DeskCad()) {
    // Reached when the user does not agree: the reports are cleared instead of keeping out-of-date
    // ones.
    if (CVxRnModuleExports* exports = cad->Cast()) exports->ClearReports();
  }
  return false;
}

void CDeskApp::OnProjectLoaded() {
  CArrayEx<int> ids;
  CVxUiInterface::GetImplPtr()->CollectRadiatorIds(scheme, ids);
  // Ids with no element in the project are skipped, and only a GEBD of 0 is raised to 1; other
  // values stay as loaded.
  for (int id : ids)
    if (gw::CElement* element = gw::FindProjectElement(id))
      if (gw::GetAttribute(*element, gw::AttributeKey("GEBD")) == 0)
        gw::SetAttribute(*element, gw::AttributeKey("GEBD"), 1);
  SyncModuleSettings();
  os::OutputDebugString(FormatString("%s: %d storeys, %d risers from the project\n", Desk().key,
                                     scheme.GetStoreyCount(), scheme.GetStrangCount()));
}

// The drawing is made current and the run state reset even when there is no CAD module to receive
// the settings.
void CDeskApp::SyncModuleSettings() {
  MakeDrawingCurrent();
  ResetSchemeRun();
  CDeskCad* cad = DeskCad();
  // A non-null exports implies a non-null cad, so the one check below also covers the later uses
  // of cad.
  CVxRnModuleExports* exports = cad ? cad->Cast() : nullptr;
  if (!exports) return;
  const SchemaData::tSchemeSettings& settings = scheme.Settings;
  exports->SetCalcSettings(settings.ModuleConfig);
  exports->SetDeactivatedPipes(settings.MaterialList, settings.DeactivatedList);
  exports->SetDefaultPipeSeries(true, settings.MatIndStarr);
  exports->SetDefaultPipeSeries(false, settings.MatIndFlex);
  exports->SetCatalog(settings.CatId, cad->CatalogName(settings.CatId));
  // The drinking-water options edit the two valve trees STRV and TSTRV; the heating options edit the
  // plain strand-valve list STRVText (leaf "STRV") and its record STRVSettings.
  if (Desk().netType == 0)
    cad->SetValvePreselection(settings.STRV, settings.TSTRV);
  else
    cad->SetValvePreselection(settings.STRVText, settings.STRVSettings);
}

void CDeskApp::NewScheme() {
  scheme.New(Desk().netType);
}

}  // namespace desknet
