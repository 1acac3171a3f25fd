// Layers of the simulated UI toolkit: sublayers and the animations they keep.
#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UIView.h"

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath) {
    auto a = std::make_shared<CABasicAnimation>();
    a->keyPath = keyPath;
    return a;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, size_t atIndex) {
    // A layer inserted into itself would own itself through sublayers_ and never be freed.
    if (!layer || layer.get() == this) return;
    // The copy keeps the layer alive: the reference passed in may be an element of a sublayers_
    // vector that the removal below erases from.
    auto keep = layer;
    keep->removeFromSuperlayer();
    // The clamp follows the removal because moving a layer within its own parent shortens the
    // list: with three sublayers, moving the first to index 3 leaves two, so it goes in at 2.
    if (atIndex > sublayers_.size()) atIndex = sublayers_.size();
    sublayers_.insert(sublayers_.begin() + static_cast<long>(atIndex), keep);
    // shared_from_this() throws unless a shared_ptr already owns this parent. The back link is
    // weak, so parent and child do not keep each other alive.
    keep->superlayer_ = shared_from_this();
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    if (!parent) return;
    auto& subs = parent->sublayers_;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [this](auto& l) { return l.get() == this; }), subs.end());
    superlayer_.reset();
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    // Removing first keeps keys unique, which lets animationForKey stop at the first match. A
    // replaced animation moves to the end of animationKeys().
    removeAnimationForKey(key);
    animations_.emplace_back(key, animation);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    for (auto& [k, a] : animations_)
        if (k == key) return a;
    return nullptr;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(), [&](auto& p) { return p.first == key; }),
                      animations_.end());
}

void CALayer::removeAllAnimations() { animations_.clear(); }

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, a] : animations_) keys.push_back(k);
    return keys;
}
