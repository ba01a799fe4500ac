#include "engine/platform/sdk/Sdks.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/sdk/AmplitudeHttpClient.h"
#include "engine/platform/sdk/AppIdentity.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace engine::sdk {

// --- desktop implementations -------------------------------------------------------------------

namespace {

using Json = nlohmann::ordered_json;

// Read when a record file opens, when amplitude's Init picks an address and when StartSDK picks
// its conversion data, so a change takes effect at those points.
DesktopSdkOptions g_desktopOptions;

/// One service's record of calls: DATA_DIR/analytics/<service>.jsonl, one line a call.
class CallFile {
public:
    // Only the pointer is kept, so the name must outlive the object; the owners here pass string
    // literals.
    explicit CallFile(const char* service) : _service(service) {}
    ~CallFile() { Close(); }

    // The file opens on the first write, so a service that is never called leaves no file behind.
    // When it cannot be opened the line is dropped and the caller is not told.
    void Write(const Json& line) {
        if (!Open()) return;
        // With the replace handler, invalid UTF-8 in a name or value becomes the replacement
        // character; the default handler would throw out of the analytics call. The indent of -1
        // keeps the object on a single line, as the one-line-a-call format needs.
        const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size(), _file);
        std::fputc('\n', _file);
        // Flushing hands the line to the system at once, so it can be read while the program runs
        // and is not lost if the process crashes.
        std::fflush(_file);
    }
    void Close() {
        if (_file) std::fclose(_file);
        _file = nullptr;
        // Clearing the failure as well lets the next write try again, perhaps in a different
        // folder.
        _failed = false;
    }

private:
    bool Open() {
        if (_file) return true;
        // After one failed open, later writes give up here, so the warning is logged once and not
        // for every call. An empty data folder is a normal setting and logs nothing.
        if (_failed || g_desktopOptions.dataDir.empty()) return false;
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(g_desktopOptions.dataDir) / "analytics";
        // The error code overload keeps a failure from throwing; if the folder is really missing,
        // the fopen below fails and reports it.
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path path = dir / (std::string(_service) + ".jsonl");
        // Append mode keeps the lines of earlier runs.
        _file = std::fopen(path.c_str(), "ab");
        if (!_file) {
            _failed = true;
            Log::Warning("Cannot write the record of " + std::string(_service) + " calls to " +
                         path.string());
        }
        return _file != nullptr;
    }

    const char* _service;
    std::FILE* _file = nullptr;
    bool _failed = false;
};

Json ToJson(const Value& value) {
    // The case numbers are positions in the Value variant: 0 is null, 1 bool, 2 and 3 the
    // integers, 4 float, 5 double, and the default is text. Reordering or inserting a type there
    // means changing this switch too.
    switch (value.index()) {
    case 0:
        return nullptr;
    case 1:
        return std::get<bool>(value);
    case 2:
        return std::get<std::int32_t>(value);
    case 3:
        return std::get<std::int64_t>(value);
    case 4:
        // The float is widened, not rounded, so 0.1f is written as 0.10000000149011612.
        return static_cast<double>(std::get<float>(value));
    case 5:
        return std::get<double>(value);
    default:
        return std::get<std::string>(value);
    }
}

// Entries keep their order, because ValueMap iterates in insertion order and ordered_json stores
// keys the same way.
Json ToJson(const ValueMap& map) {
    Json object = Json::object();
    for (const auto& e : map)
        object[e.key] = ToJson(e.value);
    return object;
}

// Starts a record; "call" is set first and so comes first on the line, with the arguments after it
// in the order the caller adds them.
Json Call(std::string_view name) {
    Json line = Json::object();
    line["call"] = std::string(name);
    return line;
}

/// Records the calls, or, with an upload address (the command line's, else the settings'),
/// hands them to the HTTP client.
class DesktopAmplitude final : public AmplitudeSdk {
public:
    void SetLogging(bool enabled) override {
        // Remembered even when no client exists yet, because StartUploads passes it on to the
        // client that Init creates.
        _logging = enabled;
        // With a client running the call goes to it alone and nothing is recorded; LogEvent,
        // LogRevenue and the other forwarding methods choose the same way.
        if (_http) return _http->SetLogging(enabled);
        Json j = Call("setLogging");
        j["enabled"] = enabled;
        _file.Write(j);
    }
    void SetServerUrl(std::string_view url) override {
        // Stored for the next Init that has to create a client. A client already running keeps the
        // address it was created with.
        _serverUrl = url;
        if (_http) return;
        Json j = Call("setServerUrl");
        j["url"] = _serverUrl;
        _file.Write(j);
    }
    void Init(std::string_view apiKey) override {
        const std::string endpoint =
            !g_desktopOptions.amplitudeEndpoint.empty() ? g_desktopOptions.amplitudeEndpoint : _serverUrl;
        // A second Init reuses the running client. If StartUploads fails, _http stays null and the
        // call falls through to the record below.
        if (!_http && !endpoint.empty()) StartUploads(endpoint, apiKey);
        if (_http) return _http->Init(apiKey);
        Json j = Call("init");
        // The key is masked because the record is a plain text file.
        j["apiKey"] = MaskSecret(apiKey);
        _file.Write(j);
    }
    void SetUserId(std::string_view userId) override {
        if (_http) return _http->SetUserId(userId);
        Json j = Call("setUserId");
        j["userId"] = std::string(userId);
        _file.Write(j);
    }
    void SetTrackingOptions(std::span<const TrackingOption> options) override {
        if (_http) return _http->SetTrackingOptions(options);
        Json j = Call("setTrackingOptions");
        Json o = Json::object();
        for (const auto& option : options)
            o[std::string(option.name)] = option.value;
        j["options"] = std::move(o);
        _file.Write(j);
    }
    void ClearUserProperties() override {
        if (_http) return _http->ClearUserProperties();
        _file.Write(Call("clearUserProperties"));
    }
    void SetUserProperties(const ValueMap& properties) override {
        if (_http) return _http->SetUserProperties(properties);
        Json j = Call("setUserProperties");
        j["properties"] = ToJson(properties);
        _file.Write(j);
    }
    void LogEvent(std::string_view eventName, const ValueMap& properties) override {
        if (_http) return _http->LogEvent(eventName, properties);
        Json j = Call("logEvent");
        j["event"] = std::string(eventName);
        j["properties"] = ToJson(properties);
        _file.Write(j);
    }
    void UploadEvents() override {
        if (_http) return _http->UploadEvents();
        _file.Write(Call("uploadEvents"));
    }
    void LogRevenue(std::string_view productId, int quantity, double price) override {
        if (_http) return _http->LogRevenue(productId, quantity, price);
        Json j = Call("logRevenue");
        j["productId"] = std::string(productId);
        j["quantity"] = quantity;
        j["price"] = price;
        _file.Write(j);
    }
    // Waits up to the given seconds in the client's shutdown, then destroys it, so the next Init
    // builds a new one. The stored address is forgotten too and must be set again before that
    // Init, unless the options name one.
    void StopUploads(double seconds) {
        if (_http) _http->Shutdown(seconds);
        _http.reset();
        _serverUrl.clear();
    }
    CallFile _file{"amplitude"};

private:
    void StartUploads(const std::string& endpoint, std::string_view apiKey) {
        // The outbox lives in the data folder, so without a folder no client is created.
        if (g_desktopOptions.dataDir.empty()) {
            Log::Error("Analytics uploads to " + endpoint + " need a data folder for their outbox; recording instead");
            return;
        }
        AmplitudeHttpOptions options;
        options.url = endpoint;
        options.apiKey = std::string(apiKey);
        options.outboxPath = (std::filesystem::path(g_desktopOptions.dataDir) / "prefs.sqlite3").string();
        // The fallback gives the client a device id even where the settings hold none.
        options.deviceId = DeviceSettings::GetSecureString(DeviceSettings::kAndroidId).value_or("desktop");
        options.seed = static_cast<std::uint32_t>(Random::Range(0, 0x7fffffff)); // from the run's seed
        std::string error;
        _http = AmplitudeHttpClient::Create(std::move(options), error);
        if (!_http) {
            Log::Error("Analytics uploads to " + endpoint + " cannot start (" + error + "); recording instead");
            return;
        }
        // Repeats the choice made by a SetLogging that came before Init, when there was no client
        // to receive it.
        _http->SetLogging(_logging);
    }

    // Null means the calls are recorded; it is set only by StartUploads and cleared by
    // StopUploads.
    std::unique_ptr<AmplitudeHttpClient> _http;
    std::string _serverUrl;
    bool _logging = false;
};

class DesktopAppsFlyer final : public AppsFlyerSdk {
public:
    void SetIsDebug(bool enabled) override {
        Json j = Call("setIsDebug");
        j["enabled"] = enabled;
        _file.Write(j);
    }
    void InitSDK(std::string_view devKey, std::string_view callbackObjectName) override {
        // Kept because StartSDK needs it later: the name tells the delivery which object's
        // listener to call. InitSDK therefore has to come before StartSDK.
        _callbackObject = callbackObjectName;
        Json j = Call("initSDK");
        j["devKey"] = MaskSecret(devKey);
        j["callbackObject"] = _callbackObject;
        _file.Write(j);
    }
    // Chooses the conversion result now but delivers it from a later drain, as success or failure,
    // through the listener of the object named in InitSDK. With attribution set to Never it
    // returns before anything is queued.
    void StartSDK() override {
        Json j = Call("startSDK");
        _file.Write(j);
        std::string data;
        std::string failure;
        switch (g_desktopOptions.attribution) {
        case DesktopAttribution::Never:
            return;
        case DesktopAttribution::Organic:
            data = R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true})";
            break;
        case DesktopAttribution::File: {
            // The file is read at each StartSDK and its text is passed on unparsed. A missing file
            // becomes a conversion failure, while a readable but empty one is delivered as success
            // with empty text.
            std::ifstream in(g_desktopOptions.attributionFile, std::ios::binary);
            if (!in) {
                failure = "cannot read " + g_desktopOptions.attributionFile;
                break;
            }
            std::ostringstream text;
            text << in.rdbuf();
            data = text.str();
            break;
        }
        }
        MainThreadQueue::AttachToCurrentWorld();
        // The callbacks hold copies of the name and text, so they do not depend on this call's
        // locals, and a later InitSDK does not redirect a delivery already queued.
        std::string object = _callbackObject;
        if (!failure.empty()) {
            MainThreadQueue::Post([object, failure] {
                DeliverToListener(
                    object,
                    [](AppsFlyerConversionListener& l, std::string_view t) { l.onConversionDataFail(t); },
                    failure);
            });
            return;
        }
        MainThreadQueue::Post([object, data] {
            DeliverToListener(
                object,
                [](AppsFlyerConversionListener& l, std::string_view t) { l.onConversionDataSuccess(t); },
                data);
        });
    }
    std::string GetAppsFlyerId() override {
        // Built from the device id, so it stays the same for as long as that setting does; with no
        // id stored it is "desktop-unknown".
        const auto deviceId = DeviceSettings::GetSecureString(DeviceSettings::kAndroidId);
        return "desktop-" + deviceId.value_or(std::string("unknown"));
    }
    void SendEvent(std::string_view eventName, const TextMap& eventValues) override {
        Json j = Call("sendEvent");
        j["event"] = std::string(eventName);
        Json values = Json::object();
        for (const auto& e : eventValues)
            values[e.key] = e.value;
        j["values"] = std::move(values);
        _file.Write(j);
    }
    std::string _callbackObject;
    CallFile _file{"appsflyer"};
};

class DesktopFirebase final : public FirebaseSdk {
public:
    void CheckAndFixDependenciesAsync(FirebaseDependencyCallback done) override {
        _file.Write(Call("checkAndFixDependencies"));
        MainThreadQueue::AttachToCurrentWorld();
        // Reports success from a later drain, so code waiting for the check takes the same
        // asynchronous path as on a device.
        MainThreadQueue::Post([done = std::move(done)] { done(0, "Available"); });
    }
    void LogEvent(std::string_view eventName, std::span<const FirebaseParameter> parameters) override {
        Json j = Call("logEvent");
        j["event"] = std::string(eventName);
        Json p = Json::object();
        // Numbers are stored as doubles, so 5 is written as 5.0. If two parameters share a name,
        // the later value replaces the earlier one in the record.
        for (const auto& parameter : parameters)
            p[parameter.name] = parameter.isNumber ? Json(parameter.number) : Json(parameter.text);
        j["parameters"] = std::move(p);
        _file.Write(j);
    }
    CallFile _file{"firebase"};
};

class DesktopFacebook final : public FacebookSdk {
public:
    void Init(std::string_view appId, const FacebookInitOptions& options) override {
        Json j = Call("init");
        j["appId"] = std::string(appId);
        Json o = Json::object();
        // Null in the record means no token was given; otherwise only the masked form is written.
        o["clientToken"] =
            options.clientToken.empty() ? Json(nullptr) : Json(MaskSecret(options.clientToken));
        o["cookie"] = options.cookie;
        o["logging"] = options.logging;
        o["status"] = options.status;
        o["xfbml"] = options.xfbml;
        o["frictionlessRequests"] = options.frictionlessRequests;
        // Only the presence of the response is recorded, not its text.
        o["authResponse"] = options.authResponse.empty() ? Json(nullptr) : Json("<set>");
        o["javascriptSDKLocale"] = options.javascriptSDKLocale;
        // A callback cannot be written as JSON, so the record says only whether one was set.
        o["onHideUnity"] = static_cast<bool>(options.onHideUnity);
        o["onInitComplete"] = static_cast<bool>(options.onInitComplete);
        j["options"] = std::move(o);
        _file.Write(j);
        if (options.onInitComplete) {
            MainThreadQueue::AttachToCurrentWorld();
            // Posts a copy of the callback, so the options may be destroyed once Init returns.
            MainThreadQueue::Post(options.onInitComplete);
        }
    }
    CallFile _file{"facebook"};
};

/// A desktop has no advertising id: it answers with none and tracking not allowed.
class DesktopAdvertisingId final : public AdvertisingIdProvider {
public:
    bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback done) override {
        MainThreadQueue::AttachToCurrentWorld();
        // The callback is only queued here, so it runs after this method has returned.
        MainThreadQueue::Post([done = std::move(done)] { done("", false, ""); });
        return true;
    }
};

struct Desktop {
    DesktopAmplitude amplitude;
    DesktopAppsFlyer appsFlyer;
    DesktopFirebase firebase;
    DesktopFacebook facebook;
    DesktopAdvertisingId advertisingId;
};

// Built on the first call that needs it and then kept until the program exits, when the record
// files are closed by their destructors.
Desktop& DesktopSdks() {
    static Desktop desktop;
    return desktop;
}

SdkSet g_installed;

} // namespace

// The choice is made at every call, so Use affects the next lookup, while a reference obtained
// earlier still points to the previous object. The other accessors work the same way.
AmplitudeSdk& Sdks::Amplitude() {
    return g_installed.amplitude ? *g_installed.amplitude : DesktopSdks().amplitude;
}
AppsFlyerSdk& Sdks::AppsFlyer() {
    return g_installed.appsFlyer ? *g_installed.appsFlyer : DesktopSdks().appsFlyer;
}
FirebaseSdk& Sdks::Firebase() {
    return g_installed.firebase ? *g_installed.firebase : DesktopSdks().firebase;
}
FacebookSdk& Sdks::Facebook() {
    return g_installed.facebook ? *g_installed.facebook : DesktopSdks().facebook;
}
AdvertisingIdProvider& Sdks::AdvertisingId() {
    return g_installed.advertisingId ? *g_installed.advertisingId : DesktopSdks().advertisingId;
}

void Sdks::Use(const SdkSet& set) {
    // Replaces the whole set, not just the members given: passing a default SdkSet returns every
    // service to its desktop implementation.
    g_installed = set;
}

DesktopSdkOptions DesktopSdkOptions::FromCommandLine(std::string dataDir, std::string_view attributionArg) {
    DesktopSdkOptions options;
    options.dataDir = std::move(dataDir);
    if (attributionArg.empty() || attributionArg == "never") {
        options.attribution = DesktopAttribution::Never;
    } else if (attributionArg == "organic") {
        options.attribution = DesktopAttribution::Organic;
    } else {
        // Any other text is taken as a path without checking that it exists; "install.json" gives
        // File with that name, and a missing file shows up only in StartSDK.
        options.attribution = DesktopAttribution::File;
        options.attributionFile = attributionArg;
    }
    return options;
}

void Sdks::ConfigureDesktop(const DesktopSdkOptions& options) {
    Desktop& d = DesktopSdks();
    // Zero seconds, so reconfiguring does not wait for pending uploads. The next amplitude Init
    // chooses between uploading and recording again, using the new options.
    d.amplitude.StopUploads(0);
    // An open file would keep receiving lines in the old data folder, since the folder is looked
    // at only on opening.
    d.amplitude._file.Close();
    d.appsFlyer._file.Close();
    d.firebase._file.Close();
    d.facebook._file.Close();
    g_desktopOptions = options;
}

void Sdks::Shutdown(double seconds) {
    // Does nothing to the record files, and returns at once if no client was started.
    DesktopSdks().amplitude.StopUploads(seconds);
}

} // namespace engine::sdk
