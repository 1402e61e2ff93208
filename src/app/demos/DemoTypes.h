#pragma once
// Field tables of the program's demo pieces (the free-flying camera, the interface and touch demos'
// controllers), for scene files. Safe to call more than once.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void RegisterDemoTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
