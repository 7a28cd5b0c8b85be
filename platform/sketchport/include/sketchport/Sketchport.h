#pragma once

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"

#include <memory>
#include <string>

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
  bool Add(int code, const cad::Point3d& value);
  bool Add(int code, cad::ObjectId value);
  bool Add(int code, const cad::Bytes& value);
  // Appends a whole chain.
  void Append(cad::ResBufPtr chain);
  // Moves the end marker to the chain's last item (after the chain was changed through Get).
  void SetLast();
  cad::ResBuf* Get() const { return head_.get(); }
  cad::ResBuf* Last() const { return last_; }
  // Hands the chain to the caller and leaves the object empty.
  cad::ResBufPtr Detach();

 private:
  void push(cad::ResBufPtr node);
  cad::ResBufPtr head_;
  cad::ResBuf* last_ = nullptr;
};

// Erases an entity (its parts with it); eOk on success.
SKETCHPORT_API cad::Status ElementLoeschen(cad::ObjectId id);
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
  // Adds a layer; the id of the layer of that name when it exists already. An empty line type gives
  // "Continuous"; the last two arguments (off, frozen) set its state.
  static cad::ObjectId addLayer(const std::string& name, const std::string& linetype, int lineWeight,
                                int16_t colorIndex, int off, int frozen);
  // Makes a layer visible (on and thawed). The mode, the other layer and the flag are not used by this
  // host. False when the layer cannot be opened.
  static bool ensureLayerVisibility(int mode, cad::ObjectId layer, cad::ObjectId other, bool flag);
};
