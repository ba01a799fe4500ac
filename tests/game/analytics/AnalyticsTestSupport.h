#pragma once
// A headless run of the analytics module: a harness on the simulated clock, recording SDKs and
// a content folder of its own holding the module's settings.
#include "tests/engine/platform/sdk/RecordingSdks.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/AnalyticsModuleTracker.h"
#include "game/analytics/game/GameAnalyticsTracker.h"

#include "engine/app/Harness.h"
#include "engine/core/Resources.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Locale.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace analytics_test {

using namespace Orvix::Analytics;

/// Settings with the module's tracker and the game's, and keys that look real.
inline std::string DefaultSettings(std::string_view extra = "") {
    return std::string(
               R"({"amplitudeApiKey":"amp-key-0123456789abcdef","appsflyerApiKey":"AbCdEfGhIjKlMnOpQrStUv",)"
               R"("appleAppId":"1234567890","facebookAppId":"fb-app-1",)") +
           std::string(extra) +
           R"("trackers":[{"type":"AnalyticsModuleTracker","name":"AnalyticsModuleTracker"},)"
           R"({"type":"GameAnalyticsTracker","name":"GameAnalyticsTracker"}]})";
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwimbo-analytics-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// One run of the game: a world, its store in `dataDir`, the module not yet started.
class GameRun {
public:
    explicit GameRun(const std::string& dataDir, const std::string& settingsJson = DefaultSettings()) {
        engine::HarnessOptions options;
        options.dataDir = dataDir;
        harness = std::make_unique<engine::Harness>(options);
        engine::DeviceSettings::SetDataDirectory(dataDir);
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "content" / "Analytics");
        std::ofstream(std::filesystem::path(dataDir) / "content" / "Analytics" / "Settings.json")
            << settingsJson;
        _previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot((std::filesystem::path(dataDir) / "content").string());
        engine::sdk::MainThreadQueue::Discard();
        GameAnalyticsTracker::Register();
    }
    ~GameRun() {
        harness.reset();
        engine::Resources::SetRoot(_previousRoot);
        engine::sdk::MainThreadQueue::Discard();
    }

    /// Starts the module and answers the advertising-id request; returns once the first session
    /// is open.
    void Start(std::string_view advertisingId = "", bool trackingEnabled = false,
               std::string_view error = "") {
        task = AnalyticsModule::Initialize();
        harness->Step();
        sdks.advertisingId.Answer(advertisingId, trackingEnabled, error);
        harness->StepUntil([] { return AnalyticsModule::isInitialized(); }, 1.0f);
    }
    AnalyticsModule& module() { return *AnalyticsModule::instance(); }
    engine::LogCapture& log() { return harness->log(); }
    void Step(int frames = 1) { harness->StepFrames(frames); }
    /// Conversion data from the attribution SDK, delivered on the main thread.
    void DeliverConversion(std::string_view text) { sdks.appsFlyer.DeliverConversionData(text); }
    std::string Stored(std::string_view key) { return engine::PlayerPrefs::GetString(key); }

    testing_sdk::RecordingSdks sdks;
    std::unique_ptr<engine::Harness> harness;
    Task task;

private:
    std::string _previousRoot;
};

/// A fixture with a fresh data folder.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Locale::SetCurrent("en-US"); }
    void TearDown() override { engine::Locale::SetCurrent("en-US"); }
    std::string dataDir() const { return _folder.path().string(); }

private:
    TempFolder _folder;
};

/// The text of one value in a recorded map, "" if absent.
inline std::string TextOf(const ValueMap& map, std::string_view key) {
    const Value* v = map.Find(key);
    return v ? engine::sdk::ToText(*v) : std::string("<absent>");
}

} // namespace analytics_test
