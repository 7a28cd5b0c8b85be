/*
 * Tests the settings, the wall element, the choice lists and the registrations by calling them
 * directly and comparing exact values. Settings come from ProjektDaten(), walls from the fixture's
 * NewWall(), which can place them below another parent such as storey or building. Whether a step
 * marks the project is tested by calling Unmark() first and Modified() after it. ASSERT guards
 * results that later lines dereference or index, EXPECT the plain comparisons.
 */
#include "VidedudFixture.h"

#include "os/MessageBox.h"

#include <cmath>

namespace videdudtest {

using videdud::CVidedudMass;
using videdud::CVidedudProElement;
using videdud::CVidedudProjektDaten;
using W = CVidedudProElement;

TEST_F(VidedudTest, ProjectSettingsDefaultsNodeAndMarking) {
  CVidedudProjektDaten* p = videdud::ProjektDaten();
  ASSERT_NE(p, nullptr);
  // The build-up goes in first, so the expected list starts with its 100 and the fields follow in
  // the order of their enum values. Comparing whole vectors also fails when kFieldCount changes.
  std::vector<double> values{p->GetFussbodenaufbau()};
  for (int f = 0; f < CVidedudProjektDaten::kFieldCount; ++f)
    values.push_back(p->Get(CVidedudProjektDaten::Field(f)));
  // The thirteen integers of the node; the fourteenth value the node adds is the floor build-up.
  EXPECT_EQ(values, (std::vector<double>{100, 20, 5000, 0, 2600, 1500, 80, 0, 1, 1, 3, 1, 1, 0}));

  // A refused value must not mark the project; the accepted 150 must.
  EXPECT_FALSE(p->SetFussbodenaufbau(300));
  EXPECT_FALSE(Modified());
  ASSERT_TRUE(p->SetFussbodenaufbau(150));
  EXPECT_TRUE(Modified());
  Unmark();
  // SetOutput stores the option without marking, even for kSchienen. The mark for that field comes
  // with ChooseDruckOption, which SettingsPageActions checks.
  p->SetOutput(CVidedudProjektDaten::kSchienen, 2);
  EXPECT_FALSE(Modified());
  // The node is owned by a unique_ptr and moved into ReadData, so it cannot be used again
  // afterwards.
  ProNodePtr node = p->WriteData();
  CVidedudProjektDaten back;
  ASSERT_TRUE(back.ReadData(std::move(node)));
  EXPECT_EQ(back.GetFussbodenaufbau(), 150);
  EXPECT_EQ(back.Get(CVidedudProjektDaten::kSchienen), 2);

  // A thirteen-value node reads 100; a damaged or foreign node keeps the defaults.
  for (const char* text : {"1:2:3:4:5:6:0:1:1:3:1:1:0", "x:y", ""}) {
    auto n = std::make_unique<CProNodeBase>("VIDEDUD");
    n->AddAtt("Liste", text);
    // A fresh object in each pass, so the 100 is its own default and not left over from the text
    // before.
    CVidedudProjektDaten d;
    d.ReadData(std::move(n));
    EXPECT_EQ(d.GetFussbodenaufbau(), 100) << text;
  }
  // The node's name decides here: "ANDERS" is refused, which ReadData reports as false.
  EXPECT_FALSE(back.ReadData(std::make_unique<CProNodeBase>("ANDERS")));
}

TEST_F(VidedudTest, SettingsAndWallsAreSavedWithTheProject) {
  ASSERT_TRUE(videdud::ProjektDaten()->SetFussbodenaufbau(150));
  NewWall().SetTyp(7);
  std::string text;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(text));
  // Emptying the project between storing and loading proves that the 150 and the type 7 come from
  // the text. The settings are fetched through ProjektDaten() after each of these steps instead of
  // keeping a pointer across them.
  gw::GetProjekt().Empty();
  EXPECT_EQ(videdud::ProjektDaten()->GetFussbodenaufbau(), 100);  // a new project starts from the defaults
  ASSERT_TRUE(gw::GetProjekt().LoadFromText(text));
  EXPECT_EQ(videdud::ProjektDaten()->GetFussbodenaufbau(), 150);
  gw::CElement* wall = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, nullptr);
  ASSERT_NE(videdud::WallOf(wall), nullptr);
  EXPECT_EQ(videdud::WallOf(wall)->GetTyp(), 7);
}

TEST_F(VidedudTest, AquaKsSetsTheCladdingOfEveryWall) {
  CVidedudProElement& a = NewWall();
  CVidedudProElement& b = NewWall(storey);
  // Cleared after both walls exist, so the mark checked below must come from SetConstruction.
  Unmark();
  videdud::ProjektDaten()->SetConstruction(CVidedudProjektDaten::kVerkleidung, 1);
  EXPECT_EQ(a.verkleidung, 1);
  EXPECT_EQ(b.verkleidung, 1);
  EXPECT_TRUE(Modified());
  // A new wall takes the project's cladding.
  EXPECT_EQ(NewWall().verkleidung, 1);
}

TEST_F(VidedudTest, SettingsPageActions) {
  CVidedudProjektDaten& p = *videdud::ProjektDaten();
  CVidedudProElement& a = NewWall();
  CVidedudProElement& b = NewWall(storey);
  // Has to exist before the first action that asks something: it records the boxes and gives the
  // answers set with Answer().
  os::RecordingMessageBoxHost boxes;
  videdud::ChooseVerkleidung(p, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Zur Befestigung der Aqua-KS Verkleidungsplatten\nsind bauseitige Eternit Hydropanel-Schrauben\n"
            "erforderlich.");
  // No keeps the walls' floor build-up, Yes sets every wall.
  boxes.Answer(os::IDNO);
  // The result says that the new standard was taken, not that walls were changed: after No it is
  // still true while wall a stays at 100.
  EXPECT_TRUE(videdud::ChangeStandardAufbau(p, 120));
  EXPECT_EQ(a.Eval(W::kFussbodenaufbau), 100);
  boxes.Answer(os::IDYES);
  EXPECT_TRUE(videdud::ChangeStandardAufbau(p, 140));
  EXPECT_EQ(a.Eval(W::kFussbodenaufbau), 140);
  EXPECT_EQ(b.Eval(W::kFussbodenaufbau), 140);
  EXPECT_EQ(boxes.boxes.back().text,
            "Soll die geänderte Aufbauhöhe auf alle Vorwände im Projekt übertragen werden?");
  EXPECT_FALSE(videdud::ChangeStandardAufbau(p, 300));
  // Only the rails, connectors, cladding output and filler mark the project.
  const std::pair<CVidedudProjektDaten::Field, bool> options[] = {
      {CVidedudProjektDaten::kProdukttexte, false},     {CVidedudProjektDaten::kListenform, false},
      {CVidedudProjektDaten::kSchienen, true},          {CVidedudProjektDaten::kVerbinder, true},
      {CVidedudProjektDaten::kBeplankungAusgabe, true}, {CVidedudProjektDaten::kSpachtel, true}};
  for (const auto& [field, marks] : options) {
    Unmark();
    // Picks a value that differs from the present one, so each pass is a real change: a field at 2
    // goes to 0, a field at 1 goes to 2.
    videdud::ChooseDruckOption(p, field, p.Get(field) == 2 ? 0 : 2);
    EXPECT_EQ(Modified(), marks) << field;
  }
}

TEST_F(VidedudTest, NewWallAndItsKeywords) {
  CVidedudProElement& wall = NewWall();
  EXPECT_EQ(wall.element->name, "IW01");
  EXPECT_EQ(NewWall().element->name, "IW02");
  EXPECT_EQ(wall.GetTyp(), 0);
  EXPECT_EQ(wall.Eval(W::kBreite1), 2000);
  EXPECT_EQ(wall.Eval(W::kHoehe1), 1150);
  EXPECT_EQ(wall.Eval(W::kTiefe1), 185);
  EXPECT_EQ(wall.Eval(W::kFussbodenaufbau), 100);
  EXPECT_EQ(wall.Eval(W::kRaumhoehe), 2750);
  // The room height depends on where the wall stands: 2750 below the fixture's default parent,
  // 2550 directly below the building.
  EXPECT_EQ(NewWall(building).Eval(W::kRaumhoehe), 2550);
  // Height 2 follows height 1 on type 0; type 1 makes it "raumhoch".
  wall.Set(W::kHoehe1, CVidedudMass::Number(1300));
  EXPECT_EQ(wall.Eval(W::kHoehe2), 1300);
  wall.SetTyp(1);
  EXPECT_EQ(wall.Get(W::kHoehe2).keyword, "raumhoch");
  // "raumhoch" is the room height less the floor build-up, so 2750 - 100 = 2650.
  EXPECT_EQ(wall.Eval(W::kHoehe2), 2750 - 100);
  // An unchanged value does not mark.
  Unmark();
  // 2000 is the width the wall already has from its defaults.
  wall.Set(W::kBreite1, CVidedudMass::Number(2000));
  EXPECT_FALSE(Modified());
  wall.Set(W::kBreite1, CVidedudMass::Number(2100));
  EXPECT_TRUE(Modified());

  // What a field takes: the wall's keywords in their canonical form, the unit's raster texts, numbers.
  const struct {
    const char* text;
    CVidedudMass taken;
  } entered[] = {{"RH", CVidedudMass::Keyword("raumhoch")}, {" gh ", CVidedudMass::Keyword("Geschoss")},
                 {"AUTO", CVidedudMass::Keyword("auto")},   {"mittig", CVidedudMass::Keyword("mittig")},
                 {"h12", CVidedudMass::Number(1200)},       {"1250", CVidedudMass::Number(1250)}};
  // Keywords are matched without regard to case or surrounding blanks, and short forms such as
  // "RH" come back as the full word. A raster step counts 100, so "h12" gives 12 * 100 = 1200,
  // while "1250" is taken as it stands.
  for (const auto& e : entered) {
    CVidedudMass m;
    EXPECT_TRUE(gw::ParseUnitsVar(e.text, &videdud::VidedudMasse(), &wall, m)) << e.text;
    EXPECT_EQ(m, e.taken) << e.text;
  }
  // Starts at 7 so that a refused text which still wrote to its target would show up below.
  // "raumhoch" is passed without a wall, because the keyword is accepted just when there is a wall
  // to evaluate it.
  CVidedudMass kept = CVidedudMass::Number(7);
  for (const char* k : {"", "x", "-5", "12a", "H0", "raumhoch"})
    EXPECT_FALSE(gw::ParseUnitsVar(k, &videdud::VidedudMasse(), k[0] == 'r' ? nullptr : &wall, kept)) << k;
  EXPECT_EQ(kept, CVidedudMass::Number(7));
}

TEST_F(VidedudTest, TypeDefaultsAndCornerWidths) {
  struct Case {
    int typ, links, rechts;
    const char *h1, *h2;
    double b1, b2, d1, d2;
  };
  // Types 6 and 7 mirror each other: the fixed side, the heights and the widths change places
  // (1000/1500 against 1500/1000), while both depths stay 185.
  const Case cases[] = {
      {6, 1, 0, "raumhoch", "1150", 1000, 1500, 185, 185},
      {7, 0, 1, "1150", "raumhoch", 1500, 1000, 185, 185},
      {2, 1, 1, "1000", "raumhoch", 1500, 1500, 185, 240},
  };
  for (const Case& c : cases) {
    CVidedudProElement& wall = NewWall();
    wall.SetTyp(c.typ);
    // Gives the keyword when the dimension holds one, otherwise its number cut to an integer, so
    // both kinds compare as text.
    auto text = [&](W::Dim d) {
      return wall.Get(d).keyword.empty() ? std::to_string(int(wall.Get(d).value)) : wall.Get(d).keyword;
    };
    EXPECT_EQ(wall.linksFest, c.links) << c.typ;
    EXPECT_EQ(wall.rechtsFest, c.rechts) << c.typ;
    EXPECT_EQ(text(W::kHoehe1), c.h1) << c.typ;
    EXPECT_EQ(text(W::kHoehe2), c.h2) << c.typ;
    EXPECT_EQ(wall.Eval(W::kBreite1), c.b1) << c.typ;
    EXPECT_EQ(wall.Eval(W::kBreite2), c.b2) << c.typ;
    EXPECT_EQ(wall.Eval(W::kTiefe1), c.d1) << c.typ;
    EXPECT_EQ(wall.Eval(W::kTiefe2), c.d2) << c.typ;
  }
  using videdud::Liste;
  // The codes offered depend on the wall type: type 4 leaves out the 0 that type 0 has. The grid
  // page refuses codes that are not in this list.
  EXPECT_EQ(videdud::AuswahlListe(Liste::kLage, 4).codes, (std::vector<int>{1, 2}));
  EXPECT_EQ(videdud::AuswahlListe(Liste::kLage, 0).codes, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(videdud::AuswahlListe(Liste::kSeite, 5).GridForm(), "<0|frei|0>");
  // The order is that of the list, not numeric: 6 and 7 come directly after 0.
  EXPECT_EQ(videdud::AuswahlListe(Liste::kTyp, 0).codes, (std::vector<int>{0, 6, 7, 1, 2, 3, 4, 5}));
  EXPECT_EQ(videdud::AuswahlListe(Liste::kBreite, 5).texts, (std::vector<std::string>{"auto", "830"}));
  CVidedudProElement& corner = NewWall();
  corner.SetTyp(4);
  // For this corner type the effective width is the entered width times the square root of two:
  // 830 * 1.4142 is about 1173.8.
  EXPECT_DOUBLE_EQ(corner.EffektiveBreite(0), 830 * std::sqrt(2.0));
}

TEST_F(VidedudTest, WallNodeHoldsNumbersNotKeywords) {
  CVidedudProElement& wall = NewWall();
  wall.SetTyp(1);
  wall.anzahl = 3;
  ProNodePtr node = wall.WriteData();
  const CProAttBase* gd = node->FindAtt("GD");
  ASSERT_NE(gd, nullptr);
  // The count 3 comes first and the type 1 second. Height 2, a "raumhoch" in the wall, is written
  // as its result 2650, so the keyword is lost on reading back.
  EXPECT_EQ(gd->value, "3:1:1:1:1:0:2000:1000:1500:1000:2650:2600:185:240:2750:100");
  CVidedudProElement back;
  ASSERT_TRUE(back.ReadData(std::move(node)));
  EXPECT_EQ(back.GetTyp(), 1);
  EXPECT_EQ(back.Get(W::kHoehe2).keyword, "");
  EXPECT_EQ(back.Get(W::kHoehe2).value, 2650);
  // A damaged "GD" leaves the wall as it was.
  auto bad = std::make_unique<CProNodeBase>("VIDEDUD");
  bad->AddAtt("GD", "3:9:1");
  // The result is true although no value was taken from the damaged list, so it does not tell
  // whether the wall changed.
  ASSERT_TRUE(back.ReadData(std::move(bad)));
  EXPECT_EQ(back.GetTyp(), 1);
}

TEST_F(VidedudTest, ModuleRegistrations) {
  const gw::CModuleRegistrations& r = gw::Registrations();
  // Collects the page kinds per caption in the order of registration, which the comparisons below
  // include.
  std::map<std::string, std::vector<int>> kinds;
  int defaults = 0;
  for (const gw::CViewPageRecord& page : r.viewPages) {
    EXPECT_EQ(page.module, 864);
    kinds[page.caption].push_back(page.kind);
    // Adds up the flags, so the 1 expected below means a single page flagged as default.
    defaults += page.flag;
  }
  EXPECT_EQ(kinds["Schnelleingabe"], (std::vector<int>{0, 2, 3, 4, 5, 24}));
  EXPECT_EQ(kinds["Detailerfassung"], (std::vector<int>{24}));
  EXPECT_EQ(kinds["3D Ansicht"], (std::vector<int>{24}));
  EXPECT_EQ(kinds["Projekteinstellungen"], (std::vector<int>{0}));
  EXPECT_EQ(kinds["Druckoptionen"], (std::vector<int>{0, 2, 3, 4, 5, 24}));
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(app->flags, 0x1004u);
  for (int parent = 1; parent <= 5; ++parent)
    EXPECT_EQ(gw::InsertableKindsBelow(parent).size(), 1u) << parent;
  EXPECT_TRUE(gw::InsertableKindsBelow(24).empty());

  app->RegisterReportThemes();
  ASSERT_EQ(app->theme.entries.size(), 8u);
  // The same four kinds twice, one run for each of the two captions: entries 0 to 3, then 4 to 7.
  const int expected[] = {0, 3, 4, 24, 0, 3, 4, 24};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(app->theme.entries[i]->kind, expected[i]);
    EXPECT_EQ(app->theme.entries[i]->caption,
              i < 4 ? "Installationswand mit einer Ansicht" : "Installationswand mit zwei Ansichten");
  }

  gw::mvkUnitSetting& unit = videdud::VidedudMasse();
  // parse rewrites its argument to the canonical form, here without the blank and in upper case,
  // so it needs a string variable and not a literal.
  std::string text = " h12";
  ASSERT_TRUE(unit.parse(text));
  EXPECT_EQ(text, "H12");
  for (std::string refused : {"H0", "H1000", "x1"}) EXPECT_FALSE(unit.parse(refused)) << refused;

  auto* storeyElex = dynamic_cast<videdud::CVidedudAbschnittElex*>(gw::GetElex(*storey, "VIDEDUDELEX"));
  ASSERT_NE(storeyElex, nullptr);
  gw::BeginProjectUpdate();
  // EXPECT goes on after a failure, so EndProjectUpdate is still reached; an ASSERT would leave
  // the test with the update open.
  EXPECT_EQ(storeyElex->Activate(), 7);
  gw::EndProjectUpdate();
}

}  // namespace videdudtest
