/*
 * Keeps the registry that turns type names into behaviours and back, and moves each behaviour
 * through its life. Enable and Disable do the work behind SetEnabled: they flip live_, join or
 * leave the scene manager's live list and call the hooks. The manager_ that Enable stores is what
 * routines and time go through afterwards. Failed binds are logged and also collected in one
 * process-wide list.
 */
#include "engine/scene/behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, BehaviourFactory, std::less<>> byName;
    std::map<std::string, std::string, std::less<>> typeByName;  // registered name -> type_info::name()
    std::map<std::string, std::string> nameByType;               // type_info::name() -> registered name
};
// Built on first use, so a registration that runs during static initialisation finds the maps
// ready.
Registry& GetRegistry() {
    static Registry r;
    return r;
}
std::vector<BindFailure>& Failures() {
    static std::vector<BindFailure> f;
    return f;
}
const FrameTime kNoTime{};

// __cxa_demangle allocates its result with malloc, hence the free. If it fails, the raw name is
// used. "engine::Button" comes out as "Button".
std::string Readable(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : type.name();
    std::free(d);
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}
}  // namespace

void RegisterBehaviourFactory(std::string name, const std::type_info& type, BehaviourFactory factory) {
    Registry& r = GetRegistry();
    // Two modules naming different behaviours alike would make layouts build the wrong one,
    // depending on which registered last: stop at once instead.
    if (auto it = r.typeByName.find(name); it != r.typeByName.end() && it->second != type.name()) {
        log::Error("Behaviour \"" + name + "\" registered as " + Readable(type) + " after another type");
        std::abort();
    }
    // Registering the same type and name again just overwrites the entries. A type registered
    // under two names can be created by either, but reports the later one. byName comes last
    // because it moves from name.
    r.typeByName[name] = type.name();
    r.nameByType[type.name()] = name;
    r.byName[std::move(name)] = factory;
}

std::unique_ptr<Behaviour> CreateBehaviour(std::string_view name) {
    Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second();
}

bool IsBehaviourRegistered(std::string_view name) {
    return GetRegistry().byName.count(name) != 0;
}

std::string RegisteredBehaviourName(const std::type_info& type) {
    Registry& r = GetRegistry();
    auto it = r.nameByType.find(type.name());
    return it == r.nameByType.end() ? std::string() : it->second;
}

const std::vector<BindFailure>& BindFailures() {
    return Failures();
}
void ClearBindFailures() {
    Failures().clear();
}

// OnDisable is not called here, since the derived part is already destroyed. Routines are stopped
// even when not live, so none keeps this as its owner.
Behaviour::~Behaviour() {
    if (manager_) {
        if (live_) manager_->RemoveLive(this);
        manager_->scheduler().StopOwnedBy(this);
    }
}

std::unique_ptr<Component> Behaviour::Clone() const {
    std::string name = RegisteredBehaviourName(typeid(*this));
    if (!name.empty()) return CreateBehaviour(name);
    return Component::Clone();
}

// On a hidden node only the flag changes. It is set before the hooks run, so they and StartRoutine
// see the new value.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node() || !node()->activeInHierarchy()) return;
    if (enabled)
        Enable();
    else
        Disable();
}

// Checks enabled_ only after a first Awake, so callers must check it beforehand. manager_ is set
// before Awake so that routines can start there.
void Behaviour::Enable() {
    if (live_ || destroyed_) return;
    SceneManager* m = node()->scene() ? node()->scene()->manager() : nullptr;
    if (!m) return;
    manager_ = m;
    if (!awoken_) {
        // Set before the call: if Awake disables and re-enables itself, the nested Enable skips
        // Awake and goes live, and the live_ test below ends the outer call.
        awoken_ = true;
        Awake();
        // Awake may hide its own node or disable itself.
        if (!enabled_ || !node()->activeInHierarchy() || live_) return;
    }
    live_ = true;
    m->AddLive(this);
    OnEnable();
}

void Behaviour::Disable() {
    if (!live_) return;
    // Cleared first, so a Disable reached from within OnDisable returns at once.
    live_ = false;
    OnDisable();
    if (manager_) {
        manager_->RemoveLive(this);
        manager_->scheduler().StopOwnedBy(this);
    }
}

// Tests the conditions one by one because live_ is still false during Awake.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Awake counts as active: a routine may be started there, before OnEnable.
    bool active = manager_ && enabled_ && !destroyed_ && node() && node()->activeInHierarchy();
    if (!active) {
        log::Error("StartRoutine: " + TypeName() + " on \"" + (node() ? node()->Path() : std::string("?")) +
                   "\" is not active; show its node and enable it first");
        return {};
    }
    return manager_->scheduler().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (manager_) manager_->scheduler().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (manager_) manager_->scheduler().StopOwnedBy(this);
}

const FrameTime& Behaviour::Time() const {
    if (manager_) return manager_->time();
    if (node() && node()->scene()) return node()->scene()->manager()->time();
    return kNoTime;
}

std::string Behaviour::TypeName() const {
    std::string name = RegisteredBehaviourName(typeid(*this));
    return name.empty() ? Readable(typeid(*this)) : name;
}

Node* Behaviour::BindNode(std::string_view path) {
    Node* n = node() ? node()->Find(path) : nullptr;
    if (!n) ReportBindFailure(path, typeid(Node));
    return n;
}

// Bind calls this for a missing component and BindNode for a missing node, so one failed Bind
// gives one record.
void Behaviour::ReportBindFailure(std::string_view path, const std::type_info& type) {
    BindFailure f;
    f.behaviour = TypeName();
    f.node = node() ? node()->Path() : std::string();
    f.path = std::string(path);
    f.layout = node() ? node()->LayoutSource() : std::string();
    bool wantsNode = type == typeid(Node);
    f.message = f.behaviour + " on \"" + f.node + "\": " +
                (wantsNode ? std::string("no node at \"") + f.path + "\""
                           : std::string("no ") + Readable(type) + " on the node at \"" + f.path + "\"") +
                " (layout " + (f.layout.empty() ? std::string("none") : f.layout) + ")";
    log::Error(f.message);
    Failures().push_back(std::move(f));
}

}  // namespace engine
