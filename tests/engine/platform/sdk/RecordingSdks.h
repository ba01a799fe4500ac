/*
 * Stands in for the five SDKs behind engine::sdk::Sdks, so a test can check what the engine sent
 * and in which order. A test creates one RecordingSdks, runs engine code, then reads the `calls`
 * of a recorder or the typed copies kept beside it. The recorders for Firebase and the advertising
 * id hold the callback they were given until the test calls Answer. The AppsFlyer one sends
 * conversion text to the listener named in InitSDK, either at once or through the main-thread
 * queue after a start. Each recorder has its own `calls`, so order between two SDKs is not
 * recorded.
 */
#pragma once
// Recording SDKs for tests: every call is appended to `calls` as one line of text, and the
// asynchronous answers (advertising id, Firebase check, conversion data) wait until the test
// gives them.
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_sdk {

using namespace engine::sdk;

// Writes a map in iteration order with the type in front of each value, for example
// {level=int:3,vip=bool:True}. The type is part of the text so that a test fails when a value is
// sent as a long instead of an int, although both print as 3.
inline std::string Describe(const ValueMap& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& e : map) {
        if (!first) out += ",";
        first = false;
        out += e.key + "=";
        // The case numbers are positions in the Value variant: null, bool, 32-bit int, 64-bit int,
        // float, double, then text. Reordering the alternatives of Value means renumbering these
        // cases.
        switch (e.value.index()) {
        case 0:
            out += "null";
            break;
        case 1:
            out += std::get<bool>(e.value) ? "bool:True" : "bool:False";
            break;
        case 2:
            out += "int:";
            break;
        case 3:
            out += "long:";
            break;
        case 4:
            out += "float:";
            break;
        case 5:
            out += "double:";
            break;
        default:
            out += "text:";
            break;
        }
        // Null and bool are already complete at this point. The locale is fixed to en-US rather
        // than the current one, so expected strings hold even in a test that switches locale.
        if (e.value.index() >= 2) AppendText(out, e.value, *engine::Locale::Find("en-US"));
    }
    return out + "}";
}

// Keeps the values themselves, where `calls` has only their text, so tests can look up single
// properties by key.
struct RecordedEvent {
    std::string name;
    ValueMap properties;
    ValueMap userProperties; // the user properties set just before it (Amplitude)
};

// Besides the call lines it tracks the current user properties in `_user` and stores a copy of
// them with each logged event.
class RecordingAmplitude final : public AmplitudeSdk {
public:
    void SetLogging(bool enabled) override {
        calls.push_back(std::string("setLogging ") + (enabled ? "1" : "0"));
    }
    void SetServerUrl(std::string_view url) override { calls.push_back("setServerUrl " + std::string(url)); }
    void Init(std::string_view apiKey) override { calls.push_back("init " + std::string(apiKey)); }
    void SetUserId(std::string_view userId) override { calls.push_back("setUserId " + std::string(userId)); }
    void SetTrackingOptions(std::span<const TrackingOption> options) override {
        std::string line = "setTrackingOptions";
        for (const auto& o : options)
            line += " " + std::string(o.name) + "=" + (o.value ? "1" : "0");
        calls.push_back(line);
    }
    // Events logged after this record no user properties until SetUserProperties is called again.
    void ClearUserProperties() override {
        calls.push_back("clearUserProperties");
        _user.Clear();
    }
    // The call line leaves out the values; they can be checked in the userProperties of the events
    // logged afterwards.
    void SetUserProperties(const ValueMap& properties) override {
        calls.push_back("setUserProperties");
        _user.CopyFrom(properties);
    }
    // Both maps are copied into the event, so later changes to the caller's map or to `_user` do
    // not alter what was recorded. `_user` is not emptied here: two events in a row with no change
    // between them carry the same user properties.
    void LogEvent(std::string_view eventName, const ValueMap& properties) override {
        calls.push_back("logEvent " + std::string(eventName) + " " + Describe(properties));
        RecordedEvent e;
        e.name = eventName;
        e.properties.CopyFrom(properties);
        e.userProperties.CopyFrom(_user);
        events.push_back(std::move(e));
    }
    void UploadEvents() override { calls.push_back("uploadEvents"); }
    // std::to_string writes a double with six decimals, so a price of 4.99 is recorded as
    // 4.990000.
    void LogRevenue(std::string_view productId, int quantity, double price) override {
        calls.push_back("logRevenue " + std::string(productId) + " " + std::to_string(quantity) + " " +
                        std::to_string(price));
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events)
            names.push_back(e.name);
        return names;
    }
    std::vector<std::string> calls;
    std::vector<RecordedEvent> events;

private:
    ValueMap _user;
};

class RecordingAppsFlyer final : public AppsFlyerSdk {
public:
    void SetIsDebug(bool enabled) override {
        calls.push_back(std::string("setIsDebug ") + (enabled ? "1" : "0"));
    }
    // The object name is kept because DeliverConversionData needs it to find the listener. Call
    // InitSDK before any delivery; until then the name is empty.
    void InitSDK(std::string_view devKey, std::string_view callbackObjectName) override {
        calls.push_back("initSDK " + std::string(devKey) + " " + std::string(callbackObjectName));
        callbackObject = callbackObjectName;
    }
    void StartSDK() override {
        calls.push_back("startSDK");
        ++starts;
        if (answerEveryStart) {
            // As the real SDK: every start answers later, on the main thread.
            MainThreadQueue::AttachToCurrentWorld();
            // The text is copied when the start happens, so changing answerEveryStart later
            // affects only later starts. `this` is captured as a plain pointer, so the recorder
            // must still exist when the queue runs the task.
            MainThreadQueue::Post([this, text = *answerEveryStart] {
                ++deliveries;
                DeliverConversionData(text);
            });
        }
    }
    std::string GetAppsFlyerId() override {
        calls.push_back("getAppsFlyerId");
        return appsFlyerId;
    }
    // An event without values is recorded with empty braces, as in "sendEvent open {}". The bare
    // name also goes to eventNames for tests that check only which events were sent.
    void SendEvent(std::string_view eventName, const TextMap& eventValues) override {
        std::string line = "sendEvent " + std::string(eventName) + " {";
        bool first = true;
        for (const auto& e : eventValues) {
            line += (first ? "" : ",") + e.key + "=" + e.value;
            first = false;
        }
        calls.push_back(line + "}");
        eventNames.push_back(std::string(eventName));
    }
    /// Delivers conversion data to the callback object now, as the SDK would.
    void DeliverConversionData(std::string_view text) {
        DeliverToListener(
            callbackObject,
            [](AppsFlyerConversionListener& l, std::string_view t) { l.onConversionDataSuccess(t); }, text);
    }
    std::vector<std::string> calls;
    std::vector<std::string> eventNames;
    std::string callbackObject;
    std::string appsFlyerId = "1700000000000-1234567";
    int starts = 0;
    /// Conversion text that every start delivers in a later frame; none if unset.
    std::optional<std::string> answerEveryStart;
    // Counts only the answers that came through the queue, not direct calls of
    // DeliverConversionData. It trails `starts` until the queued tasks have run.
    int deliveries = 0;
};

class RecordingFirebase final : public FirebaseSdk {
public:
    // The check stays open until Answer is called. There is room for one callback, so a second
    // check before the answer replaces the first, which is then never called.
    void CheckAndFixDependenciesAsync(FirebaseDependencyCallback done) override {
        calls.push_back("checkAndFixDependencies");
        pending = std::move(done);
    }
    void LogEvent(std::string_view eventName, std::span<const FirebaseParameter> parameters) override {
        std::string line = "logEvent " + std::string(eventName) + " {";
        bool first = true;
        for (const auto& p : parameters) {
            line += (first ? "" : ",") + p.name + "=";
            // The tag keeps the number 3 ("number:3") apart from the text "3" ("text:3").
            if (p.isNumber) {
                line += "number:";
                engine::Locale::Find("en-US")->AppendDouble(line, p.number);
            } else {
                line += "text:" + p.text;
            }
            first = false;
        }
        calls.push_back(line + "}");
    }
    /// Answers the dependency check.
    void Answer(int status, std::string_view name) {
        // The callback is taken out and `pending` emptied before the call, so a callback that
        // starts a new check can store its own without losing it afterwards. A moved-from callback
        // need not be empty, hence the explicit nullptr. With nothing pending, Answer does
        // nothing.
        if (auto done = std::move(pending)) {
            pending = nullptr;
            done(status, name);
        }
    }
    std::vector<std::string> calls;
    FirebaseDependencyCallback pending;
};

class RecordingFacebook final : public FacebookSdk {
public:
    // All options go into one line, so a single string comparison covers the whole configuration.
    // onHideUnity and onInitComplete are recorded only as 1 or 0, and neither is called.
    void Init(std::string_view appId, const FacebookInitOptions& o) override {
        calls.push_back("init " + std::string(appId) + " clientToken=" + o.clientToken +
                        " cookie=" + (o.cookie ? "1" : "0") + " logging=" + (o.logging ? "1" : "0") +
                        " status=" + (o.status ? "1" : "0") + " xfbml=" + (o.xfbml ? "1" : "0") +
                        " frictionless=" + (o.frictionlessRequests ? "1" : "0") +
                        " authResponse=" + o.authResponse + " locale=" + o.javascriptSDKLocale +
                        " onHideUnity=" + (o.onHideUnity ? "1" : "0") +
                        " onInitComplete=" + (o.onInitComplete ? "1" : "0"));
    }
    std::vector<std::string> calls;
};

class RecordingAdvertisingId final : public AdvertisingIdProvider {
public:
    // A refused request is still counted, but its callback is neither kept nor called, so a later
    // Answer has no effect.
    bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback done) override {
        ++requests;
        if (!canRequest) return false;
        pending = std::move(done);
        return true;
    }
    void Answer(std::string_view id, bool trackingEnabled, std::string_view error) {
        // Emptied before the call, as in RecordingFirebase::Answer, so the callback may request
        // the id again.
        if (auto done = std::move(pending)) {
            pending = nullptr;
            done(id, trackingEnabled, error);
        }
    }
    bool canRequest = true;
    int requests = 0;
    AdvertisingIdCallback pending;
};

/// All five, installed while it lives.
struct RecordingSdks {
    RecordingAmplitude amplitude;
    RecordingAppsFlyer appsFlyer;
    RecordingFirebase firebase;
    RecordingFacebook facebook;
    RecordingAdvertisingId advertisingId;

    // Sdks receives pointers to the members, so this object has to outlive all engine code that
    // uses them.
    RecordingSdks() { Sdks::Use({&amplitude, &appsFlyer, &firebase, &facebook, &advertisingId}); }
    // A destructor's body runs before the members are destroyed, so the pointers are withdrawn
    // while the recorders still exist.
    ~RecordingSdks() { Sdks::Use({}); }
    // The installed pointers refer to this very object, and a copy's destructor would uninstall
    // them while the original is still in use.
    RecordingSdks(const RecordingSdks&) = delete;
    RecordingSdks& operator=(const RecordingSdks&) = delete;
};

} // namespace testing_sdk
