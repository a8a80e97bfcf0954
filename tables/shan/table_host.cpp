/*
 * Holds the one host through which the table reaches the screens around it. Unset members are
 * filled with functions that do nothing, so callers can invoke any of them without a test.
 */
#include "tables/shan/table_host.h"

#include <utility>

namespace game::shan {

namespace {
TableHost& Current() {
    static TableHost host;
    return host;
}
void FillMissing(TableHost& h) {
    if (!h.showPopupAutoClose) h.showPopupAutoClose = [](std::string_view, float) {};
    if (!h.showPopupWithOk) h.showPopupWithOk = [](std::string_view, std::function<void()>) {};
    if (!h.closePopup) h.closePopup = [] {};
    if (!h.showUi) h.showUi = [](int) {};
    if (!h.showCover) h.showCover = [](bool) {};
    if (!h.playMusic) h.playMusic = [](bool) {};
}
}  // namespace

void SetTableHost(TableHost host) {
    FillMissing(host);
    Current() = std::move(host);
}

const TableHost& Host() {
    TableHost& h = Current();
    // An empty showUi means SetTableHost() has not run yet, because that call leaves no member
    // empty.
    if (!h.showUi) FillMissing(h);
    return h;
}

}  // namespace game::shan
