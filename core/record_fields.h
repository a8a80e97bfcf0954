// How a game record names its members: one `JsonFields()` per record, a tuple of
// F(key, &R::member) in declaration order, which is also the order on the wire. The reading and
// writing rules are net/json's (json_record.h); this header only shortens the declarations.
//
//   struct Token {
//       std::string Uid;
//       int64_t Pin = 0;
//       static constexpr auto JsonFields() {
//           using R = Token;
//           return std::tuple{F("uid", &R::Uid), F("pin", &R::Pin)};
//       }
//   };
#pragma once

#include <string_view>
#include <tuple>

#include "net/json/json_record.h"

namespace game {

template <class Class, class Member>
constexpr auto F(std::string_view key, Member Class::*member) {
    return net::json::Field(key, member);
}

/// A member that may hold any JSON value: kept as its JSON text, never written.
using AnyJson = net::json::RawJson;

}  // namespace game
