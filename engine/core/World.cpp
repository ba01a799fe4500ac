/*
 * Runs a game world frame by frame: it owns the objects, scene records, coroutine slots, delayed
 * calls and systems, and drives their callbacks from Tick. Destroying an object or component only
 * queues it; ProcessDestroys empties the queues late in the frame, or at once inside a Single
 * LoadScene. Scenes are built step by step and their objects woken together by ActivateScene,
 * which goes through RefreshActivation. Routines and delayed calls refer to their owners by
 * handle, and routine slots carry a generation number, so a stale reference can be recognised.
 * Callbacks may add to the containers being walked, which is why many loops use indices, fixed
 * counts or fresh lookups.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Worlds nest: each constructor saves the earlier value in _previous and the destructor puts it
// back, so worlds should end in the reverse order of their creation.
World* g_current = nullptr;
}

// Requires a running world; CurrentOrNull is the form for code that may run without one.
World& World::Current() {
    assert(g_current && "no world is running");
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}

World::World(Clock& clock) : _clock(&clock), _previous(g_current) {
    g_current = this;
    _routines.push_back({}); // slot 0 is never a routine
    // These two records must be pushed first, because a scene's handle is its index plus one: they
    // get handles 1 and 2. The load and unload methods refuse handles up to 2, so both built-in
    // scenes need no builder.
    _scenes.push_back({Scene{1, "Default", true}, {}, 0, true, false, nullptr});
    _scenes.push_back({Scene{2, "DontDestroyOnLoad", true}, {}, 0, true, false, nullptr});
    _activeScene = 1;
    _persistentScene = 2;
    _startReal = _lastReal = _clock->RealSeconds();
}

// Frees the routines and delayed calls first, so none of them can run against half-destroyed
// objects. The systems go last and are therefore still there when OnDisable and OnDestroy run.
World::~World() {
    // Tear down as a quit would: every object destroyed, callbacks in order.
    for (auto& r : _routines)
        if (r.active && r.handle) r.handle.destroy();
    _routines.clear();
    _invokes.clear();
    // DestroyNow erases from _objects, so the roots are gathered before any of them is destroyed.
    // Children go with their root.
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots)
        DestroyNow(*r);
    _objects.clear();
    _systems.clear();
    // Restores the earlier world only if this one is still current, so that a newer world is not
    // displaced.
    if (g_current == this) g_current = _previous;
}

// --- frame ---------------------------------------------------------------------------------------

void World::Tick() {
    const double now = _clock->RealSeconds();
    float unscaled = static_cast<float>(now - _lastReal);
    // A clock that steps backwards yields a frame of zero length, not negative time.
    if (unscaled < 0) unscaled = 0;
    _lastReal = now;
    TimeState& t = _time;
    t.realtimeSinceStartup = now - _startReal;
    t.unscaledDeltaTime = unscaled;
    t.unscaledTime += unscaled;
    // The cap applies before the scale. With a maximum of 0.1 and a timeScale of 2, a 0.5 second
    // hitch advances game time by 0.2, while unscaledTime still grows by the full 0.5.
    t.deltaTime = std::min(unscaled, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    RunStarts();

    t.fixedAccumulator += t.deltaTime;
    // Runs as many whole steps as fit and carries the rest over: with a step of 0.02 and 0.05
    // accumulated, two steps run and about 0.01 remains. The small tolerance keeps float rounding
    // from delaying a step that is due. A step of zero or less disables the loop, which would
    // otherwise not end.
    while (t.fixedDeltaTime > 0 && t.fixedAccumulator >= t.fixedDeltaTime - 1e-7f) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        RunFixedStep();
    }

    // The count is taken up front, so components added by an Update are not visited in this pass.
    // They must first go through RunStarts, which sets _started.
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_started && c->Live() && c->isActiveAndEnabled()) c->Update();
    }
    RunRoutines();
    RunInvokes();
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->PostUpdate();
    const size_t m = _components.size();
    for (size_t i = 0; i < m; ++i) {
        Component* c = _components[i];
        if (c->_started && c->Live() && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->PostLateUpdate();
    ProcessDestroys();
    ProcessSceneLoads();
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->EndOfFrame();
}

// Calls Start once for each component, on the first frame that finds it live and enabled. One that
// is inactive now keeps _started false and is tried again next frame.
void World::RunStarts() {
    // Components created by a Start run their Start in the same pass.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c->_started && c->Live() && c->isActiveAndEnabled()) {
            // Set before the call, so that Start is not repeated if the component is looked at
            // again.
            c->_started = true;
            c->Start();
        }
    }
}

// One fixed step: systems prepare, components get FixedUpdate, then systems advance, so what a
// FixedUpdate changes is in place before FixedStep. inFixedStep is true throughout, letting other
// code tell which clock applies.
void World::RunFixedStep() {
    TimeState& t = _time;
    t.inFixedStep = true;
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->PreFixedStep(t.fixedDeltaTime);
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_started && c->Live() && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
}

// --- objects -------------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    // A child takes its parent's scene even while another scene is being built. Without a parent,
    // the scene under construction wins over the active one; a _buildingScene of 0 means none is
    // being built.
    int scene = parent ? parent->gameObject()._sceneHandle : (_buildingScene ? _buildingScene : _activeScene);
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene));
    GameObject& ref = *obj;
    _objects.push_back(std::move(obj));
    if (parent) {
        ref._transform._parent = parent;
        parent->_children.push_back(&ref._transform);
    }
    // Records the starting state without callbacks. RefreshActivation compares against this flag,
    // so it reacts only to later changes.
    ref._hierarchyActive = ref.activeInHierarchy();
    return ref;
}

bool World::SceneActivated(int handle) const {
    const SceneRecord* rec = FindScene(handle);
    return rec && rec->activated;
}

void World::RegisterComponent(Component& c) {
    _components.push_back(&c);
}

// Brings a subtree's callbacks in line with its current activity. Awake runs once, before the
// first OnEnable, and _enabledCalled pairs each OnEnable with one OnDisable. Calling it again with
// nothing changed does nothing.
void World::RefreshActivation(GameObject& go) {
    const bool now = go.activeInHierarchy();
    if (now != go._hierarchyActive) {
        go._hierarchyActive = now;
        if (now) {
            // Indexed with the size read each time, because an Awake or OnEnable may add
            // components to this object and grow the vector.
            for (size_t i = 0; i < go._components.size(); ++i) {
                Component* c = go._components[i].get();
                if (c->_destroyRequested) continue;
                if (!c->_awoken) {
                    c->_awoken = true;
                    c->Awake();
                }
                // The hierarchy flag is tested again because the Awake just above may have
                // deactivated the object.
                if (c->_enabled && !c->_enabledCalled && go._hierarchyActive) {
                    c->_enabledCalled = true;
                    c->OnEnable();
                }
            }
        } else {
            StopRoutines(go);
            for (auto& c : go._components)
                if (c->_enabledCalled) {
                    c->_enabledCalled = false;
                    c->OnDisable();
                }
        }
    }
    // Children may have changed even if this one did not (for example a re-parented subtree).
    for (size_t i = 0; i < go._transform._children.size(); ++i)
        RefreshActivation(go._transform._children[i]->gameObject());
}

// Only marks and queues, so it can be called from callbacks and while _objects is being walked.
// The flag makes repeated requests harmless.
void World::Destroy(GameObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    _destroyQueue.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    _componentDestroyQueue.push_back(&component);
}

void World::Destroy(GameObject& object, float seconds) {
    if (seconds <= 0) return Destroy(object);
    // The deadline is in game time: a 2 second delay requested at time 10 is due at 12, and it
    // does not come nearer while timeScale is 0. The Ref lets ProcessDestroys drop the entry if
    // the object goes earlier.
    _delayedDestroys.push_back({Ref<GameObject>(object), _time.time + seconds});
}

void World::DestroyNow(GameObject& go) {
    // Children first, so each component sees its parent intact in OnDestroy.
    while (!go._transform._children.empty())
        DestroyNow(go._transform._children.back()->gameObject());
    StopRoutines(go);
    // A full pass of OnDisable comes before the first OnDestroy, so every component of the object
    // is disabled before one is told it is being destroyed. A component that never woke gets no
    // OnDestroy.
    for (auto& c : go._components) {
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            c->OnDisable();
        }
    }
    for (auto& c : go._components) {
        if (c->_awoken) c->OnDestroy();
        CancelInvokes(*c);
        c->_destroyRequested = true;
    }
    _compactComponents = true;
    // The raw pointers must leave _components before the object that owns the components is freed.
    std::erase_if(_components, [&go](Component* c) { return &c->gameObject() == &go; });
    if (go._transform._parent) std::erase(go._transform._parent->_children, &go._transform);
    go._transform._parent = nullptr;
    auto it = std::find_if(_objects.begin(), _objects.end(), [&go](auto& p) { return p.get() == &go; });
    // This frees the object, so go must not be used afterwards.
    if (it != _objects.end()) _objects.erase(it);
}

// Overdue delayed requests go into the ordinary queue first and are carried out in this same pass.
// Components follow, then whole objects.
void World::ProcessDestroys() {
    if (!_delayedDestroys.empty()) {
        for (auto& d : _delayedDestroys)
            if (d.object && _time.time >= d.due) Destroy(*d.object);
        std::erase_if(_delayedDestroys, [this](auto& d) { return !d.object || _time.time >= d.due; });
    }
    while (!_componentDestroyQueue.empty()) {
        std::vector<Component*> batch;
        // Swapping the queue out lets callbacks queue more destroys while the batch is walked; the
        // outer loop then picks those up in another round.
        batch.swap(_componentDestroyQueue);
        for (Component* c : batch) {
            GameObject& go = c->gameObject();
            if (go._destroyRequested) continue; // the whole object goes below
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                c->OnDisable();
            }
            if (c->_awoken) c->OnDestroy();
            CancelInvokes(*c);
            StopRoutines(*c);
            std::erase(_components, c);
            std::erase_if(go._components, [c](auto& p) { return p.get() == c; });
        }
    }
    while (!_destroyQueue.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(_destroyQueue);
        // A queued object may be inside another queued subtree: destroy only live roots of it.
        std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
        for (auto& r : refs)
            if (GameObject* g = r.Get()) DestroyNow(*g);
    }
}

// Accepts any object of a tree but moves the whole tree. Each object stores its own scene handle,
// so every descendant has to be rewritten; otherwise unloading the old scene would no longer match
// the objects' records.
void World::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_sceneHandle = _persistentScene;
        for (Transform* c : g->_transform._children)
            stack.push_back(&c->gameObject());
    }
    RefreshActivation(root);
}

GameObject* World::Find(std::string_view name) const {
    for (auto& o : _objects)
        if (!o->_destroyRequested && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : _objects)
        if (!o->_destroyRequested && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// --- scenes --------------------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a known name swaps the builder and keeps the handle and load state, so handles
    // held elsewhere stay valid.
    if (SceneRecord* rec = FindScene(name)) {
        rec->builder = std::move(builder);
        return;
    }
    // Records are not removed, so index plus one stays a stable handle; the first scene registered
    // after the two built-in ones gets 3.
    int handle = static_cast<int>(_scenes.size()) + 1;
    _scenes.push_back({Scene{handle, std::move(name), false}, std::move(builder), 0, false, false, nullptr});
}

bool World::HasScene(std::string_view name) const {
    for (auto& s : _scenes)
        if (s.scene.name == name) return true;
    return false;
}

World::SceneRecord* World::FindScene(std::string_view name) {
    for (auto& s : _scenes)
        if (s.scene.name == name) return &s;
    return nullptr;
}
World::SceneRecord* World::FindScene(int handle) {
    // Handle 3 maps to index 2; 0 and handles beyond the last record give nullptr. The pointer
    // lasts only until a registration grows _scenes.
    return handle >= 1 && handle <= static_cast<int>(_scenes.size()) ? &_scenes[handle - 1] : nullptr;
}
const World::SceneRecord* World::FindScene(int handle) const {
    return handle >= 1 && handle <= static_cast<int>(_scenes.size()) ? &_scenes[handle - 1] : nullptr;
}

// Queues the roots only, as DestroyNow takes the children along. The objects still exist until
// ProcessDestroys runs.
void World::UnloadSceneObjects(int handle) {
    for (auto& o : _objects)
        if (o->_sceneHandle == handle && !o->transform().parent()) Destroy(*o);
}

// Runs the next step with new parentless objects directed into this scene. The previous value is
// restored afterwards, so a step that itself loads another scene continues in its own.
void World::BuildStep(SceneRecord& rec) {
    const int saved = _buildingScene;
    _buildingScene = rec.scene.handle;
    if (rec.nextStep < rec.builder.steps.size()) {
        // The counter moves on before the step runs, and rec is not touched after it: the step may
        // register scenes and so move the records.
        auto& step = rec.builder.steps[rec.nextStep++];
        if (step) step(*this);
    }
    _buildingScene = saved;
}

void World::ActivateScene(SceneRecord& rec) {
    // The flags are set before any object is refreshed, so callbacks already see the scene as
    // loaded.
    rec.activated = true;
    rec.building = false;
    rec.scene.isLoaded = true;
    // The roots are held as Refs in a separate list because waking one may create objects or
    // destroy others further along.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : _objects)
        if (o->_sceneHandle == rec.scene.handle && !o->transform().parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) RefreshActivation(*g);
}

bool World::LoadScene(const std::string& name, LoadSceneMode mode) {
    SceneRecord* rec = FindScene(name);
    if (!rec || rec->scene.handle <= 2) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : _scenes)
            if (s.scene.handle != _persistentScene && (s.activated || s.building)) {
                UnloadSceneObjects(s.scene.handle);
                s.activated = s.building = false;
                s.scene.isLoaded = false;
            }
        // Destroys now instead of at the end of the frame, so the old objects' OnDestroy calls
        // finish before the first build step runs.
        ProcessDestroys();
    } else if (rec->activated || rec->building) {
        Log::Warning("Scene '" + name + "' is already loaded");
        return true;
    }
    const int handle = rec->scene.handle;
    rec->nextStep = 0;
    rec->building = true;
    // Looks the record up by handle each time, because a step may register a scene and move the
    // records.
    while (FindScene(handle)->nextStep < FindScene(handle)->builder.steps.size())
        BuildStep(*FindScene(handle));
    // Objects that waking components create go into the new scene, not the one just unloaded.
    if (mode == LoadSceneMode::Single) _activeScene = handle;
    ActivateScene(*FindScene(handle));
    return true;
}

// Queues the build and returns at once; ProcessSceneLoads does the work. Unlike LoadScene, asking
// for a scene that is already loaded does not reload it, even in Single mode.
std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneRecord* rec = FindScene(name);
    if (!rec || rec->scene.handle <= 2) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    if (rec->activated || rec->building) {
        Log::Warning("Scene '" + name + "' is already loaded");
        auto op = std::make_shared<AsyncOperation>();
        op->progress = 1;
        op->isDone = rec->activated;
        // Prefers the operation of the earlier request, so callers asking for the same load share
        // its progress. A scene loaded synchronously may have none and gets a fresh one.
        return rec->op ? rec->op : op;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : _scenes)
            if (s.scene.handle != _persistentScene && s.scene.handle != rec->scene.handle && s.activated) {
                // Only queued here. Within a Tick, ProcessDestroys comes before ProcessSceneLoads,
                // so objects unloaded by an Update are gone before the new scene's first step.
                UnloadSceneObjects(s.scene.handle);
                s.activated = false;
                s.scene.isLoaded = false;
            }
    }
    rec->nextStep = 0;
    rec->building = true;
    rec->op = std::make_shared<AsyncOperation>();
    _pendingLoads.push_back(rec->scene.handle);
    if (mode == LoadSceneMode::Single) _activeScene = rec->scene.handle;
    return rec->op;
}

void World::ProcessSceneLoads() {
    for (int h : _pendingUnloads) {
        SceneRecord* rec = FindScene(h);
        UnloadSceneObjects(h);
        // Tick's own ProcessDestroys has already run by now, so the objects just queued need this
        // call to go in the same frame.
        ProcessDestroys();
        if (rec->op) {
            rec->op->progress = 1;
            rec->op->isDone = true;
            auto op = rec->op;
            // Detached from the record before the callback, which may start a new load of this
            // scene with its own operation.
            rec->op = nullptr;
            if (op->completed) op->completed(*op);
        }
        if (_activeScene == h) {
            // Falls back to the first other activated scene in registration order, or to handle 1
            // if there is none.
            _activeScene = 1;
            for (auto& s : _scenes)
                if (s.activated && s.scene.handle != _persistentScene && s.scene.handle != 1) {
                    _activeScene = s.scene.handle;
                    break;
                }
        }
    }
    _pendingUnloads.clear();

    // Each waiting scene gets one step per pass. The size is read again each time, so loads
    // requested by a step or callback join the same pass.
    for (size_t i = 0; i < _pendingLoads.size();) {
        SceneRecord* rec = FindScene(_pendingLoads[i]);
        auto op = rec->op;
        const size_t steps = rec->builder.steps.size();
        if (rec->nextStep < steps) {
            BuildStep(*rec);
            rec = FindScene(_pendingLoads[i]);
        }
        // Building covers the first 0.9 and activation the rest: four steps give 0.225, 0.45,
        // 0.675 and 0.9. With allowSceneActivation false, the scene stays at 0.9 until the flag is
        // set.
        op->progress =
            steps == 0 ? 0.9f : 0.9f * static_cast<float>(rec->nextStep) / static_cast<float>(steps);
        if (rec->nextStep >= steps && op->allowSceneActivation) {
            ActivateScene(*rec);
            op->progress = 1;
            op->isDone = true;
            // Removed before the callback runs, and i is not advanced because the next entry has
            // moved into this position.
            _pendingLoads.erase(_pendingLoads.begin() + static_cast<long>(i));
            if (op->completed) op->completed(*op);
            continue;
        }
        ++i;
    }
}

// The scene counts as unloaded at once, while its objects last until ProcessSceneLoads. Taking it
// off _pendingLoads also cancels a build that is still under way.
std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    SceneRecord* rec = FindScene(name);
    if (!rec || !(rec->activated || rec->building) || rec->scene.handle <= 2) {
        Log::Error("Unload of scene '" + name + "' failed: it is not loaded");
        return nullptr;
    }
    std::erase(_pendingLoads, rec->scene.handle);
    rec->activated = rec->building = false;
    rec->scene.isLoaded = false;
    rec->op = std::make_shared<AsyncOperation>();
    _pendingUnloads.push_back(rec->scene.handle);
    return rec->op;
}

Scene World::GetActiveScene() const {
    // No null check is needed: _activeScene starts at 1, takes only handles of existing records,
    // and records are not removed.
    return FindScene(_activeScene)->scene;
}

bool World::SetActiveScene(const std::string& name) {
    SceneRecord* rec = FindScene(name);
    // A scene still being built is refused. The choice decides where CreateObject places new
    // parentless objects.
    if (!rec || !rec->activated) return false;
    _activeScene = rec->scene.handle;
    return true;
}

// Also finds registered scenes that are not loaded, so isLoaded has to be checked. An unknown name
// gives a default Scene.
Scene World::GetSceneByName(std::string_view name) const {
    for (auto& s : _scenes)
        if (s.scene.name == name) return s.scene;
    return {};
}

std::vector<Scene> World::LoadedScenes() const {
    std::vector<Scene> out;
    for (auto& s : _scenes)
        if (s.activated && s.scene.handle > 2) out.push_back(s.scene);
    return out;
}

std::vector<GameObject*> World::RootObjects(int sceneHandle) const {
    std::vector<GameObject*> out;
    for (auto& o : _objects)
        if (o->_sceneHandle == sceneHandle && !o->transform().parent() && !o->_destroyRequested)
            out.push_back(o.get());
    return out;
}

// --- application lifecycle -----------------------------------------------------------------------

void World::NotifyPause(bool paused) {
    // The first frame after a resume starts from now: the time away is never played.
    if (!paused) _lastReal = _clock->RealSeconds();
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i)
        if (_components[i]->_awoken && !_components[i]->_destroyRequested)
            _components[i]->OnApplicationPause(paused);
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->OnApplicationPause(paused);
}

// Only notifies; the objects are destroyed later by the destructor.
void World::NotifyQuit() {
    const size_t n = _components.size();
    for (size_t i = 0; i < n; ++i)
        if (_components[i]->_awoken && !_components[i]->_destroyRequested)
            _components[i]->OnApplicationQuit();
    for (size_t si = 0; si < _systems.size(); ++si) // a hook may add a system
        _systems[si]->OnApplicationQuit();
}

// --- routines ------------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    // Release hands over the coroutine frame, so from here every path must either store the handle
    // or destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy() || owner._destroyRequested) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name +
                     "' is inactive");
        h.destroy();
        return {};
    }
    uint32_t index;
    if (!_freeRoutines.empty()) {
        index = _freeRoutines.back();
        _freeRoutines.pop_back();
    } else {
        index = static_cast<uint32_t>(_routines.size());
        _routines.push_back({});
    }
    RoutineEntry& e = _routines[index];
    e.handle = h;
    e.owner = owner.handle();
    e.ownerObject = &owner.gameObject();
    e.active = true;
    e.stopRequested = false;
    // Copied before the first run, since a routine that ends without waiting bumps the generation.
    // If slot 3 goes from generation 1 to 2 that way, the returned {3, 1} correctly reads as not
    // running.
    RoutineHandle rh{index, e.generation};
    ResumeRoutine(index); // runs to its first wait, like a direct call would
    return rh;
}

// The child takes over the owner of the routine now being resumed, so stopping that owner's
// routines stops both. Outside a resume, or if the owner is gone, the frame is destroyed and an
// empty handle returned.
RoutineHandle World::StartChildRoutine(Routine::Handle child) {
    if (_resumingRoutine == 0) {
        child.destroy();
        return {};
    }
    Object* owner = ObjectRegistry::Resolve(_routines[_resumingRoutine].owner);
    auto* comp = dynamic_cast<Component*>(owner);
    if (!comp) {
        child.destroy();
        return {};
    }
    return StartRoutine(*comp, Routine(child));
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    World& w = World::Current();
    RoutineHandle child = w.StartChildRoutine(Release());
    // Returning false tells the language not to suspend the parent, so awaiting a child that ends
    // at once costs no frame.
    if (!w.IsRoutineRunning(child)) return false; // ended without waiting: go straight on
    parent.promise().wait = {RoutineWait::Kind::Routine, 0, {}, child};
    return true;
}

// Rethrows to learn the type, logs it and swallows it. The routine then ends like one that
// returned, so a parent awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("Routine failed with an unknown exception");
    }
}

RoutineWait WaitForSeconds::Describe() const {
    // Stores an absolute deadline: waiting 0.5 seconds from game time 2 ends at 2.5. This clock
    // stands still while timeScale is 0; the realtime variant below does not.
    return {RoutineWait::Kind::GameSeconds, World::Current().time().time + seconds, {}, {}};
}
RoutineWait WaitForSecondsRealtime::Describe() const {
    return {RoutineWait::Kind::RealSeconds, World::Current().time().realtimeSinceStartup + seconds, {}, {}};
}

bool World::IsRoutineRunning(RoutineHandle h) const {
    if (h.index == 0 || h.index >= _routines.size()) return false;
    const RoutineEntry& e = _routines[h.index];
    // The generation check rejects handles to an earlier user of a reused slot. A routine that has
    // been asked to stop already counts as ended.
    return e.active && e.generation == h.generation && !e.stopRequested;
}

void World::StopRoutine(RoutineHandle h) {
    if (!IsRoutineRunning(h)) return;
    RoutineEntry& e = _routines[h.index];
    e.stopRequested = true;
    // A coroutine frame must not be destroyed while it is executing, so a routine stopping itself
    // is only marked, and ResumeRoutine frees it once control returns. A parent awaiting a routine
    // freed here continues at a later RunRoutines check.
    if (static_cast<int>(h.index) != _resumingRoutine) {
        e.handle.destroy();
        e.handle = {};
        e.active = false;
        ++e.generation;
        _freeRoutines.push_back(h.index);
    }
}

void World::StopRoutines(const GameObject& owner) {
    for (uint32_t i = 1; i < _routines.size(); ++i)
        if (_routines[i].active && _routines[i].ownerObject == &owner)
            StopRoutine({i, _routines[i].generation});
}

void World::StopRoutines(const Component& owner) {
    for (uint32_t i = 1; i < _routines.size(); ++i)
        if (_routines[i].active && _routines[i].owner == owner.handle())
            StopRoutine({i, _routines[i].generation});
}

bool World::RoutineWaitOver(const RoutineWait& w) const {
    switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::GameSeconds:
        return _time.time >= w.until - 1e-9;
    case RoutineWait::Kind::RealSeconds:
        return _time.realtimeSinceStartup >= w.until - 1e-9;
    case RoutineWait::Kind::Until:
        // A missing condition counts as satisfied, so it cannot hang the routine.
        return !w.condition || w.condition();
    case RoutineWait::Kind::While:
        return !w.condition || !w.condition();
    case RoutineWait::Kind::Routine:
        return !IsRoutineRunning(w.routine);
    }
    return true;
}

void World::ResumeRoutine(size_t index) {
    // Resumes nest, because a routine may start another; saving the index keeps StartChildRoutine
    // and StopRoutine aimed at the innermost one.
    const int saved = _resumingRoutine;
    _resumingRoutine = static_cast<int>(index);
    Routine::Handle h = _routines[index].handle;
    h.promise().wait = {};
    h.resume();
    _resumingRoutine = saved;
    RoutineEntry& e = _routines[index]; // the vector may have grown during the resume
    e.suspendFrame = _time.frameCount;
    if (h.done() || e.stopRequested) {
        // Taken before the generation changes, because waiting parents hold the old number. A
        // resumed parent may put a new child into this freed slot; its higher generation keeps it
        // from matching finished.
        const RoutineHandle finished{static_cast<uint32_t>(index), e.generation};
        h.destroy();
        e.handle = {};
        e.active = false;
        e.stopRequested = false;
        ++e.generation;
        _freeRoutines.push_back(static_cast<uint32_t>(index));
        // A parent waiting on this routine goes on in the same frame, as a direct call would.
        for (size_t j = 1; j < _routines.size(); ++j) {
            RoutineEntry& p = _routines[j];
            if (p.active && !p.stopRequested && p.handle.promise().wait.kind == RoutineWait::Kind::Routine &&
                p.handle.promise().wait.routine == finished)
                ResumeRoutine(j);
        }
    }
}

void World::RunRoutines() {
    // Slots added during the pass have already run to their first wait, so they need no visit
    // here.
    const size_t n = _routines.size();
    for (size_t i = 1; i < n; ++i) {
        RoutineEntry& e = _routines[i];
        // A routine that suspended during this frame (it was just started, or resumed earlier in
        // this pass) waits at least until the next one.
        if (!e.active || e.stopRequested || e.suspendFrame == _time.frameCount) continue;
        if (RoutineWaitOver(e.handle.promise().wait)) ResumeRoutine(i);
    }
}

// --- delayed calls -------------------------------------------------------------------------------

int World::AddInvoke(Component& owner, std::function<void()> fn, float delay, float repeat) {
    int id = _nextInvokeId++;
    // A negative delay counts as 0. A repeat of zero or less makes a single call.
    _invokes.push_back({id, owner.handle(), std::move(fn), _time.time + std::max(0.0f, delay), repeat});
    return id;
}

void World::CancelInvoke(int id) {
    for (auto& i : _invokes)
        if (i.id == id) i.cancelled = true;
}

// Marks entries without erasing them, since a delayed call may get here while RunInvokes is
// walking the vector.
void World::CancelInvokes(const Component& owner) {
    for (auto& i : _invokes)
        if (i.owner == owner.handle()) i.cancelled = true;
}

bool World::HasInvokes(const Component& owner) const {
    for (auto& i : _invokes)
        if (!i.cancelled && i.owner == owner.handle()) return true;
    return false;
}

void World::RunInvokes() {
    // Calls added during the pass lie beyond this count, so even a zero delay waits for the next
    // frame.
    const size_t n = _invokes.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (_invokes[i].cancelled || _time.time < _invokes[i].due - 1e-9) continue;
        auto* owner = dynamic_cast<Component*>(ObjectRegistry::Resolve(_invokes[i].owner));
        if (!owner || !owner->Live()) {
            _invokes[i].cancelled = true;
            any = true;
            continue;
        }
        std::function<void()> fn = _invokes[i].fn; // the call may add invokes
        if (_invokes[i].repeat > 0) {
            // Counts from the previous deadline, not from now, so the rhythm does not drift. Each
            // pass makes at most one call: due at 1.0 with repeat 0.1 and time at 1.25, it fires
            // once, moves to 1.1 and fires again next frame. Updating before the call lets the
            // function cancel itself.
            _invokes[i].due += _invokes[i].repeat;
        } else {
            _invokes[i].cancelled = true;
            any = true;
        }
        fn();
    }
    (void)any;
    if (!_invokes.empty()) std::erase_if(_invokes, [](auto& i) { return i.cancelled; });
}

} // namespace engine
