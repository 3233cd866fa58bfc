#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace Engine {

class Runtime;

/// The active scene and the scene of objects that survive scene loads. Scenes are read from
/// "Scenes/<name>" (assets/Scenes/<name>.json); loading one destroys the active scene's
/// objects (with their `OnDisable` and `OnDestroy`) and builds the new ones (with their
/// `Awake` and `OnEnable`), keeping every object marked `DontDestroyOnLoad`.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    Scene& activeScene() { return *m_active; }
    Scene& dontDestroyOnLoadScene() { return *m_persistent; }

    /// Loads a scene at the end of this frame (or at once outside a frame).
    void LoadScene(const std::string& name);
    /// Loads a scene now; false (and an error in the log) when it cannot be read.
    bool LoadSceneNow(const std::string& name);
    /// Replaces the active scene by an empty one called `name`.
    void ResetToEmpty(const std::string& name = "Untitled");
    /// Runs a load asked for during the frame.
    void RunPendingLoad();
    bool loadPending() const { return !m_pending.empty(); }

    void MoveToDontDestroyOnLoad(GameObject* object);

    /// First active object in either scene with this name; a path with '/' is looked up from
    /// a root ("Canvas/Popup").
    GameObject* Find(const std::string& nameOrPath) const;

    /// Destroys every object of both scenes (runtime shutdown).
    void UnloadAll();

    Event<Scene&> sceneUnloading;
    Event<Scene&> sceneLoaded;

private:
    void DestroyRoots(Scene& scene);

    Runtime& m_runtime;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::string m_pending;
};

}  // namespace Engine
