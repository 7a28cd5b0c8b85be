/*
 * Connects the module with the host program. InitModule registers the view pages, the data classes
 * of the element kinds, the insertable wall and the material output; RegisterReportThemes adds the
 * report themes, and ExitInstance withdraws registrations. The raster unit defined here lets
 * lengths be typed as H and a number. A small extension on storeys and flats holds no data and
 * only asks for its element to be shown.
 */
#include "VidedudApp.h"

#include "SaniElemElex.h"
#include "VidedudMaterial.h"
#include "VidedudProElement.h"
#include "VidedudProjektDaten.h"
#include "VidedudReport.h"
#include "VidedudValues.h"
#include "VidedudViews.h"
#include "groundwork/MaterialList.h"
#include "groundwork/ProjectFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace videdud {

namespace {

// InitModule picks the pages by index, so a change of order here also changes which element kinds
// a page is registered for.
constexpr CVidedudPage kPages[] = {
    {"Schnelleingabe", "CAbschnittView"},    {"Detailerfassung", "CVidedudView"},
    {"3D Ansicht", "CVidedudPreviewView"},   {"Projekteinstellungen", "CProjektSettingsView"},
    {"Druckoptionen", "CDruckOptionenView"},
};

// Accepts h or H with one to three digits after optional blanks and brings it to one spelling:
// "h5" becomes "H05", "H120" stays. Zero and trailing blanks are refused. The text is rewritten
// only on success.
bool ParseVidedudMasse(std::string& text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos || (text[at] != 'h' && text[at] != 'H')) return false;
  std::string digits = text.substr(at + 1);
  if (digits.empty() || digits.size() > 3) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  int n = std::atoi(digits.c_str());
  if (n < 1 || n > 999) return false;
  char rewritten[16];
  std::snprintf(rewritten, sizeof rewritten, "H%02d", n);
  double value = 0;
  // A well-formed number isn't enough: the raster itself must know the value.
  if (!gw::RasterValue(rewritten, value)) return false;
  text = rewritten;
  return true;
}

double VidedudMasseValue(const std::string& text) {
  double value = 0;
  return gw::RasterValue(text, value) ? value : 0;
}

}  // namespace

gw::mvkUnitSetting& VidedudMasse() {
  // The setting is static so that the returned reference stays valid and all callers share one
  // object.
  static gw::mvkUnitSetting setting{"usVidedudMasse", "Videdudmasse", 1040, ParseVidedudMasse,
                                    VidedudMasseValue};
  return setting;
}

const CVidedudPage* VidedudPages(int& count) {
  count = static_cast<int>(std::size(kPages));
  return kPages;
}

CVidedudAbschnittElex::CVidedudAbschnittElex() : gw::CProElex("VIDEDUDELEX", kModule) {}

bool CVidedudAbschnittElex::ReadData(ProNodePtr node) {
  return node != nullptr;
}

ProNodePtr CVidedudAbschnittElex::WriteData() {
  // The node carries only its name, as there is nothing to store; ReadData therefore accepts any
  // node that exists.
  return std::make_unique<CProNodeBase>("VIDEDUDELEX");
}

int CVidedudAbschnittElex::Activate() {
  // Returns 2 without an element, 7 for a storey while an update is running, and 1 once the
  // request to show the element is posted.
  if (!element) return 2;
  if (element->kind == gw::kProGeschoss && gw::GetUpdateNesting() > 0) return 7;
  gw::PostShowElement(kModule, element->id);
  return 1;
}

CVidedudApp::CVidedudApp() {
  displayName = Tx("Strovan Schnellauslegung");
}

CVidedudApp::~CVidedudApp() = default;

void CVidedudApp::InitModule() {
  flags = 0x1004;
  title = Tx("Strovan Schnellauslegung");
  displayName = title;
  gw::RegisterModuleTitle(moduleNumber, title);
  const int allLevels[] = {0, 2, 3, 4, 5, 24};
  for (int kind : allLevels)
    gw::RegisterViewPage({moduleNumber, kind, Tx(kPages[0].caption), {}, kPages[0].viewClass, 0}, 0);
  gw::RegisterViewPage({moduleNumber, gw::kProVorwand, Tx(kPages[1].caption), {}, kPages[1].viewClass, 1}, 1);
  gw::RegisterViewPage({moduleNumber, gw::kProVorwand, Tx(kPages[2].caption), {}, kPages[2].viewClass, 0}, 0);
  gw::RegisterViewPage({moduleNumber, gw::kProProjekt, Tx(kPages[3].caption), {}, kPages[3].viewClass, 0}, 0);
  for (int kind : allLevels)
    gw::RegisterViewPage({moduleNumber, kind, Tx(kPages[4].caption), {}, kPages[4].viewClass, 0}, 0);
  // The name "VIDEDUD" is used for three element kinds, each with its own class, so the kind
  // decides which class is created.
  gw::RegisterElexClass(gw::kProProjekt, "VIDEDUD", moduleNumber,
                        [] { return std::make_unique<CVidedudProjektDaten>(); });
  gw::RegisterElexClass(kSaniKind, "VIDEDUD", moduleNumber, [] { return std::make_unique<CSaniElemElex>(); });
  for (int kind : {gw::kProGeschoss, gw::kProWohnung})
    gw::RegisterElexClass(kind, "VIDEDUDELEX", moduleNumber,
                          [] { return std::make_unique<CVidedudAbschnittElex>(); });
  gw::RegisterElexClass(gw::kProVorwand, "VIDEDUD", moduleNumber,
                        [] { return std::make_unique<CVidedudProElement>(); });
  for (int parent = 1; parent <= 5; ++parent)
    gw::RegisterInsertableKind({moduleNumber, gw::kProVorwand, parent, "VIDEDUD", Tx("Installationswand")});
  gw::RegisterMainKind(moduleNumber, gw::kProVorwand, nullptr);
  // "Neue Videdud" (57343) gets no tool-bar button while no page answers it.
  gw::RegisterMaterialOutput({moduleNumber, Tx("Strovan Materialliste / Ausschreibung"), MaterialOutput});
  // This follows the class registrations above, so that the elements of the project can be given
  // those extensions.
  gw::AttachExtensions(gw::ProjectElement(), true);
  RegisterVidedudViews();
}

void CVidedudApp::RegisterReportThemes() {
  // The entries are built once: one or two views for each of four kinds make eight. Later calls
  // reuse them.
  if (theme.entries.empty()) {
    theme.caption = Tx("Strovan Schnellauslgung");
    theme.module = moduleNumber;
    theme.value = 16;
    theme.flag = false;
    const int kinds[] = {0, 3, 4, 24};
    for (int pictures = 1; pictures <= 2; ++pictures)
      for (int kind : kinds) {
        auto entry = std::make_unique<gw::CReportThemeEntry>();
        entry->caption = Tx(pictures == 1 ? "Installationswand mit einer Ansicht"
                                          : "Installationswand mit zwei Ansichten");
        entry->module = moduleNumber;
        entry->kind = kind;
        entry->value = pictures;
        theme.entries.push_back(std::move(entry));
      }
  }
  // Withdrawing the theme first keeps a repeated call from registering it twice.
  gw::UnregisterReportRoot(&theme);
  gw::RegisterReportRoot(&theme);
  RegisterWallReports();
}

void CVidedudApp::ExitInstance() {
  UnregisterWallReports();
  gw::UnregisterMaterialOutput(moduleNumber);
  // The host was given the address of this member, so it has to be withdrawn while the application
  // object still exists.
  gw::UnregisterReportRoot(&theme);
  gw::UnregisterElexClasses(moduleNumber);
  UnregisterVidedudViews();
}

}  // namespace videdud
