/*
 * Keeps one process-wide table from type name to factory, filled by Register and read by Create
 * and Has.
 */
#include "platform/core/type_registry.h"

#include "platform/base/assert.h"
#include "platform/core/component.h"

namespace redline {

std::map<std::string, TypeRegistry::Factory, std::less<>>& TypeRegistry::Factories() {
    // Built on the first call, so code registering types during static initialization finds it
    // ready whatever the order of the source files.
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}

void TypeRegistry::Register(std::string_view name, Factory factory) {
    auto [it, inserted] = Factories().emplace(std::string(name), std::move(factory));
    REDLINE_ASSERT(inserted, "component type registered twice");
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool TypeRegistry::Has(std::string_view name) { return Factories().contains(name); }

}  // namespace redline
