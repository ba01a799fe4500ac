#pragma once
/// The running game: scene objects, scenes, clocks, routines, delayed calls and systems.
///
/// One world is current at a time (the app's, or a test's harness). Tick() runs one frame:
///   Start of new components -> physics steps (FixedUpdate, systems) -> Update -> routines and
///   delayed calls -> systems' PostUpdate -> LateUpdate -> systems' PostLateUpdate -> deferred
///   destroys and scene loading -> systems' EndOfFrame.
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class World {
public:
    /// The world reads time from `clock`, which must outlive it. Becomes the current world.
    explicit World(Clock& clock);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // --- frames --------------------------------------------------------------------------------
    /// Runs one frame, with the time elapsed on the clock since the previous one.
    void Tick();
    TimeState& time() { return _time; }
    const TimeState& time() const { return _time; }
    Clock& clock() const { return *_clock; }
    /// Real seconds since the world started, read from the clock now.
    double RealtimeNow() const { return _clock->RealSeconds() - _startReal; }

    // --- objects -------------------------------------------------------------------------------
    /// A new active object, in the scene being built or else the active scene, under `parent`.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys at the end of the frame (with its children); never called again after.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys after `seconds` of game time.
    void Destroy(GameObject& object, float seconds);
    /// Moves the object's root into the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// First live active object with that name, or nullptr.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components)
            if (!c->_destroyRequested && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (Component* c : _components)
            if (!c->_destroyRequested && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    size_t objectCount() const { return _objects.size(); }

    // --- scenes --------------------------------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    /// Builds and activates a scene now. Single mode first destroys every other scene's objects
    /// (those moved to the surviving scene stay). False if no such scene is registered.
    [[nodiscard]] bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Builds a scene one builder step per frame; nullptr if no such scene is registered.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys a loaded scene's objects at the end of this frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    Scene GetActiveScene() const;
    bool SetActiveScene(const std::string& name);
    Scene GetSceneByName(std::string_view name) const;
    std::vector<Scene> LoadedScenes() const;
    /// Whether a scene is being built asynchronously (its frames carry the building).
    bool sceneLoading() const { return !_pendingLoads.empty(); }
    /// Root objects of a scene, in creation order.
    std::vector<GameObject*> RootObjects(int sceneHandle) const;

    // --- systems -------------------------------------------------------------------------------
    template <class T, class... Args> T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        _systems.push_back(std::move(s));
        _systemIndex[typeid(T)] = &ref;
        return ref;
    }
    template <class T> T* GetSystem() const {
        auto it = _systemIndex.find(typeid(T));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> T& GetOrAddSystem() {
        if (T* s = GetSystem<T>()) return *s;
        return AddSystem<T>();
    }

    // --- application lifecycle -----------------------------------------------------------------
    /// OnApplicationPause(paused) to every awake component, then to the systems. A resume also
    /// restarts the frame clock from now, so the next frame does not play the time away.
    void NotifyPause(bool paused);
    /// OnApplicationQuit to every awake component, then to the systems.
    void NotifyQuit();

    // --- routines and delayed calls (used through Component) ------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(const GameObject& owner);
    void StopRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineHandle h) const;
    int AddInvoke(Component& owner, std::function<void()> fn, float delay, float repeat);
    void CancelInvoke(int id);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;
    /// Used by Routine's awaiter: starts a child of the routine being resumed.
    RoutineHandle StartChildRoutine(Routine::Handle child);

private:
    friend class GameObject;
    friend class Component;

    struct SceneRecord {
        Scene scene;
        SceneBuilder builder;
        size_t nextStep = 0;
        bool activated = false;
        bool building = false;
        std::shared_ptr<AsyncOperation> op;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectHandle owner;
        const GameObject* ownerObject = nullptr;
        uint32_t generation = 1;
        bool active = false;
        bool stopRequested = false;
        long suspendFrame = -1;
    };
    struct InvokeEntry {
        int id;
        ObjectHandle owner;
        std::function<void()> fn;
        double due;
        float repeat;
        bool cancelled = false;
    };

    void RunStarts();
    void RunFixedStep();
    void RunRoutines();
    void RunInvokes();
    void ProcessDestroys();
    void ProcessSceneLoads();
    void ResumeRoutine(size_t index);
    bool RoutineWaitOver(const RoutineWait& w) const;
    void ActivateScene(SceneRecord& rec);
    void BuildStep(SceneRecord& rec);
    SceneRecord* FindScene(std::string_view name);
    SceneRecord* FindScene(int handle);
    const SceneRecord* FindScene(int handle) const;
    void UnloadSceneObjects(int handle);
    void RefreshActivation(GameObject& go);
    void DestroyNow(GameObject& go);
    void RegisterComponent(Component& c);
    bool SceneActivated(int handle) const;

    Clock* _clock;
    World* _previous;
    TimeState _time;
    double _lastReal = 0;
    double _startReal = 0;

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components; ///< live components in creation order
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    bool _compactComponents = false;

    std::vector<SceneRecord> _scenes; ///< registered; handle = index + 1
    std::vector<int> _pendingLoads;   ///< scene handles building asynchronously
    std::vector<int> _pendingUnloads;
    int _activeScene = 0;
    int _buildingScene = 0;
    int _persistentScene = 0;

    std::vector<RoutineEntry> _routines; ///< slot 0 unused
    std::vector<uint32_t> _freeRoutines;
    int _resumingRoutine = 0;
    std::vector<InvokeEntry> _invokes;
    int _nextInvokeId = 1;

    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::map<std::type_index, WorldSystem*> _systemIndex;
};

} // namespace engine
