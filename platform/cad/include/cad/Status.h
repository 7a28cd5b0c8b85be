#pragma once

namespace cad {

// Status of a database operation. The numbers are the platform's; files and callers compare them.
enum Status : int {
  eOk = 0,
  eDwgNeedsNewerVersion = 1,  // a DXF of a version newer than the reader knows
  eBadDxfFile = 3,            // damaged, truncated or not an ASCII DXF at all
  eDxfLineTooLong = 4,        // a line longer than any drawing has (kMaxDxfLine): refused unread
  eNotThatKindOfClass = 5,
  eNullObjectId = 6,
  eDxfReadCancelled = 7,  // the user stopped a long read: nothing of the file was taken
  eInvalidInput = 14,
  eDuplicateRecordName = 15,
  eKeyNotFound = 22,
  eNotInDatabase = 23,
  eWasErased = 81,
  eWasOpenedForWrite = 83,
  eWasOpenedForRead = 84,
  eNotOpenForWrite = 85,
  eFileAccessErr = 433,  // the file is there but cannot be read
};

// Editor result codes and result-buffer types.
enum : int {
  RTNORM = 5100,
  RTERROR = -5001,
  RTCAN = -5002,
  RTNONE = 5000,
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTANG = 5004,
  RTSTR = 5005,
  RTENAME = 5006,
  RTPICKS = 5007,
  RTORINT = 5008,
  RT3DPOINT = 5009,
  RTLONG = 5010,
};

}  // namespace cad
