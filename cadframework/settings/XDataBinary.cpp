#include "XDataBinary.h"

#include "cad/Status.h"
#include "os/FileSystem.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cstring>

using namespace cad;

namespace {

constexpr int kAppCode = 1001;
constexpr int kChunkCode = 1004;
constexpr size_t kChunkSize = 127;

bool IsChunk(const ResBuf* item) {
  return item && item->restype == kChunkCode && std::holds_alternative<Bytes>(item->value);
}

// The first chunk of an application's section; its own section only.
const ResBuf* FirstChunkOf(const RESBUFCLASS* holder, const char* app) {
  if (!holder || !holder->Get() || !app) return nullptr;
  const ResBuf* item = holder->Get()->next();
  while (item && !(item->restype == kAppCode && os::EqualNoCase(item->asText(), app))) item = item->next();
  if (!item) return nullptr;
  for (item = item->next(); item && item->restype != kAppCode; item = item->next())
    if (item->restype == kChunkCode) return item;
  return nullptr;
}

// Copies length bytes from the run of chunks starting at chunk. A full piece needs a chunk of at least
// 127 bytes; the last, shorter piece one of at least its size (exactly its size when strict).
bool CopyChunks(const ResBuf* chunk, size_t length, uint8_t* out, bool strict) {
  size_t done = 0;
  while (done < length) {
    if (!IsChunk(chunk)) return false;
    const Bytes& bytes = std::get<Bytes>(chunk->value);
    size_t piece = std::min(kChunkSize, length - done);
    if (bytes.size() < piece) return false;
    if (strict && piece < kChunkSize && bytes.size() > piece) return false;
    std::memcpy(out + done, bytes.data(), piece);
    done += piece;
    chunk = chunk->next();
  }
  return true;
}

}  // namespace

int setXDataBinary(ResBuf* head, int16_t length, const void* source) {
  if (!head) return RTERROR;
  if (length <= 0) return RTNORM;
  if (!source) return RTERROR;
  const auto* bytes = static_cast<const uint8_t*>(source);
  ResBuf* current = head;
  while (current->next() && current->next()->restype != kChunkCode) current = current->next();
  for (size_t pos = 0; pos < static_cast<size_t>(length); pos += kChunkSize) {
    size_t piece = std::min(kChunkSize, static_cast<size_t>(length) - pos);
    if (current->next() == nullptr || current->next()->restype != kChunkCode) {
      auto chunk = std::make_unique<ResBuf>(kChunkCode, Bytes{});
      chunk->rbnext = std::move(current->rbnext);
      current->rbnext = std::move(chunk);
    }
    current = current->next();
    current->value = Bytes(bytes + pos, bytes + pos + piece);
  }
  // Chunks of an older, longer block would pass for part of this one.
  while (current->next() && current->next()->restype == kChunkCode) {
    ResBufPtr surplus = std::move(current->rbnext);
    current->rbnext = std::move(surplus->rbnext);
  }
  return RTNORM;
}

int readXDataBinary(const ResBuf* head, int16_t length, void* destination) {
  if (!head) return RTERROR;
  const ResBuf* current = head;
  while (current->next() && current->next()->restype != kChunkCode) current = current->next();
  if (!current->next() || length < 0) return RTERROR;
  if (length == 0) return RTNORM;
  if (!destination) return RTERROR;
  return CopyChunks(current->next(), static_cast<size_t>(length), static_cast<uint8_t*>(destination), false)
             ? RTNORM
             : RTERROR;
}

int getXDataBinary(const RESBUFCLASS* holder, int16_t length, void* destination, const char* app,
                   int strict) {
  const ResBuf* chunk = FirstChunkOf(holder, app);
  if (!chunk || length < 0) return 0;
  if (length == 0) return 1;
  if (!destination) return 0;
  return CopyChunks(chunk, static_cast<size_t>(length), static_cast<uint8_t*>(destination), strict == 1) ? 1
                                                                                                         : 0;
}

int getXDataBinaryLength(const RESBUFCLASS* holder, const char* app) {
  int total = 0;
  for (const ResBuf* chunk = FirstChunkOf(holder, app); IsChunk(chunk); chunk = chunk->next())
    total += static_cast<int>(std::min(kChunkSize, std::get<Bytes>(chunk->value).size()));
  return total;
}
