/*
 * Runs a rolling notice as a chain of tweens. ShowText sets a text and calls Restart, whose
 * routine waits for the end of the frame, measures the text and starts a pass; the end of each
 * pass lands in OnPassEnd, which repeats the text, takes the next queued message or returns to the
 * standing notice. ShowTemporaryText only changes the queue, isNewMsg and loopCount, so its effect
 * waits for OnPassEnd.
 */
#include "effects/scroll_info.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/screens.h"
#include "core/table_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "text/converter.h"

namespace game {

float ScrollInfo::PassSeconds(float width) {
    // A text 1200 wide takes 10 seconds; one 600 wide would take 5 and is held to 6.
    return std::max(width / kSpeed, kMinPassSeconds);
}

void ScrollInfo::Awake() {
    if (!tmpText) tmpText = Bind<engine::Text>("tmpText");
}

void ScrollInfo::OnEnable() {
    if (hasText_) Restart();
}

void ScrollInfo::OnDisable() {
    // Routines stop by themselves; the tween would run on and chain further passes on a hidden strip.
    if (tmpText) engine::tween::Kill(tmpText->node());
}

void ScrollInfo::ShowText(std::string_view msg) {
    if (msg.empty()) return;
    if (!tmpText) tmpText = Bind<engine::Text>("tmpText");  // asked before its own Awake (a parent's OnEnable)
    if (!tmpText) return;
    loopCount = -1;
    tmpText->SetText("");
    SetText(msg);
    Restart();
}

void ScrollInfo::ShowTemporaryText(std::string_view msg, int loop) {
    msgList.emplace_back(msg);
    isNewMsg = true;
    loopCount = loop;
}

void ScrollInfo::SetText(std::string_view msg) {
    if (!tmpText) return;
    std::string zg = text::Converter::Uni2ZG(msg);
    hasText_ = true;
    if (tmpText->text() == zg) return;
    tmpText->SetText(std::move(zg));
}

void ScrollInfo::Restart() {
    if (tmpText) engine::tween::Kill(tmpText->node());
    if (curCoroutine) StopRoutine(curCoroutine);
    curCoroutine = {};
    passesDone_ = 0;
    // On a hidden strip no routine starts; hasText_ lets OnEnable call Restart later.
    if (isActiveAndEnabled()) curCoroutine = StartRoutine(StartCoroutine());
}

engine::Routine ScrollInfo::StartCoroutine() {
    co_await engine::EndOfFrame();  // the text has its new content for this frame
    if (!tmpText) co_return;
    textWidth = tmpText->PreferredWidth();
    engine::Node* t = tmpText->node();
    t->SetSize({textWidth, t->Size().y});
    engine::tween::Kill(t);
    StartPass();
}

void ScrollInfo::StartPass() {
    engine::Node* t = tmpText->node();
    // With a strip of 400 and a text of 200 the pass runs from 300 to -300.
    const float edge = node()->Size().x / 2 + textWidth / 2;
    t->transform.anchoredPosition.x = edge;
    engine::tween::LocalMoveX(t, -edge, PassSeconds(textWidth))
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([self = engine::Weak<engine::Behaviour>(this)] {
            // The tween may outlive this behaviour; the weak handle then yields null and the chain
            // ends.
            if (auto* me = static_cast<ScrollInfo*>(self.Get())) me->OnPassEnd();
        });
}

void ScrollInfo::OnPassEnd() {
    // A new message cuts in after one pass, even when the current text is endless.
    if (isNewMsg) {
        isNewMsg = false;
        if (!msgList.empty()) {
            SetText(msgList.front());
            msgList.pop_front();
        }
        Restart();
        return;
    }
    ++passesDone_;
    // The count is tested after a pass: with loopCount 3, passes 1 and 2 start another and the
    // third falls through.
    if (loopCount < 0 || passesDone_ < loopCount) {
        StartPass();
        return;
    }
    if (msgList.empty()) {
        loopCount = -1;
        SetText(StandingNotice());
    } else {
        SetText(msgList.front());
        msgList.pop_front();
    }
    Restart();
}

std::string ScrollInfo::StandingNotice() const {
    return (UnderTableScreen() ? GameData::NotiGame : GameData::NotiHall).value_or("");
}

bool ScrollInfo::UnderTableScreen() const {
    // The strip runs only while its screen is shown, so the screen it sits in is the one shown.
    for (const engine::Node* n = node(); n; n = n->parent())
        for (const TableModule& table : TableModules())
            if (n->name() == table.screenName) return true;
    return false;
}

}  // namespace game
