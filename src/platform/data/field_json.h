#pragma once
// Reads designer fields from the JSON of scene and template files. Errors name the file, the
// object path and the field; references are collected and resolved once every object exists.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/field.h"

namespace redline {

struct LoadError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    /// "file: object: field: message" (parts that are empty are left out).
    std::string Text() const;
};

/// A reference field waiting for its target: {"ref": "path/to/object", "component": "Camera"}.
struct PendingRef {
    FieldRef field;
    std::string path;
    std::string component;
    std::string objectPath;
    std::string fieldPath;
};

class FieldReader {
public:
    FieldReader(std::string file, std::vector<LoadError>& errors, std::vector<PendingRef>& refs)
        : file_(std::move(file)), errors_(errors), refs_(refs) {}

    /// Reads the fields named in `fields` (a JSON object) into the fields `target` lists.
    void ReadFields(const nlohmann::json& fields, FieldList& target, const std::string& objectPath,
                    const std::string& prefix);
    void ReadValue(const nlohmann::json& value, FieldRef field, const std::string& objectPath,
                   const std::string& fieldPath);
    void Error(const std::string& objectPath, const std::string& field, std::string message);
    const std::string& File() const { return file_; }

private:
    bool ReadNumbers(const nlohmann::json& value, float* out, size_t count);

    std::string file_;
    std::vector<LoadError>& errors_;
    std::vector<PendingRef>& refs_;
};

}  // namespace redline
