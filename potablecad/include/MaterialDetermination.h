#pragma once
// Steps of the material determination that several component classes share.

#include <cstdint>
#include <string>
#include <vector>

class CArmatur;
class CMatArtikelSet;
class CMatTableBody;
class CRohrNetzSystem;
class CArmaturListe;
class mvkNetBauteil;

// Empties both sets, checks the pipe system and takes the connected pipes' sizes (two entries at least
// for a two-way component, where a missing size takes the other); with connection articles the
// transitions to the connection designations follow. False when the determination ends here.
bool beginMaterialDetermination(mvkNetBauteil& component, std::vector<int32_t>& sizes, bool twoWay,
                                bool connectionArticles);

// A two-way component's own article (its texts taken), the transitions from its connection types to the
// sizes they were matched to, and the sleeves of the pipes that ask for them.
void addTwoWayArticle(mvkNetBauteil& component, uint32_t article, const uint32_t (&types)[2],
                      const uint32_t (&pair)[2], CMatTableBody* sleeves, const std::vector<int32_t>& sizes);

// The valve chosen from the manufacturer's series: its article, resolved into its set, and the two
// transitions to the pipe sizes. With the table fallback nothing happens for a series without
// material-database key (or "USER"), and a valve without article number takes the article of the
// master data's table for the two sizes.
void addCatalogueValveMaterial(mvkNetBauteil& component, const CArmaturListe& series, const CArmatur* valve,
                               std::vector<int32_t>& sizes, bool tableFallback);

// Empties the set and reads the articles stored on the source's entity under "HERSTELLER_STL1988";
// whether any was read.
bool readStoredArticles(const mvkNetBauteil& source, CMatArtikelSet* set);

// How an apparatus (draw-off point, water heater) hangs at the wall outlets on its connections 0 and 1.
struct WallOutletAnalysis {
  bool atOutlet = false;
  bool sleeveRequest = false;  // an outlet pipe answers request 24 with 1
  int pipes[2] = {0, 0};       // per outlet, in the order found
  int media[2] = {0, 0};       // 1 cold, 2 warm; 0 none
  int outletKind = 0;          // the wall outlet's kind
  int installationKind = 0;    // 0 to 7 by media and pipe counts
  // The first two pipe sizes of each outlet (zero entries behind the others): outlet 1, outlet 2.
  std::vector<int32_t> sizes = std::vector<int32_t>(4, 0);
  CRohrNetzSystem* system = nullptr;  // of the last outlet pipe that has one
};
WallOutletAnalysis analyseWallOutlets(mvkNetBauteil& apparatus);
// The installation kind of the first outlet's medium and the pipe counts (second outlet 0: none).
int wallOutletInstallationKind(int firstMedium, int firstPipes, int secondPipes);
// Sleeves for the apparatus's outlet sizes: sizes 0 and 1 from the cold table and 2 and 3 from the warm
// one when the first outlet is cold, else the other way round.
void addWallOutletSleeves(mvkNetBauteil& apparatus, const std::vector<int32_t>& sizes, bool firstCold);
// Chooses the apparatus's connection set of the pipe system; the set's connection types, or none.
void loadApparatusSet(mvkNetBauteil& apparatus, const WallOutletAnalysis& outlets, const std::string& setName,
                      uint32_t (&types)[4]);
