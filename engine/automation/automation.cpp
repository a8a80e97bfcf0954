/*
 * Drives a running client from text commands and answers in JSON. Poll takes lines from the
 * reader, HandleLine parses them and Run carries them out, ending in Ok or Fail, which write one
 * object through output_. Commands that need time (advance, wait, waitfor, drag, key) run the
 * host's frames inside the call, so the next line is not read before they have answered. With a
 * virtual clock they count its frames; without one, all but key pace frames by real time through
 * PacedFrame.
 */
#include "engine/automation/automation.h"

#include <algorithm>
#include <cmath>

#include "engine/automation/node_query.h"
#include "engine/base/json_writer.h"
#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"

namespace engine::automation {

namespace {

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

constexpr const char* kFramesStopped =
    "no frames run: the application is paused and does not run in the background (send resume)";

// Formatted by the JSON writer, so a time in an error text looks like the numbers in the answers.
std::string SecondsText(double s) {
    JsonWriter n;
    n.Double(s);
    return n.Take() + " s";
}

// Whether a press at a node's centre reaches it: the node itself, something inside it, or a
// container around it (whose handler then acts for it) is hit; anything else covers it.
bool Related(const Node* hit, const Node* node) {
    for (const Node* n = hit; n; n = n->parent())
        if (n == node) return true;
    for (const Node* n = node; n; n = n->parent())
        if (n == hit) return true;
    return false;
}

}  // namespace

Automation::Automation(Runtime& runtime, Application& app, Host& host, Output output)
    : runtime_(runtime), app_(app), host_(host), output_(std::move(output)) {}

void Automation::Poll(LineReader& reader) {
    // finished_ is tested before each line, so lines that follow a quit command stay unread.
    while (!finished_) {
        std::optional<std::string> line = reader.Next();
        if (!line) break;
        // An oversized line is still answered, which keeps answers in step with the lines sent.
        if (reader.LastWasOversized())
            Fail("the line is too long: one command per line, at most 1 MiB");
        else
            HandleLine(*line);
    }
    // Running out of lines is not the end by itself: only a reader at its end finishes the
    // session, otherwise the next Poll goes on.
    if (!finished_ && reader.AtEnd()) finished_ = true;
}

void Automation::HandleLine(std::string_view line) {
    ParsedCommand parsed = ParseCommand(line);
    if (!parsed.ok()) return Fail(parsed.error);
    Run(parsed.command);
}

void Automation::Ok(const Answer& fields) {
    JsonWriter out;
    out.BeginObject().Key("ok").Bool(true);
    // The callback writes its members into the object that is already open, after "ok"; an empty
    // callback leaves just "ok".
    if (fields) fields(out);
    out.EndObject();
    output_(out.Text());
}

void Automation::Fail(std::string_view error) {
    JsonWriter out;
    out.BeginObject().Key("ok").Bool(false).Key("error").String(error).EndObject();
    output_(out.Text());
}

Node* Automation::Target(const Command& c, std::string& error) {
    return FindNode(runtime_.Scenes(), c.node, error);
}

// Returns the reason the node can't be used, or an empty string when it can. A hidden parent
// counts as hidden, and a node without a Selectable passes the second test.
std::string Automation::CheckUsable(Node* node, std::string_view what) {
    if (!node->activeInHierarchy()) return Quoted(node->Path()) + " is hidden";
    if (auto* s = node->GetComponent<Selectable>(); s && !s->IsInteractable())
        return Quoted(node->Path()) + " is not interactable";
    return "";
}

void Automation::Run(const Command& c) {
    std::string error;
    switch (c.kind) {
        case CommandKind::Tree: {
            // The tree goes into its own writer first: if WriteTree fails, the answer is a plain
            // error and not a half-written success.
            JsonWriter tree;
            if (!WriteTree(tree, runtime_.Scenes(), c.node.path, error)) return Fail(error);
            return Ok([&](JsonWriter& o) { o.Key("node").Raw(tree.Text()); });
        }
        case CommandKind::Node: {
            Node* n = Target(c, error);
            if (!n) return Fail(error);
            JsonWriter node;
            WriteNode(node, *n);
            return Ok([&](JsonWriter& o) { o.Key("node").Raw(node.Text()); });
        }
        case CommandKind::Click: {
            Node* n = Target(c, error);
            if (!n) return Fail(error);
            // Click reports its own reason for refusing; an empty string means the click was made.
            error = runtime_.Events().Click(n);
            return error.empty() ? Ok() : Fail(error);
        }
        case CommandKind::Type: {
            Node* n = Target(c, error);
            if (!n) return Fail(error);
            auto* field = n->GetComponent<InputField>();
            if (!field) return Fail(Quoted(n->Path()) + " has no input field");
            if (error = CheckUsable(n, "type into"); !error.empty()) return Fail(error);
            // Focus, text, then losing focus: value-changed and end-edit come as a player's typing
            // makes them.
            EventSystem& events = runtime_.Events();
            events.SetFocus(field);
            field->SetText(*c.text);
            events.SetFocus(nullptr);
            if (onInputCommand) onInputCommand(c.kind, *n, *c.text);
            return Ok();
        }
        case CommandKind::Key:
            return Key(c.key);
        case CommandKind::Drag:
            return Drag(c);
        case CommandKind::Toggle: {
            Node* n = Target(c, error);
            if (!n) return Fail(error);
            auto* toggle = n->GetComponent<Toggle>();
            if (!toggle) return Fail(Quoted(n->Path()) + " has no toggle");
            if (error = CheckUsable(n, "toggle"); !error.empty()) return Fail(error);
            toggle->SetIsOn(c.on);
            // Setting a toggle can be refused, so the state is read back before success is
            // reported and before onInputCommand hears of it.
            if (toggle->isOn() != c.on)
                return Fail(Quoted(n->Path()) + " stays on: its group does not allow switching every toggle off");
            if (onInputCommand) onInputCommand(c.kind, *n, c.on ? "1" : "0");
            return Ok();
        }
        case CommandKind::Advance:
            return Advance(c.seconds);
        case CommandKind::Wait:
            return Wait(c.seconds);
        case CommandKind::WaitFor:
            return WaitFor(c);
        case CommandKind::Pause:
            app_.SetInBackground(true);
            return Ok();
        case CommandKind::Resume:
            app_.SetInBackground(false);
            return Ok();
        case CommandKind::Network: {
            Reachability* reach = reachability;
            if (!reach) return Fail("this client has no reachability watcher");
            // Three cases: no value gives the system probe back, true and false put a fixed answer
            // in its place that lasts until the next network command or another SetProbe.
            if (!c.connected) {
                reach->SetProbe(Reachability::ProbeSystem);
            } else if (*c.connected) {
                reach->SetProbe([] { return NetworkState{true, ""}; });
            } else {
                reach->SetProbe([] { return NetworkState{false, "the network is gone (told by automation)"}; });
            }
            return Ok();
        }
        case CommandKind::Log: {
            std::vector<log::Line> lines = log::TakeNewLines();
            return Ok([&](JsonWriter& o) {
                o.Key("lines").BeginArray();
                for (const log::Line& l : lines)
                    o.BeginObject().Key("level").String(log::LevelName(l.level)).Key("text").String(l.text).EndObject();
                o.EndArray();
            });
        }
        case CommandKind::Stats:
            return Ok([&](JsonWriter& o) {
                std::size_t nodes = 0, behaviours = 0;
                // A lambda can't name itself, so it receives itself as `self` to walk the
                // children. Hidden nodes are counted too, because nothing here tests for activity.
                auto count = [&](const Node& n, auto& self) -> void {
                    ++nodes;
                    for (const auto& component : n.components())
                        behaviours += dynamic_cast<const Behaviour*>(component.get()) != nullptr;
                    for (const auto& child : n.children()) self(*child, self);
                };
                for (Scene* scene : runtime_.Scenes().LoadedScenes())
                    for (const auto& root : scene->roots()) count(*root, count);
                o.Key("nodes").Int(int64_t(nodes)).Key("behaviours").Int(int64_t(behaviours));
                o.Key("routines").Int(int64_t(runtime_.Routines().Count()));
                o.Key("tweens").Int(runtime_.Tweens().ActiveCount());
                o.Key("frames").Int(runtime_.Time().frameCount);
                host_.WriteStats(o);
            });
        case CommandKind::Screenshot:
            if (!host_.SaveScreenshot(c.file, error)) return Fail(error.empty() ? "the screenshot failed" : error);
            return Ok();
        case CommandKind::SaveSession:
        case CommandKind::Replay: {
            JsonWriter fields;
            // The host writes bare members, so the object must be open before the call and closed
            // before its text is cut below.
            fields.BeginObject();
            const bool done = c.kind == CommandKind::SaveSession ? host_.SaveSession(fields, error)
                                                                 : host_.WriteReplay(fields, error);
            if (!done) return Fail(error);
            fields.EndObject();
            // The host's members go into the answer beside "ok".
            std::string members = fields.Text().substr(1, fields.Text().size() - 2);
            return Ok([&](JsonWriter& o) {
                if (!members.empty()) o.Raw(members);
            });
        }
        case CommandKind::Quit:
            // The answer goes out before finished_ is set, since Poll stops right after this.
            Ok();
            finished_ = true;
            return;
    }
}

bool Automation::ClockFrame(VirtualClock& clock) {
    // A paused application may run no frame at all. Comparing the frame count reveals that, and
    // callers that loop until the clock reaches a target would otherwise never end.
    int64_t before = clock.Frames();
    host_.RunFrame();
    return clock.Frames() != before;
}

bool Automation::PacedFrame(double& nextFrame) {
    double now = host_.RealTime();
    if (now < nextFrame) host_.SleepUntil(nextFrame);
    if (Quitting()) return false;
    host_.RunFrame();
    // On time, the next frame is due one interval after the last due time, so waiting errors don't
    // add up. When late, it counts from now: with an interval of 0.02, due at 10.00 and now 10.10,
    // the next is due at 10.12, without a burst of frames to catch up.
    nextFrame = std::max(nextFrame, now) + frameInterval;
    return !Quitting();
}

void Automation::Advance(double seconds) {
    auto* clock = dynamic_cast<VirtualClock*>(&runtime_.clock());
    if (!clock) return Fail("advance needs the virtual clock (start the client with --virtual-clock); use wait");
    // Whole frames, so that advancing 0.1 s ten times is exactly 60 frames at 60 fps.
    int64_t target = int64_t(std::ceil((clock->Now() + seconds) * clock->FramesPerSecond() - 1e-6));
    // A positive time too short to reach a new frame still runs one; zero seconds runs none and
    // answers ok.
    if (seconds > 0 && target <= clock->Frames()) target = clock->Frames() + 1;
    while (clock->Frames() < target) {
        if (Quitting()) return Fail("the client is quitting");
        if (!ClockFrame(*clock)) return Fail(kFramesStopped);
    }
    Ok();
}

void Automation::Wait(double seconds) {
    auto* clock = dynamic_cast<VirtualClock*>(&runtime_.clock());
    const double startReal = host_.RealTime();
    // The wait lasts `seconds` of real time under either clock; a virtual clock only changes how
    // the frames in between are paced.
    const double deadline = startReal + seconds;
    const double startClock = runtime_.clock().Now();
    double next = startReal;
    while (host_.RealTime() < deadline) {
        if (Quitting()) return Fail("the client is quitting");
        if (!clock) {
            if (!PacedFrame(next)) return Fail("the client is quitting");
            continue;
        }
        // Where the virtual clock would stand after one more frame. With a step of 0.02, 0.10
        // already run and 0.11 real seconds gone, 0.12 is ahead of 0.11, so the loop sleeps until
        // 0.12 and then runs the frame. The virtual clock thus keeps to real speed; the deadline
        // caps the sleep.
        double ahead = (clock->Now() - startClock) + clock->Step();
        if (ahead > host_.RealTime() - startReal + kTimeEpsilon)
            host_.SleepUntil(std::min(deadline, startReal + ahead));
        else if (!ClockFrame(*clock))
            return Fail(kFramesStopped);
    }
    Ok();
}

void Automation::WaitFor(const Command& c) {
    // Looks the node up afresh each time, so one created during the wait is found. A missing node
    // fails the check even when the command waits for it to be hidden. `why` keeps the latest
    // mismatch, which the timeout message quotes.
    auto check = [&](std::string& why) {
        Node* n = Target(c, why);
        if (!n) return false;
        if (n->activeInHierarchy() != c.active) {
            why = Quoted(n->Path()) + (c.active ? " is hidden" : " is shown");
            return false;
        }
        if (c.text) {
            std::string text;
            if (!NodeText(*n, text)) {
                why = Quoted(n->Path()) + " has no text";
                return false;
            }
            if (text != *c.text) {
                why = Quoted(n->Path()) + " shows " + Quoted(text);
                return false;
            }
        }
        return true;
    };
    auto timedOut = [&](const std::string& why) {
        Fail("waitfor timed out after " + SecondsText(c.timeout) + ": " + why);
    };

    std::string why;
    // A condition that already holds is answered without running a frame.
    if (check(why)) return Ok();
    auto* clock = dynamic_cast<VirtualClock*>(&runtime_.clock());
    const double startReal = host_.RealTime();
    const double startClock = runtime_.clock().Now();
    double next = startReal;
    for (;;) {
        if (Quitting()) return Fail("the client is quitting");
        if (clock) {
            double elapsed = clock->Now() - startClock;
            // Under a virtual clock the timeout counts virtual time, so slow frames don't use it
            // up. The epsilon absorbs rounding in the summed steps.
            if (elapsed >= c.timeout - kTimeEpsilon) return timedOut(why);
            double ahead = elapsed + clock->Step();
            if (ahead > host_.RealTime() - startReal + kTimeEpsilon) {
                host_.SleepUntil(startReal + ahead);
                // No frame has run, so the check is skipped and the loop only measures the time
                // again.
                continue;
            }
            if (!ClockFrame(*clock)) return Fail(kFramesStopped);
        } else {
            if (host_.RealTime() - startReal >= c.timeout) return timedOut(why);
            if (!PacedFrame(next)) return Fail("the client is quitting");
        }
        if (check(why)) return Ok();
    }
}

void Automation::Drag(const Command& c) {
    std::string error;
    Node* n = Target(c, error);
    if (!n) return Fail(error);
    if (!n->activeInHierarchy()) return Fail(Quoted(n->Path()) + " is hidden");
    Rect r = n->LocalRect();
    // The centre is taken in the node's own coordinates and then carried through its world
    // transform, so scaled or moved parents are accounted for.
    Vec2 from = n->World().Apply({r.x + r.w / 2, r.y + r.h / 2});
    // The press will go to whatever lies at that point, so a covered or unreachable node is
    // refused before any input is queued.
    Node* hit = runtime_.Events().HitTest(from);
    if (!hit)
        return Fail(Quoted(n->Path()) + " cannot be reached at its centre (clipped, off screen or no hit target)");
    if (!Related(hit, n)) return Fail(Quoted(n->Path()) + " is covered by " + Quoted(hit->Path()));
    const Vec2 to = from + Vec2{float(c.dx), float(c.dy)};

    auto* clock = dynamic_cast<VirtualClock*>(&runtime_.clock());
    double next = host_.RealTime();
    auto frame = [&] {
        if (clock) return !Quitting() && ClockFrame(*clock) && !Quitting();
        return PacedFrame(next);
    };
    const double start = runtime_.clock().Now();
    host_.QueueInput(PointerEvent{PointerEvent::Kind::Down, from});
    // The press gets a frame of its own, so it is handled before the first move arrives.
    if (!frame()) return Fail("the client is quitting");
    for (;;) {
        double elapsed = runtime_.clock().Now() - start;
        // The path follows the clock, not a frame count: 0.125 s into a 0.5 s drag gives t = 0.25,
        // which is 50 of 200 units. A duration of zero skips the division and jumps straight to
        // the end.
        float t = c.seconds > 0 ? float(std::min(1.0, elapsed / c.seconds)) : 1.f;
        Vec2 at = from + (to - from) * t;
        host_.QueueInput(PointerEvent{PointerEvent::Kind::Move, at});
        if (t >= 1) {
            // The release shares a frame with the last move and uses `to` itself, so it doesn't
            // depend on the rounding of the interpolated point.
            host_.QueueInput(PointerEvent{PointerEvent::Kind::Up, to});
            if (!frame()) return Fail("the client is quitting");
            return Ok();
        }
        if (!frame()) return Fail("the client is quitting");
    }
}

void Automation::Key(const std::string& key) {
    host_.QueueInput(KeyEvent{key});
    if (Quitting()) return Fail("the client is quitting");
    // The frame runs before the answer, so the command that follows meets the state after the key.
    // Under a virtual clock a key press therefore costs a frame of its time.
    host_.RunFrame();
    Ok();
}

}  // namespace engine::automation
