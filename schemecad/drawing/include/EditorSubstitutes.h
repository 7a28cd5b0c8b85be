#pragma once
// SchemeCad's stand-ins for the CAD editor's selection sets, entity creation from definition lists and
// command line: the selection sets and points are served on the drawing database, text sent to the
// command line is dropped.

#include "BasePoint.h"
#include "cad/ObjectId.h"
#include "cad/ResBuf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace schemecad {

// An ADS name: two 32-bit words. A selection set is {slot, -1}; an entity is its handle, low word
// first.
struct ads_name {
  int32_t word[2] = {0, 0};
};

// Model space of the working drawing (modes "_X"/"X"; "_C" keeps the block references strictly inside
// the corners) through the filter, exact and case-sensitive (groups 0, 8, 2, 10 and -4 groups).
// RTNORM when an id was collected.
int selectEntitiesFiltered(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                           const cad::ResBuf* filter, std::vector<cad::ObjectId>& ids);

// The five selection-set slots of the module.
int selectEntities(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                   const cad::ResBuf* filter, ads_name& out);
int addToSelectionSet(const ads_name* entity, const ads_name* set, ads_name& out);
int freeSelectionSet(const ads_name& set);
int getSelectionSetLength(const ads_name& set, int32_t& length);
int getSelectionSetName(const ads_name& set, int32_t index, ads_name& entity);
void makeSelectionSetName(int slot, ads_name& name);
// The slot of a selection-set name, -1 for anything else.
int selectionSetSlot(const ads_name* name);
int findFreeSelectionSlot();
void setSelectionSlotFree(int slot);
// Frees every slot (a new run of the module).
void resetSelectionSets();

// The entity name of an id and back (through the working drawing); eOk when it could.
int acdbGetAdsName(ads_name& name, cad::ObjectId id);
int acdbGetObjectId(cad::ObjectId& id, const ads_name& name);

// A point from (0 "POINT") (8 layer) (10 position) [(1001 app) ...]: its layer by name, the extended
// data from the first 1001 on, appended to the drawing. RTNORM when it was made, else RTERROR.
int entMakePoint(const cad::ResBuf* definition);

// The command line of the current document: text sent to it is dropped (and kept for inspection).
class CDocumentManagerSubstitute {
 public:
  void* curDocument() const { return nullptr; }
  int sendStringToExecute(void* document, const std::string& text);
  bool isApplicationContext() const { return false; }
  int documentCount() const { return 0; }
  const std::vector<std::string>& dropped() const { return dropped_; }
  void clearDropped() { dropped_.clear(); }
  // The text output of the CAD program: what acutPrintf wrote.
  void print(std::string text) { printed_.push_back(std::move(text)); }
  const std::vector<std::string>& printed() const { return printed_; }
  void clearPrinted() { printed_.clear(); }

 private:
  std::vector<std::string> dropped_;
  std::vector<std::string> printed_;
};
CDocumentManagerSubstitute& acDocManager();

// A line for the CAD program's text output (kept by the document manager's stand-in).
void acutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace schemecad
