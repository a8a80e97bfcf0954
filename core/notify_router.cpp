#include "core/notify_router.h"

#include "core/json_parser.h"
#include "engine/platform/log.h"

namespace game {

NotifyRouter& NotifyRouter::Handle(std::string_view e, Handler handler) {
    for (Entry& entry : entries_) {
        if (entry.e == e) {
            entry.handler = std::move(handler);
            return *this;
        }
    }
    entries_.push_back({std::string(e), std::move(handler)});
    return *this;
}

NotifyRouter& NotifyRouter::Ignore(std::string_view e) {
    return Handle(e, [](std::string_view, const NotifyData&) {});
}

bool NotifyRouter::Dispatch(std::string_view payload) const {
    if (!logPrefix_.empty()) engine::log::Info(logPrefix_ + JsonParser::ForLog(payload));
    std::optional<NotifyData> notify = JsonParser::ParseObject<NotifyData>(payload);
    if (!notify) return false;
    for (const Entry& entry : entries_) {
        if (entry.e == notify->e) {
            // A copy: the handler may replace itself or rebuild the router while it runs.
            Handler handler = entry.handler;
            if (handler) handler(payload, *notify);
            return true;
        }
    }
    return false;
}

}  // namespace game
