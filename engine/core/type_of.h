// One TypeInfo record per C++ type, created on first use; the type registry
// fills it in. Declared here so the core can name a component's type.
#pragma once

namespace kelto {

class TypeInfo;

// Defined in engine/reflect; returns a TypeInfo that lives for the whole program.
TypeInfo& typeInfoStorageFor(const void* key, const char* mangledName);

template <class T>
TypeInfo& typeInfoStorage() {
  static char key;
  static TypeInfo& info = typeInfoStorageFor(&key, typeid(T).name());
  return info;
}

}  // namespace kelto
#include <typeinfo>
