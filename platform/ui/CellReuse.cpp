#include "platform/ui/CellReuse.h"

#include <algorithm>

#include "platform/ui/ScreenFactory.h"

namespace UIKitInternal {
void takeOffScreen(UIView& parent, const std::vector<std::shared_ptr<UIView>>& views) {
    // Looked up in one sorted block: a set of many thousand nodes would cost
    // an allocation per view.
    std::vector<const UIView*> leaving;
    leaving.reserve(views.size());
    for (auto& view : views) leaving.push_back(view.get());
    std::sort(leaving.begin(), leaving.end(), std::less<const UIView*>());
    std::vector<std::shared_ptr<UIView>> lastAddedFirst;
    lastAddedFirst.reserve(views.size());
    const auto& subviews = parent.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (std::binary_search(leaving.begin(), leaving.end(), it->get(), std::less<const UIView*>())) lastAddedFirst.push_back(*it);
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
