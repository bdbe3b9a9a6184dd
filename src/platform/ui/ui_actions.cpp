/*
 * Runs interface bindings stored as text: a target object, a "Type.Method" name and an argument
 * string. Actions are registered in one table under that name. Invoking a binding looks the action
 * up, finds a matching component on the target and hands it the argument, which the Parse
 * overloads can convert.
 */
#include "platform/ui/ui_actions.h"

#include <charconv>
#include <map>

#include "platform/base/log.h"

namespace redline {
namespace {

// Built on first use, so registrations made during static initialisation work in whatever order
// they run.
std::map<std::string, UiActions::Action, std::less<>>& Actions() {
    static std::map<std::string, UiActions::Action, std::less<>> actions;
    return actions;
}

std::string Key(std::string_view typeName, std::string_view method) {
    return std::string(typeName) + "." + std::string(method);
}

}  // namespace

bool UiActions::Register(std::string_view typeName, std::string_view method, Action action) {
    // Registering the same name again replaces the earlier action.
    Actions()[Key(typeName, method)] = std::move(action);
    return true;
}

const UiActions::Action* UiActions::Find(std::string_view typeName, std::string_view method) {
    auto it = Actions().find(Key(typeName, method));
    return it == Actions().end() ? nullptr : &it->second;
}

bool UiActions::Parse(const std::string& text, std::string& out) {
    out = text;
    return true;
}

// The whole string must be a number: "1.5x" is refused, although `out` already holds 1.5 by then.
// Callers must check the result before using it.
bool UiActions::Parse(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool UiActions::Parse(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool UiActions::Parse(const std::string& text, bool& out) {
    if (text == "true" || text == "True" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "False" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

bool PersistentCall::Invoke() const {
    // Splits at the first dot: "Toggle.SetIsOn" gives "Toggle" and "SetIsOn". Without a dot the
    // whole text is the type and the method is empty.
    const size_t dot = method.find('.');
    const std::string_view typeName = std::string_view(method).substr(0, dot);
    const std::string_view name =
        dot == std::string::npos ? std::string_view{} : std::string_view(method).substr(dot + 1);
    GameObject* object = target.Get();
    if (!object) {
        Log::Warning("UI binding \"" + method + "\" has no target object");
        return false;
    }
    const UiActions::Action* action = UiActions::Find(typeName, name);
    if (!action) {
        Log::Error("UI binding on " + object->Path() + ": no action named \"" + method + "\"");
        return false;
    }
    for (const auto& c : object->Components()) {
        // The first living component of exactly this type name decides the result; if it refuses
        // the argument, no later one is tried.
        if (c->TypeName() != typeName || !c->IsAlive()) continue;
        if ((*action)(*c, argument)) return true;
        Log::Error("UI binding \"" + method + "\" on " + object->Path() + ": cannot read \"" +
                   argument + "\" as its argument");
        return false;
    }
    Log::Warning("UI binding \"" + method + "\": " + object->Path() + " has no " +
                 std::string(typeName));
    return false;
}

}  // namespace redline
