#pragma once
// BathPlanner: installation variants of sanitary elements and the construction of pre-walls (rails,
// connectors, boards, modules, covered area, messages, the 3D model in the working drawing). The
// records keep the layout their users rely on; texts are handles into BathPlanner's text store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define BATHPLANNER_API __attribute__((visibility("default")))

// A text kept by BathPlanner (0 the empty text); IfIwand::text gives it back.
struct CIfText {
  uint32_t id = 0;
};

// The wall record (all lengths in millimetres, heights above the raw floor).
struct CIfIwand {
  int32_t konstruktion = 0;  // 1 roof slope, 2 gable 1, 3 gable 2, 4 in the corner, 5 across the corner
  int32_t lage = 0;          // 0 free-standing, 1 before a solid wall, 2 before a lightweight wall
  int32_t id = 0;
  int32_t reserved = 0;
  double breite[3] = {0, 0, 0};
  double tiefe = 0;
  double hoehe[4] = {0, 0, 0, 0};
  uint8_t deckenhoch = 0;
  uint8_t schachtDeckenhoch = 0;
  uint8_t gueltig = 0;
  uint8_t linksFest = 0;
  uint8_t rechtsFest = 0;
};
static_assert(sizeof(CIfIwand) == 88 && offsetof(CIfIwand, breite) == 16 && offsetof(CIfIwand, tiefe) == 40 &&
              offsetof(CIfIwand, hoehe) == 48 && offsetof(CIfIwand, deckenhoch) == 80 &&
              offsetof(CIfIwand, rechtsFest) == 84);

// The settings record: fourteen values in this order.
struct CIfIwandSettings {
  int32_t beplankungFliese = 0;
  int32_t maxStablaenge = 0;
  int32_t vormontage = 0;
  int32_t maxNettoLaenge = 0;
  int32_t maxNettoBreite = 0;
  int32_t maxGewicht = 0;
  int32_t verkleidung = 0;   // 0 GKFI, 1 Aqua KS
  int32_t produkttexte = 0;  // 1 short texts, 0 long texts
  int32_t schienen = 0;      // 0 metres, 1 pieces without waste, 2 pieces with waste
  int32_t verbinder = 0;     // 0 single, 1 packs and rest, 2 full packs, 3 packs per 10 m²
  int32_t beplankung = 0;    // 0 m², 1 pieces without waste, 2 pieces with waste
  int32_t spachtel = 0;      // 0 kg, 1 pieces
  int32_t raumhoehe = 0;
  int32_t fussbodenaufbau = 0;
};
static_assert(sizeof(CIfIwandSettings) == 56);

// An installation variant of a sanitary element; offsets 48 to 68 are written by the caller.
struct CIfIwandEinbauvariante {
  CIfText symbol;
  CIfText name;
  CIfText modulArtikel;  // the module's article number and short text
  CIfText modulText;
  double hoehe = 0;  // mounting height above the finished floor
  double startAbstand = 0;
  double abstand = 0;   // half the minimum gap to a neighbour
  CIfText betaetigung;  // default actuation plate
  int32_t reserved = 0;
  double einbauHoehe = 0;  // above the raw floor
  double x2 = 0;
  int32_t seite = 0;
  int32_t elementId = 0;
};
static_assert(offsetof(CIfIwandEinbauvariante, name) == 4 && offsetof(CIfIwandEinbauvariante, hoehe) == 16 &&
              offsetof(CIfIwandEinbauvariante, startAbstand) == 24 &&
              offsetof(CIfIwandEinbauvariante, abstand) == 32 &&
              offsetof(CIfIwandEinbauvariante, betaetigung) == 40 &&
              offsetof(CIfIwandEinbauvariante, einbauHoehe) == 48 &&
              offsetof(CIfIwandEinbauvariante, x2) == 56 && offsetof(CIfIwandEinbauvariante, seite) == 64 &&
              offsetof(CIfIwandEinbauvariante, elementId) == 68);

// A message of the construction: its text, kind (1 warning, 2 error) and the sanitary element's id.
struct CIfIwandReport {
  CIfText text;
  int32_t art = 0;
  int32_t id = 0;
};

// A parts-list row (24 bytes).
struct CIfIwandStListeItem {
  double menge = 0;
  CIfText einheit;
  CIfText artikelNr;
  CIfText kurztext;
};
static_assert(sizeof(CIfIwandStListeItem) == 24);

class BATHPLANNER_API IfIwand {
 public:
  // The variant of the symbol by name; null when BathPlanner knows none.
  static const CIfIwandEinbauvariante* getEinbauVariante(const std::string& symbol,
                                                         const std::string& variant);
  // The symbol's variants in the data file's order; false when it knows none.
  static bool getPossibleVariantenForSaniElem(std::vector<CIfIwandEinbauvariante>& out,
                                              const std::string& symbol);
  // Constructs the wall: parts lists, covered area (m²), messages; the 3D model goes into the working
  // drawing. shaft may be null.
  static bool create(std::vector<CIfIwandReport>& messages, std::vector<CIfIwandStListeItem>& modules,
                     std::vector<CIfIwandStListeItem>& material1, std::vector<CIfIwandStListeItem>& material2,
                     double& area, const CIfIwandSettings& settings, const CIfIwand& wall,
                     const CIfIwand* shaft, const std::vector<CIfIwandEinbauvariante>& variants);
  static std::string text(CIfText handle);
  static CIfText keep(const std::string& text);
};

namespace bathplanner {

// The variants of a data file's text: one a line, "symbol|name|height|start distance|spacing|plate|
// module article|module text"; '#' starts a comment; lines that do not have this form are skipped.
BATHPLANNER_API std::vector<CIfIwandEinbauvariante> ParseVariants(const std::string& text);
// The data file beside the library ("Support/Einbauvarianten.txt").
BATHPLANNER_API std::string VariantFilePath();

}  // namespace bathplanner
