#pragma once
// Registration of the core subsystem's components with the engine's type registry, and the reset of
// its class-wide state.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// StartUpCode, XLocalize and MainThreadQueue, with the fields scene files may set.
void RegisterCoreTypes(eng::TypeRegistry& registry);

// Data, GameData, Scripts, localization and start-up back to their state before start-up (the
// service factories and the waiting main-thread actions stay); for tests and tools that start up more
// than once in one process.
void ResetCoreState();

}  // namespace tolvar
