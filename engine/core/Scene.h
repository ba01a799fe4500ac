#pragma once
/// Scenes: named sets of root objects built by registered builders, loaded single or additive,
/// synchronously or over several frames with progress and held activation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

struct Scene {
    int handle = 0;
    std::string name;
    bool isLoaded = false; ///< built and activated
    bool IsValid() const { return handle != 0; }
};

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous load or unload. Held by the caller through a shared pointer.
struct AsyncOperation {
    float progress = 0; ///< 0..0.9 while building, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true; ///< false holds a built scene at 0.9 until set
    std::function<void(AsyncOperation&)> completed;
};

/// Builds a scene's objects. A builder made of several steps runs one step per frame when
/// loaded asynchronously, so progress moves; objects it creates stay asleep until activation.
struct SceneBuilder {
    std::vector<std::function<void(World&)>> steps;
    SceneBuilder() = default;
    SceneBuilder(std::function<void(World&)> one) { steps.push_back(std::move(one)); }
    SceneBuilder(std::vector<std::function<void(World&)>> many) : steps(std::move(many)) {}
};

} // namespace engine
