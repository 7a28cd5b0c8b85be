/*
 * Turns a sanitary element into the cell texts of a grid and takes edited texts back. Choice cells
 * hold the current value followed by the selectable ones, the others a plain length. Edits go
 * through the element's setters where other values depend on them. A false result means that the
 * text was refused or, for plate and colour, that nothing changed.
 */
#include "SaniGrid.h"

#include "SaniElemElex.h"
#include "VidedudApp.h"
#include "VidedudValues.h"
#include "bathplanner/IfIwand.h"
#include "groundwork/UnitVariable.h"

namespace videdud {

namespace {

// The current value comes first and appears again among the choices: "WC" with "Bidet" and "WC"
// gives "WC|Bidet|WC".
std::string ListText(const std::string& current, const std::vector<std::string>& choices) {
  std::string text = current;
  for (const std::string& c : choices) text += "|" + c;
  return text;
}

// A length the user typed (a number or a raster text of the unit); false for anything else.
bool ParseLength(const std::string& text, double& value) {
  gw::mvkUnitsVar v;
  // A text that parses to a keyword is refused, since these cells need a length.
  if (!gw::ParseUnitsVar(text, &VidedudMasse(), nullptr, v) || !v.keyword.empty()) return false;
  value = v.value;
  return true;
}

}  // namespace

std::string SaniCellText(const CSaniElemElex& sani, SaniFeld feld) {
  std::vector<std::string> choices;
  switch (feld) {
    case SaniFeld::kTyp: {
      for (int code : SaniTypeOrder())
        choices.push_back(Tx(SaniTypes()[static_cast<std::size_t>(code)].name));
      return ListText(Tx(SaniTypes()[static_cast<std::size_t>(sani.GetTyp())].name), choices);
    }
    case SaniFeld::kVariante: {
      std::vector<CIfIwandEinbauvariante> variants;
      if (IfIwand::getPossibleVariantenForSaniElem(variants, SymbolOfType(sani.GetTyp())))
        for (const CIfIwandEinbauvariante& v : variants) choices.push_back(IfIwand::text(v.name));
      return ListText(sani.GetVariante(), choices);
    }
    case SaniFeld::kPlatte: {
      const CPlateGroup* group = sani.Group();
      // Without a plate group the cell is empty, with no list to open.
      if (!group) return {};
      for (const CPlate& p : group->plates) choices.push_back(p.name);
      return ListText(sani.GetPlatte(), choices);
    }
    case SaniFeld::kFarbe: {
      const CPlateGroup* group = sani.Group();
      if (!group) return {};
      const std::string plate = sani.GetPlatte();
      // Only colours of the current plate within the element's own group are offered. If the plate
      // isn't in that group, the cell shows just the present colour.
      for (const CPlate& p : group->plates)
        if (p.name == plate)
          for (const auto& colour : p.colours) choices.push_back(colour.first);
      return ListText(sani.GetFarbe(), choices);
    }
    case SaniFeld::kX1:
      return LengthText(sani.x1);
    case SaniFeld::kX2:
      return LengthText(sani.GetX2());
    case SaniFeld::kH:
      return LengthText(sani.h);
  }
  return {};
}

bool SetSaniCell(CSaniElemElex& sani, SaniFeld feld, const std::string& text) {
  double value = 0;
  switch (feld) {
    case SaniFeld::kTyp: {
      const int code = TypeOfName(text);
      // Texts that aren't a translated type name give -1 and leave the element unchanged.
      if (code < 0) return false;
      sani.SetTyp(code);
      return true;
    }
    case SaniFeld::kVariante:
      if (text.empty()) return false;
      sani.SetVariante(text);
      return true;
    case SaniFeld::kPlatte:
      return sani.SetPlatte(text);
    case SaniFeld::kFarbe:
      return sani.SetFarbe(text);
    case SaniFeld::kX1:
      if (!ParseLength(text, value)) return false;
      sani.x1 = value;
      return true;
    case SaniFeld::kX2:
      // SetX2 converts the position into a distance and refuses one before the previous element.
      return ParseLength(text, value) && sani.SetX2(value);
    case SaniFeld::kH:
      if (!ParseLength(text, value)) return false;
      sani.h = value;
      return true;
  }
  return false;
}

}  // namespace videdud
