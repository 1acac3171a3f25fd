#include "platform/ui/CellReuse.h"

#include <unordered_set>

#include "platform/ui/ScreenFactory.h"

namespace UIKitInternal {
void takeOffScreen(UIView& parent, const std::vector<std::shared_ptr<UIView>>& views) {
    std::unordered_set<const UIView*> leaving;
    for (auto& view : views) leaving.insert(view.get());
    std::vector<std::shared_ptr<UIView>> lastAddedFirst;
    const auto& subviews = parent.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (leaving.count(it->get())) lastAddedFirst.push_back(*it);
    for (auto& view : lastAddedFirst) view->removeFromSuperview();
    // Those that were elsewhere leave where they are.
    for (auto& view : views) view->removeFromSuperview();
}

std::shared_ptr<UIView> viewOfNib(const std::string& nibName) { return ScreenFactory::loadViewNib(nibName); }

void replaceBackground(UIView& parent, std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) parent.insertSubview(slot, 0);
}
}  // namespace UIKitInternal
