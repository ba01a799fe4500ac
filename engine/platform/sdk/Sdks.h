#pragma once
/// Where the analytics module finds the outside services' SDKs.
///
/// By default each is the desktop implementation, which sends nothing and appends every call as
/// one JSON line to DATA_DIR/analytics/<service>.jsonl (flushed per line), so a person can see
/// what a device would send. Tests install recording implementations with Use.
#include "engine/platform/sdk/AdvertisingId.h"
#include "engine/platform/sdk/AmplitudeSdk.h"
#include "engine/platform/sdk/AppsFlyerSdk.h"
#include "engine/platform/sdk/FacebookSdk.h"
#include "engine/platform/sdk/FirebaseSdk.h"

#include "engine/platform/sdk/MainThreadQueue.h"
#include "engine/platform/sdk/Secrets.h"

#include <string>
#include <string_view>

namespace engine::sdk {

/// Not owned; a null member means the desktop implementation.
struct SdkSet {
    AmplitudeSdk* amplitude = nullptr;
    AppsFlyerSdk* appsFlyer = nullptr;
    FirebaseSdk* firebase = nullptr;
    FacebookSdk* facebook = nullptr;
    AdvertisingIdProvider* advertisingId = nullptr;
};

/// Where the desktop attribution SDK takes its conversion data from.
enum class DesktopAttribution {
    Never,   ///< none is ever delivered (the module's wait times out)
    Organic, ///< an organic install
    File,    ///< the text of `attributionFile`, a JSON object of conversion data
};

struct DesktopSdkOptions {
    std::string dataDir; ///< empty: the calls are not written anywhere
    DesktopAttribution attribution = DesktopAttribution::Never;
    std::string attributionFile;
    /// Product-analytics events are uploaded here over HTTP (through a durable outbox in
    /// DATA_DIR/prefs.sqlite3) instead of being recorded; empty: the address the module's
    /// settings give, if any, else the record of calls.
    std::string amplitudeEndpoint;

    /// The options of `kwimbo --attribution ARG`: "organic", "never" (or empty), else the path
    /// of a JSON file of conversion data.
    static DesktopSdkOptions FromCommandLine(std::string dataDir, std::string_view attributionArg);
};

class Sdks {
public:
    Sdks() = delete;
    static AmplitudeSdk& Amplitude();
    static AppsFlyerSdk& AppsFlyer();
    static FirebaseSdk& Firebase();
    static FacebookSdk& Facebook();
    static AdvertisingIdProvider& AdvertisingId();

    /// Installs `set`; the objects must outlive their use. Main thread, at start-up or in tests.
    static void Use(const SdkSet& set);
    /// Configures the desktop implementations (closing their files so the next call reopens,
    /// and stopping uploads).
    static void ConfigureDesktop(const DesktopSdkOptions& options);
    /// At quit: lets the desktop product-analytics SDK upload what waits for at most
    /// `seconds`, then stops its worker; what is left is sent by the next run.
    static void Shutdown(double seconds);
};

} // namespace engine::sdk
