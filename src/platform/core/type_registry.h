#pragma once
// Maps the type names used in scene files to component factories.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace redline {

class Component;

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static bool Add(std::string_view name) {
        Register(name, [] { return std::unique_ptr<Component>(new T()); });
        return true;
    }
    static void Register(std::string_view name, Factory factory);
    /// A new component of the named type, or null when no such type is registered.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

}  // namespace redline
