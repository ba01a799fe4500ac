#include "app/Session.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdk/AppIdentity.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"

#include <filesystem>

namespace kwimbo {

std::unique_ptr<Session> Session::Open(const Options& o, const engine::Clock& clock, std::string& error,
                                       int& status) {
    status = 1;
    if (!engine::PrepareDataFolder(o.dataDir, error)) return nullptr;
    // Two copies on one folder would each save over the other's progress.
    std::unique_ptr<engine::DataFolderLock> lock;
    std::string detail;
    switch (engine::DataFolderLock::Acquire(o.dataDir, lock, detail)) {
    case engine::DataFolderLock::Outcome::Locked:
        break;
    case engine::DataFolderLock::Outcome::HeldElsewhere:
        error = "the data folder " + o.dataDir + " is in use by another copy of the game" +
                (detail.empty() ? "" : " (" + detail + ")") + "; close it or pass another --data-dir";
        status = 2;
        return nullptr;
    case engine::DataFolderLock::Outcome::Failed:
        error = "cannot lock the data folder " + o.dataDir + ": " + detail;
        return nullptr;
    }
    if (!engine::Log::OpenFile(o.dataDir + "/kwimbo.log")) {
        error = "cannot write the log " + o.dataDir + "/kwimbo.log";
        return nullptr;
    }
    // The file keeps every line; the terminal only what needs a person's eye. Headless games
    // print their report on stdout, so their log lines go to stderr.
    engine::Log::SetConsoleLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::Log::SetConsoleInfoToStderr(o.sim);
    const std::string start = std::string("Kwimbo ") + KWIMBO_VERSION + ", data folder " + o.dataDir;
    if (o.sim)
        engine::Log::Info(start);
    else
        engine::Log::Summary(start + " (log: " + o.dataDir + "/kwimbo.log)");
    if (o.seed) engine::Random::InitState(*o.seed);
    if (!engine::Locale::SetCurrent(o.locale)) {
        error = "unknown locale " + o.locale;
        return nullptr;
    }
    engine::DeviceSettings::SetDataDirectory(o.dataDir);
    engine::sdk::AppIdentity::Set("Kwimbo", KWIMBO_VERSION);
    // The outside services' desktop stand-ins write what would be sent under DATA_DIR/analytics.
    auto sdkOptions = engine::sdk::DesktopSdkOptions::FromCommandLine(o.dataDir, o.attribution);
    sdkOptions.amplitudeEndpoint = o.analyticsEndpoint;
    engine::sdk::Sdks::ConfigureDesktop(sdkOptions);
    if (auto r = engine::Screen::UseProfile(o.device); !r) {
        error = r.error;
        return nullptr;
    }

    auto s = std::unique_ptr<Session>(new Session());
    s->_lock = std::move(lock);
    const std::string storePath = o.dataDir + "/prefs.sqlite3";
    s->_store = engine::KeyValueStore::Open(storePath);
    if (!s->_store) {
        error = "cannot open the saved data " + storePath + " (see the log)";
        return nullptr;
    }
    engine::PlayerPrefs::Bind(s->_store.get());
    // A failing save is told to the person once, by the window or by the exit status and one
    // line at the end, not as an error line at every retry.
    s->_store->SetSaveFailureHandler([](const std::string&) {});
    engine::DesktopNotificationOptions notify;
    notify.path = storePath;
    notify.desktopPopups = !o.sim;
    s->_notifications = engine::DesktopNotificationService::Open(notify, clock);
    if (s->_notifications)
        engine::NotificationService::Bind(s->_notifications.get());
    else
        engine::Log::Warning("Local notifications are off: their table could not be opened (see above)");
    return s;
}

engine::StorageResult Session::Close() {
    // The quit's upload request is answered within this bound; what is left waits in the outbox.
    engine::sdk::Sdks::Shutdown(3.0);
    engine::StorageResult saved = engine::StorageResult::Ok();
    if (_notifications) engine::NotificationService::Bind(nullptr);
    _notifications.reset();
    if (_store) {
        saved = _store->Save();
        if (!saved) engine::Log::Info("Saving on exit failed: " + saved.Reason());
        engine::PlayerPrefs::Bind(nullptr);
    }
    _store.reset();
    engine::Log::CloseFile();
    _lock.reset(); // last: nothing of this run touches the folder after it
    return saved;
}

Session::~Session() {
    (void)Close();
}

} // namespace kwimbo
