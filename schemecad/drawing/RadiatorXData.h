#pragma once
// The radiator record on a drawn radiator: its extended data (the record behind "MARVEK", the
// connection-set index behind the heating stock-list application), the readers of the older narrow
// record layouts and the link handle of "MARVEK" data.

#include "RadiatorRecord.h"
#include "cad/ObjectId.h"
#include "cad/ResBuf.h"

#include <string>
#include <vector>

// The application of the connection-set index: the drawing's "MMDCATALOGS_STLHEIZUNG" as read at the
// drawing's start, else as it stands now; empty when the drawing names none.
std::string RadiatorStockListApp();

// The radiator's extended data on the entity; an empty index text is written as "-1". False when the
// entity cannot be opened or refuses the data.
bool WriteRadiatorXData(cad::ObjectId entity, const RadiatorRecord& record, const std::string& indexText,
                        cad::ObjectId link);
// The record from the "MARVEK" binary data of the chain, by its total length: 626 or 1634 as stored,
// 226, 746 or 450 and 143, 663, 367 or 415 converted from the narrow layouts. False, the record
// untouched, for any other length.
bool ReadRadiatorRecord(const cad::ResBuf* chain, RadiatorRecord& record);
// The connection-set name behind the stock-list application: an index of at most three characters
// read through the list, a longer text the name itself. True when the name is not empty afterwards.
bool ReadConnectionSetName(const cad::ResBuf* chain, std::string& name);
// The record, then (when it was read) the connection-set name; true when the record was read.
bool ReadRadiatorXData(const cad::ResBuf* chain, RadiatorRecord& record, std::string& name);
// The narrow layouts (226 and 143 bytes, 8-bit texts in the ANSI code page); false for too few bytes.
bool ConvertRadiatorRecord226(const std::vector<uint8_t>& bytes, RadiatorRecord& record);
bool ConvertRadiatorRecord143(const std::vector<uint8_t>& bytes, RadiatorRecord& record);

// The object of the first handle (1005) of the entity's "MARVEK" data; null when there is none.
cad::ObjectId GetLinkedObjectId(cad::ObjectId entity);
// Replaces that handle by the link's; false when the entity cannot be opened or has no such data.
bool SetLinkedObjectId(cad::ObjectId entity, cad::ObjectId link);

// The joined chunks (1004) of the first "MARVEK" application of the chain.
cad::Bytes MarvekBinaryData(const cad::ResBuf* chain);

std::string JoinStringList(const std::vector<std::string>& list, const std::string& separator);
