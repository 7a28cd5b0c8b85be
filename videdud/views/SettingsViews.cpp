/*
 * Builds the project settings page and the print options page and moves their values to and from
 * the project data. On both pages one exchange routine serves both directions: it starts from the
 * stored value, lets the controls show or replace it, and writes back when saving. Tables of
 * control ids drive the creation of the controls, the exchange and the choice of notifications
 * that matter. A notification that counts takes the whole page through UpdateData(1), and the
 * project's views are refreshed when that succeeds.
 */
#include "VidedudApp.h"
#include "VidedudProjektDaten.h"
#include "VidedudViews.h"
#include "groundwork/Modules.h"
#include "groundwork/UnitVariable.h"

#include <cfloat>
#include <cmath>

namespace videdud {

namespace {

using P = CVidedudProjektDaten;

// 1246 is also a button id among the print options; the two controls sit on different page
// windows, so looking one up by id does not meet the other.
constexpr ui::UINT kAufbau = 1246, kGewicht = 1193, kVormontage = 1248;
// The construction lengths of the settings page: exchanged as values of the module's unit.
constexpr struct {
  // The order matters to CreateControls: entries 0 and 1 become the upper rows of the wall group,
  // entries 2 and 3 the rows below the check box.
  ui::UINT id;
  P::Field field;
  const char* label;
} kLengths[] = {{1245, P::kBeplankungFliese, " Beplankung + Fliesenstärke"},
                {1191, P::kMaxStablaenge, "maximale Stablänge"},
                {1186, P::kMaxNettoLaenge, "maximale Netto-Länge"},
                {1188, P::kMaxNettoBreite, "maximale Netto-Breite"}};
// The position in this list is the stored value: 0 for 1174, 1 for 1175.
const std::vector<ui::UINT> kVerkleidungIds{1174, 1175};

// The print options' radio groups, each bound to its option, buttons in page order.
struct DruckGruppe {
  // ids and texts run in parallel, and the index of the checked button is the option's value, so a
  // button added in the middle would shift the meaning of stored values.
  P::Field field;
  std::vector<ui::UINT> ids;
  std::vector<const char*> texts;
};
// CreateControls places groups 0 and 1 by position and runs through the rest from 2, so the order
// of the groups is part of the layout. Ids need not ascend: in the first group 1227 stands last
// and therefore means 6, not 2.
const std::vector<DruckGruppe>& DruckGruppen() {
  static const std::vector<DruckGruppe> groups{
      {P::kListenform,
       {1225, 1226, 1228, 1229, 1230, 1231, 1227},
       {"Materialliste nach Vorwänden", "Materialliste des Projekts", "Ausschreibung nach m2 Videdud Projekt",
        "Ausschreibung nach m2 Videdud Geschossweise", "Ausschreibung nach m2 Videdud Wohnungsweise",
        "Ausschreibung nach m2 Videdud Raumweise", "Ausschreibung nach Vorwänden"}},
      {P::kProdukttexte, {1171, 1172}, {"Langtexte ausgeben (wenn vorhanden)", "Kurztexte ausgeben"}},
      {P::kSchienen,
       {1220, 1221, 1222},
       {"Schienen in Meter ausgeben*", "Schienen in Stück ausgeben (ohne Verschnitt)",
        "Schienen in Stück ausgeben (mit Verschnitt)"}},
      {P::kVerbinder,
       {1242, 1243, 1244, 1246},
       {"Verbinder als Einzelstücke ausgeben", "Verbinder als Pakete + Restanzahl ausgeben",
        "Verbinder als volle Pakete ausgeben", "Verbinder als 10 m² - Pakete ausgeben"}},
      {P::kBeplankungAusgabe,
       {1116, 1118, 1117},
       {"Beplankung in m² (ohne Verschnitt)*", "Beplankung in Stück (ohne Verschnitt)",
        "Beplankung in Stück (mit Verschnitt)"}},
      {P::kSpachtel, {1223, 1224}, {"Spachtelmasse in kg ausgeben*", "Spachtelmasse in Stück ausgeben"}}};
  return groups;
}

constexpr ui::DWORD kEditStyle = ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;

}  // namespace

// ---- project settings

void CProjektSettingsView::CreateControls() {
  AddControl("Button", "Raumdaten", ui::BS_GROUPBOX, ui::RECT{8, 4, 400, 56});
  AddLabel("Standard-Fußbodenaufbau", 20, 26, 220);
  AddControl("Edit", "", kEditStyle, ui::RECT{250, 24, 340, 46}, kAufbau);
  AddControl("Button", "Installationswand", ui::BS_GROUPBOX, ui::RECT{8, 62, 400, 330});
  for (int i = 0; i < 2; ++i) {
    const int y = 84 + 26 * i;
    AddLabel(kLengths[i].label, 20, y + 2, 220);
    AddControl("Edit", "", kEditStyle, ui::RECT{250, y, 340, y + 22}, kLengths[i].id);
  }
  AddLabel("Angaben zur Vormontage ", 20, 142, 300);
  AddControl("Button", "Vormontage als Standard ", ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP,
             ui::RECT{20, 164, 300, 184}, kVormontage);
  // Rows at 190, 216 and 242. The third one, i = 4, is the weight, which has no entry in kLengths;
  // the i < 4 tests keep the index within the table.
  for (int i = 2; i < 5; ++i) {
    const int y = 190 + 26 * (i - 2);
    AddLabel(i < 4 ? kLengths[i].label : "maximales Gewicht", 20, y + 2, 220);
    AddControl("Edit", "", kEditStyle, ui::RECT{250, y, 340, y + 22}, i < 4 ? kLengths[i].id : kGewicht);
  }
  AddLabel(
      "Die oben stehen Maximalmaße beziehen sich auf OKRFB und werden ohne Beplankung+Fliesenstärke "
      "angegeben.",
      20, 270, 370, 52);
  AddLabel("Verkleidungsplatten", 420, 12, 300);
  // WS_GROUP on the first button alone makes the two radio buttons exclude each other.
  AddControl("Button", "Strovan-GKFI-Verkleidung", ui::BS_AUTORADIOBUTTON | ui::WS_GROUP | ui::WS_TABSTOP,
             ui::RECT{420, 36, 700, 56}, kVerkleidungIds[0]);
  AddControl("Button", "Strovan-Aqua-KS-Verkleidung", ui::BS_AUTORADIOBUTTON, ui::RECT{420, 60, 700, 80},
             kVerkleidungIds[1]);
}

// All fields are exchanged into local copies before the first write, so an exception from a
// refused field leaves the project data as it was.
void CProjektSettingsView::DoDataExchange(ui::CDataExchange* dx) {
  CVidedudProjektDaten* data = ProjektDaten();
  if (!data) return;
  gw::mvkUnitsVar aufbau = gw::mvkUnitsVar::Number(data->GetFussbodenaufbau());
  gw::DDX_UnitsVar(dx, kAufbau, aufbau, &VidedudMasse(), nullptr);
  gw::DDV_UnitsVar(dx, aufbau, nullptr, 0, 250);
  gw::mvkUnitsVar lengths[std::size(kLengths)];
  for (std::size_t i = 0; i < std::size(kLengths); ++i) {
    lengths[i] = gw::mvkUnitsVar::Number(data->Get(kLengths[i].field));
    gw::DDX_UnitsVar(dx, static_cast<int>(kLengths[i].id), lengths[i], &VidedudMasse(), nullptr);
    gw::DDV_UnitsVar(dx, lengths[i], nullptr, 0, DBL_MAX);
  }
  // These start with the stored values; a radio group without a checked button hands its value
  // back unchanged.
  int vormontage = data->Get(P::kVormontage), gewicht = data->Get(P::kMaxGewicht),
      verkleidung = data->Get(P::kVerkleidung);
  ui::DDX_Check(dx, kVormontage, vormontage);
  ui::DDX_Text(dx, kGewicht, gewicht);
  DDX_RadioGroup(dx, kVerkleidungIds, verkleidung);
  if (!dx->m_bSaveAndValidate) return;
  for (std::size_t i = 0; i < std::size(kLengths); ++i)
    data->SetConstruction(kLengths[i].field, static_cast<int>(std::lround(lengths[i].value)));
  data->SetConstruction(P::kVormontage, vormontage != 0);
  data->SetConstruction(P::kMaxGewicht, gewicht);
  // Compared with the stored choice first, so taking the page for another field does not choose
  // the cladding again.
  if (verkleidung != data->Get(P::kVerkleidung)) ChooseVerkleidung(*data, verkleidung);
  ChangeStandardAufbau(*data, aufbau.value);
}

// Leaving a field, the check box and the cladding take the page back and refresh the views.
bool CProjektSettingsView::Notify(ui::UINT id, ui::UINT code) {
  bool field = id == kAufbau || id == kGewicht;
  for (const auto& length : kLengths) field = field || id == length.id;
  const bool clicked = id == kVormontage || id == kVerkleidungIds[0] || id == kVerkleidungIds[1];
  // Edit fields count when the focus leaves them, not at each keystroke, so a half-typed number is
  // not checked.
  if (!(code == ui::EN_KILLFOCUS && field) && !(code == ui::BN_CLICKED && clicked)) return false;
  // A refused entry skips the refresh, but the notification still counts as handled.
  if (UpdateData(1)) gw::RefreshProjectViews();
  return true;
}

// ---- print options

void CDruckOptionenView::CreateControls() {
  const auto& groups = DruckGruppen();
  // Returns the y below the last button at 22 per row: three buttons from 26 end at 92, and with
  // the gap of 8 the next group starts at 100.
  auto radios = [this](const DruckGruppe& g, int x, int y) {
    // All radio buttons are children of the same page; WS_GROUP on each first button keeps a click
    // in one group from clearing another.
    for (std::size_t i = 0; i < g.ids.size(); ++i, y += 22)
      AddControl("Button", g.texts[i], ui::BS_AUTORADIOBUTTON | (i == 0 ? ui::WS_GROUP | ui::WS_TABSTOP : 0),
                 ui::RECT{x, y, x + 360, y + 20}, g.ids[i]);
    return y;
  };
  AddControl("Button", "Ausgabeform der Materialliste", ui::BS_GROUPBOX, ui::RECT{8, 4, 392, 186});
  radios(groups[0], 20, 26);
  AddControl("Button", "Produkttexte", ui::BS_GROUPBOX, ui::RECT{8, 192, 392, 264});
  radios(groups[1], 20, 214);
  AddControl("Button", "Zusatzoptionen (Standard ist voreingestellt)", ui::BS_GROUPBOX,
             ui::RECT{404, 4, 800, 330});
  int y = 26;
  for (std::size_t g = 2; g < groups.size(); ++g) y = radios(groups[g], 416, y) + 8;
  AddLabel(
      "* Diese Einstellung ist nur für den Materialausdruck\r   geeignet. Nicht für den Materialexport in "
      "das\r"
      "   Angebotsprogramm.",
      416, y, 380, 52);
  AddControl("Button", "Einstellungen Positionsummern ....", ui::BS_PUSHBUTTON, ui::RECT{20, 280, 260, 306},
             1206)
      ->ShowWindow(ui::SW_HIDE);
}

void CDruckOptionenView::DoDataExchange(ui::CDataExchange* dx) {
  CVidedudProjektDaten* data = ProjektDaten();
  if (!data) return;
  // A click in one group takes all of them; the others come back with the value they had.
  for (const DruckGruppe& g : DruckGruppen()) {
    int value = data->Get(g.field);
    DDX_RadioGroup(dx, g.ids, value);
    // Rails, connectors, cladding output and filler mark the project when they change.
    if (dx->m_bSaveAndValidate) ChooseDruckOption(*data, g.field, value);
  }
}

bool CDruckOptionenView::Notify(ui::UINT id, ui::UINT code) {
  if (code != ui::BN_CLICKED) return false;
  for (const DruckGruppe& g : DruckGruppen())
    if (std::find(g.ids.begin(), g.ids.end(), id) != g.ids.end()) {
      if (UpdateData(1)) gw::RefreshProjectViews();
      return true;
    }
  return false;
}

}  // namespace videdud
