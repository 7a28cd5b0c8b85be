/*
 * Exports the material of the open project as an ASD file. ExportMaterialList checks that there is
 * something to export and asks for the path; WriteMaterialExport lets the registered outputs fill
 * the shared material list, which FillMaterialExport turns into the export tree that is then
 * written. The list is cleared before and after, so nothing else should keep data in it across an
 * export.
 */
#include "MaterialExport.h"

#include "ASDExport.h"
#include "ArticleDbImport.h"
#include "Shell.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/MaterialList.h"
#include "groundwork/ProjectFile.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace dirur {

namespace {

// Strips spaces at both ends but not inside: "  A 12 " becomes "A 12". A number of spaces alone
// becomes empty.
std::string TrimmedNumber(const std::string& number) {
  const std::size_t first = number.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return number.substr(first, number.find_last_not_of(' ') - first + 1);
}

// One position; article positions as the article database knows them, else as the module gave them.
void AddMaterialPosition(const gw::CMaterialPosition& p, float factor, CASCIIExport& tree) {
  std::string manufacturer, number = TrimmedNumber(p.articleNumber), text = p.text, unit = p.unit;
  if (p.kind == gw::CMaterialPosition::kArticle && p.article) {
    std::string id;
    // A result of 0 marks a successful lookup. Each field is replaced on its own, so a failed
    // lookup keeps the module's value for that field.
    if (matdb::MatGetHerstellerID(id, p.article) == 0) manufacturer = id;
    if (const char* key = matdb::MatHandleToString(p.article); key && *key) number = key;
    std::string articleText;
    if ((matdb::MatGetKurzText(articleText, p.article) == 0 && !articleText.empty()) ||
        (matdb::MatGetFullText(articleText, p.article) == 0 && !articleText.empty()))
      text = articleText;
    std::string articleUnit;
    if (matdb::MatGetQuantityUnit(articleUnit, p.article) == 0 && !articleUnit.empty()) unit = articleUnit;
  }
  tree.AddPosition(p.quantity * factor, unit, manufacturer, number, text, {}, 0, 0);
}

// Opens a level just where it differs from the current one, while a title is added each time.
// Groups P1/M1/T1, P1/M1/T2 and P1/M2/T1 give one package, two manufacturers and three titles.
void Open(CASCIIExport& tree, const std::string& project, const std::string& manufacturer,
          const std::string& title) {
  const bool samePackage = tree.currentLos && tree.currentLos->name == project;
  if (!samePackage) tree.AddLos(project);
  if (!samePackage || !tree.currentLos->current || tree.currentLos->current->name != manufacturer)
    tree.AddGewerk(manufacturer);
  tree.AddTitel(title);
}

}  // namespace

void FillMaterialExport(const gw::CMaterialList& list, CASCIIExport& tree) {
  for (const gw::CMaterialPosition& p : list.Positions()) {
    if (p.kind == gw::CMaterialPosition::kGroup) {
      Open(tree, p.project, p.manufacturer, p.title);
      continue;
    }
    // Positions that come before the first group still need a place, so unnamed levels are opened
    // for them.
    if (!tree.currentLos) Open(tree, {}, {}, {});
    if (p.kind == gw::CMaterialPosition::kArticleSet) {
      // The set itself adds no position; its items do, multiplied by its factor: quantity 4 with
      // factor 2.5 is exported as 10.
      for (const gw::CMaterialPosition& item : p.items) AddMaterialPosition(item, p.factor, tree);
      continue;
    }
    AddMaterialPosition(p, 1, tree);
  }
}

// Returns the number of positions, or a negative value if no output delivered or the file could
// not be written.
int WriteMaterialExport(const std::string& path) {
  gw::CMaterialList& list = gw::GetMaterialList();
  list.Clear();
  bool written = false;
  // A copy: an output may register or unregister while it runs.
  const std::vector<gw::CMaterialOutput> outputs = gw::MaterialOutputs();
  // The first call asks whether the output has material, the second delivers it. The loop goes on
  // after a success, so all outputs contribute.
  for (const gw::CMaterialOutput& output : outputs)
    if (output.run && output.run(true, true) && output.run(false, true)) written = true;
  int positions = -1;
  if (written) {
    CASDExport asd;
    FillMaterialExport(list, asd);
    positions = asd.Export(path);
    if (positions < 0) os::AfxMessageBox(Tr("Dateifehler !"), os::MB_OK | os::MB_ICONEXCLAMATION);
  }
  list.Clear();
  return positions;
}

void ExportMaterialList(ui::CWnd* owner) {
  const char* missing = nullptr;
  if (!gw::IsProjectOpen(false))
    missing = "Es ist kein Projekt geöffnet.";
  else if (std::none_of(gw::MaterialOutputs().begin(), gw::MaterialOutputs().end(),
                        [](const gw::CMaterialOutput& o) { return o.run && o.run(true, true); }))
    missing = "Kein Modul hat Material für den Export.";
  if (missing) {
    os::AfxMessageBox(Tr(missing), os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  // Suggests the project's file name without folder and extension.
  const std::string name = std::filesystem::path(gw::GetProjectPath()).stem().string();
  ui::CFileDialog dialog(ui::FALSE, "asd", name, ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY,
                         Tr("ASD-Dateien (*.asd)|*.asd|"), owner);
  dialog.m_title = Tr("Materialliste exportieren");
  if (dialog.DoModal() != ui::IDOK) return;
  int positions = -1;
  {
    ui::CWaitCursor wait;
    positions = WriteMaterialExport(dialog.GetPathName());
  }
  // A file error was already reported by WriteMaterialExport, so no second message follows.
  if (positions < 0) return;
  char text[256];
  std::snprintf(text, sizeof text, Tr("%d Positionen wurden exportiert !").c_str(), positions);
  os::AfxMessageBox(text, os::MB_OK | os::MB_ICONINFORMATION);
}

}  // namespace dirur
