#pragma once
// The operations on a radiator's connection set: the stored set identifier applied to a pipe system's
// consumer sets, the set adapted to the connection sizes and the set quantity, its connection fitting.
// Connection keys and articles are article-database handles.

#include "ArticleDb.h"

#include <string>

class CMatArtikelSet;
class CRohrNetzSystem;

namespace heating {

// An identifier "<table path>#<consumer set>#R<row>#C<kind>#<position text>[#AL|#AR]" split.
struct HzSetIdentifier {
  std::string tablePath;
  std::string consumerSet;
  int row = 0;
  int kind = 0;
  std::string position;
  int variant = 0;  // "AL" 1, "AR" 2, else 0
};
HzSetIdentifier hzSplitSetIdentifier(const std::string& identifier);

// The consumer sets of the identifier into the set, from the pipe system of its table (the process's
// list, made for the table under the name given when missing). False when the table or the set does
// not exist; then nothing is loaded.
bool hzApplySetIdentifier(const std::string& name, const std::string& identifier, CMatArtikelSet& set);

// The size-dependent items (0x8) moved along their rings to the size of the larger of the two
// connections (key2 may be 0), each following item to the size the one before took; then the items
// of the set quantity active, the others not.
void hzAdaptConnectionSet(const CRohrNetzSystem& system, CMatArtikelSet& set, MATHANDLE key1, MATHANDLE key2);

// The set's first active connection-fitting item (0x10): a tee, or with tee off an elbow, gives its
// connections 0 and 2 (1, else 0 again, when missing); another kind leaves the pair. False, the pair
// (0, 0), without such an item.
bool hzFindConnectionFitting(const CRohrNetzSystem& system, const CMatArtikelSet& set, MATHANDLE pair[2],
                             bool tee);

// The first active item of kind "ANBINDE_FORMSTUECK_B" (0), "..._R" (1) or "..._T" (2); 0 when none.
MATHANDLE hzFindFittingOfKind(const CRohrNetzSystem& system, const CMatArtikelSet& set, int which);

// The tee fitting joining four connections (the pipe system's double branches of its tee kind): the
// first and third connection and the larger of the second and fourth (the fourth when equal) are
// required. A candidate of the variant reaching every required size scores its excess size; one whose
// connections the pipe system lists as fitting is taken at once. Without a passing candidate the first
// of the list. -1 with the article and per connection the candidate's key, 0 (all outputs 0) when
// nothing was chosen. Tee kind 2 answers a request it has answered before from the system's answers.
int hzChooseTeeFitting(CRohrNetzSystem& system, const MATHANDLE keys[4], uint32_t variant, MATHANDLE& article,
                       MATHANDLE out[4]);

}  // namespace heating
