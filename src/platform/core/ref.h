#pragma once
// Ref<T>: a weak handle to a game object or component. It reads as empty once its target is
// destroyed, so holders never see a dangling pointer.

#include <concepts>
#include <cstddef>

#include "platform/core/object.h"

namespace redline {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null when there is none or it has been destroyed.
    T* Get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    HandleId id_;
};

}  // namespace redline
