// Outside files with numbers no value can hold, or values of the wrong kind: every loader refuses
// them with a message that names the file (and the field where there is one), and nothing throws.

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"
#include "platform/data/template_cache.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_timeline.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/terrain_data.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

using ::testing::HasSubstr;

/// Loads `file`; false with `error` when the loader refused it.
using Loader = std::function<bool(const std::filesystem::path& file, std::string& error)>;

// Adapts asset types whose LoadFile returns a pointer, null on refusal, to the common Loader
// shape.
template <class T>
Loader AssetLoader() {
    return [](const std::filesystem::path& file, std::string& error) {
        return T::LoadFile(file, error) != nullptr;
    };
}

// InputTimeline fills an out parameter and returns a bool; the loaded value is dropped, since the
// cases look at the result and the message.
const Loader kTimeline = [](const std::filesystem::path& file, std::string& error) {
    InputTimeline timeline;
    return InputTimeline::LoadFile(file, timeline, error);
};
const Loader kInputSettings = [](const std::filesystem::path& file, std::string& error) {
    InputSettings settings;
    return InputSettings::LoadFile(file, settings, error);
};

// Two kinds of bad number are told apart. 1e309 is beyond a double, so the JSON parser itself
// fails with "number overflow" and no field is named. 1e39 fits a double but not a float, so it
// parses and the loader refuses it, naming the field.
TEST(BadFiles, AreRefusedWithTheFileAndTheFieldNamed) {
    struct Case {
        const char* name;
        Loader load;
        const char* text;
        const char* expected;
    };
    // The integer 22222222222222222221 is too big for 64 bits, so the parser keeps it as a double;
    // that is why the message prints 2.222222222222222e+19.
    const Case cases[] = {
        {"timeline", kTimeline, "[1e309]", "number overflow parsing '1e309'"},
        {"input settings", kInputSettings, R"({"axes": [{"name": "H", "dead": 1e309}]})",
         "number overflow"},
        {"input settings", kInputSettings,
         R"({"axes": [{"name": "H", "type": 22222222222222222221}]})",
         "axes[0].type: 2.222222222222222e+19 is not a whole number"},
        {"terrain", AssetLoader<TerrainData>(), R"({"size": [1, 1, 1e309]})", "number overflow"},
        {"terrain", AssetLoader<TerrainData>(),
         R"({"size": [1, 1, 1], "heightmapResolution": 2, "heights": [0, 0, 0, 1e39]})",
         "heights: 1e+39 is not a float"},
        {"terrain", AssetLoader<TerrainData>(),
         R"({"size": [1, 1, 1], "heightmapResolution": 1e30, "heights": []})",
         "heightmapResolution: expected a whole number"},
        {"physic material", AssetLoader<PhysicMaterial>(), R"({"friction": 1e39})",
         "friction: expected a number"},
        {"physic material", AssetLoader<PhysicMaterial>(), R"({"friction": -1e309})",
         "number overflow"},
        {"mesh", AssetLoader<Mesh>(), R"({"vertices": [[0, 0, 1e309]]})", "number overflow"},
        {"material", AssetLoader<Material>(), R"({"renderQueue": 1e30})",
         "renderQueue\": expected a whole number"},
        {"material", AssetLoader<Material>(), R"({"floats": {"_Gloss": 1e39}})",
         "_Gloss: expected a number"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.text);
        const auto file = dir / "bad.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file. Truncating clears the previous case, as the cases share one
        // file name.
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        // A loader that throws fails the test here too, as nothing catches the exception.
        EXPECT_FALSE(c.load(file, error));
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
}

TEST(BadFiles, WholeNumbersAreTakenOnlyWhenTheyFit) {
    const auto parse = [](const char* text) { return nlohmann::json::parse(text); };
    // The two ends of the 64-bit range are themselves accepted.
    EXPECT_EQ(JsonWholeNumber(parse("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(JsonWholeNumber(parse("-9223372036854775808")), INT64_MIN);
    // Written with a decimal point and so parsed as a double, yet its value is whole and is taken.
    EXPECT_EQ(JsonWholeNumber(parse("4.0")), 4);
    // The first is INT64_MAX + 1 and the second the largest unsigned 64-bit value; both parse as
    // unsigned and must not wrap to negatives. The 9.3e18 pair lies just outside the range as
    // doubles. The rest are a fraction and values that are not numbers.
    for (const char* refused : {"9223372036854775808", "18446744073709551615", "9.3e18", "-9.3e18",
                                "2.5", "\"3\"", "true", "null"})
        EXPECT_EQ(JsonWholeNumber(parse(refused)), std::nullopt) << refused;
    // One above INT32_MAX is refused, while INT32_MIN on the next line still fits.
    EXPECT_EQ(JsonInt(parse("2147483648")), std::nullopt);
    EXPECT_EQ(JsonInt(parse("-2147483648")), INT32_MIN);
    // The largest float is about 3.403e38, so 3.4e38 fits and 3.5e38 does not.
    EXPECT_EQ(JsonFloat(parse("3.4e38")), 3.4e38f);
    EXPECT_EQ(JsonFloat(parse("3.5e38")), std::nullopt);
}

}  // namespace
}  // namespace redline::test
