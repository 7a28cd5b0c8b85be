#pragma once
// A pre-wall ("Installationswand"): the data of an element of kind 24, its ten dimensions (numbers
// or the keywords "raumhoch", "Geschoss", "auto"), the type defaults and the last calculation's
// results. Kept in the element's extension "VIDEDUD" with the leaves "GD" and "Mat".

#include "bathplanner/IfIwand.h"
#include "groundwork/Project.h"
#include "groundwork/UnitVariable.h"

#include <string>
#include <vector>

namespace videdud {

// A dimension: a unit variable of the unit "usVidedudMasse", a number in millimetres or a keyword the
// wall evaluates.
using CVidedudMass = gw::mvkUnitsVar;

class CVidedudProElement : public gw::CProElex, public gw::mvkUnitsVarValEval {
 public:
  enum Dim {
    kRaumhoehe,
    kFussbodenaufbau,
    kBreite1,
    kBreite2,
    kBreite3,
    kTiefe1,
    kTiefe2,
    kHoehe1,
    kHoehe2,
    kHoehe3,
    kDimCount
  };
  CVidedudProElement();

  int anzahl = 1;
  int GetTyp() const { return typ_; }
  void SetTyp(int typ);
  int linksFest = 1, rechtsFest = 0, lage = 1, verkleidung = 0;
  int warnungen = 0, fehler = 0;

  const CVidedudMass& Get(Dim d) const { return dims_[d]; }
  // Marks the wall modified only when the evaluated value changes; height 1 of a type-0 wall also
  // sets height 2.
  void Set(Dim d, const CVidedudMass& value);
  double Eval(Dim d) const;
  // Widths as the calculation takes them (the corner types complete an "auto" width).
  double EffektiveBreite(int index) const;
  bool LinksDeckenhoch() const;
  bool SchachtDeckenhoch() const;

  // Results of the last calculation.
  std::vector<CIfIwandStListeItem> module, material1, material2;
  double flaeche = 0;
  bool veraltet = true;
  std::string zusatzmaterial;  // the article set's text form

  void MarkModified();
  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;
  void OnEvent(int event) override;

  // "auto"/"mittig" 0, "raumhoch" room height − floor build-up, "Geschoss" the storey's height.
  double EvalKeyword(const std::string& keyword) const override;
  // "RH" and "raumhoch" become "raumhoch", "GH" and "Geschoss" "Geschoss" (any case).
  std::string CheckKeyword(const std::string& text) const override;

 private:
  void ApplyTypeDefaults();
  int typ_ = 0;
  CVidedudMass dims_[kDimCount];
};

CVidedudProElement* WallOf(const gw::CElement* element);
// The storey height above the element: (upper level − lower level) · 1000, 2550 without storey.
double StoreyHeight(const gw::CElement* element);
// Names of the wall types by code.
const char* WallTypeName(int typ);

// A selection list of the pages: texts with their codes; the grid form "<code|text|0>" of each item.
struct CAuswahl {
  std::vector<std::string> texts;
  std::vector<int> codes;
  std::string GridForm() const;
};
enum class Liste { kLage, kSeite, kVerkleidung, kTyp, kHoehe, kTiefe, kBreite };
// The list for a wall of the type (position, side and widths depend on it).
CAuswahl AuswahlListe(Liste liste, int typ);

}  // namespace videdud
