#pragma once
// Helpers behind the command-line data tools: a data text shown as JSON, written back in the game's own
// form, and load errors told with their place.
#include <string>
#include <string_view>

#include "core/data/DataError.h"
#include "core/data/DicEntry.h"

namespace tolvar {

// One JSON object of the top-level entries, in the order first added. Each value is an object with one
// member named by its kind: {"BOOL":true}, {"INT":3}, {"FLOAT":2.5}, {"STRING":"abc"}, {"LIST":[...]},
// {"DICT":{...}}, nested values in the same form. Floats print in their shortest form that reads back as
// the same float; a float that is not finite prints as null.
std::string DumpAsJson(const Dictionary& dictionary);

// TextLoader::SaveText of every top-level entry in the order first added (CR LF lines).
std::string ResaveText(const Dictionary& dictionary);

// "<file>, line <n>: <message>", or "<file>: <message>" when the error has no line.
std::string DescribeDataError(std::string_view fileName, const DataError& error);

}  // namespace tolvar
