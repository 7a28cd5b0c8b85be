/*
 * Turns the walls of the open project into positions of a material list and words the description
 * of a single wall. MaterialOutput is the way in: it answers a query, or checks the options and
 * the project and then runs one CMaterialWriter. The writer gathers the walls, recalculating the
 * outdated ones first, and then lists them wall by wall or merges neighbouring walls into area
 * groups, as the list form decides. Both paths open a group before writing its rows, share the
 * helpers for module rows and plates, and skip articles for which no handle is found.
 */
#include "VidedudMaterial.h"

#include "ArticleDbImport.h"
#include "SaniElemElex.h"
#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudProjektDaten.h"
#include "VidedudReport.h"
#include "VidedudValues.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/MaterialList.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace videdud {

namespace {

// The second value keeps the bit of the first and adds 0x40000. It goes with export rows whose
// quantities hold for one wall, written beneath a text position that carries the number of walls.
constexpr uint32_t kPositionFlags = 0x1000000, kWallPartFlags = 0x1040000;
constexpr const char* kManufacturer = "Quillon Strovan";
constexpr const char* kAllWalls = "Installationswände";  // untranslated
constexpr const char* kDescriptionUnit = "Stck.";        // untranslated

using MatOptions = CVidedudProjektDaten;
using MatWall = CVidedudProElement;

// Measures with a null buffer first, then prints into a string of that length plus one for the
// terminator, which the last resize drops. "%.0f m2" with 12.4 measures 5, prints into 6
// characters and returns "12 m2". A failed measurement gives an empty text. The values pass
// through C varargs, so strings must come in as char pointers and the types must fit the
// placeholders.
std::string Format(const char* format, auto... values) {
  const int n = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.resize(static_cast<std::size_t>(std::max(n, 0)));
  return text;
}

// Writes the positions of one output run.
class CMaterialWriter {
 public:
  CMaterialWriter(const MatOptions& options, bool exportMode)
      : form_(options.Get(MatOptions::kListenform)),
        export_(exportMode),
        list_(gw::GetMaterialList()),
        project_(gw::GetProjectName()) {}

  // Collects before writing, because the grouped forms have to look ahead to the following walls.
  // Passing nullptr starts the search, passing the last hit continues it.
  void Run() {
    std::vector<MatWall*> walls;
    for (gw::CElement* e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, nullptr); e;
         e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, e))
      if (MatWall* wall = WallOf(e)) {
        // The rows are read from results stored in the wall, so a wall whose input has changed is
        // calculated before it is listed.
        if (wall->veraltet) CalculateWall(*wall);
        walls.push_back(wall);
      }
    // Forms 2 to 5 are grouped; any other number is written wall by wall.
    if (form_ >= 2 && form_ <= 5)
      AreaTenders(walls);
    else
      for (MatWall* wall : walls) WallPositions(*wall);
  }

 private:
  // A parts row (module rows cut at '|'); rows without article are left out.
  void Row(const CIfIwandStListeItem& row, double quantity, bool moduleRow, uint32_t flags) {
    // The handle is looked up even when only text is written, so printing and export leave out the
    // same rows.
    const std::string number = ArticleNumber(IfIwand::text(row.artikelNr));
    const matdb::MATHANDLE article = number.empty() ? 0 : matdb::MatStringToHandle(number.c_str());
    if (!article) return;
    // From form 2 on, a printed module row is counted in pieces instead of in the unit of its own
    // row. Export passes no unit, so the flag has no effect there.
    const bool piece = moduleRow && form_ >= 2;
    if (export_)
      list_.AddArticle(static_cast<float>(quantity), "", article, flags, number, ArticleText(number));
    else
      list_.AddText(static_cast<float>(quantity), piece ? Tx("Stck") : IfIwand::text(row.einheit), number,
                    ArticleText(number), flags);
  }
  // Same split as in Row, but the key is used as it stands and the printed unit is fixed. An
  // element without a plate has an empty key and adds nothing.
  void Plate(const std::string& key, double quantity, uint32_t flags) {
    const matdb::MATHANDLE article = key.empty() ? 0 : matdb::MatStringToHandle(key.c_str());
    if (!article) return;
    if (export_)
      list_.AddArticle(static_cast<float>(quantity), "", article, flags, key, ArticleText(key));
    else
      list_.AddText(static_cast<float>(quantity), Tx("Stck"), key, ArticleText(key), flags);
  }
  // Looks at the direct children of the wall element only; children for which SaniOf gives null
  // are passed over.
  void Plates(const MatWall& wall, double factor, uint32_t flags) {
    if (!wall.element) return;
    for (const auto& child : wall.element->children)
      if (const CSaniElemElex* sani = SaniOf(child.get())) Plate(sani->GetBetaetigung(), factor, flags);
  }
  // Unlike Row and Plate, this writes articles in both modes. Only the lowest bit of the item's
  // flags is carried over, so its other bits cannot mix with the position flags.
  void Zusatz(const std::vector<CZusatzPosition>& items, double factor, uint32_t flags) {
    for (const CZusatzPosition& item : items)
      if (const matdb::MATHANDLE article = matdb::MatStringToHandle(item.artikelNr.c_str()))
        list_.AddArticle(static_cast<float>(item.menge * factor), "", article, flags | (item.flags & 1),
                         item.artikelNr, ArticleText(item.artikelNr));
  }

  // List forms 0, 1 and 6: the positions of one wall.
  void WallPositions(const MatWall& wall) {
    // The wall must be attached to an element here, since title and name are taken from it.
    const gw::CElement& e = *wall.element;
    // Form 1 gives each wall the same general title, the other forms a title of the wall's own.
    list_.StartGroup(project_, kManufacturer, form_ == 1 ? std::string(kAllWalls) : WallTitle(e, !export_));
    // By default the rows carry the total for the identical walls: with anzahl 3 and a row
    // quantity of 2 the list shows 6. The export branches below reset the factor to 1, because
    // their text position already carries the 3 and the row then says 2 per wall.
    double factor = wall.anzahl;
    uint32_t flags = kPositionFlags;
    // The description is written in print and in export; only export switches the rows beneath it
    // to quantities per wall.
    if (form_ == 6) {
      if (export_) factor = 1, flags = kWallPartFlags;
      list_.AddText(static_cast<float>(wall.anzahl), kDescriptionUnit, " ", WallDescription(wall),
                    kPositionFlags);
    } else if (export_ && form_ == 0) {
      // Without a designation the name stands alone, which avoids a leading blank.
      const std::string name = Designation(e).empty() ? e.name : Designation(e) + " " + e.name;
      list_.AddText(
          static_cast<float>(wall.anzahl), Tx("Stck"), " ",
          Format(Tx("Quillon Strovan Installationswand\r\n\r\n%s\r\n\r\nbestehend aus je:"), name.c_str()),
          kPositionFlags);
      factor = 1, flags = kWallPartFlags;
    }
    // Form 6 describes the wall in words and lists neither of the two material lists, only
    // modules, plates and additional material.
    if (form_ != 6)
      for (const auto* rows : {&wall.material1, &wall.material2})
        for (const CIfIwandStListeItem& row : *rows) Row(row, factor * row.menge, false, flags);
    for (const CIfIwandStListeItem& row : wall.module) Row(row, factor * row.menge, true, flags);
    Plates(wall, factor, flags);
    Zusatz(ZusatzPositionen(wall.zusatzmaterial), factor, flags);
  }

  // The ancestor of the grouping kind (storey, flat or room); null without.
  const gw::CElement* GroupLevel(const MatWall& wall) const {
    // The form number is compared directly with the element kind, so the numbering of forms 3 to 5
    // must stay in step with that of the kinds. The search starts at the parent and takes the
    // nearest match.
    const int kind = form_;  // 3 storey, 4 flat, 5 room
    for (const gw::CElement* e = wall.element ? wall.element->parent : nullptr; e; e = e->parent)
      if (e->kind == kind) return e;
    return nullptr;
  }

  // List forms 2 to 5: walls cut into groups by their level; per group the area texts, the module
  // rows, the plates and the additional material.
  void AreaTenders(const std::vector<MatWall*>& walls) {
    // A group is a run of neighbouring walls, so walls of one level that are separated by a wall
    // of another level end up in two groups. Each run holds at least one wall, which keeps the
    // loop moving.
    for (std::size_t from = 0; from < walls.size();) {
      // Form 2 knows no level; its first run takes in the whole list.
      const gw::CElement* level = form_ == 2 ? nullptr : GroupLevel(*walls[from]);
      std::size_t to = from + 1;
      while (to < walls.size() && (form_ == 2 || GroupLevel(*walls[to]) == level)) ++to;
      double area = 0, gkfi = 0, aqua = 0;
      std::vector<CZusatzPosition> zusatz;
      for (std::size_t i = from; i < to; ++i) {
        const MatWall& w = *walls[i];
        // Areas count once per identical wall: anzahl 2 with flaeche 3 adds 6 to the total and 6
        // to one of the two cladding sums, so the total equals both sums together.
        area += w.anzahl * w.flaeche;
        (w.verkleidung == 1 ? aqua : gkfi) += w.anzahl * w.flaeche;
        // Runs once per identical wall to add up quantities: an item of 1.5 in a wall with anzahl
        // 2 becomes 3. Numbers already present are merged and their flags united, so an article
        // appears once per group, in order of first appearance.
        for (int n = 0; n < w.anzahl; ++n)
          for (const CZusatzPosition& item : ZusatzPositionen(w.zusatzmaterial)) {
            auto it = std::find_if(zusatz.begin(), zusatz.end(), [&item](const CZusatzPosition& z) {
              return z.artikelNr == item.artikelNr;
            });
            if (it == zusatz.end())
              zusatz.push_back(item);
            else
              it->menge += item.menge, it->flags |= item.flags;
          }
      }
      // A group without area writes nothing, not even its title, modules or additional material.
      if (area > 0) {
        // Walls without an ancestor of the wanted kind form a run with a null level and fall back
        // to the general title, since LevelTitle needs an element.
        list_.StartGroup(project_, kManufacturer,
                         form_ == 2 || !level ? std::string(kAllWalls) : LevelTitle(level));
        for (const std::string& text : AreaTexts(area, gkfi, aqua))
          list_.AddText(1, kDescriptionUnit, " ", text, kPositionFlags);
        // Modules are repeated instead of multiplied: anzahl 3 gives three rows with the single
        // quantity. The plates below get one row with quantity 3.
        for (std::size_t i = from; i < to; ++i)
          for (int n = 0; n < walls[i]->anzahl; ++n)
            for (const CIfIwandStListeItem& row : walls[i]->module) Row(row, row.menge, true, kPositionFlags);
        for (std::size_t i = from; i < to; ++i) Plates(*walls[i], walls[i]->anzahl, kPositionFlags);
        // The merged items go out as one set. Their quantities already include the number of
        // walls, hence the set quantity of 1, and the flags are taken over whole, not cut to one
        // bit as in Zusatz.
        std::vector<gw::CMaterialPosition> items;
        for (const CZusatzPosition& item : zusatz)
          if (const matdb::MATHANDLE article = matdb::MatStringToHandle(item.artikelNr.c_str())) {
            gw::CMaterialPosition p;
            p.kind = gw::CMaterialPosition::kArticle;
            p.quantity = static_cast<float>(item.menge);
            p.article = article;
            p.flags = item.flags;
            p.articleNumber = item.artikelNr;
            p.text = ArticleText(item.artikelNr);
            items.push_back(std::move(p));
          }
        list_.AddArticleSet(std::move(items), 1);
      }
      from = to;
    }
  }

  // Returns three texts in fixed order: construction, cladding, filling. Each area is rounded to
  // whole square metres by itself, so 6.4 and 6.4 print as 6 and 6 while their total of 12.8
  // prints as 13.
  static std::vector<std::string> AreaTexts(double area, double gkfi, double aqua) {
    return {
        Format(
            Tx("Videdud, als Installationswand vor einer\nMassivwand / Leichtbauwand,\nmit Quillon "
               "Strovan-Schienen\nfür teilhohe und raumhohe Vor- und Trenn-\nwandkonstruktionen, 40 x 40 "
               "mm\nfortlaufend alle 30 cm Langloch vorgestanzt\nzur Wand-, Boden- oder "
               "Deckenbefestigung,\naus Stahl, verzinkt\nmit Quillon Strovan-Verbinder aus Stahl,\nverzinkt "
               "für die Verbindung von 45- \noder 90 Grad - Stößen,\nmit schallgeschützten Befestigungen "
               "für\nBe- und Entwässerungs-Anschlüsse,\nvariabel einstellbar auf die\nhandelsüblichen "
               "sanitären Einrichtungs-\ngegenständen,\ninklusive dem komplettem Befestigungs-\nund "
               "Ausgleichsmaterial für unebene Wände\nfür die Wand-, Boden oder Decken-\nbefestigung der "
               "Quillon Strovan-Schienen\nund der GKFI-Verkleidung\n\nmit Schallschutznachweis nach DIN "
               "4109\n\nMontage unter Beachtung der\nQuillon Strovan–Montageanleitung\n\nBeplankte Fläche:   "
               "%.0f m2\n\nliefern und montieren"),
            area),
        Format(Tx("Verkleidung der Quillon Strovan-\nInstallationswände, Module und sonstige\nElemente mit "
                  "feuchtraumgeeigneten\nGipskartonplatten, einlagig, 12,5 mm dick,\nfür Feuchträume "
                  "geeignet,\neinschl. Erstellung aller\nerforderlichen Durchdringungen "
                  "für\nRohrleitungen, Armaturenanschlüsse,\netc. und Abdichtungen,\nselbstbohrenden "
                  "Schrauben,\n\nMontage unter Beachtung der\nQuillon Strovan-Montageanleitung\n\nMit GKFI "
                  "beplankte Fläche:   %.0f m2\nMit AquaKS beplankte Fläche:   %.0f m2\n\nliefern und "
                  "montieren"),
               gkfi, aqua),
        Format(Tx("Verspachtelung der Quillon Strovan-\nInstallationswände,\nanschrägen und verspachteln "
                  "mittels\nSpachtelmasse mit einem Bestandteil\nGlasfasern zur Erstellung "
                  "einer\nverfliesungsfähigen Oberfläche,\nAusführung der Oberfläche entsprechend\nder "
                  "Qualitätsstufe 1, Merkblatt 2.1 -\nBundesverband der Gipsindustrie,\n\nMontage unter "
                  "Beachtung der QuillonStrovan-Montageanleitung\n\nBeplankte Fläche:   %.0f m2\n\nliefern "
                  "und montieren"),
               area)};
  }

  int form_;
  bool export_;
  // A reference, not a copy: rows land directly in the list that GetMaterialList returns, and the
  // writer does not own it.
  gw::CMaterialList& list_;
  std::string project_;
};

}  // namespace

// Picks the text for the wall's type and fills it in. A changed or translated text must keep
// number, order and kind of the placeholders, because Format cannot check them against the values.
std::string WallDescription(const MatWall& wall) {
  const std::string intro = Tx(
      "Quillon Strovan Installationswand\ninkl. Verkleidung und Verspachtelung\nMontage unter Beachtung der "
      "Quillon\nStrovan-Montageanleitung");
  // The suffix is the last placeholder of each text below; without modules it is empty and the
  // text ends with a line break.
  const std::string suffix = wall.module.empty() ? "" : Tx("\neinschl. nachfolgender Strovan-Module");
  const std::string designation = wall.element ? Designation(*wall.element) : std::string();
  // Any value other than 1 and 2 counts as free-standing.
  const char* lage = wall.lage == 1   ? Tx("vor einer Massivwand")
                     : wall.lage == 2 ? Tx("vor einer Leichtbauwand")
                                      : Tx("freistehend/Trennwand");
  const char* left = wall.linksFest ? Tx("befestigt") : Tx("frei");
  const char* right = wall.rechtsFest ? Tx("befestigt") : Tx("frei");
  const char* cladding = wall.verkleidung == 1 ? "AquaKS" : "GKFI";
  // Eval resolves keywords, so a height kept as "raumhoch" prints as millimetres. Dimensions a
  // type does not use are read here too but not printed.
  const double floor = wall.Eval(MatWall::kFussbodenaufbau), h1 = wall.Eval(MatWall::kHoehe1),
               h2 = wall.Eval(MatWall::kHoehe2), h3 = wall.Eval(MatWall::kHoehe3),
               b1 = wall.Eval(MatWall::kBreite1), b2 = wall.Eval(MatWall::kBreite2),
               b3 = wall.Eval(MatWall::kBreite3), t1 = wall.Eval(MatWall::kTiefe1),
               t2 = wall.Eval(MatWall::kTiefe2);
  // These point into the local strings above, which must live until Format has returned.
  const char* i = intro.c_str();
  const char* d = designation.c_str();
  const char* s = suffix.c_str();
  switch (wall.GetTyp()) {
    case 1:
      return Format(Tx("%s\n\n%s Installationswand mit Dachschräge\n%s\nLinke Seite %s\nRechte Seite "
                       "%s\nBeplankung: %s\n\nBodenaufbau:      %6.0f mm\nHöhe 1 über OKFF: %6.0f mm\nHöhe 2 "
                       "über OKFF: %6.0f mm\nBreite:           %6.0f mm\nTiefe:            %6.0f mm\n%s"),
                    i, d, lage, left, right, cladding, floor, h1, h2, b1, t1, s);
    case 2:
      return Format(Tx("%s\n\n%sInstallationswand im Giebel Typ1\n%s\nLinke Seite %s\nRechte Seite "
                       "%s\nBeplankung: %s\n\nBodenaufbau:      %6.0f mm\nHöhe 1 über OKFF: %6.0f mm\nHöhe 2 "
                       "über OKFF: %6.0f mm\nHöhe 3 über OKFF: %6.0f mm\nBreite 1:         %6.0f mm\nBreite "
                       "2:         %6.0f mm\nTiefe:            %6.0f mm\n\nHöhe:   1=links 2=mitte "
                       "3=rechts\nBreite: 1=links->Giebel 2= Giebel->rechts\n%s"),
                    i, d, lage, left, right, cladding, floor, h1, h2, h3, b1, b2, t1, s);
    case 3:
      return Format(Tx("%s\n\n%s Installationswand im Giebel Typ2\n%s\nLinke Seite %s\nRechte Seite "
                       "%s\nBeplankung: %s\n\nBodenaufbau:      %6.0f mm\nHöhe 1 über OKFF: %6.0f mm\nHöhe 2 "
                       "über OKFF: %6.0f mm\nHöhe 3 über OKFF: %6.0f mm\nBreite 1:         %6.0f mm\nBreite "
                       "2:         %6.0f mm\nBreite 3:         %6.0f mm\nTiefe:            %6.0f "
                       "mm\n\nHöhe:   1=links 2=Mitte 3=rechts\nBreite: 1=links->Giebel Anfang\n        "
                       "2=Giebel Anfang->Giebel Ende\n        3=Giebel Ende->rechts\n%s"),
                    i, d, lage, left, right, cladding, floor, h1, h2, h3, b1, b2, b3, t1, s);
    case 4:
    case 5:
      // Corner walls have no lines for the left and right side. Their widths come from
      // EffektiveBreite, because a width left to "auto" evaluates to 0 and would be printed as
      // such.
      return Format(
          Tx(wall.GetTyp() == 4
                 ? "%s\n\n%s Videdud im Eck\n%s\nBeplankung: %s\n\nBodenaufbau:    %6.0f mm\nHöhe über "
                   "OKFF: %6.0f mm\nBreite 1:       %6.0f mm\nBreite 2:       %6.0f mm\nBreite 3:       "
                   "%6.0f mm\n\nBreite: 1=Front 2=linke Wandbefestigung\n        3=rechte "
                   "Wandbefestigung\n%s"
                 : "%s\n\n%s Videdud über Eck\n%s\nBeplankung: %s\n\nBodenaufbau:    %6.0f mm\nHöhe "
                   "über OKFF: %6.0f mm\nBreite 1:       %6.0f mm\nBreite 2:       %6.0f mm\nBreite 3:  "
                   "     %6.0f mm\n\nBreite: 1=Front 2=linke Wandbefestigung\n        3=rechte "
                   "Wandbefestigung\n%s"),
          i, d, lage, cladding, floor, h1, wall.EffektiveBreite(0), wall.EffektiveBreite(1),
          wall.EffektiveBreite(2), s);
    case 6:
    case 7:
      // The second depth is the shaft's.
      return Format(
          Tx("%s\n\n%s Installationswand %s\n%s\nLinke Seite %s\nRechte Seite %s\nBeplankung: "
             "%s\n\nBodenaufbau:      %6.0f mm\nHöhe 1 über OKFF: %6.0f mm\nHöhe 2 über OKFF: %6.0f "
             "mm\nBreite 1:         %6.0f mm\nBreite 2:         %6.0f mm\nTiefe 1:          %6.0f "
             "mm\nTiefe 2:          %6.0f mm\n%s"),
          i, d, WallTypeName(wall.GetTyp()), lage, left, right, cladding, floor, h1, h2, b1, b2, t1, t2, s);
    // Type 0 ends here; it is the one number from 0 to 7 without a case of its own, and one height
    // and one width are enough for it.
    default:
      return Format(Tx("%s\n\n%s Installationswand %s\n%s\nLinke Seite %s\nRechte Seite %s\nBeplankung: "
                       "%s\n\nBodenaufbau:    %6.0f mm\nHöhe über OKFF: %6.0f mm\nBreite:         %6.0f "
                       "mm\nTiefe:          %6.0f mm\n%s"),
                    i, d, WallTypeName(wall.GetTyp()), lage, left, right, cladding, floor, h1, b1, t1, s);
  }
}

// As a query it only tells whether the project has a wall and writes nothing. Otherwise true means
// that the writer has run, false that the options or the missing project stopped it.
bool MaterialOutput(bool query, bool exportFlag) {
  gw::CElement& project = gw::ProjectElement();
  if (query) return gw::NextOfKind(project, gw::kProVorwand, nullptr) != nullptr;
  // Stands in when the project carries no data of its own. It is declared at this level because
  // the pointer may refer to it until the end of the function.
  MatOptions defaults;
  const MatOptions* options = ProjektDaten();
  if (!options) options = &defaults;
  // The options marked "*" on the print-options page are for printing only.
  if (exportFlag && (!options->Get(MatOptions::kSchienen) || !options->Get(MatOptions::kBeplankungAusgabe) ||
                     !options->Get(MatOptions::kSpachtel))) {
    // Without a main window the message appears with no owner.
    ui::CWnd* main = ui::AfxGetMainWnd();
    os::MessageBox(main ? main->m_hWnd : nullptr,
                   Tx("Die Einstellungen in den Druckoptionen eignen sich nicht für den Materialexport."),
                   Tx("Strovan Schnellauslegung"), os::MB_OK | os::MB_ICONWARNING);
    return false;
  }
  if (!gw::IsProjectOpen(false)) return false;
  SelectRailRecord();
  CMaterialWriter(*options, exportFlag).Run();
  return true;
}

}  // namespace videdud
