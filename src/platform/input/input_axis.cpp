/*
 * Loads the axis definitions from a JSON file in three steps: parse, read the fields, check the
 * names. The first step that fails fills the error and ends the load. The caller's settings are
 * replaced only after all three succeed.
 */
#include "platform/input/input_axis.h"

#include <nlohmann/json.hpp>

#include "platform/data/field_json.h"
#include "platform/data/scene_loader.h"

namespace redline {

bool InputSettings::LoadFile(const std::filesystem::path& file, InputSettings& out,
                             std::string& error) {
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return false;
    std::vector<LoadError> errors;
    std::vector<PendingRef> refs;
    FieldReader reader(file.string(), errors, refs);
    InputSettings settings;
    FieldList fields;
    settings.Fields(fields);
    reader.ReadFields(data, fields, "", "");
    if (!errors.empty()) {
        error = JoinErrors(errors);
        return false;
    }
    for (size_t i = 0; i < settings.axes.size(); ++i)
        if (settings.axes[i].name.empty()) {
            // The index counts from 0, so a nameless second entry is reported as axes[1].
            error = file.string() + ": axes[" + std::to_string(i) + "] has no name";
            return false;
        }
    out = std::move(settings);
    return true;
}

}  // namespace redline
