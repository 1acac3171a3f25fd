// What the driver's source files share: views, cells and screens read as a
// person sees them, and the progress overlay that takes a touch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/driver/Driver.h"

class ProgressHUD;
class SideMenuContainer;

namespace DriverViews {

std::string imageName(const std::shared_ptr<UIImage>& image);
// The view and every view shown inside it, in order (hidden and transparent
// ones and what they hold left out); tables and collections make the cells
// of their visible rows.
void collect(const std::shared_ptr<UIView>& v, std::vector<std::shared_ptr<UIView>>& out);
// A view as messages name it: its class, then its outlet, label or title.
std::string describeView(const std::shared_ptr<UIView>& v);
// A screen as messages and renderings name it: its name, then its title.
std::string controllerLabel(const std::shared_ptr<UIViewController>& c);
// The side menu container of the window's root screen, if any.
std::shared_ptr<SideMenuContainer> findContainer();
// The texts a cell shows, joined by " | ".
std::string cellText(const std::shared_ptr<UIView>& cell);
// The shown progress overlay over `view`, if any: an overlay takes every
// touch inside the view it is laid on, for whatever lies under it.
std::shared_ptr<ProgressHUD> overlayOver(const std::shared_ptr<UIView>& view);
// What may refuse a gesture besides the input gate.
enum class Cover { overlay, none };
// The one door of every person's gesture that reaches a view: the failure
// of a gesture on `view` that the input gate refuses (InputGate: a send
// under way lets only its alert be touched) or, with Cover::overlay, that
// falls on a progress overlay; nothing when it reaches the view. `subject`
// names the gesture in the failure (the view by default).
std::optional<DriverResult> refusal(const std::shared_ptr<UIView>& view, Cover cover = Cover::overlay,
                                    const std::string& subject = "");
// The failure `why` of a gesture that found nothing; under an alert only the
// alert is on screen, which it names rather than let the screen's rows or
// markers seem missing.
DriverResult notReachedUnderAlert(const UIDriver& driver, const std::string& why);
// Views a screen lays over its navigation controller's view (a panel that
// slides in under the bar): beside the screen's own view, above it.
std::vector<std::shared_ptr<UIView>> viewsOverNavigation(const std::shared_ptr<UIViewController>& visible);

// A row's cell read where it lies: a row off screen has its cell made for the
// reading and put away again, so that reading a long table holds no more
// cells than the screen does.
template <class Read>
auto readRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& ip, Read read) {
    auto cell = table->cellForRowAtIndexPath(ip);
    auto result = read(cell);
    table->recycleCellsOffScreen();
    return result;
}

}  // namespace DriverViews
