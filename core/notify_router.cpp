#include "core/notify_router.h"

#include "core/json_parser.h"
#include "engine/platform/log.h"

namespace game {

NotifyRouter::Entry& NotifyRouter::EntryFor(std::string_view e) {
    for (Entry& entry : entries_) {
        if (entry.e == e) return entry;
    }
    return entries_.emplace_back(Entry{std::string(e), {}, {}, {}});
}

NotifyRouter& NotifyRouter::Handle(std::string_view e, Handler handler) {
    Entry& entry = EntryFor(e);
    entry.handler = std::move(handler);
    entry.parsed = nullptr;
    entry.record = nullptr;
    return *this;
}

NotifyRouter& NotifyRouter::HandleParsed(std::string_view e, ParsedHandler handler) {
    Entry& entry = EntryFor(e);
    entry.parsed = std::move(handler);
    entry.handler = nullptr;
    entry.record = nullptr;
    return *this;
}

NotifyRouter& NotifyRouter::Ignore(std::string_view e) {
    return Handle(e, [](std::string_view, const NotifyData&) {});
}

bool NotifyRouter::Dispatch(std::string_view payload, const net::json::DomValue& parsed) const {
    if (!logPrefix_.empty()) engine::log::Info(logPrefix_ + JsonParser::ForLog(payload));
    // One parse for the dispatch and every record a handler reads (the connection's, or one into a
    // document that keeps its buffers from one payload to the next); no tree unless a handler asks
    // for one.
    thread_local net::json::JsonDocument doc;
    net::json::DomValue root = parsed;
    if (root.Exists()) {
        if (!JsonParser::IsRecordsRoot(root, payload)) return false;
    } else {
        if (!JsonParser::ParseForRecords(payload, doc)) return false;
        root = doc.Root();
    }
    NotifyData notify;
    net::json::ReadFrom(root, notify);
    for (const Entry& entry : entries_) {
        if (entry.e == notify.e) {
            // Copies: the handler may replace itself or rebuild the router while it runs.
            if (entry.record) {
                RecordHandler handler = entry.record;
                handler(root, payload);
            } else if (entry.parsed) {
                ParsedHandler handler = entry.parsed;
                handler(root.ToValue(), notify);
            } else if (entry.handler) {
                Handler handler = entry.handler;
                handler(payload, notify);
            }
            return true;
        }
    }
    return false;
}

}  // namespace game
