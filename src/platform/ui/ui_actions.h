#pragma once
// Named actions that scene files can bind to user-interface events: a button's click in a scene
// file names "MenuManager.VehicleSelect" on some object, and the click calls that method of that
// object's MenuManager. Component types list their bindable methods once, in their .cpp file:
//
//   REDLINE_UI_ACTION(MenuManager, VehicleSelect)      // void VehicleSelect()
//   REDLINE_UI_ACTION(MenuManager, OpenLink)           // void OpenLink(std::string link)
//
// A method takes nothing, or one text, number, integer or true/false argument, which the binding
// gives as text ("argument": "2.5").

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/field.h"

namespace redline {

/// One binding of an event to a named action, as a scene file writes it:
/// {"target": {"ref": "Menu"}, "method": "MenuManager.VehicleSelect", "argument": ""}.
struct PersistentCall {
    Ref<GameObject> target;
    /// "<component type>.<method>".
    std::string method;
    /// Text form of the method's argument, for methods that take one.
    std::string argument;

    /// Calls the action; false (and one log line naming the binding) when the target is gone,
    /// carries no such component, the action is unknown or the argument does not parse.
    bool Invoke() const;

    void Fields(FieldVisitor& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

class UiActions {
public:
    /// Calls the action on `component`; false when `argument` does not parse.
    using Action = std::function<bool(Component& component, const std::string& argument)>;

    static bool Register(std::string_view typeName, std::string_view method, Action action);
    /// The action "<type>.<method>", or null.
    static const Action* Find(std::string_view typeName, std::string_view method);

    template <class T>
    static bool Add(std::string_view method, void (T::*fn)()) {
        return Register(T::kTypeName, method, [fn](Component& c, const std::string&) {
            (static_cast<T&>(c).*fn)();
            return true;
        });
    }
    template <class T, class Arg>
    static bool Add(std::string_view method, void (T::*fn)(Arg)) {
        using Plain = std::remove_cvref_t<Arg>;
        return Register(T::kTypeName, method, [fn](Component& c, const std::string& text) {
            Plain value{};
            if (!Parse(text, value)) return false;
            (static_cast<T&>(c).*fn)(value);
            return true;
        });
    }

    static bool Parse(const std::string& text, std::string& out);
    static bool Parse(const std::string& text, float& out);
    static bool Parse(const std::string& text, int& out);
    static bool Parse(const std::string& text, bool& out);
};

}  // namespace redline

#define REDLINE_UI_ACTION_JOIN2(a, b) a##b
#define REDLINE_UI_ACTION_JOIN(a, b) REDLINE_UI_ACTION_JOIN2(a, b)
/// Makes `Type::Method` bindable from scene files as "Type.Method". Use at namespace scope.
#define REDLINE_UI_ACTION(Type, Method)                                                   \
    static const bool REDLINE_UI_ACTION_JOIN(redlineUiAction_##Type##_##Method, __LINE__) = \
        ::redline::UiActions::Add<Type>(#Method, &Type::Method)
