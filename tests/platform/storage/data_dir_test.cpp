/*
 * Checks how the default data directory is chosen from three environment variables. The fixture
 * saves their values before a test and puts them back afterwards, since the environment is shared
 * by the whole process. One table-driven test sets all three for each row and compares the
 * resulting path.
 */
#include "platform/storage/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace redline {
namespace {

class DataDirTest : public ::testing::Test {
protected:
    static constexpr const char* kNames[] = {"REDLINE_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
    }
    void TearDown() override {
        // An empty optional means the variable was unset, which is restored as unset and not as an
        // empty string.
        for (int i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    // Holds copies, because the pointer getenv returns may become invalid once the variable is
    // changed.
    std::optional<std::string> saved_[3];
};

TEST_F(DataDirTest, FollowsTheEnvironmentInOrder) {
    struct Case {
        const char* redline;  // null: unset
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty REDLINE_DATA_DIR counts as unset, while a relative one is used as it is.
    // XDG_DATA_HOME is skipped when relative or empty, and HOME gets the .local/share suffix.
    const Case cases[] = {
        {"/games/redline", "/xdg", "/home/ann", "/games/redline"},
        {"relative/dir", nullptr, nullptr, "relative/dir"},
        {"", "/xdg", "/home/ann", "/xdg/redline"},
        {nullptr, "/xdg", "/home/ann", "/xdg/redline"},
        {nullptr, "relative/xdg", "/home/ann", "/home/ann/.local/share/redline"},
        {nullptr, "", "/home/ann", "/home/ann/.local/share/redline"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/redline"},
        {nullptr, nullptr, "", "./redline-data"},
        {nullptr, nullptr, nullptr, "./redline-data"},
    };
    for (const Case& c : cases) {
        Set("REDLINE_DATA_DIR", c.redline);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected))
            << "REDLINE_DATA_DIR=" << (c.redline ? c.redline : "(unset)")
            << " XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace redline
