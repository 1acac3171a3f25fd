// Creates screens by storyboard identifier or nib name, and views (cells,
// headers) by nib name. Each subsystem registers its own screens.
//
// Registration pattern: a subsystem provides one function, for example
//
//     // shell/ShellScreens.h
//     void registerShellScreens();
//
//     // shell/ShellScreens.cpp
//     void registerShellScreens() {
//         ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
//                                                 [] { return std::make_shared<LoginViewController>(); });
//         ScreenFactory::registerNib("InfoViewController", [] { return std::make_shared<InfoViewController>(); });
//     }
//
// and the application's start-up and the subsystem's tests call it. (Static
// registrar objects are not enough: the linker drops object files of a static
// library that nothing references.) Registering a name again replaces the
// creator. Registrations survive PlatformTestSupport::reset().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;
class UIView;

class ScreenFactory {
public:
    using ControllerCreator = std::function<std::shared_ptr<UIViewController>()>;
    using ViewCreator = std::function<std::shared_ptr<UIView>()>;
    // How a screen's creator shows it over another screen (as a popup with
    // its handlers, say), for a person who opens the screen by its name.
    // It returns what the creator keeps while the screen may come back (a
    // form hidden while its picker is up); the caller holds that as long.
    using Presenter = std::function<std::shared_ptr<void>(const std::shared_ptr<UIViewController>& over)>;

    static void registerStoryboardScreen(const std::string& storyboard, const std::string& identifier,
                                         ControllerCreator creator);
    // The storyboard's initial screen (the application's window root).
    static void registerInitialScreen(const std::string& storyboard, ControllerCreator creator);
    // A screen laid out by a nib of that name.
    static void registerNib(const std::string& nibName, ControllerCreator creator);
    // A view laid out by a nib (cells, header views, custom views).
    static void registerViewNib(const std::string& nibName, ViewCreator creator);
    // How the screen of that nib is shown by whoever makes it; a screen
    // without one is presented full screen.
    static void registerPresenter(const std::string& nibName, Presenter presenter);
    static Presenter presenterFor(const std::string& nibName);

    // A new screen with its storyboard identifier (or nib name) set; nothing
    // (and a log line) when the name is not registered.
    static std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(
        const std::string& storyboard, const std::string& identifier);
    static std::shared_ptr<UIViewController> instantiateInitialViewController(const std::string& storyboard);
    static std::shared_ptr<UIViewController> loadNib(const std::string& nibName);
    // The nib's first view (the platform's loadNibNamed(...).firstObject).
    static std::shared_ptr<UIView> loadViewNib(const std::string& nibName);

    // A typed creation: nothing when the name is unknown or of another class.
    template <class T>
    static std::shared_ptr<T> instantiate(const std::string& storyboard, const std::string& identifier) {
        return std::dynamic_pointer_cast<T>(instantiateViewControllerWithIdentifier(storyboard, identifier));
    }
    template <class T>
    static std::shared_ptr<T> loadNibAs(const std::string& nibName) {
        return std::dynamic_pointer_cast<T>(loadNib(nibName));
    }
    template <class T>
    static std::shared_ptr<T> loadViewNibAs(const std::string& nibName) {
        return std::dynamic_pointer_cast<T>(loadViewNib(nibName));
    }

    static bool hasStoryboardScreen(const std::string& storyboard, const std::string& identifier);
    static bool hasNib(const std::string& nibName);
    static bool hasViewNib(const std::string& nibName);
    static std::vector<std::string> storyboardIdentifiers(const std::string& storyboard);
};

// The platform's storyboard handle.
class UIStoryboard {
public:
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name);
    std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const {
        return ScreenFactory::instantiateViewControllerWithIdentifier(name_, identifier);
    }
    std::shared_ptr<UIViewController> instantiateInitialViewController() const {
        return ScreenFactory::instantiateInitialViewController(name_);
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The platform's nib handle (for table and collection registrations).
class UINib {
public:
    static std::shared_ptr<UINib> nibWithNibName(const std::string& name);
    const std::string& name() const { return name_; }
    std::shared_ptr<UIView> instantiate() const { return ScreenFactory::loadViewNib(name_); }

private:
    std::string name_;
};
