#pragma once
// A notification service for tests: keeps channels and scheduled notifications in memory,
// assigns ids 1, 2, ... (never reused) and records every call in order.
#include "engine/platform/NotificationService.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

class RecordingNotificationService final : public engine::NotificationService {
public:
    std::vector<engine::NotificationChannel> channels;
    std::vector<engine::ScheduledNotification> scheduled; // in scheduling order
    std::vector<int> cancelled;                           // every id passed to Cancel
    std::vector<std::string> calls; // "channel:ID", "schedule:ID", "cancel:ID", "cancelAll"

    void RegisterChannel(const engine::NotificationChannel& channel) override {
        channels.push_back(channel);
        calls.push_back("channel:" + channel.id);
    }
    int Schedule(const engine::NotificationRequest& request) override {
        const int id = _nextId++;
        scheduled.push_back({id, request});
        calls.push_back("schedule:" + std::to_string(id));
        return id;
    }
    void Cancel(int id) override {
        cancelled.push_back(id);
        calls.push_back("cancel:" + std::to_string(id));
        std::erase_if(scheduled, [id](const engine::ScheduledNotification& n) { return n.id == id; });
    }
    void CancelAll() override {
        calls.push_back("cancelAll");
        scheduled.clear();
    }
    std::vector<engine::ScheduledNotification> Scheduled() const override {
        std::vector<engine::ScheduledNotification> out = scheduled;
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.request.fireTime < b.request.fireTime;
        });
        return out;
    }

private:
    int _nextId = 1;
};

} // namespace testing_support
