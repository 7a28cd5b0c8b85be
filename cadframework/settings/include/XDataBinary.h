#pragma once
// Fixed-size byte records in extended data: runs of 1004 items ("chunks") of 127 bytes, the last one
// holding the rest, behind an application's 1001 item. The first item of a chain is never taken for
// an application item or a chunk.

#include "cad/ResBuf.h"

#include <cstdint>

class RESBUFCLASS;

// Writes length bytes as the chain's chunks: the run of byte items after the first one is rewritten,
// one chunk per piece of exactly its size, chunks beyond the last piece are removed and missing ones
// appended (before an item of another kind, never over it). RTNORM, or RTERROR for a null chain.
int setXDataBinary(cad::ResBuf* head, int16_t length, const void* source);
// Reads the block of the chain's first chunks; RTNORM or RTERROR.
int readXDataBinary(const cad::ResBuf* head, int16_t length, void* destination);
// Reads the block of an application (name ignoring case); 1 when length bytes were read. Strict (1):
// a stored block longer than length gives 0.
int getXDataBinary(const RESBUFCLASS* holder, int16_t length, void* destination, const char* app, int strict);
// Bytes in the application's chunks, each counted at most 127; 0 when none.
int getXDataBinaryLength(const RESBUFCLASS* holder, const char* app);
inline int findXDataApp(const RESBUFCLASS* holder, const char* app) {
  return getXDataBinaryLength(holder, app);
}
