/*
 * Builds request URLs from an endpoint's base and path plus encoded segments, refusing a wrong
 * segment count before a base is read.
 */
#include "core/endpoints.h"

#include "core/game_data.h"
#include "engine/platform/log.h"
#include "net/http/http_client.h"

namespace game::api {

std::string EncodePathSegment(std::string_view text) {
    return net::http::EncodePathSegment(text);
}

std::string Url(const Endpoint& endpoint, std::initializer_list<std::string_view> segments) {
    if (static_cast<int>(segments.size()) != endpoint.segments) {
        engine::log::Error("Endpoint " + std::string(endpoint.path) + " takes " + std::to_string(endpoint.segments) +
                           " path segment(s), " + std::to_string(segments.size()) + " given: no request made.");
        return {};
    }
    // Trailing slashes are dropped from the base because the endpoint paths bring their own: "v1/"
    // plus "/velmo_get_noti" must give one slash, not two.
    std::string url = endpoint.base == Base::Api ? GameData::ServerUrl() : GameData::RoomServiceUrl();
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += endpoint.path;
    for (std::string_view segment : segments) {
        url += '/';
        url += EncodePathSegment(segment);
    }
    return url;
}

}  // namespace game::api
