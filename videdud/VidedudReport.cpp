/*
 * Prints the pre-walls of a project: each wall becomes a record of one or two pictures, its title
 * and its article rows in one shared data tree, which a print engine lays out by a layout file.
 * RegisterWallReports offers the reports as print entries; an entry's callback fills its engine,
 * which then gives the page count and renders single pages. A static list here owns the engines
 * while the entries hold plain pointers to them, so entries have to go before their engines do.
 */
#include "VidedudReport.h"

#include "ArticleDbImport.h"
#include "PrintEngine.h"
#include "ReportData.h"
#include "SaniElemElex.h"
#include "VidedudCalc.h"
#include "VidedudMaterial.h"
#include "VidedudProElement.h"
#include "VidedudProjektDaten.h"
#include "VidedudValues.h"
#include "cad/Database.h"
#include "gfx/Image.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/MaterialList.h"
#include "groundwork/Modules.h"
#include "groundwork/PrintObject.h"
#include "groundwork/ProElements.h"
#include "hostrunner/HostRunner.h"
#include "modelcore/CatalogManager.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "viewkit/GsCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace videdud {

namespace {

constexpr const char* kFrozenLayer = "A__VWÄNDE";
constexpr int kPictureWidth = 800, kPictureHeight = 600;

// The wall's pictures: the first from the front (corner types from the front right), the second
// from the other side (the corner in plan, across the corner from behind).
int PictureViewpoint(int typ, int picture) {
  // Types 4 and 5 share viewpoint 6 for picture 1 and part at picture 2 (0 and 7); the other types
  // use 4, then 6.
  if (picture == 1) return typ == 4 || typ == 5 ? 6 : 4;
  if (typ == 4) return 0;
  return typ == 5 ? 7 : 6;
}

// Without a settings record the answer is 1, which makes ArticleText choose the short text.
int Produkttexte() {
  const CVidedudProjektDaten* p = ProjektDaten();
  return p ? p->Get(CVidedudProjektDaten::kProdukttexte) : 1;
}

// Rows of the same text counted together, in the order they first occur.
void CountRow(std::vector<CReportRow>& rows, const std::string& text, const std::string& number,
              double count) {
  // The text alone decides: a second number with the same text adds to the first row, whose number
  // stays. Two plates of one text give a single row with count 2.
  for (CReportRow& row : rows)
    if (row.kurztext == text) {
      row.anzahl += count;
      return;
    }
  rows.push_back({count, Tx("Stck"), number, text});
}

// The engine of a print-job entry: the report filled and laid out by the module's print engine.
class CWallReportEngine : public gw::IReportEngine {
 public:
  explicit CWallReportEngine(int pictures) : pictures_(pictures), engine_(CPrintEngine::newInstance()) {}
  // filled_ turns true only after the temp file is written, so after a failed fill Layout gives 0
  // pages and Render does nothing.
  bool Fill(gfx::DC* dc) {
    filled_ = false;
    // Without its layout the report has nothing to print (an earlier layout would stay in the engine).
    if (WallReportLayout(pictures_).empty()) return false;
    engine_->SetEngineDC(dc);
    // FillWallReport only tests the element for null and walks the whole project, so the report is
    // the same whichever element is current.
    const gw::CElement* current = gw::GetCurrentElement();
    if (!FillWallReport(current ? current : &gw::ProjectElement(), 1, engine_.get(), pictures_)) return false;
    engine_->WriteTempFile(0);
    filled_ = true;
    return true;
  }
  // Takes the device context away from the engine too, so that neither keeps one from a finished
  // job.
  void Reset() override {
    filled_ = false;
    dc_ = nullptr;
    engine_->SetEngineDC(nullptr);
  }
  void Bind(gfx::DC* dc) override { dc_ = dc; }
  int Layout() override { return filled_ ? engine_->GetPageCount() : 0; }
  void Render(int index, int pageOffset) override {
    // Pages count from 0; an index at or past the page count is ignored, as is a call before Bind
    // or without a successful fill.
    if (!filled_ || !dc_ || index < 0 || index >= engine_->GetPageCount()) return;
    engine_->SetEngineDC(dc_);
    engine_->SetCurPage(index);
    engine_->RenderPage(0, pageOffset);
  }

 private:
  int pictures_;
  std::unique_ptr<CPrintEngine> engine_;
  gfx::DC* dc_ = nullptr;
  bool filled_ = false;
};

// Owner of all registered engines. Each lives on the heap, so the plain pointers in the print
// entries stay valid when the vector grows.
std::vector<std::unique_ptr<gw::IReportEngine>>& ReportEngines() {
  static std::vector<std::unique_ptr<gw::IReportEngine>> engines;
  return engines;
}

// The printed material list: the project's list form written into the desktop's material list, laid
// out as text lines.
bool FillMaterialList(gw::CTextReportEngine& engine) {
  // The desktop's list serves as a scratch area: emptied first so that no foreign positions are
  // printed, and emptied again once its lines are copied out. When the output fails, the engine
  // gets no lines instead of keeping those of an earlier run.
  gw::CMaterialList& list = gw::GetMaterialList();
  list.Clear();
  const bool written = MaterialOutput(false, false);
  engine.SetLines(written ? gw::MaterialListLines(list) : std::vector<gw::CTextReportEngine::Line>{});
  list.Clear();
  return written;
}

}  // namespace

// True only when the catalogue is known, has the kind, yields a record name and the selection
// returns 0. FillWallReport ignores the result, so a missing catalogue does not stop the report.
bool SelectRailRecord() {
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  const mvkCatalogInfo* catalog = manager ? manager->findCatalogInfo("QUIL_STROV") : nullptr;
  if (!catalog || !catalog->hasKind("PRD_3D")) return false;
  const std::string record = manager->ensureMMDLoaded(catalog, "PRD_3D");
  return !record.empty() && matdb::MatSelectRecord(record.c_str()) == 0;
}

std::string ArticleNumber(const std::string& number) {
  // Cuts at the first bar, "4711|2" giving "4711"; without a bar find returns npos and the whole
  // number remains.
  return number.substr(0, number.find('|'));
}

std::string ArticleText(const std::string& number) {
  const matdb::MATHANDLE article = number.empty() ? 0 : matdb::MatStringToHandle(number.c_str());
  std::string text;
  if (!article) return text;
  // A result other than 0 means failure; the text is then cleared so that nothing half-read gets
  // into a row.
  if ((Produkttexte() == 1 ? matdb::MatGetKurzText(text, article) : matdb::MatGetFullText(text, article)) !=
      0)
    text.clear();
  return text;
}

std::string Designation(const gw::CElement& element) {
  // Number 0 stands for no designation and gives an empty text.
  return element.number ? std::to_string(element.number) : std::string();
}

std::string LevelTitle(const gw::CElement* level) {
  std::string title;
  const std::string unnamed = Tx("Unbenannt");
  // Climbs from the level upwards and puts each name in front, so the outermost comes first: "EG,
  // Bad". The element without parent ends the loop and is not named; names that are empty or
  // contain the translated "Unbenannt" are skipped.
  for (const gw::CElement* e = level; e && e->parent; e = e->parent)
    if (!e->name.empty() && e->name.find(unnamed) == std::string::npos)
      title = title.empty() ? e->name : e->name + ", " + title;
  return title;
}

// The levels come from the wall's parent upwards. Wall 3 named "IW01" in "EG" gives "EG, 3 IW01",
// or just "EG" without withOwn.
std::string WallTitle(const gw::CElement& wall, bool withOwn) {
  std::string title = LevelTitle(wall.parent);
  if (!withOwn) return title;
  const std::string designation = Designation(wall);
  const std::string own = designation.empty() ? wall.name : designation + " " + wall.name;
  return title.empty() ? own : title + ", " + own;
}

double RoundReport(double value) {
  // Two decimals, halves away from zero: 2.346 becomes 2.35.
  return std::round(value * 100) / 100;
}

std::vector<CReportRow> WallReportRows(const CVidedudProElement& wall) {
  std::vector<CReportRow> rows;
  for (const auto* list : {&wall.material1, &wall.material2, &wall.module})
    for (const CIfIwandStListeItem& item : *list) {
      const std::string full = IfIwand::text(item.artikelNr);
      // Only module numbers carry a part after a bar to cut off; the list's address tells which of
      // the three is being read. The text is looked up with the shortened number.
      const std::string number = list == &wall.module ? ArticleNumber(full) : full;
      rows.push_back({RoundReport(item.menge), IfIwand::text(item.einheit), number, ArticleText(number)});
    }
  // Accessories: a plate counts once per element, an additional item by its quantity.
  std::vector<CReportRow> accessories;
  // Collected apart so that CountRow merges accessories only with each other, never with a
  // calculated material row of the same text.
  if (wall.element)
    for (const auto& child : wall.element->children)
      if (const CSaniElemElex* sani = SaniOf(child.get()))
        if (!sani->GetBetaetigung().empty() && matdb::MatStringToHandle(sani->GetBetaetigung().c_str()))
          CountRow(accessories, ArticleText(sani->GetBetaetigung()), sani->GetBetaetigung(), 1);
  for (const CZusatzPosition& item : ZusatzPositionen(wall.zusatzmaterial))
    if (matdb::MatStringToHandle(item.artikelNr.c_str()))
      CountRow(accessories, ArticleText(item.artikelNr), item.artikelNr, item.menge);
  for (CReportRow& row : accessories) rows.push_back(std::move(row));
  return rows;
}

std::string WallPicturePath(int elementId, int picture) {
  std::string folder = os::GetTempPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  char name[64];
  // Element 17 gives "vwImage_17.bmp" and "vwImage_17_2.bmp"; the id keeps walls apart, and a
  // later report reuses the same names.
  std::snprintf(name, sizeof name, picture == 2 ? "vwImage_%i_2.bmp" : "vwImage_%i.bmp", elementId);
  return folder + name;
}

// An empty result means that the layout file does not exist; CWallReportEngine::Fill then refuses
// to print.
std::string WallReportLayout(int pictures) {
  const std::string path = gw::GetCommonDataFolder() + "Videdud/User-Standards/PrintLayouts/" +
                           (pictures == 2 ? "VidedudMit2Bild.prx" : "VidedudMitBild.prx");
  return os::FileExists(path) ? path : std::string();
}

// One tree for all wall reports, emptied and refilled by each fill. Being static, it outlives the
// call that hands its address to the engine.
CDataTree& WallReportTree() {
  static CDataTree tree;
  return tree;
}

bool FillWallReport(const gw::CElement* element, int fill, CPrintEngine* engine, int pictures) {
  gw::CElement& project = gw::ProjectElement();
  // With no element or fill 0 this is only a query and changes nothing: true when the project has
  // a pre-wall, but also when no project is open.
  if (!element || fill == 0)
    return !gw::IsProjectOpen(false) || gw::NextOfKind(project, gw::kProVorwand, nullptr) != nullptr;
  if (!gw::IsProjectOpen(false) || !engine) return false;
  const std::string layout = WallReportLayout(pictures);
  if (!layout.empty()) engine->SetMaskFilePath(layout);
  CDataTree& tree = WallReportTree();
  tree.cleanUp();
  engine->SetDataPtr(&tree);
  CDataTree* top = tree.AddChild();
  SelectRailRecord();
  mvkGsCtrl* control =
      mvkGsCtrl::createInstance(ui::RECT{0, 0, kPictureWidth, kPictureHeight}, ui::AfxGetMainWnd());
  if (control) control->setFrozenLayers(-1, {kFrozenLayer});
  // The loop selects another drawing for each wall, so the working database is remembered here and
  // put back after the last one.
  cad::Database* before = cad::workingDatabase();
  for (gw::CElement* e = gw::NextOfKind(project, gw::kProVorwand, nullptr); e;
       e = gw::NextOfKind(project, gw::kProVorwand, e)) {
    CVidedudProElement* wall = WallOf(e);
    if (!wall) continue;
    // Outdated results are recalculated before the pictures and rows are taken from the wall.
    if (wall->veraltet) CalculateWall(*wall);
    CDataTree* record = top->AddChild();
    {
      ui::CWaitCursor wait;
      const bool drawing = HostRunnerInterface::setCurDb(DrawingName(e->id).c_str(), false);
      for (int picture = 1; picture <= pictures; ++picture) {
        // The path is entered in the record in either case; without control or drawing a blank
        // bitmap is saved there, so that no picture from an earlier report shows up.
        const std::string path = WallPicturePath(e->id, picture);
        if (control && drawing) {
          control->setViewpoint(-1, PictureViewpoint(wall->GetTyp(), picture), false);
          control->setModelHasChanged(nullptr);
          control->updateViews();
          control->createBMP(-1, path, kPictureWidth, kPictureHeight, 96);
        } else
          gfx::SaveBmpFile(gfx::Bitmap(kPictureWidth, kPictureHeight), path);  // an empty drawing
        record->AddValue(picture == 1 ? "GRAFIK" : "GRAFIK2", path);
      }
    }
    record->AddValue("IWANDNAME", WallTitle(*e, true));
    CDataTree* list = record->AddChild();
    for (const CReportRow& row : WallReportRows(*wall)) {
      CDataTree* r = list->AddChild();
      r->AddValue("ANZAHL", row.anzahl, "%.2f");
      r->AddValue("EINHEIT", row.einheit);
      r->AddValue("ARTNR", row.artnr);
      r->AddValue("KURZTEXT", row.kurztext);
    }
  }
  cad::setWorkingDatabase(before);
  mvkGsCtrl::destroyInstance(control);
  return true;
}

void RegisterWallReports() {
  // Removing the earlier entries first keeps a repeated call from listing the reports twice.
  UnregisterWallReports();
  // The query also says true without an open project, hence the second look for a wall.
  if (!FillWallReport(nullptr, 0, nullptr, 1) ||
      !gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, nullptr))
    return;
  gw::CPrintObject& print = gw::GetPrintObject();
  for (int pictures = 1; pictures <= 2; ++pictures) {
    auto owned = std::make_unique<CWallReportEngine>(pictures);
    // Taken before the move empties owned; the callback and the entry both keep this pointer.
    CWallReportEngine* engine = owned.get();
    ReportEngines().push_back(std::move(owned));
    print.reports.push_back(
        {std::string(Tx("Strovan Schnellauslgung")) + " - " +
             Tx(pictures == 1 ? "Installationswand mit einer Ansicht"
                              : "Installationswand mit zwei Ansichten"),
         pictures == 1,
         [engine](gfx::DC* dc, gw::CPrintInfo&, gw::IReportEngine*) { return engine->Fill(dc); }, engine});
  }
  auto owned = std::make_unique<gw::CTextReportEngine>(Tx("Strovan Materialliste / Ausschreibung"));
  gw::CTextReportEngine* list = owned.get();
  ReportEngines().push_back(std::move(owned));
  print.reports.push_back(
      {std::string(Tx("Strovan Schnellauslgung")) + " - " + Tx("Strovan Materialliste / Ausschreibung"), true,
       [list](gfx::DC*, gw::CPrintInfo&, gw::IReportEngine*) { return FillMaterialList(*list); }, list});
}

void UnregisterWallReports() {
  auto& engines = ReportEngines();
  // Entries are recognised by their engine, so those of other modules stay. This has to run before
  // the engines are cleared, as it compares with their addresses.
  std::erase_if(gw::GetPrintObject().reports, [&engines](const gw::CReportEntry& entry) {
    return std::any_of(engines.begin(), engines.end(),
                       [&entry](const auto& engine) { return entry.engine == engine.get(); });
  });
  engines.clear();
}

}  // namespace videdud
