/*
 * Writes JSON values into described fields, choosing the conversion by each field's kind.
 * ReadFields matches keys to fields and hands each value to ReadValue, which calls itself for list
 * elements and goes back to ReadFields for records. A bad value adds an error with its object and
 * field path, and reading goes on, so one pass can report many mistakes. References to objects are
 * not resolved here but queued in refs_.
 */
#include "platform/data/field_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"
#include "platform/data/template_cache.h"

namespace redline {
namespace {

using nlohmann::json;

const char* JsonKindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::string: return "text";
        case json::value_t::array: return "list";
        case json::value_t::object: return "object";
        case json::value_t::discarded: return "nothing";
        // Covers the library's signed, unsigned and floating-point kinds alike.
        default: return "number";
    }
}

std::string Expected(const FieldType& type, const json& v) {
    return "expected " + std::string(type.name) + ", found " + JsonKindName(v);
}

}  // namespace

// Empty parts are left out with their separator: file "a.json", no object path, field "speed" and
// message "no such field" give "a.json: speed: no such field".
std::string LoadError::Text() const {
    std::string out = file;
    for (const std::string* part : {&objectPath, &field, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += *part;
    }
    return out;
}

void FieldReader::Error(const std::string& objectPath, const std::string& field,
                        std::string message) {
    errors_.push_back({file_, objectPath, field, std::move(message)});
}

void FieldReader::ReadFields(const json& fields, FieldList& target, const std::string& objectPath,
                             const std::string& prefix) {
    if (!fields.is_object()) {
        Error(objectPath, prefix, std::string("expected an object of fields, found ") +
                                      JsonKindName(fields));
        return;
    }
    // The walk follows the JSON keys, not the target's entries, so an unknown key is an error
    // while a field the JSON leaves out keeps its value.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Nested fields are reported by dotted path: key "power" under prefix "engine" is
        // "engine.power".
        const std::string fieldPath = prefix.empty() ? it.key() : prefix + "." + it.key();
        const FieldList::Entry* entry = nullptr;
        for (const auto& e : target.entries)
            if (e.name == it.key()) entry = &e;
        if (!entry) {
            Error(objectPath, fieldPath, "no such field");
            continue;
        }
        ReadValue(it.value(), entry->field, objectPath, fieldPath);
    }
}

// Accepts [1, 2] or {"x": 1, "y": 2}, with exactly `count` members, so an extra key is refused. On
// failure `out` may be partly written, and the caller must not use it.
bool FieldReader::ReadNumbers(const json& value, float* out, size_t count) {
    static constexpr const char* names[] = {"x", "y", "z", "w"};
    if (value.is_array() && value.size() == count) {
        for (size_t i = 0; i < count; ++i) {
            auto n = JsonFloat(value[i]);
            if (!n) return false;
            out[i] = *n;
        }
        return true;
    }
    if (value.is_object() && value.size() == count) {
        for (size_t i = 0; i < count; ++i) {
            auto it = value.find(names[i]);
            if (it == value.end()) return false;
            auto n = JsonFloat(*it);
            if (!n) return false;
            out[i] = *n;
        }
        return true;
    }
    return false;
}

void FieldReader::ReadValue(const json& v, FieldRef f, const std::string& objectPath,
                            const std::string& fieldPath) {
    const FieldType& type = *f.type;
    auto fail = [&](std::string message) { Error(objectPath, fieldPath, std::move(message)); };
    // A number that is not whole, or beyond what the field holds, is refused, never cut down.
    auto integral = [&](int64_t min, int64_t max) -> std::optional<int64_t> {
        if (!v.is_number()) {
            fail(Expected(type, v));
            return std::nullopt;
        }
        // The limits come from the caller, so the cast to the field's own type cannot lose
        // anything.
        auto n = JsonWholeNumber(v, min, max);
        if (!n)
            fail(v.dump() + " is not a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
        return n;
    };
    auto real = [&]() -> std::optional<double> {
        if (!v.is_number()) {
            fail(Expected(type, v));
            return std::nullopt;
        }
        // A double takes the number as parsed; for a float it goes through JsonFloat, and the way
        // back through double is exact.
        if (type.kind == FieldKind::Double) return v.get<double>();
        auto n = JsonFloat(v);
        if (!n) fail(v.dump() + " is too large for a float");
        return n;
    };
    switch (type.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return fail(Expected(type, v));
            *static_cast<bool*>(f.ptr) = v.get<bool>();
            return;
        case FieldKind::Int:
            if (auto n = integral(INT32_MIN, INT32_MAX))
                *static_cast<int32_t*>(f.ptr) = static_cast<int32_t>(*n);
            return;
        case FieldKind::Int64:
            if (auto n = integral(INT64_MIN, INT64_MAX)) *static_cast<int64_t*>(f.ptr) = *n;
            return;
        case FieldKind::Float:
            if (auto n = real()) *static_cast<float*>(f.ptr) = static_cast<float>(*n);
            return;
        case FieldKind::Double:
            if (auto n = real()) *static_cast<double*>(f.ptr) = *n;
            return;
        case FieldKind::String:
            if (!v.is_string()) return fail(Expected(type, v));
            *static_cast<std::string*>(f.ptr) = v.get<std::string>();
            return;
        case FieldKind::Vector2: {
            // Numbers go into a local array first, so a bad element leaves the field untouched.
            // The other vector kinds do the same.
            float n[2];
            if (!ReadNumbers(v, n, 2)) return fail(Expected(type, v));
            *static_cast<Vector2*>(f.ptr) = {n[0], n[1]};
            return;
        }
        case FieldKind::Vector3: {
            float n[3];
            if (!ReadNumbers(v, n, 3)) return fail(Expected(type, v));
            *static_cast<Vector3*>(f.ptr) = {n[0], n[1], n[2]};
            return;
        }
        case FieldKind::Vector4: {
            float n[4];
            if (!ReadNumbers(v, n, 4)) return fail(Expected(type, v));
            *static_cast<Vector4*>(f.ptr) = {n[0], n[1], n[2], n[3]};
            return;
        }
        case FieldKind::Quaternion: {
            float n[4];
            // The count picks the meaning: three numbers are Euler angles in degrees, four are x,
            // y, z, w, normalized because hand-written values are rarely of unit length.
            if (ReadNumbers(v, n, 3))
                *static_cast<Quaternion*>(f.ptr) = Quaternion::Euler(n[0], n[1], n[2]);
            else if (ReadNumbers(v, n, 4))
                *static_cast<Quaternion*>(f.ptr) = Quaternion{n[0], n[1], n[2], n[3]}.Normalized();
            else
                return fail(Expected(type, v));
            return;
        }
        case FieldKind::Color: {
            // Alpha starts at 1 and only a fourth number replaces it: [1, 0, 0] gives (1, 0, 0,
            // 1).
            float n[4] = {0, 0, 0, 1};
            if (v.is_string()) {
                auto c = Color::FromHex(v.get<std::string>());
                if (!c) return fail("not a colour: " + v.get<std::string>());
                *static_cast<Color*>(f.ptr) = *c;
                return;
            }
            // ReadNumbers would also take an object with x, y and z, so the array check keeps that
            // form out for colours.
            if (!(v.is_array() && (ReadNumbers(v, n, 3) || ReadNumbers(v, n, 4))))
                return fail(Expected(type, v));
            *static_cast<Color*>(f.ptr) = {n[0], n[1], n[2], n[3]};
            return;
        }
        case FieldKind::Enum: {
            const auto entries = type.enumEntries();
            if (v.is_string()) {
                for (const EnumEntry& e : entries)
                    if (e.name == v.get<std::string>()) return type.setEnum(f.ptr, e.value);
                return fail("no enumeration value named \"" + v.get<std::string>() + "\"");
            }
            // A number has to equal a listed entry as well, so the field never receives a value
            // the enumeration does not name.
            const auto n = integral(INT64_MIN, INT64_MAX);
            if (!n) return;
            for (const EnumEntry& e : entries)
                if (e.value == *n) return type.setEnum(f.ptr, *n);
            return fail("no enumeration value " + std::to_string(*n));
        }
        case FieldKind::Ref: {
            // An explicit null clears the reference, unlike a missing key, which leaves it alone.
            if (v.is_null()) {
                type.setRef(f.ptr, nullptr);
                return;
            }
            if (v.is_object() && v.contains("template") && v["template"].is_string()) {
                std::string error;
                // A template is loaded and assigned at once, so its failure is reported here,
                // while a "ref" is only queued.
                GameObject* t = LoadTemplate(v["template"].get<std::string>(), &error);
                if (!t) return fail(error);
                if (!type.setRef(f.ptr, t))
                    return fail("template has no " + std::string(type.name.substr(4)));
                return;
            }
            if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
                return fail("expected {\"ref\": \"path/to/object\"} or {\"template\": \"path\"}");
            // The queued entry keeps the pointer to the field, so the target must stay where it is
            // in memory until the reference is resolved. The paths go along so that a later error
            // can still name the place.
            PendingRef r{f, v["ref"].get<std::string>(), "", objectPath, fieldPath};
            // "component" is optional; when it is missing or not text, the name stays empty.
            if (auto c = v.find("component"); c != v.end() && c->is_string())
                r.component = c->get<std::string>();
            refs_.push_back(std::move(r));
            return;
        }
        case FieldKind::Asset: {
            if (v.is_null()) {
                type.setAsset(f.ptr, nullptr);
                return;
            }
            if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string())
                return fail("expected {\"asset\": \"path\"}");
            std::string error;
            auto asset = type.loadAsset(v["asset"].get<std::string>(), error);
            // A failed load returns before setAsset, so the field keeps the asset it had.
            if (!asset) return fail(error);
            type.setAsset(f.ptr, std::move(asset));
            return;
        }
        case FieldKind::List: {
            if (!v.is_array()) return fail(Expected(type, v));
            // Sized once before any element is read: growing it during the loop could move
            // elements that queued references already point to. The list ends up with the JSON's
            // length, even when some elements fail.
            type.resize(f.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                ReadValue(v[i], FieldRef{type.element, type.at(f.ptr, i)}, objectPath,
                          fieldPath + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::Record: {
            // The record lists its own fields, which are then read like a component's, with this
            // path as the prefix: "wheels[2]" leads to "wheels[2].radius".
            FieldList fields;
            type.visitRecord(f.ptr, fields);
            ReadFields(v, fields, objectPath, fieldPath);
            return;
        }
    }
}

}  // namespace redline
