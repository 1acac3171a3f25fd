/*
 * Holds a process-wide registry of creator functions keyed by name and makes screens and views
 * from it. The register functions fill the maps; the creating functions copy a creator out under
 * the registry's mutex and run it after the lock is released. UIStoryboard and UINib are light
 * handles that carry a name and pass it back to ScreenFactory. An unknown name gives a null
 * result, so registration has to come before creation.
 */
#include "platform/ui/ScreenFactory.h"

#include <iostream>
#include <map>
#include <mutex>

#include "platform/ui/UIViewController.h"

namespace {
struct ScreenRegistry {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, ScreenFactory::ControllerCreator>> storyboards;
    std::map<std::string, ScreenFactory::ControllerCreator> initial;
    std::map<std::string, ScreenFactory::ControllerCreator> nibs;
    std::map<std::string, ScreenFactory::ViewCreator> viewNibs;
    std::map<std::string, ScreenFactory::Presenter> presenters;
};

// Built on first use, so registering works however early it is called, even while other static
// objects are being set up.
ScreenRegistry& screenRegistry() {
    static ScreenRegistry r;
    return r;
}

// Returns a copy of the entry, or an empty std::function when the key is missing, which callers
// test as a boolean. It takes the registry's mutex itself, and std::mutex is not recursive, so it
// must not be called with that lock held.
template <class Map>
typename Map::mapped_type find(const Map& map, const std::string& key) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

void ScreenFactory::registerStoryboardScreen(const std::string& storyboard, const std::string& identifier,
                                             ControllerCreator creator) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    // Indexing creates the storyboard's inner map at its first screen, so a storyboard needs no
    // registration of its own.
    screenRegistry().storyboards[storyboard][identifier] = std::move(creator);
}

void ScreenFactory::registerInitialScreen(const std::string& storyboard, ControllerCreator creator) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    screenRegistry().initial[storyboard] = std::move(creator);
}

void ScreenFactory::registerNib(const std::string& nibName, ControllerCreator creator) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    screenRegistry().nibs[nibName] = std::move(creator);
}

void ScreenFactory::registerViewNib(const std::string& nibName, ViewCreator creator) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    screenRegistry().viewNibs[nibName] = std::move(creator);
}

void ScreenFactory::registerPresenter(const std::string& nibName, Presenter presenter) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    screenRegistry().presenters[nibName] = std::move(presenter);
}

// Gives an empty function when the nib has no presenter, so test the result before calling it.
ScreenFactory::Presenter ScreenFactory::presenterFor(const std::string& nibName) {
    return find(screenRegistry().presenters, nibName);
}

std::shared_ptr<UIViewController> ScreenFactory::instantiateViewControllerWithIdentifier(
    const std::string& storyboard, const std::string& identifier) {
    // Copied out so that the creator runs unlocked: one that itself loads a nib or registers a
    // screen would otherwise lock the same mutex twice.
    ControllerCreator creator;
    {
        std::lock_guard<std::mutex> lock(screenRegistry().mutex);
        auto sb = screenRegistry().storyboards.find(storyboard);
        if (sb != screenRegistry().storyboards.end()) {
            auto it = sb->second.find(identifier);
            if (it != sb->second.end()) creator = it->second;
        }
    }
    if (!creator) {
        std::cerr << "ScreenFactory: storyboard '" << storyboard << "' has no screen '" << identifier << "'\n";
        return nullptr;
    }
    auto controller = creator();
    // Set once the creator has returned, so a controller's constructor can't read its identifier
    // yet.
    if (controller) controller->setStoryboardIdentifier(identifier);
    return controller;
}

std::shared_ptr<UIViewController> ScreenFactory::instantiateInitialViewController(const std::string& storyboard) {
    auto creator = find(screenRegistry().initial, storyboard);
    if (!creator) return nullptr;
    return creator();
}

std::shared_ptr<UIViewController> ScreenFactory::loadNib(const std::string& nibName) {
    auto creator = find(screenRegistry().nibs, nibName);
    if (!creator) {
        std::cerr << "ScreenFactory: no screen nib '" << nibName << "'\n";
        return nullptr;
    }
    auto controller = creator();
    // A nib name the creator has already given the controller wins over the registered one.
    if (controller && controller->nibName().empty()) controller->setNibName(nibName);
    return controller;
}

std::shared_ptr<UIView> ScreenFactory::loadViewNib(const std::string& nibName) {
    auto creator = find(screenRegistry().viewNibs, nibName);
    if (!creator) {
        std::cerr << "ScreenFactory: no view nib '" << nibName << "'\n";
        return nullptr;
    }
    return creator();
}

bool ScreenFactory::hasStoryboardScreen(const std::string& storyboard, const std::string& identifier) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    auto sb = screenRegistry().storyboards.find(storyboard);
    return sb != screenRegistry().storyboards.end() && sb->second.count(identifier) > 0;
}

bool ScreenFactory::hasNib(const std::string& nibName) { return static_cast<bool>(find(screenRegistry().nibs, nibName)); }

bool ScreenFactory::hasViewNib(const std::string& nibName) {
    return static_cast<bool>(find(screenRegistry().viewNibs, nibName));
}

// The identifiers come out in ascending string order, that of the std::map, not in order of
// registration.
std::vector<std::string> ScreenFactory::storyboardIdentifiers(const std::string& storyboard) {
    std::lock_guard<std::mutex> lock(screenRegistry().mutex);
    std::vector<std::string> out;
    auto sb = screenRegistry().storyboards.find(storyboard);
    if (sb != screenRegistry().storyboards.end())
        for (auto& [id, c] : sb->second) out.push_back(id);
    return out;
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name) {
    // The name isn't checked here; an unknown one shows only when a screen is asked for.
    auto s = std::make_shared<UIStoryboard>();
    s->name_ = name;
    return s;
}

std::shared_ptr<UINib> UINib::nibWithNibName(const std::string& name) {
    auto n = std::make_shared<UINib>();
    n->name_ = name;
    return n;
}
