#pragma once
// A dynamic_cast answered once per dynamic type: the calculation asks the same few component and
// segment types millions of times, and each dynamic_cast compares type names. The offset of a
// subobject within its complete object is the same for every object of one dynamic type.

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace fuelnet {

template <class T, class U>
T* gasTypFall(U* object) {
  if (!object) return nullptr;
  // Per target type: each dynamic type seen, with the offset of its T part (or none).
  struct Art {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool is;
  };
  static thread_local std::vector<Art> arten;
  const std::type_info* type = &typeid(*object);
  const char* whole = static_cast<const char*>(dynamic_cast<const void*>(object));
  for (const Art& art : arten)
    if (art.type == type)
      return art.is ? const_cast<T*>(reinterpret_cast<const T*>(whole + art.offset)) : nullptr;
  T* cast = dynamic_cast<T*>(object);
  arten.push_back({type, cast ? reinterpret_cast<const char*>(cast) - whole : 0, cast != nullptr});
  return cast;
}

}  // namespace fuelnet
