/*
 * Finds out whether the device is online and tells the listeners. Poll runs the probe at intervals
 * and stores its answer; the system probe asks the browser in a web build and walks the network
 * interfaces elsewhere.
 */
#include "engine/platform/reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <cerrno>
#include <cstring>

namespace engine {

#ifdef __EMSCRIPTEN__
// In the page the browser says whether it is online; it sees no interfaces.
NetworkState Reachability::ProbeSystem() {
    if (EM_ASM_INT({ return navigator.onLine ? 1 : 0; })) return {true, ""};
    return {false, "the browser is offline"};
}
#else
NetworkState Reachability::ProbeSystem() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return {false, std::string("cannot read the network interfaces: ") + std::strerror(errno)};
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface may have no address at all, so this test has to come before the family is
        // read.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    if (up) return {true, ""};
    return {false, "no network interface is up"};
}
#endif

void Reachability::Poll(double now) {
    if (probed_ && now - lastProbe_ < kPollInterval) return;
    probed_ = true;
    lastProbe_ = now;
    // An empty probe counts as connected, the default state.
    NetworkState next = probe_ ? probe_() : NetworkState{};
    // Compared before next is moved from. The error text counts too, so a new reason while still
    // offline is a change.
    const bool changed = next != state_;
    state_ = std::move(next);
    if (changed) changed_.Notify(state_);
    reported_.Notify(state_);
}

}  // namespace engine
