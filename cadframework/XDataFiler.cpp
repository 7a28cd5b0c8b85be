/*
 * Reads, writes and repairs extended entity data held as a singly linked chain in which each item
 * owns the next. The filer moves typed values through the list's cursor, while the string helpers
 * keep their own marks for appending and reading, so a caller can work through a block call by
 * call. Article sets are stored as such strings, one per article. Functions that cut the chain
 * afterwards bring the list's own pointers into it up to date. The last part reads name and value
 * pairs from a point found by its exact position.
 */
#include "XDataFiler.h"

#include "ArticleDbImport.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "Selection.h"
#include "cad/Entities.h"
#include "os/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace cad;

namespace {

constexpr int kString = 1000;
constexpr int kApp = 1001;
constexpr int kControl = 1002;
constexpr int kChunk = 1004;
constexpr int kHandle = 1005;
constexpr int kWorldPos = 1011;
constexpr int kReal = 1040;
constexpr int kShort = 1070;
constexpr int kLong = 1071;
constexpr int kXDataStart = -3;

// The list's positions of the two string helpers.
constexpr int kAppendMark = 0;
// Kept apart from the append mark, so that starting to read does not move the place where the next
// string is appended.
constexpr int kReadMark = 1;

bool isApp(const ResBuf* item, const char* app) {
  // Names are compared without regard to case, and the value type is tested before asText reads
  // it.
  return item && item->restype == kApp && std::holds_alternative<std::string>(item->value) &&
         os::EqualNoCase(item->asText(), app);
}

ResBuf* findApp(ResBuf* from, const char* app) {
  // The search includes the item it starts from.
  for (ResBuf* item = from; item; item = item->next())
    if (isApp(item, app)) return item;
  return nullptr;
}

bool holdsText(const ResBuf* item, int code) {
  // Passing the item's own restype as code leaves just the test for a string value.
  return item && item->restype == code && std::holds_alternative<std::string>(item->value);
}

// Releases what follows item up to (not including) stop and links stop behind item.
void releaseBetween(ResBuf* item, ResBuf* stop) {
  // With A, B, C, D and D as stop, C hands D over to kept, B and C are released and A is linked to
  // D. Taking D out has to come first, since rest owns it too. A null stop releases everything
  // behind item.
  ResBufPtr rest = std::move(item->rbnext);
  ResBuf* cur = rest.get();
  ResBufPtr kept;
  // Find the owner of stop inside rest and take stop's chain out of it.
  if (stop) {
    if (cur == stop) {
      kept = std::move(rest);
    } else {
      while (cur && cur->next() != stop) cur = cur->next();
      if (cur) kept = std::move(cur->rbnext);
    }
  }
  rest.reset();
  item->rbnext = std::move(kept);
}

ResBufPtr item(int code, Value value) {
  return std::make_unique<ResBuf>(code, std::move(value));
}

// The default type block behind a fresh -3 item.
ResBufPtr typeBlock(const char* app, const std::string& a, const std::string& b, const std::string& c,
                    const std::string& handle, int16_t value, const char* resultApp) {
  std::vector<ResBufPtr> items;
  // typeBlockShape expects the items in just this order, so a change here needs the same change in
  // its code table.
  items.push_back(item(kXDataStart, Value{}));
  items.push_back(item(kApp, std::string(app)));
  items.push_back(item(kControl, std::string("{")));
  items.push_back(item(kString, a));
  items.push_back(item(kString, b));
  items.push_back(item(kString, c));
  items.push_back(item(kControl, std::string("}")));
  items.push_back(item(kHandle, handle));
  items.push_back(item(kShort, value));
  if (resultApp && *resultApp) items.push_back(item(kApp, std::string(resultApp)));
  // Links from the back: each item already owns its tail when it is moved. Going forward, the
  // second slot would be empty by the time it had to take the third item.
  for (size_t i = items.size() - 1; i > 0; --i) items[i - 1]->rbnext = std::move(items[i]);
  return std::move(items[0]);
}

// The eight items of the type block behind -3, or false when they have another shape.
bool typeBlockShape(const ResBuf* start, const char* app, const ResBuf* (&parts)[8]) {
  // Parts are filled one by one, so after a false result some may be set and must not be used.
  // Items behind the eighth are not looked at.
  static const int codes[8] = {kApp, kControl, kString, kString, kString, kControl, kHandle, kShort};
  const ResBuf* item = start ? start->next() : nullptr;
  for (int i = 0; i < 8; ++i, item = item->next()) {
    if (!item || item->restype != codes[i]) return false;
    if (codes[i] == kShort ? !std::holds_alternative<int16_t>(item->value)
                           : !std::holds_alternative<std::string>(item->value))
      return false;
    parts[i] = item;
  }
  return isApp(parts[0], app) && parts[1]->asText() == "{" && parts[5]->asText() == "}";
}

// A 1011 item directly followed by an 8-byte chunk, which ends the chain or comes before another 1011
// or a 1001 item.
bool hasPositionChunk(const ResBuf* from) {
  for (const ResBuf* item = from; item; item = item->next()) {
    const ResBuf* chunk = item->next();
    if (item->restype != kWorldPos || !chunk || chunk->restype != kChunk) continue;
    // The value has to be real binary data of the right length; a matching group code alone is not
    // enough.
    if (!std::holds_alternative<Bytes>(chunk->value) || chunk->asBytes().size() != 8) continue;
    const ResBuf* after = chunk->next();
    if (!after || after->restype == kWorldPos || after->restype == kApp) return true;
  }
  return false;
}

bool parseReal(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old value would reject good
  // text.
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // The whole text has to be used up: "2.5" passes, "2.5x" does not. Texts such as "inf" convert
  // without an error and are caught by isfinite. The output keeps its value on failure.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // The same rule as for reals: trailing characters or an overflow fail and leave the output
  // alone.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  out = v;
  return true;
}

}  // namespace

// ---- filer

mvkDbXDataFiler::mvkDbXDataFiler(Database* database, int recordKind, RESBUFCLASS* list)
    : database_(database), list_(list), recordKind_(recordKind) {}

void mvkDbXDataFiler::setResbuf(RESBUFCLASS* list) {
  list_ = list;
  // The constructor just stores the list; this call also puts the cursor on its head.
  if (list_) list_->SetCursor(list_->Get());
}

const ResBuf* mvkDbXDataFiler::step(int code) {
  // The typed readers all come through here and share one cursor, so values have to be read in the
  // order and with the types in which they were written.
  if (!list_ || !list_->TestedStep(code)) return nullptr;
  return list_->Cursor();
}

int mvkDbXDataFiler::readString(std::string& value) {
  const ResBuf* item = step(kString);
  if (!item || !std::holds_alternative<std::string>(item->value)) return fail();
  value = item->asText();
  return kFilerOk;
}

int mvkDbXDataFiler::readHandle(std::string& value) {
  const ResBuf* item = step(kHandle);
  if (!item || !std::holds_alternative<std::string>(item->value)) return fail();
  value = item->asText();
  return kFilerOk;
}

int mvkDbXDataFiler::readInt32(int& value) {
  const ResBuf* item = step(kLong);
  if (!item || !std::holds_alternative<int32_t>(item->value)) return fail();
  value = std::get<int32_t>(item->value);
  return kFilerOk;
}

int mvkDbXDataFiler::readBool(bool& value) {
  const ResBuf* item = step(kShort);
  if (!item || !std::holds_alternative<int16_t>(item->value)) return fail();
  // Bools and 16-bit integers share one group code, so either reader accepts the other's item; any
  // value but zero counts as true.
  value = std::get<int16_t>(item->value) != 0;
  return kFilerOk;
}

int mvkDbXDataFiler::readInt16(int& value) {
  const ResBuf* item = step(kShort);
  if (!item || !std::holds_alternative<int16_t>(item->value)) return fail();
  value = std::get<int16_t>(item->value);
  return kFilerOk;
}

int mvkDbXDataFiler::readDouble(double& value) {
  const ResBuf* item = step(kReal);
  if (!item || !std::holds_alternative<double>(item->value)) return fail();
  value = std::get<double>(item->value);
  return kFilerOk;
}

int mvkDbXDataFiler::readFloat(float& value) {
  double wide = 0;
  // Floats are stored as doubles. A failure has already gone through fail() in readDouble, so it
  // is just passed on.
  if (readDouble(wide) != kFilerOk) return kFilerFailed;
  value = static_cast<float>(wide);
  return kFilerOk;
}

int mvkDbXDataFiler::writeString(const std::string& value) {
  return appended(list_ && list_->Add(kString, value));
}

int mvkDbXDataFiler::writeString(const char* value) {
  // A null pointer is stored as an empty string, so the item is still there and later reads stay
  // in step.
  return writeString(std::string(value ? value : ""));
}

int mvkDbXDataFiler::writeHandle(const std::string& value) {
  return appended(list_ && list_->Add(kHandle, value));
}

int mvkDbXDataFiler::writeInt32(int value) {
  return appended(list_ && list_->Add(kLong, value));
}

int mvkDbXDataFiler::writeBool(bool value) {
  return appended(list_ && list_->Add(kShort, value ? 1 : 0));
}

int mvkDbXDataFiler::writeInt16(int value) {
  // Cut to 16 bits first, so 40000 is stored as -25536.
  return appended(list_ && list_->Add(kShort, static_cast<int>(static_cast<int16_t>(value))));
}

int mvkDbXDataFiler::writeDouble(double value) {
  return appended(list_ && list_->Add(kReal, value));
}

int mvkDbXDataFiler::writeFloat(float value) {
  return writeDouble(static_cast<double>(value));
}

// ---- chain helpers

ResBuf* findRbByType(ResBuf* item, int code) {
  for (; item; item = item->next())
    if (item->restype == code) return item;
  return nullptr;
}

ResBuf* findRbBefore(ResBuf* item, int code) {
  if (!item) return nullptr;
  // The first item itself is not tested. If the code does not occur, the last item comes back, so
  // callers have to check what follows before they take it for a hit.
  ResBuf* before = item;
  for (ResBuf* cur = item->next(); cur; cur = cur->next()) {
    if (cur->restype == code) return before;
    before = cur;
  }
  return before;
}

int setRbString(ResBuf* item, const char* text) {
  if (!item || !text) return RTERROR;
  // Just the value is replaced; the group code stays, whatever it is.
  item->value = std::string(text);
  return RTNORM;
}

bool readXDataBinary(const RESBUFCLASS* list, int length, void* buffer, const char* app, int strict) {
  // The length is checked before the cast, which would otherwise turn 65537 into 1.
  if (length < 0 || length > INT16_MAX) return false;
  return getXDataBinary(list, static_cast<int16_t>(length), buffer, app, strict) == 1;
}

bool appendXDataString(RESBUFCLASS* list, const char* text, const char* app, bool startBlock) {
  // A block is written with one starting call and then further calls without startBlock. In the
  // chain A, x, B, starting A with "p" and then adding "q" gives A, p, q, B.
  if (!list || !list->Get() || !text) return false;
  if (startBlock && app && *app) {
    ResBuf* appItem = findApp(list->Get()->next(), app);
    if (!appItem) {
      if (!list->Add(kApp, std::string(app))) {
        // Without this, the next call without startBlock would write into the block of an earlier
        // application.
        list->SetMark(kAppendMark, nullptr);
        return false;
      }
      appItem = list->Last();
    }
    // The block's old data go; the blocks of other applications behind it stay.
    releaseBetween(appItem, findRbByType(appItem->next(), kApp));
    // The released items may include the list's last item, so its end is found anew before
    // anything more is added.
    list->SetLast();
    list->ForgetDetached();
    list->SetMark(kAppendMark, appItem);
  }
  ResBuf* cursor = list->Mark(kAppendMark);
  if (!cursor) return false;
  // What follows the append position stays behind the new item.
  ResBufPtr added = item(kString, std::string(text));
  added->rbnext = std::move(cursor->rbnext);
  cursor->rbnext = std::move(added);
  list->SetLast();
  // Moves on to the new item, so the next string lands behind this one and the order of calls is
  // kept.
  list->SetMark(kAppendMark, cursor->next());
  return true;
}

bool readXDataString(RESBUFCLASS* list, std::string* buffer, const char* app, bool restart) {
  if (!list || !list->Get() || !buffer) return false;
  if (restart) list->SetMark(kReadMark, nullptr);
  // Without a mark the search for the application starts the block; with one, reading goes on
  // behind the last string and app is not looked at.
  ResBuf* cursor = list->Mark(kReadMark);
  if (!cursor && app && *app) {
    cursor = findApp(list->Get(), app);
    // A list without the first name is read from the second. The writing helpers have no such
    // fallback and look just for the name they are given.
    if (!cursor && os::EqualNoCase(app, "HSHEIZSTL")) cursor = findApp(list->Get(), "HIHEIZSTL");
    if (!cursor) return false;
  }
  if (!cursor) return false;
  ResBuf* next = cursor->next();
  if (!holdsText(next, kString)) {
    // The first item that is not a string ends the run. With the mark cleared, the next call
    // begins again at the block's first string.
    list->SetMark(kReadMark, nullptr);
    return false;
  }
  *buffer = next->asText();
  list->SetMark(kReadMark, next);
  return true;
}

int clearXDataApp(RESBUFCLASS* list, const char* app) {
  if (!list || !list->Get() || !app || !*app) return 0;
  ResBuf* appItem = findApp(list->Get(), app);
  if (!appItem) return 0;
  // The application item itself stays, so the block remains as an empty one. The result is 0
  // whether or not a block was found.
  releaseBetween(appItem, findRbByType(appItem->next(), kApp));
  list->SetLast();
  list->ForgetDetached();
  return 0;
}

bool normalizeTypeXData(RESBUFCLASS* list, const char* app, const char* resultApp) {
  if (!list || !list->Get() || !app) return false;
  ResBuf* head = list->Get();
  // The text of the head item, if it has one, tells the entity type. It decides below whether the
  // block's number is carried over.
  std::string type = holdsText(head, head->restype) ? head->asText() : std::string();
  bool lineLike = type == "LINE" || type == "POLYLINE" || type == "LWPOLYLINE";

  ResBuf* start = findRbByType(head, kXDataStart);
  if (!start) {
    list->Append(typeBlock(app, "", "", "", "", 0, resultApp));
    list->ForgetDetached();
    return true;
  }
  // Null means that -3 is the head itself, which needs the other way of replacing it at the end.
  ResBuf* beforeStart = head == start ? nullptr : findRbBefore(head, kXDataStart);

  const ResBuf* parts[8] = {};
  bool shaped = typeBlockShape(start, app, parts);
  // The expected shape together with a position and its chunk counts as complete, and the list
  // stays untouched.
  if (shaped && hasPositionChunk(start)) return true;

  ResBufPtr block;
  if (shaped) {
    // The chain from the first chunk on holds the results of a calculation.
    ResBufPtr kept;
    // findRbBefore gives the last item when there is no chunk, hence the test of next(). Items
    // between the type block and the first chunk are not kept.
    if (ResBuf* beforeChunk = findRbBefore(start, kChunk); beforeChunk && beforeChunk->next())
      kept = std::move(beforeChunk->rbnext);
    std::string handle = parts[6]->asText();
    // Types other than the three line types get 0 here, whatever the old block held.
    int16_t value = lineLike ? std::get<int16_t>(parts[7]->value) : int16_t(0);
    block =
        typeBlock(app, parts[2]->asText(), parts[3]->asText(), parts[4]->asText(), handle, value, resultApp);
    // typeBlock has already put the result application at the end of the new block. If kept holds
    // that name directly before a chunk, just what follows the name is attached, or it would stand
    // there twice. Chunk X, name, chunk Y thus leaves Y; without the name all of kept is attached.
    // Without a result application kept is released.
    if (resultApp && *resultApp) {
      ResBuf* own = nullptr;
      for (ResBuf* cur = kept.get(); cur && !own; cur = cur->next())
        if (holdsText(cur, kApp) && cur->asText() == resultApp && cur->next() &&
            cur->next()->restype == kChunk)
          own = cur;
      ResBufPtr tail = own ? std::move(own->rbnext) : std::move(kept);
      lastOf(block.get())->rbnext = std::move(tail);
    }
  } else {
    block = typeBlock(app, "", "", "", "", 0, resultApp);
  }
  // Everything from -3 on is replaced.
  if (beforeStart)
    beforeStart->rbnext = std::move(block);
  else {
    // With -3 as head there is no item before it to link to, so the list is emptied and filled
    // anew.
    list->Detach();
    list->Append(std::move(block));
  }
  list->SetLast();
  list->ForgetDetached();
  return true;
}

// ---- article sets

bool writeArticleRecord(RESBUFCLASS* list, const CMatArtikelSet* articleSet, const char* app, int skipCount) {
  if (!list || !app) return false;
  // The first skipCount strings belong to the caller and have to survive. They are copied before
  // the block is cleared, and a block with too few of them returns false while it is still intact.
  std::vector<std::string> leading;
  for (int i = 0; i < skipCount; ++i) {
    std::string text;
    if (!readXDataString(list, &text, app, i == 0)) return false;
    leading.push_back(std::move(text));
  }
  clearXDataApp(list, app);
  for (size_t i = 0; i < leading.size(); ++i)
    if (!appendXDataString(list, leading[i].c_str(), app, i == 0)) return false;
  if (!articleSet) return true;
  char text[64];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(articleSet->amount));
  // With no leading strings this one has to start the block; otherwise the first leading string
  // has done so.
  if (!appendXDataString(list, text, app, skipCount == 0)) return false;
  // An unchanged set is stored as its amount alone, without article lines.
  if (articleSet->unchanged) return true;
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(articleSet); pos;) {
    const CArtikelSetItem* entry = matdb::MatSet_GetNext(articleSet, pos);
    if (!entry) continue;
    const char* name = matdb::MatHandleToString(entry->article);
    std::string line = name ? name : "";
    char numbers[64];
    // Written as name:quantity:flags with the quantity rounded to a whole number, so 3.7 is stored
    // as 4. Flags are printed signed: all 32 bits set give -1.
    std::snprintf(numbers, sizeof numbers, ":%.f:%d", static_cast<double>(entry->quantity),
                  static_cast<int>(entry->flags));
    line += numbers;
    if (!appendXDataString(list, line.c_str(), app, false)) return false;
  }
  return true;
}

bool readArticleRecord(RESBUFCLASS* list, CMatArtikelSet* articleSet, const char* app, int skipCount) {
  if (!list || !articleSet || !app) return false;
  std::string text;
  // The very first read has to restart, whether it happens in the skip loop or, with skipCount 0,
  // in the loop below; a mark left by an earlier reader would start it in the middle.
  bool restart = true;
  for (int i = 0; i < skipCount; ++i, restart = false)
    if (!readXDataString(list, &text, app, restart)) return false;
  // Emptied after the leading strings were found, so a block that is too short leaves the set as
  // it was.
  matdb::MatSet_RemoveAll(articleSet);
  bool any = false;
  while (readXDataString(list, &text, app, restart)) {
    restart = false;
    // The handle text may hold ':' itself; quantity and flags are the last two fields.
    size_t flagsAt = text.rfind(':');
    // The amount line holds no ':' and is passed over here. From "A:B:3:1" the two searches from
    // the end give the name "A:B", quantity 3 and flags 1.
    if (flagsAt == std::string::npos || flagsAt == 0) continue;
    size_t quantityAt = text.rfind(':', flagsAt - 1);
    if (quantityAt == std::string::npos) continue;
    double quantity = 0;
    long long flags = 0;
    if (!parseReal(text.substr(quantityAt + 1, flagsAt - quantityAt - 1), quantity) ||
        !parseInt(text.substr(flagsAt + 1), flags) || flags < INT32_MIN || flags > UINT32_MAX)
      continue;
    std::string name = text.substr(0, quantityAt);
    CArtikelSetItem* entry = matdb::MatSet_AddArticle(articleSet, static_cast<float>(quantity),
                                                      matdb::MatStringToHandle(name.c_str()), 0);
    if (!entry) continue;
    // Set directly, so the entry ends with the values of this line whatever AddArticle made of
    // them.
    entry->quantity = static_cast<float>(quantity);
    entry->flags = static_cast<uint32_t>(flags);
    any = true;
  }
  // Otherwise the next writeArticleRecord would store the amount alone and drop the articles just
  // read.
  if (any) articleSet->unchanged = 0;
  return true;
}

// ---- per-object values

int setObjectDictValue(const std::string& handle, const std::string& name, const std::string& value) {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars || handle.empty()) return 3;
  ObjectId id = handleToObjectId(handle);
  if (id.isNull()) return 3;
  // Tries to change an existing value first and adds it if that fails. The result is 0 for success
  // and 3 for a missing handle, object or store, or a failed add.
  if (vars->setString(name, &value, kVarsObject, 0, id)) return 0;
  return vars->addString(name, &value, kVarsObject, id) != 0 ? 0 : 3;
}

int getObjectDictValue(const std::string& handle, const std::string& name, std::string& value) {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars || handle.empty()) return 3;
  ObjectId id = handleToObjectId(handle);
  if (id.isNull()) return 3;
  if (vars->getString(name, &value, kVarsObject, id)) return 0;
  // A value that is not there yet is created from what the caller passed in, so value has to hold
  // the default before the call.
  return vars->addString(name, &value, kVarsObject, id) != 0 ? 0 : 3;
}

// ---- settings on a point

mvkResbufReader::~mvkResbufReader() {
  Clear();
  // An empty handle means that open found no point, so there is nothing to erase.
  if (!handle_.empty() && atEnd_ == PointAtEnd::kErase) eraseEntity(handle_);
}

bool mvkResbufReader::open(double x, double y, double z, const char* app) {
  // Dropped first, so that after a failed search the destructor cannot erase the point of an
  // earlier call.
  handle_.clear();
  Clear();
  RESBUFCLASS filter;
  filter.Add(0, std::string("POINT"));
  filter.Add(8, std::string("MARVEK"));
  filter.Add(10, Point3d(x, y, z));
  std::vector<std::string> handles;
  if (!selectHandles("_X", handles, filter.Get())) return false;
  // The selection does not evaluate the position item; the point must lie exactly there.
  for (const std::string& h : handles) {
    ObjectPointer<cad::Point> point(handleToObjectId(h), OpenMode::kForRead);
    // Compared without a tolerance, so the caller has to pass the very coordinates the point was
    // created with. The first match is taken.
    if (point && point->position() == Point3d(x, y, z)) {
      handle_ = h;
      break;
    }
  }
  if (handle_.empty()) return false;
  RESBUFCLASS apps;
  apps.Add(kApp, std::string(app ? app : ""));
  Append(getEntityGeometryData(handleToObjectId(handle_), apps.Get()));
  // The readers below take the item behind the cursor, so it has to rest on the application item.
  // If that is missing the result is false, but the handle stays and the destructor may still
  // erase the point.
  return Find(kApp);
}

bool mvkResbufReader::readNextItem(std::string& name, const ResBuf*& value) {
  // Items come in pairs of name and value. The cursor moves on to the value just on success, so a
  // failed call can be followed by another attempt at the same pair. The returned value points
  // into this list and ends with it.
  ResBuf* cursor = Cursor();
  ResBuf* nameItem = cursor ? cursor->next() : nullptr;
  ResBuf* valueItem = nameItem ? nameItem->next() : nullptr;
  if (!holdsText(nameItem, kString) || !valueItem) return false;
  const bool known = std::holds_alternative<Point3d>(valueItem->value) ||
                     std::holds_alternative<double>(valueItem->value) ||
                     std::holds_alternative<int16_t>(valueItem->value) ||
                     std::holds_alternative<int32_t>(valueItem->value) ||
                     std::holds_alternative<std::string>(valueItem->value);
  if (!known || valueItem->restype == 1001) return false;  // another application's data begins
  name = nameItem->asText();
  value = valueItem;
  SetCursor(valueItem);
  return true;
}

bool mvkResbufReader::readNext(std::string& buffer, mvkBasePoint3d& point) {
  ResBuf* cursor = Cursor();
  ResBuf* name = cursor ? cursor->next() : nullptr;
  ResBuf* position = name ? name->next() : nullptr;
  // Takes a pair just when its value is a point. Any other pair is left in place, where
  // readNextItem can still read it.
  if (!holdsText(name, kString) || !position || !std::holds_alternative<Point3d>(position->value))
    return false;
  buffer = name->asText();
  Point3d p = position->asPoint();
  point.set(p.x, p.y, p.z);
  SetCursor(position);
  return true;
}
