#pragma once

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"

#include <memory>
#include <string>
#include <vector>

#define SKETCHPORT_API __attribute__((visibility("default")))

// Builds a result-buffer chain item by item. The chain belongs to the object until Detach hands it on.
class SKETCHPORT_API RESBUFCLASS {
 public:
  RESBUFCLASS() = default;
  // Adopts a chain.
  explicit RESBUFCLASS(cad::ResBufPtr chain);
  RESBUFCLASS(const RESBUFCLASS&) = delete;
  RESBUFCLASS& operator=(const RESBUFCLASS&) = delete;

  // Appends one item; an integer takes the width its group code asks for (16, 32 or 64 bit). False when
  // the value does not suit the code.
  bool Add(int code, int64_t value);
  bool Add(int code, int value) { return Add(code, static_cast<int64_t>(value)); }
  bool Add(int code, double value);
  bool Add(int code, const std::string& value);
  bool Add(int code, const char* value) { return Add(code, std::string(value ? value : "")); }
  // A text of a 300 group becomes a run of 300 items of at most 255 bytes each, cut between UTF-8
  // characters, so long texts keep within the DXF limit; readers join the run. The flag is kept for
  // callers and changes nothing. Other codes: as Add(code, value).
  bool Add(int code, const std::string& value, int flag);
  bool Add(int code, const cad::Point3d& value);
  bool Add(int code, cad::ObjectId value);
  bool Add(int code, const cad::Bytes& value);
  // Appends a whole chain.
  void Append(cad::ResBufPtr chain);
  // Replaces the value of the first item of the code (the value taking the kind Add gives it). False,
  // and the chain unchanged, when there is no such item or the value does not suit the code.
  template <class T>
  bool Set(int code, const T& value) {
    RESBUFCLASS single;
    return single.Add(code, value) && SetFrom(code, single);
  }
  // Releases the chain.
  void Empty() { Clear(); }
  // Moves the end marker to the chain's last item (after the chain was changed through Get).
  void SetLast();
  cad::ResBuf* Get() const { return head_.get(); }
  cad::ResBuf* Last() const { return last_; }
  // Hands the chain to the caller and leaves the object empty.
  cad::ResBufPtr Detach();
  // Releases the chain.
  void Clear() { Detach(); }

  // The read cursor: Find sets it onto the first item of a code, FindAgain onto the next item of the code
  // after the cursor (false, the cursor staying, when there is none), TestedStep moves it onto the next
  // item when that item has the code (true) and leaves it where it was otherwise.
  bool Find(int code);
  bool FindAgain(int code);
  bool TestedStep(int code);
  cad::ResBuf* Cursor() const { return cursor_; }
  void SetCursor(cad::ResBuf* item) { cursor_ = item; }
  // Positions that callers keep with the list (kMarkCount of them). Like the cursor they are forgotten
  // whenever the chain is released or handed on, so none outlives its chain.
  static constexpr int kMarkCount = 2;
  cad::ResBuf* Mark(int slot) const { return slot >= 0 && slot < kMarkCount ? marks_[slot] : nullptr; }
  void SetMark(int slot, cad::ResBuf* item) {
    if (slot >= 0 && slot < kMarkCount) marks_[slot] = item;
  }
  // Forgets the cursor and the marks that no longer point into the chain (after a cut by hand).
  void ForgetDetached();

 private:
  bool SetFrom(int code, RESBUFCLASS& single);
  void push(cad::ResBufPtr node);
  cad::ResBufPtr head_;
  cad::ResBuf* last_ = nullptr;
  cad::ResBuf* cursor_ = nullptr;
  cad::ResBuf* marks_[kMarkCount] = {};
};

// Erases an entity (its parts with it); eOk on success.
SKETCHPORT_API cad::Status ElementLoeschen(cad::ObjectId id);
// Erases every entity of the list; the number erased.
SKETCHPORT_API int ElementeLoeschen(const std::vector<cad::ObjectId>& ids);
// Closes every object of the list that is open and sets its entry to null.
SKETCHPORT_API void CloseObjects(std::vector<cad::DbObject*>& objects);
// The name of a reference's block; empty for a null reference or an unreadable block.
SKETCHPORT_API std::string getBlockname(const cad::BlockReference* ref);
// The handle text of an id: upper-case hexadecimal, "0" for the null id.
SKETCHPORT_API std::string handleStringFromObjId(cad::ObjectId id);
// Appends an entity to the named space of the working database ("*Model_Space"); its id, or the null id
// when the space cannot be opened (the entity then stays with the caller) or the append fails.
SKETCHPORT_API cad::ObjectId appendAcDbEntity(std::unique_ptr<cad::Entity>& entity,
                                              const std::string& spaceName);
// Appends an entity to model space of the working database; mode 0 appends as it is.
SKETCHPORT_API cad::ObjectId ObjektEinfuegen(std::unique_ptr<cad::Entity>& entity, int mode);
// Gives a block reference the attributes its block defines (not the constant ones), placed by its
// transformation; eOk also when the block defines none.
SKETCHPORT_API cad::Status AttributeEinfuegen(cad::ObjectId refId);

// Layers of the working database.
class SKETCHPORT_API mvkLayerUtil {
 public:
  // The layer of that name; the null id when there is none. The flag is kept for callers (7: any state).
  static cad::ObjectId getLayerId(const std::string& name, int flags);
  // The name of a layer; empty when the id names no layer.
  static std::string getLayername(cad::ObjectId layer);
  // Adds a layer; the id of the layer of that name when it exists already. An empty line type gives
  // "Continuous"; the last two arguments (off, frozen) set its state.
  static cad::ObjectId addLayer(const std::string& name, const std::string& linetype, int lineWeight,
                                int16_t colorIndex, int off, int frozen);
  // Makes a layer visible (on and thawed). The mode, the other layer and the flag are not used by this
  // host. False when the layer cannot be opened.
  static bool ensureLayerVisibility(int mode, cad::ObjectId layer, cad::ObjectId other, bool flag);
  // The layers of the database whose names match the pattern ('*' any run, '?' one character, letters
  // without regard to case), in the order of the layer table; none without a database or layer table.
  static std::vector<cad::ObjectId> getAllMatchingLayers(const std::string& pattern, cad::Database* db);
};
