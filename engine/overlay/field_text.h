// Readable one-line text of a registered field's value, for the developer
// overlay's inspector (read-only kinds) and its tooltips. GL-free.
#pragma once

#include <string>

#include "engine/reflect/type_info.h"

namespace kelto {

// `value` points at a field of the given type.
std::string fieldValueText(const FieldType& type, const void* value);

}  // namespace kelto
