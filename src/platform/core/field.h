#pragma once
// Reflection of component fields. Each component lists its designer-visible fields once, in
// declaration order:
//
//   void Fields(FieldVisitor& v) override {
//       Behaviour::Fields(v);
//       v("totalLaps", totalLaps);
//       v("pathContainer", pathContainer);   // Ref<Transform>
//   }
//
// Scene loading, Instantiate's copy and the inspector are visitors over the same list. A field
// may be a bool, an integer, a float, a text, a vector, a quaternion, a colour, a named
// enumeration, a Ref<T>, a shared asset, a std::vector of any of these, or a record: a struct
// with its own `void Fields(FieldVisitor&)`.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace redline {

class Asset;
class FieldVisitor;

/// Loads an asset field's value by resource path. Defined beside the assets (data/asset.h),
/// which the header of every asset type includes.
template <class A>
std::shared_ptr<Asset> LoadAssetForField(std::string_view path, std::string& error);

enum class FieldKind {
    Bool, Int, Int64, Float, Double, String, Vector2, Vector3, Vector4, Quaternion, Color,
    Enum, Ref, Asset, List, Record
};

/// What the visitors need to know about one C++ field type. One static instance per type.
struct FieldType {
    FieldKind kind;
    std::string_view name;  ///< for messages: "number", "Ref<Transform>"
    /// Copies a value of this type (every kind but List and Record).
    void (*assign)(void* dst, const void* src) = nullptr;

    std::span<const EnumEntry> (*enumEntries)() = nullptr;
    int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int64_t) = nullptr;

    Object* (*getRef)(const void*) = nullptr;
    /// False when the object (or, for a component type, the object's components) has no match.
    bool (*setRef)(void*, Object*) = nullptr;

    std::shared_ptr<Asset> (*loadAsset)(std::string_view path, std::string& error) = nullptr;
    void (*setAsset)(void*, std::shared_ptr<Asset>) = nullptr;
    const Asset* (*getAsset)(const void*) = nullptr;

    const FieldType* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;

    void (*visitRecord)(void*, FieldVisitor&) = nullptr;
};

/// A field of some object: its type and its address.
struct FieldRef {
    const FieldType* type;
    void* ptr;
};

template <class T>
const FieldType& FieldTypeOf();

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, FieldRef field) = 0;

    template <class T>
    void operator()(std::string_view name, T& value) {
        Visit(name, FieldRef{&FieldTypeOf<T>(), &value});
    }
};

/// Collects the fields of a component or record in order.
class FieldList final : public FieldVisitor {
public:
    struct Entry {
        std::string_view name;
        FieldRef field;
    };
    std::vector<Entry> entries;
    void Visit(std::string_view name, FieldRef field) override { entries.push_back({name, field}); }
};

// ---- type descriptions ------------------------------------------------------------------------

namespace field_detail {

template <class T>
struct RefTarget : std::false_type {};
template <class T>
struct RefTarget<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct ListElement : std::false_type {};
template <class T, class A>
struct ListElement<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct SharedAsset : std::false_type {};
template <class T>
    requires std::derived_from<T, Asset>
struct SharedAsset<std::shared_ptr<T>> : std::true_type {
    using AssetType = T;
};
template <class T>
concept Record = requires(T& t, FieldVisitor& v) { t.Fields(v); };

template <class T>
void Assign(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
std::string_view RefName() {
    static const std::string name = "Ref<" + std::string(T::kTypeName) + ">";
    return name;
}

template <class T>
bool SetRef(void* field, Object* object) {
    auto& ref = *static_cast<Ref<T>*>(field);
    if (!object) {
        ref = nullptr;
        return true;
    }
    if (auto* t = dynamic_cast<T*>(object)) {
        ref = t;
        return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(object)) {
            ref = &c->GetGameObject();
            return true;
        }
    } else {
        GameObject* go = dynamic_cast<GameObject*>(object);
        if (!go)
            if (auto* c = dynamic_cast<Component*>(object)) go = &c->GetGameObject();
        if (go)
            if (T* t = go->GetComponent<T>()) {
                ref = t;
                return true;
            }
    }
    return false;
}

template <class T>
FieldType Describe() {
    FieldType t{};
    if constexpr (std::is_same_v<T, bool>) {
        t = {FieldKind::Bool, "true or false"};
    } else if constexpr (std::is_same_v<T, int32_t>) {
        t = {FieldKind::Int, "integer"};
    } else if constexpr (std::is_same_v<T, int64_t>) {
        t = {FieldKind::Int64, "integer"};
    } else if constexpr (std::is_same_v<T, float>) {
        t = {FieldKind::Float, "number"};
    } else if constexpr (std::is_same_v<T, double>) {
        t = {FieldKind::Double, "number"};
    } else if constexpr (std::is_same_v<T, std::string>) {
        t = {FieldKind::String, "text"};
    } else if constexpr (std::is_same_v<T, Vector2>) {
        t = {FieldKind::Vector2, "[x, y]"};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        t = {FieldKind::Vector3, "[x, y, z]"};
    } else if constexpr (std::is_same_v<T, Vector4>) {
        t = {FieldKind::Vector4, "[x, y, z, w]"};
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        t = {FieldKind::Quaternion, "Euler angles [x, y, z]"};
    } else if constexpr (std::is_same_v<T, Color>) {
        t = {FieldKind::Color, "colour [r, g, b, a] or \"#rrggbb\""};
    } else if constexpr (NamedEnum<T>) {
        t = {FieldKind::Enum, "enumeration value"};
        t.enumEntries = [] { return EnumEntries<T>(); };
        t.getEnum = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        t.setEnum = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (RefTarget<T>::value) {
        using Target = typename RefTarget<T>::Target;
        t = {FieldKind::Ref, RefName<Target>()};
        t.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
        t.setRef = &SetRef<Target>;
    } else if constexpr (SharedAsset<T>::value) {
        using A = typename SharedAsset<T>::AssetType;
        t = {FieldKind::Asset, A::kAssetType};
        t.loadAsset = &LoadAssetForField<A>;
        t.setAsset = [](void* p, std::shared_ptr<Asset> a) {
            *static_cast<T*>(p) = std::static_pointer_cast<A>(std::move(a));
        };
        t.getAsset = [](const void* p) -> const Asset* { return static_cast<const T*>(p)->get(); };
    } else if constexpr (ListElement<T>::value) {
        using E = typename ListElement<T>::Element;
        t = {FieldKind::List, "list"};
        t.element = &FieldTypeOf<E>();
        t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        t.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        return t;
    } else if constexpr (Record<T>) {
        t = {FieldKind::Record, "record"};
        t.visitRecord = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->Fields(v); };
        return t;
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a designer field");
    }
    t.assign = &Assign<T>;
    return t;
}

}  // namespace field_detail

template <class T>
const FieldType& FieldTypeOf() {
    static const FieldType type = field_detail::Describe<T>();
    return type;
}

}  // namespace redline
