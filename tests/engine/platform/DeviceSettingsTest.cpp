/*
 * Checks how the device identifier is created, stored and recovered when its file is missing,
 * damaged or cannot be written. Tests read it through Id() and compare it with the device-id file
 * in a folder of their own. The data directory is static state, and setting it again stands for a
 * new start of the program, after which the identifier has to come from disk or be made anew.
 */
#include "engine/platform/DeviceSettings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DeviceSettings;

// Exactly 16 lowercase hex digits; capitals fail, which the damaged-file test depends on.
bool IsIdentifier(const std::string& s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests apart.
        // Leftovers are deleted first, so each test starts without the folder.
        dir = fs::temp_directory_path() / ("kwimbo-device-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        DeviceSettings::SetDataDirectory(dir);
    }
    void TearDown() override {
        // Clears the static path before the folder goes, so later tests do not inherit a deleted
        // location.
        DeviceSettings::SetDataDirectory({});
        fs::remove_all(dir);
    }
    std::string Id() { return DeviceSettings::GetSecureString("android_id").value_or("<none>"); }

    fs::path dir;
};

TEST_F(DeviceSettingsTest, IdentifierIsMadeOnceAndKeptAcrossRuns) {
    engine::LogCapture log;
    const std::string id = Id();
    EXPECT_TRUE(IsIdentifier(id)) << id;
    EXPECT_EQ(ReadFile(dir / "device-id"), id + "\n");
    EXPECT_EQ(Id(), id);
    DeviceSettings::SetDataDirectory(dir); // as a new run would
    EXPECT_EQ(Id(), id);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "device identifier"));
}

TEST_F(DeviceSettingsTest, InstallationsGetDifferentIdentifiers) {
    const std::string first = Id();
    // Removing the folder and setting it again acts as a fresh installation: with no stored file,
    // a new identifier must be generated.
    fs::remove_all(dir);
    DeviceSettings::SetDataDirectory(dir);
    EXPECT_NE(Id(), first);
}

TEST_F(DeviceSettingsTest, UnreadableFileIsReplacedWithAWarning) {
    // The rows are an empty file, plain text, 16 digits with capitals, and 17 digits. The last
    // shows that an overlong value is rejected and not cut to 16.
    for (const char* content : {"", "not an id\n", "0123456789ABCDEF\n", "0123456789abcdef0\n"}) {
        SCOPED_TRACE(content);
        fs::create_directories(dir);
        std::ofstream(dir / "device-id") << content;
        DeviceSettings::SetDataDirectory(dir);
        engine::LogCapture log;
        const std::string id = Id();
        EXPECT_TRUE(IsIdentifier(id)) << id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not be read"));
        EXPECT_EQ(ReadFile(dir / "device-id"), id + "\n");
    }
}

TEST_F(DeviceSettingsTest, UnwritableLocationGivesAnIdentifierForThisRun) {
    fs::create_directories(dir / "device-id"); // a folder where the file belongs
    engine::LogCapture log;
    const std::string id = Id();
    EXPECT_TRUE(IsIdentifier(id)) << id;
    // Nothing could be stored, so an equal second answer shows that the identifier is held in
    // memory.
    EXPECT_EQ(Id(), id);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "lasts for this run only"));
}

TEST_F(DeviceSettingsTest, WithoutDataDirectoryOrForOtherSettings) {
    EXPECT_FALSE(DeviceSettings::GetSecureString("bluetooth_name").has_value());
    EXPECT_FALSE(DeviceSettings::GetSecureString("").has_value());
    DeviceSettings::SetDataDirectory({});
    engine::LogCapture log;
    EXPECT_TRUE(IsIdentifier(Id()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No data directory"));
    // SetUp removed the folder, so it would exist again only if something had been written to the
    // earlier location.
    EXPECT_FALSE(fs::exists(dir));
}

} // namespace
