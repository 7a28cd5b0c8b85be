#pragma once
// The network's components, segments and their value records are cut from shared blocks in the order
// they are made (model/HzRecordBlocks.cpp): the passes over every segment then read neighbouring lines
// and pages instead of records scattered over the heap. Their classes' operator new and delete call
// these; larger objects and address sanitizer builds use the heap.

#include <cstddef>

namespace heating {

void* hzRecordNew(std::size_t size);
void hzRecordDelete(void* record, std::size_t size) noexcept;

}  // namespace heating
