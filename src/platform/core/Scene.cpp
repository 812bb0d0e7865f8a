/*
 * Owns a scene's objects and takes their components through creation, start, per-frame steps and
 * destruction. New components enter ordered lists; ActivateComponent raises Awake and OnEnable,
 * RunStart later marks them started, and the update loops call only started ones. While loading_
 * is set, activation waits until EndLoad or the end of a template copy, so that handlers see
 * complete objects. Destroy only queues; FlushDestroyed raises the closing handlers, marks the
 * targets dead for weak handles and then frees them.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"

namespace nyx {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
    GameObject* go = objects_.back().get();
    // The transform is component 0 of every object, which is why loops over the other components
    // start at 1. It bypasses OnComponentAdded, so it is in none of the step lists, and it counts
    // as awoken and started from birth.
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    t->go_ = go;
    t->order_ = nextOrder_++;
    t->awoken_ = true;
    t->started_ = true;
    go->components_.push_back(std::move(t));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // A new object is active by itself, so its state in the hierarchy is simply the parent's:
        // under an inactive parent it starts inactive.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    }
    return go;
}

void Scene::OnComponentAdded(Component* c) {
    ++componentsVersion_;
    c->order_ = nextOrder_++;
    behaviours_.push_back(c);
    std::uint8_t steps = c->overriddenSteps();
    // Components without a Start of their own are queued too, because RunStart sets started_, and
    // the update loops skip a component until it is set.
    pendingStart_.push_back(c);
    if (steps & Component::kStepUpdate) updaters_.push_back(c);
    if (steps & Component::kStepLateUpdate) lateUpdaters_.push_back(c);
    if (!loading_ && c->go_->activeInHierarchy()) ActivateComponent(c);
}

// May be called repeatedly for the same component: the awoken_ and enabledCalled_ flags are set
// before their handlers run, so neither a second call nor one from inside a handler raises them
// twice. Awake also runs for a disabled component; OnEnable does not.
void Scene::ActivateComponent(Component* c) {
    if (c->destroyQueued_) return;
    NoteActivation();
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // The object's state is tested here, after Awake, since Awake may have switched the object or
    // the component off.
    if (c->enabled_ && !c->enabledCalled_ && c->go_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Scene::EndLoad() {
    // Cleared first, so that components added by an Awake below are activated as they are added.
    // The loops may meet them again, which the flags in ActivateComponent make harmless.
    loading_ = false;
    // Objects created by creation steps are appended; index so they are seen once.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (!go->activeInHierarchy()) continue;
        for (size_t k = 0; k < go->components_.size(); ++k)
            ActivateComponent(go->components_[k].get());
    }
}

static bool NameMatches(const GameObject& go, std::string_view name) {
    return go.name == name;
}

// The first object of that name may be inactive while a later one is active, so a plain name gets
// a second search among active objects. With two objects named Door, the first switched off, the
// second is returned. A name containing a slash gets no second search.
GameObject* Scene::Find(std::string_view nameOrPath) const {
    GameObject* go = FindIncludingInactive(nameOrPath);
    if (go && go->activeInHierarchy()) return go;
    if (nameOrPath.find('/') != std::string_view::npos) return nullptr;
    for (auto& o : objects_)
        if (!o->destroyQueued_ && o->activeInHierarchy() && NameMatches(*o, nameOrPath)) return o.get();
    return nullptr;
}

// A name without an inner slash matches at any depth, in creation order. For A/B/C, each root
// named A is asked for B/C below it, so a root lacking that path does not end the search.
GameObject* Scene::FindIncludingInactive(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (!o->destroyQueued_ && NameMatches(*o, path)) return o.get();
        return nullptr;
    }
    std::string_view rootName = path.substr(0, slash), rest = path.substr(slash + 1);
    for (auto& o : objects_) {
        if (o->destroyQueued_ || o->transform_->parent() || !NameMatches(*o, rootName)) continue;
        if (Transform* t = o->transform_->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyQueued_ && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyQueued_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_->parent() && !o->destroyQueued_) out.push_back(o.get());
    return out;
}

namespace {
/// Points references that lead into the original subtree at the matching parts of the copy.
class RefRemapper final : public FieldVisitorBase {
public:
    explicit RefRemapper(const std::unordered_map<const GameObject*, GameObject*>& map) : map_(map) {}
    using FieldVisitorBase::operator();
    void operator()(const char*, RefBase& r) override { Remap(r); }
    void refList(const char*, RefListView v) override {
        for (size_t i = 0, n = v.size(); i < n; ++i)
            Remap(v.at(i));
    }
    void operator()(const char*, SceneEvent& e) override {
        for (auto& l : e.listeners)
            Remap(l.target);
    }

private:
    void Remap(RefBase& r) {
        // Empty handles and those whose target is destroyed have no owner and stay as they are.
        GameObject* owner = r.ownerObject();
        if (!owner) return;
        auto it = map_.find(owner);
        // Owners absent from the map lie outside the copied subtree; the copy goes on sharing
        // those targets with the original.
        if (it != map_.end()) r.AssignFrom(it->second);
    }
    const std::unordered_map<const GameObject*, GameObject*>& map_;
};
}  // namespace

// Works in three passes: copy the hierarchy, redirect references inside it, then activate. The
// caller's loading_ value is restored at the end, so a copy made during a load is left for EndLoad
// to activate.
GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    std::unordered_map<const GameObject*, GameObject*> map;
    std::vector<GameObject*> created;
    bool wasLoading = loading_;
    loading_ = true;  // creation steps wait until the copy is complete
    auto copy = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        GameObject* dst = CreateGameObject(src.name, into);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->activeSelf_ = src.activeSelf_;
        // Computed from the new parent rather than copied: a switched-on source under an inactive
        // object becomes active when copied to the top level.
        dst->activeInHierarchy_ = src.activeSelf_ && (into ? into->gameObject()->activeInHierarchy() : true);
        const Transform& st = *src.transform_;
        dst->transform_->localPosition_ = st.localPosition_;
        dst->transform_->localRotation_ = st.localRotation();
        dst->transform_->localScale_ = st.localScale_;
        map[&src] = dst;
        created.push_back(dst);
        for (size_t i = 1; i < src.components_.size(); ++i) {
            const Component* c = src.components_[i].get();
            // Index 0 is skipped because CreateGameObject has already made the transform; a
            // component queued for destruction is not carried over.
            if (c->destroyQueued_) continue;
            dst->AddComponent(c->Clone());
        }
        for (Transform* ch : st.children())
            self(self, *ch->gameObject(), dst->transform_);
        return dst;
    };
    GameObject* root = copy(copy, original, parent);
    // At the top level local and world pose coincide. A template at local x = 1 under an
    // unrotated, unscaled parent at x = 5 is therefore copied to x = 6.
    if (!parent) {
        // Keep the template's world pose.
        root->transform_->localPosition_ = original.transform_->position();
        root->transform_->localRotation_ = original.transform_->rotation();
        root->transform_->localScale_ = original.transform_->lossyScale();
    }
    root->transform_->Touch();
    // Needs the finished map: a component may refer to an object that was copied after its own.
    RefRemapper remap(map);
    for (GameObject* go : created)
        for (size_t i = 1; i < go->components_.size(); ++i) {
            go->components_[i]->VisitFields(remap);
            go->components_[i]->VisitBindings(remap);
        }
    // The created list is in depth-first order, so a parent's components are activated before
    // those of its children.
    loading_ = wasLoading;
    if (!loading_)
        for (GameObject* go : created)
            if (go->activeInHierarchy())
                for (size_t i = 0; i < go->components_.size(); ++i)
                    ActivateComponent(go->components_[i].get());
    return root;
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    bool wasLoading = loading_;
    // Keeps the inner call from activating anything, so that Awake and OnEnable already see the
    // requested pose.
    loading_ = true;
    GameObject* go = Instantiate(original, parent);
    go->transform_->SetPosition(position);
    go->transform_->SetRotation(rotation);
    loading_ = wasLoading;
    if (!loading_) {
        // The list grows while it is walked, hence the index. It yields the subtree breadth first,
        // so with nested children the Awake order differs from the depth-first order of the other
        // overload.
        std::vector<GameObject*> sub{go};
        for (size_t i = 0; i < sub.size(); ++i) {
            for (Transform* ch : sub[i]->transform_->children())
                sub.push_back(ch->gameObject());
            if (sub[i]->activeInHierarchy())
                for (size_t k = 0; k < sub[i]->components_.size(); ++k)
                    ActivateComponent(sub[i]->components_[k].get());
        }
    }
    return go;
}

// Ignores null, an object already queued and an object of another scene. The object stays in
// memory, and handles to it stay valid, until FlushDestroyed.
void Scene::Destroy(GameObject* go) {
    if (!go || go->destroyQueued_ || go->scene_ != this) return;
    QueueDestroy(go);
    destroyObjects_.push_back(go);
}

// Marks the whole subtree, though only its top enters destroyObjects_. A later Destroy of a
// descendant is then ignored, and DestroyNow gathers the descendants itself.
void Scene::QueueDestroy(GameObject* go) {
    go->destroyQueued_ = true;
    for (Transform* ch : go->transform_->children())
        QueueDestroy(ch->gameObject());
}

void Scene::Destroy(Component* c) {
    // A transform cannot be destroyed on its own, since the scene reads each object's transform_
    // without a null test.
    if (!c || c->destroyQueued_ || dynamic_cast<Transform*>(c)) return;
    c->destroyQueued_ = true;
    destroyComponents_.push_back(c);
}

namespace {
// Raised whenever a component may have become ready to start (switched on, its object switched
// on, woken): only then are the components parked as not ready looked at again.
std::uint64_t g_activationEpoch = 1;
}  // namespace

void Scene::NoteActivation() {
    ++g_activationEpoch;
}

void Scene::RunStart() {
    // The counter is shared by all scenes, so an activation in another scene also causes a recheck
    // here.
    bool recheck = parkedEpoch_ != g_activationEpoch;
    if (pendingStart_.empty() && !recheck) return;
    // Components added by a Start wait for the next frame; keep them pending.
    std::vector<Component*> pending = std::move(pendingStart_);
    pendingStart_.clear();
    if (recheck) {
        // Stored before the Start calls below: if one of them activates something, the counter
        // moves on and the next RunStart looks at the parked components again.
        parkedEpoch_ = g_activationEpoch;
        if (!parked_.empty()) {
            // Both lists are in creation order; so is their merge, the order of the Start calls.
            std::vector<Component*> merged;
            // With pending orders 7 and 9 and parked orders 3 and 8, the Start order becomes 3, 7,
            // 8, 9.
            merged.reserve(pending.size() + parked_.size());
            std::merge(pending.begin(), pending.end(), parked_.begin(), parked_.end(),
                       std::back_inserter(merged), [](const Component* a, const Component* b) {
                           return (a ? a->order_ : 0) < (b ? b->order_ : 0);
                       });
            pending = std::move(merged);
            parked_.clear();
        }
    }
    for (Component* c : pending) {
        if (!c || !c->alive() || c->destroyQueued_) continue;
        if (c->started_) continue;
        if (!c->enabled_ || !c->awoken_ || !c->go_->activeInHierarchy()) {
            parked_.push_back(c);
            continue;
        }
        // Set before the call and also without a Start override, since it is what admits the
        // component to RunUpdate and RunLateUpdate.
        c->started_ = true;
        if (c->overriddenSteps() & Component::kStepStart) c->Start();
    }
}

void Scene::RunUpdate() {
    // The count is fixed up front, so components added by an Update wait for a later pass.
    // Indexing is needed because adding one may reallocate the list.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->enabled_ && c->go_->activeInHierarchy_) c->Update();
    }
}

void Scene::RunLateUpdate() {
    size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->started_ && c->enabled_ && c->go_->activeInHierarchy_) c->LateUpdate();
    }
}

// Raises OnDisable only if OnEnable was raised, and OnDestroy only if Awake was. The caller marks
// the component dead and frees it.
void Scene::DestroyComponentNow(Component* c) {
    ++componentsVersion_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    if (Engine* e = Engine::Current()) e->routines().StopAll(c);
    // FlushDestroyed frees this component before it compacts the lists, so the slot must be null
    // by then; testing alive() through the old pointer would read freed memory.
    for (auto* list : {&behaviours_, &pendingStart_, &parked_, &updaters_, &lateUpdaters_}) {
        auto it = std::find(list->begin(), list->end(), c);
        if (it != list->end()) *it = nullptr;
    }
    needsCompact_ = true;
}

void Scene::DestroyNow(GameObject* go) {
    // Switch the subtree off (raising OnDisable), then raise OnDestroy, deepest objects last.
    std::vector<GameObject*> sub{go};
    for (size_t i = 0; i < sub.size(); ++i)
        for (Transform* ch : sub[i]->transform_->children())
            sub.push_back(ch->gameObject());
    for (GameObject* g : sub)
        for (size_t i = 1; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    for (GameObject* g : sub) {
        g->activeInHierarchy_ = false;
        for (size_t i = 1; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) c->OnDestroy();
            if (Engine* e = Engine::Current()) e->routines().StopAll(c);
        }
    }
    // Only the top of the subtree is unhooked from its parent. Links inside the subtree can stay,
    // as all of its objects die together.
    if (Transform* p = go->transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
        go->transform_->parent_ = nullptr;
        go->transform_->ForgetWorld();
    }
    // Marked only after every handler has run, so OnDisable and OnDestroy can still reach other
    // parts of the subtree through handles.
    for (GameObject* g : sub) {
        g->MarkDead();
        for (auto& c : g->components_) {
            c->MarkDead();
            c->destroyQueued_ = true;
        }
    }
    needsCompact_ = true;
}

void Scene::CompactBehaviours() {
    for (auto* list : {&behaviours_, &pendingStart_, &parked_, &updaters_, &lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](Component* c) { return c == nullptr || !c->alive(); }),
                    list->end());
}

void Scene::FlushDestroyed() {
    if (destroyObjects_.empty() && destroyComponents_.empty()) return;
    // OnDestroy handlers may destroy more; loop until quiet.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Taken into a local so that handlers can queue more into the emptied member list, which
        // the outer loop then picks up.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps) {
            // A component queued by a handler while its object was being destroyed is already dead
            // by the next round. It can still be read here, because objects are freed only after
            // the loop.
            if (!c->alive()) continue;
            DestroyComponentNow(c);
            c->MarkDead();
            GameObject* g = c->go_;
            auto it = std::find_if(g->components_.begin(), g->components_.end(),
                                   [c](auto& p) { return p.get() == c; });
            if (it != g->components_.end()) g->components_.erase(it);
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (GameObject* g : objs)
            if (g->alive()) DestroyNow(g);
    }
    // Must come before the objects are erased: for components of destroyed objects the lists still
    // hold pointers, and compaction reads their alive flags.
    CompactBehaviours();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->alive(); }),
                   objects_.end());
    needsCompact_ = false;
    if (Engine* e = Engine::Current()) e->NoteRelease();
}

// Raises every OnDisable before the first OnDestroy, across the whole scene in creation order. The
// queues are dropped because everything in them goes now anyway.
void Scene::DestroyAll() {
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (auto& o : objects_)
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    for (auto& o : objects_)
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && c->alive()) c->OnDestroy();
        }
    behaviours_.clear();
    pendingStart_.clear();
    parked_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    // All are marked dead before the first is freed, so a handle read by a destructor gives null
    // rather than an object already gone.
    for (auto& o : objects_) {
        o->MarkDead();
        for (auto& c : o->components_)
            c->MarkDead();
    }
    // Children before parents is not needed: transforms hold raw pointers only.
    while (!objects_.empty())
        objects_.pop_back();
}

}  // namespace nyx
