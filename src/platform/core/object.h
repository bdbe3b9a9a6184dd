#pragma once
// Base of everything a Ref<T> can point at (game objects and components), and the handle table
// that lets a handle notice its target is gone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace redline {

/// An index into the handle table plus the generation of the slot when the handle was taken.
struct HandleId {
    uint32_t index = 0;  ///< 0 is the null handle
    uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

class Object;

/// Maps handle ids to live objects. A slot's generation changes when its object dies, so every
/// handle taken before reads as empty afterwards. Main thread only.
class HandleTable {
public:
    static HandleId Register(Object* object);
    static void Unregister(HandleId id);
    static Object* Resolve(HandleId id) {
        // Resolved on every Ref access: the table is reached without a call once it exists.
        const auto& slots = known_ ? *known_ : Slots();
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    /// Number of live objects (for leak checks in tests).
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeSlots();
    static inline const std::vector<Slot>* known_ = nullptr;
};

class Object {
public:
    Object() : id_(HandleTable::Register(this)) {}
    virtual ~Object() { HandleTable::Unregister(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId Id() const { return id_; }
    /// False once Destroy was called on it (the object itself lives until the end of the frame).
    bool IsAlive() const { return !destroyRequested_; }

private:
    friend class Engine;
    HandleId id_;
    bool destroyRequested_ = false;
};

}  // namespace redline
