#pragma once
// A loopback stand-in for the product-analytics service's HTTP API v2 (cpp-httplib on
// 127.0.0.1, a port of its own): answers `POST /2/httpapi` from a script, records every
// request, and counts the events it accepted by insert id, as the service deduplicates them.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_sdk {

struct ScriptedAnswer {
    int status = 200;
    std::string body = R"({"code":200})";
    int delayMs = 0; ///< wait this long before answering
};

/// One request as the server saw it.
struct SeenRequest {
    std::string apiKey;
    std::vector<std::string> insertIds;
    std::vector<nlohmann::json> events;
    double at = 0; ///< the test's clock when it arrived
    std::size_t bytes = 0; ///< the request body's size
    int status = 0;
};

class ScriptedAnalyticsServer {
public:
    /// Called for each request before it is answered, with its number (from 0); may change
    /// the answer.
    using Hook = std::function<void(int index, const SeenRequest&, ScriptedAnswer&)>;

    explicit ScriptedAnalyticsServer(std::function<double()> clock = {}) : _clock(std::move(clock)) {
        _server.Post("/2/httpapi", [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        });
        _port = _server.bind_to_any_port("127.0.0.1");
    }
    ~ScriptedAnalyticsServer() { Stop(); }

    /// Starts answering (connections made before wait in the listen queue).
    void Start() {
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    /// Answers for the next requests, in order; after them every request gets a 200.
    void Script(std::vector<ScriptedAnswer> answers) {
        std::lock_guard lock(_mutex);
        for (auto& a : answers)
            _script.push_back(std::move(a));
    }
    void OnRequest(Hook hook) {
        std::lock_guard lock(_mutex);
        _hook = std::move(hook);
    }

    std::vector<SeenRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::size_t RequestCount() const {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }
    /// Accepted events by insert id: how many times each was accepted.
    std::map<std::string, int> Accepted() const {
        std::lock_guard lock(_mutex);
        return _accepted;
    }
    /// The events accepted, first copies only, in arrival order.
    std::vector<nlohmann::json> Delivered() const {
        std::lock_guard lock(_mutex);
        return _delivered;
    }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        SeenRequest seen;
        seen.at = _clock ? _clock() : 0;
        seen.bytes = request.body.size();
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_object()) {
            seen.apiKey = body.value("api_key", "");
            if (body.contains("events") && body["events"].is_array())
                for (const auto& e : body["events"]) {
                    seen.insertIds.push_back(e.value("insert_id", ""));
                    seen.events.push_back(e);
                }
        }
        ScriptedAnswer answer;
        Hook hook;
        int index = 0;
        {
            std::lock_guard lock(_mutex);
            if (!_script.empty()) {
                answer = std::move(_script.front());
                _script.pop_front();
            }
            hook = _hook;
            index = static_cast<int>(_requests.size());
            seen.status = answer.status;
            _requests.push_back(seen);
        }
        if (hook) hook(index, seen, answer);
        if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        {
            std::lock_guard lock(_mutex);
            _requests[index].status = answer.status;
            if (answer.status == 200)
                for (std::size_t i = 0; i < seen.insertIds.size(); ++i)
                    if (_accepted[seen.insertIds[i]]++ == 0) _delivered.push_back(seen.events[i]);
        }
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::function<double()> _clock;
    mutable std::mutex _mutex;
    std::deque<ScriptedAnswer> _script;
    Hook _hook;
    std::vector<SeenRequest> _requests;
    std::map<std::string, int> _accepted;
    std::vector<nlohmann::json> _delivered;
};

} // namespace testing_sdk
