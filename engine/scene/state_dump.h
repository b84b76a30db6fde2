// A picture of the running world as one JSON document, for tests and level
// designers: every object of the loaded scenes with its path, active flag,
// world position and the registered fields of each component.
//   {"scene": NAME, "frame": N, "objects": [{"path": "Parent/Child", "active": true,
//     "position": [x, y, z], "components": {"TypeName": {"field": value}}}]}
#pragma once

#include <string>

#include "engine/json/json_value.h"
#include "engine/reflect/type_info.h"

namespace kelto {

class World;

// The value of one registered field: numbers, bools and strings as themselves,
// vectors and colours as arrays, references as the target's path (null when
// unset), resources as their path, hooks as their bindings, arrays and records
// element by element.
JsonValue fieldValueJson(const FieldType& type, const void* value);

JsonValue dumpWorldState(const World& world);

// Writes the dump to `path`; false (and `error` says why) when it cannot.
bool writeWorldState(const World& world, const std::string& path, std::string& error);

}  // namespace kelto
