// Everything for reading, editing and writing JSON documents.
#pragma once

#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "engine/json/json_writer.h"
