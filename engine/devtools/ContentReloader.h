#pragma once

#include "engine/core/SystemOrder.h"
#include "engine/core/WorldSystem.h"
#include "engine/devtools/ContentWatcher.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Content hot reload: watches the World's content folders and, at the start of each frame, reloads
// what changed on disk into what the World has loaded (Assets::Reload for data assets, materials,
// animation sets and controllers, shake signals, prefabs and level templates; AudioClipLibrary::Reload
// for sounds), so the next frame draws, plays and clones the new content. The scene itself reloads on
// request (ReloadScene, or the R key while watching), the key-value store untouched.
// A bad edit logs one error naming the file, the object and the field, and the old content stays.
// A file seen half written (a change not yet closed, or one that does not parse) is tried again until
// it has been quiet for kSettleSeconds and then at most for kGiveUpSeconds, so an editor that truncates
// and writes in several steps never shows a passing error.
class ContentReloader final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::ContentReload;
    static constexpr char kReloadSceneKey = 'r';
    // How long a change that was not closed waits for more writes before it is read.
    static constexpr double kSettleSeconds = 0.05;
    // How long a file that fails to load is tried again (it may still be being written) before its
    // error is shown.
    static constexpr double kGiveUpSeconds = 0.5;
    static constexpr double kRetrySeconds = 0.1;

    // Starts watching the World's content folders; false (with a warning) where they cannot be watched.
    bool Watch(World& world);
    bool IsWatching() const { return watcher_ && watcher_->Watching(); }
    const ContentWatcher* Watcher() const { return watcher_.get(); }

    // Reloads what came from the content file `file` of the search path's folder `folder`
    // ("materials/grass.json"), now. True when something was reloaded; false when nothing loaded came
    // from it, or the content was bad (logged as one error).
    bool ReloadFile(World& world, size_t folder, const std::string& file);
    // Loads the active scene's file again in its place; the store and what was kept across scene loads
    // stay. False, with the error logged, when the file is bad: the scene stays as it was.
    bool ReloadScene(World& world);

    // Files changed and not yet loaded.
    size_t Pending() const { return pending_.size(); }
    // Reloads done and errors shown since watching began.
    size_t Reloads() const { return reloads_; }
    size_t Errors() const { return errors_; }

    void OnFrameBegin(World& world) override;

private:
    struct PendingFile {
        size_t folder = 0;
        double due = 0.0;    // read no earlier than this (real time)
        double giveUp = 0.0; // after this a failure is shown
    };
    enum class Outcome { Reloaded, NotLoaded, Failed };
    Outcome TryReload(World& world, size_t folder, const std::string& file, std::string& error);

    std::unique_ptr<ContentWatcher> watcher_;
    std::map<std::string, PendingFile> pending_; // by file under its folder
    size_t reloads_ = 0;
    size_t errors_ = 0;
};

} // namespace engine
