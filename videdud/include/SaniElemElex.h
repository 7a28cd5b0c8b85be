#pragma once
// A sanitary element in a pre-wall (element kind 10500): its type, BathPlanner's installation
// variant, the actuation plate with its colour, the distance X1 from its predecessor on the same side
// and its height h. Also the element-type table and the actuation-plate catalogue.

#include "groundwork/Project.h"

#include <string>
#include <vector>

namespace videdud {

inline constexpr int kSaniKind = 10500;

struct CSaniTyp {
  int code;
  const char* name;
  const char* symbol;
};
// The twelve types in code order; the order in which lists offer them.
const std::vector<CSaniTyp>& SaniTypes();
const std::vector<int>& SaniTypeOrder();
const char* SymbolOfType(int code);
int TypeOfName(const std::string& name);  // -1 when unknown

// The actuation-plate catalogue: groups of plates, each with its colours and their article keys.
struct CPlate {
  std::string name;
  std::vector<std::pair<std::string, std::string>> colours;  // colour, article key
};
struct CPlateGroup {
  std::string name;
  std::vector<CPlate> plates;
};
// Reads a catalogue's text; a damaged text gives no groups.
std::vector<CPlateGroup> ParsePlateCatalogue(const std::string& text);
// The installation's catalogue, read once per run.
const std::vector<CPlateGroup>& PlateCatalogue();

class CSaniElemElex : public gw::CProElex {
 public:
  CSaniElemElex();

  int GetTyp() const { return typ_; }
  void SetTyp(int code);
  const std::string& GetVariante() const { return variante_; }
  void SetVariante(const std::string& name);
  const std::string& GetBetaetigung() const { return betaetigung_; }
  std::string GetPlatte() const;
  std::string GetFarbe() const;
  bool SetPlatte(const std::string& name);
  bool SetFarbe(const std::string& colour);
  // The plate group serving the element; null when it has no actuation plate.
  const CPlateGroup* Group() const;

  double x1 = 500;
  double h = 100;
  int seite = 0;
  // Distance from the wall's start; setting it refuses a negative X1.
  double GetX2() const;
  bool SetX2(double x2);

  // Applies the variant's height, plate and spacing rules (after a type or variant change, and after
  // the element was inserted into a wall).
  void ApplyVariant();

  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;

 private:
  int typ_ = 2;
  std::string variante_;
  std::string betaetigung_;
};

CSaniElemElex* SaniOf(const gw::CElement* element);

}  // namespace videdud

namespace videdud {

// A new sanitary element of the type at the end of the wall's elements on the side, placed by its
// variant; the element.
gw::CElement* InsertSaniElement(gw::CElement& wall, int typ, int seite, int position = -1);
// A new pre-wall below the element at the position among its children (-1 appends); the element.
gw::CElement* InsertWall(gw::CElement& parent, int position = -1);
// The first "IW<nn>" name no wall of the element's project has (the except wall aside); whether another
// wall of the project has the wall's name.
std::string FreeWallName(const gw::CElement& within, const gw::CElement* except);
bool WallNameTaken(const gw::CElement& wall);

}  // namespace videdud
