// The driver's text of the screen: the stack of screens and every view shown,
// as the console prints them.
#include "platform/driver/Driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/Dispatch.h"
#include "platform/driver/DriverMaps.h"
#include "platform/driver/DriverText.h"
#include "platform/driver/DriverViews.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Device.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"

using DriverViews::cellText;
using DriverViews::collect;
using DriverViews::controllerLabel;
using DriverViews::findContainer;
using DriverViews::imageName;
using DriverViews::readRow;
using DriverViews::viewsOverNavigation;

namespace {
// The pictures of the application a row shows (a status mark, stars, an
// icon), by name, for the end of its printed line: " images: "a" "b"".
std::string cellImages(const std::shared_ptr<UIView>& cell) {
    std::vector<std::shared_ptr<UIView>> views;
    // collect() fills a flat list, so pictures nested deep in the cell are found too, and their
    // names come out in the order of that list.
    collect(cell, views);
    std::string out;
    for (auto& v : views)
        if (auto image = std::dynamic_pointer_cast<UIImageView>(v);
            image && !image->isEffectivelyHidden() && !imageName(image->image()).empty())
            out += " " + quotedText(imageName(image->image()));
    // The heading is added once at least one name was found, so a row without named pictures gets
    // nothing appended.
    return out.empty() ? out : " images:" + out;
}

// Whether a collection cell shows a photograph: its image view "imageView"
// holds a picture.
bool hasPhoto(const std::shared_ptr<UIView>& cell) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    // The first image view with that outlet name settles the answer; later ones are not looked at.
    // A cell without one counts as having no photograph.
    for (auto& v : views)
        if (auto image = std::dynamic_pointer_cast<UIImageView>(v); image && v->outletName() == "imageView")
            return image->image() != nullptr && !image->isHidden();
    return false;
}
}  // namespace

// Builds one line per screen: the root with its containers opened up, then the chain of presented
// screens, then the popups. Depth is shown by two spaces per level inside each line, so callers
// can print the entries as they come.
std::vector<std::string> UIDriver::screenStack() const {
    std::vector<std::string> out;
    auto& app = UIApplication::sharedApplication();
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Held in a std::function because the lambda calls itself by name for the centre of a side
    // menu. A null controller adds no line, which lets callers pass a missing root or centre as it
    // is.
    std::function<void(const std::shared_ptr<UIViewController>&, const std::string&)> walk =
        [&](const std::shared_ptr<UIViewController>& c, const std::string& prefix) {
            if (!c) return;
            if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) {
                out.push_back(prefix + controllerLabel(c) +
                              (menu->menuState() == SideMenuStateLeftMenuOpen ? " (left menu open)" : ""));
                // The centre is walked, so a navigation controller there lists its own screens one
                // level deeper. The left menu gets just its label.
                walk(menu->centerViewController(), prefix + "  ");
                if (menu->menuState() == SideMenuStateLeftMenuOpen && menu->leftMenuViewController())
                    out.push_back(prefix + "  left menu: " + controllerLabel(menu->leftMenuViewController()));
            } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) {
                out.push_back(prefix + controllerLabel(c));
                // Screens on the navigation stack are listed from bottom to top by label and not
                // walked, so a container among them is not opened up.
                for (auto& s : nav->viewControllers()) out.push_back(prefix + "  " + controllerLabel(s));
            } else {
                out.push_back(prefix + controllerLabel(c));
            }
        };
    walk(root, "");
    for (auto c = root ? root->presentedViewController() : nullptr; c; c = c->presentedViewController()) {
        walk(c, "presented: ");
        // A controller that names itself as its presented screen would keep this loop running
        // forever.
        if (c->presentedViewController() == c) break;
    }
    for (auto& p : PopupPresenter::shownPopups()) out.push_back("popup: " + controllerLabel(p));
    return out;
}

namespace {
// A month page: the weekday names, then one line per week; "[d]" marks a
// day whose circle is blue (today), "(d)" one whose circle has another
// colour (the chosen day), "~d" a day of a neighbouring month.
void renderCalendar(const CalendarContentView& calendar, const std::string& name, const std::string& indent,
                    std::ostringstream& out) {
    out << indent << "calendar" << name << ": " << CalendarManager::format(calendar.pageDate(), "%m/%Y") << "\n";
    out << indent << " ";
    // A space and then the name padded to four places. The day cells below use the same column
    // width, so "Mo" ends above the last digit of its days.
    for (auto& weekday : calendar.weekdayNames()) out << " " << std::string(4 - weekday.size(), ' ') << weekday;
    out << "\n";
    const auto& days = calendar.dayViews();
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& day = days[i];
        std::string number = day->textLabel()->text();
        std::string cell = number;
        auto circle = day->circleView();
        // The circle is looked at first, so a day of a neighbouring month whose circle shows is
        // printed as "[30]" or "(30)" and not as "~30".
        if (circle && !circle->isHidden())
            cell = circle->backgroundColor() == UIColor::blueColor() ? "[" + number + "]" : "(" + number + ")";
        else if (day->isFromAnotherMonth())
            cell = "~" + number;
        // Index 0 of each seven opens a line and index 6 closes it, so 42 day views make six
        // lines.
        if (i % 7 == 0) out << indent << " ";
        // Pads to four places: "7" gets three spaces and "[12]" none. The size test keeps the
        // unsigned subtraction from wrapping round for a longer cell.
        out << " " << std::string(cell.size() < 4 ? 4 - cell.size() : 0, ' ') << cell;
        if (i % 7 == 6) out << "\n";
    }
}

// Prints one view by its kind, then its subviews one level deeper. The first matching type in the
// chain wins, so a derived class has to stand ahead of its base. A branch that returns or clears
// `descend` has already told what its subviews would; the others go on to the subviews at the end.
void renderView(const std::shared_ptr<UIView>& v, int depth, std::ostringstream& out, bool namedAbove = false) {
    // Leaves out the whole branch, so a shown child of a hidden view is not printed either.
    if (!v || v->isHidden() || v->alpha() <= 0.01) return;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // The outlet name goes before the accessibility label. The text brings its own leading space
    // and quotes, so it can follow a kind word directly and vanishes when the view has neither.
    auto name = [&]() {
        std::string n = v->outletName().empty() ? v->accessibilityLabel() : v->outletName();
        return n.empty() ? std::string() : " '" + n + "'";
    };
    bool descend = true;
    // A view that belongs to a controller gets a header line with the controller's label.
    // `namedAbove` holds back that header for this one view; it is not passed on to subviews, so
    // controllers nested inside still get theirs.
    if (auto c = v->viewController(); c && !namedAbove) {
        std::string kind = PopupPresenter::isShown(c) ? "popup " : "";
        out << indent << "[" << kind << controllerLabel(c) << "]\n";
    }
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(v)) {
        if (hud->isShown()) {
            out << indent << "overlay: " << quotedText(hud->labelText());
            if (!hud->detailsLabelText().empty()) out << " " << quotedText(hud->detailsLabelText());
            if (hud->mode() != ProgressHUDModeIndeterminate && hud->mode() != ProgressHUDModeText)
                out << " " << std::lround(hud->progress() * 100) << "%";
            out << "\n";
        }
        // Returns whether or not the overlay shows, so the inner views of a dismissed one do not
        // appear as stray labels.
        return;
    }
    if (auto map = std::dynamic_pointer_cast<GMSMapView>(v)) {
        // No return here: subviews laid over the map, such as buttons, are still printed below its
        // lines.
        DriverMaps::render(*map, name(), indent, out);
    } else if (auto calendar = std::dynamic_pointer_cast<CalendarContentView>(v)) {
        renderCalendar(*calendar, name(), indent, out);
        return;
    } else if (auto l = std::dynamic_pointer_cast<UILabel>(v)) {
        // A named label shows even empty, so a person sees the field is there.
        if (!l->text().empty() || !name().empty())
            out << indent << "label" << name() << ": " << quotedText(l->text()) << "\n";
    } else if (auto b = std::dynamic_pointer_cast<UIButton>(v)) {
        bool radio = std::dynamic_pointer_cast<RadioButton>(v) != nullptr;
        out << indent << (radio ? "radio button" : "button") << name() << ": " << quotedText(b->currentTitle());
        // The picture's name stands in when the button has no title; a button with both shows just
        // the title.
        if (b->currentTitle().empty() && b->currentImage()) out << " image " << quotedText(imageName(b->currentImage()));
        if (!b->isEnabled()) out << " (disabled)";
        if (b->isSelected()) out << " (selected)";
        out << "\n";
        descend = false;
    } else if (auto f = std::dynamic_pointer_cast<UITextField>(v)) {
        out << indent << "field" << name() << ": ";
        // The entered text of a secure field is replaced by stars before it reaches the output.
        // Their number comes from UTF16::length, not from the byte size of the string, so a
        // non-ASCII letter does not count by its bytes.
        if (f->isSecureTextEntry()) out << quotedText(std::string(UTF16::length(f->text()), '*'));
        else out << quotedText(f->text());
        if (!f->placeholder().empty()) out << " placeholder " << quotedText(f->placeholder());
        if (f->isFirstResponder()) out << " (editing)";
        if (!f->isEnabled()) out << " (disabled)";
        out << "\n";
        descend = false;
    } else if (auto bar = std::dynamic_pointer_cast<UISearchBar>(v)) {
        out << indent << "search bar" << name() << ": " << quotedText(bar->text());
        if (!bar->placeholder().empty()) out << " placeholder " << quotedText(bar->placeholder());
        // The cancel button has to be told here, because the search bar's subviews are not walked.
        if (bar->showsCancelButton()) out << " [" << UISearchBar::cancelButtonAppearanceTitle() << "]";
        if (bar->isFirstResponder()) out << " (editing)";
        out << "\n";
        descend = false;
    } else if (auto tv = std::dynamic_pointer_cast<UITextView>(v)) {
        out << indent << "text view" << name() << ": " << quotedText(tv->text()) << "\n";
        descend = false;
    } else if (auto sw = std::dynamic_pointer_cast<UISwitch>(v)) {
        out << indent << "switch" << name() << ": " << (sw->isOn() ? "on" : "off")
            << (sw->isEnabled() ? "" : " (disabled)") << "\n";
    } else if (auto seg = std::dynamic_pointer_cast<UISegmentedControl>(v)) {
        out << indent << "segments" << name() << ":";
        for (NSUInteger i = 0; i < seg->numberOfSegments(); ++i) {
            // The selected index is signed and is negative when nothing is selected. Casting `i`
            // keeps that a signed comparison, so no segment gets brackets then.
            bool sel = static_cast<NSInteger>(i) == seg->selectedSegmentIndex();
            out << " " << (sel ? "[" : "") << seg->titleForSegmentAtIndex(i) << (sel ? "]" : "");
        }
        out << "\n";
    } else if (auto slider = std::dynamic_pointer_cast<UISlider>(v)) {
        // A stream of its own gives the number default formatting, whatever has been set on `out`.
        std::ostringstream value;
        value << slider->value();
        out << indent << "slider" << name() << ": " << value.str() << (slider->isEnabled() ? "" : " (disabled)")
            << "\n";
        return;
    } else if (auto stepper = std::dynamic_pointer_cast<UIStepper>(v)) {
        std::ostringstream value;
        value << stepper->value();
        out << indent << "stepper" << name() << ": " << value.str() << "\n";
        return;
    } else if (auto web = std::dynamic_pointer_cast<UIWebView>(v)) {
        out << indent << "web view" << name() << ": " << web->htmlString().size() << " characters of HTML\n";
        return;
    } else if (auto p = std::dynamic_pointer_cast<UIProgressView>(v)) {
        out << indent << "progress" << name() << ": " << std::lround(p->progress() * 100) << "%\n";
    } else if (auto iv = std::dynamic_pointer_cast<UIImageView>(v)) {
        // An image view is printed when it holds a picture and either the view has an outlet name
        // or the picture has a name. Plain decoration stays silent, though its subviews are still
        // visited.
        if (iv->image() && (!v->outletName().empty() || !imageName(iv->image()).empty()))
            out << indent << "image" << name() << ": " << quotedText(imageName(iv->image())) << "\n";
    } else if (auto picker = std::dynamic_pointer_cast<UIPickerView>(v)) {
        NSInteger components = picker->numberOfComponents();
        NSInteger rows = 0;
        for (NSInteger c = 0; c < components; ++c) rows += picker->numberOfRowsInComponent(c);
        out << indent << "picker" << name() << ": " << rows << " row" << (rows == 1 ? "" : "s") << "\n";
        int shown = 0;
        for (NSInteger c = 0; c < components; ++c) {
            NSInteger selected = picker->selectedRowInComponent(c);
            for (NSInteger r = 0; r < picker->numberOfRowsInComponent(c); ++r) {
                // The limit runs over all components together. With 120 rows, the first hundred
                // are printed and the 101st gives way to the "…" line; with exactly 100 there is
                // no such line.
                if (++shown > 100) {
                    out << indent << "  …\n";
                    return;
                }
                out << indent << "  [" << c << "." << r << "] " << picker->titleForRow(r, c)
                    << (r == selected ? " (selected)" : "") << "\n";
            }
        }
        return;
    } else if (auto table = std::dynamic_pointer_cast<UITableView>(v)) {
        NSInteger sections = table->numberOfSections();
        out << indent << "table" << name() << ":";
        NSInteger rows = 0;
        // Counts the rows of all sections before printing any, since the total heads the table and
        // later tells how many were left out.
        for (NSInteger s = 0; s < sections; ++s) rows += table->numberOfRowsInSection(s);
        out << " " << rows << " row" << (rows == 1 ? "" : "s") << "\n";
        // The background's text, typically a "nothing here" message, is printed just for a table
        // without rows.
        if (auto background = table->backgroundView(); background && rows == 0 && !background->isHidden()) {
            auto text = cellText(background);
            if (!text.empty()) out << indent << "  " << quotedText(text) << "\n";
        }
        if (auto h = table->tableHeaderView()) renderView(h, depth + 1, out);
        // A long table: its first rows, then how many more there are (each
        // row's cell made for the print and put away again).
        constexpr NSInteger kPrintedRows = 100;
        NSInteger shown = 0;
        for (NSInteger s = 0; s < sections; ++s) {
            // Stops before the next section's title, which would otherwise stand there with no
            // rows under it. `shown` runs across sections: with 60 and 70 rows, the second section
            // prints 40 and the closing line says "… 30 more rows".
            if (shown >= kPrintedRows) break;
            // With a single section its header is skipped, as there is nothing to tell it apart
            // from.
            if (auto header = table->headerViewForSection(s); header && sections > 1) {
                auto text = cellText(header);
                if (!text.empty()) out << indent << "  section " << s << ": " << quotedText(text) << "\n";
            }
            // The line is built as a string inside the callback, while readRow has the cell at
            // hand, and nothing of the cell is kept afterwards. A null cell still gets its line,
            // "(no cell)", so the row numbers run on without a gap.
            for (NSInteger r = 0; r < table->numberOfRowsInSection(s) && shown < kPrintedRows; ++r, ++shown)
                out << readRow(table, {s, r}, [&](const std::shared_ptr<UITableViewCell>& cell) {
                    std::string line = indent + "  [" + std::to_string(s) + "." + std::to_string(r) + "] " +
                                       (cell ? cellText(cell) : std::string("(no cell)"));
                    if (cell && cell->accessoryType() == UITableViewCellAccessoryCheckmark) line += " ✓";
                    if (cell && cell->isSelected()) line += " (selected)";
                    if (cell) line += cellImages(cell);
                    return line + "\n";
                });
        }
        if (rows > shown) {
            out << indent << "  … " << (rows - shown) << " more row" << (rows - shown == 1 ? "" : "s") << "\n";
            // A table cut short ends here, without its footer, which would otherwise read as if it
            // followed the last printed row.
            return;
        }
        if (auto f = table->tableFooterView()) renderView(f, depth + 1, out);
        // The cells are subviews too; going on to the general walk would print the rows a second
        // time.
        return;
    } else if (auto collection = std::dynamic_pointer_cast<UICollectionView>(v)) {
        // The count and the list cover the visible cells, not all items the collection could show.
        auto cells = collection->visibleCells();
        out << indent << "collection" << name() << ": " << cells.size() << " item" << (cells.size() == 1 ? "" : "s")
            << "\n";
        for (auto& cell : cells) {
            auto ip = collection->indexPathForCell(cell);
            // A cell for which the collection gives no index path is printed as [0.0].
            out << indent << "  [" << (ip ? ip->section : 0) << "." << (ip ? ip->row : 0) << "] " << cellText(cell)
                << (hasPhoto(cell) ? " (photo)" : "") << cellImages(cell) << "\n";
        }
        return;
    }
    if (!descend) return;
    for (auto& s : v->subviews()) renderView(s, depth + 1, out);
}
}  // namespace

namespace {
// The screen a user reads under any alert: the top-most presented screen
// that is not an alert, followed into its containers.
std::shared_ptr<UIViewController> screenUnderAlerts() {
    // The first loop steps down from the top-most screen through its presenters until one is not
    // an alert. The result is null when there is no screen at all, and renderScreen reports that.
    auto c = UIApplication::sharedApplication().topMostViewController();
    while (c && isAlert(c)) c = c->presentingViewController();
    // Follows a side menu to its centre and a navigation controller to its top screen. Menu,
    // navigation, screen takes two steps down and a third pass that stops. The guard ends the loop
    // if containers should refer to each other in a ring. A container with nothing inside is
    // itself the answer.
    for (int guard = 0; c && guard < 64; ++guard) {
        if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) {
            if (!menu->centerViewController()) break;
            c = menu->centerViewController();
        } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) {
            if (!nav->topViewController()) break;
            c = nav->topViewController();
        } else {
            break;
        }
    }
    return c;
}
}  // namespace

// Puts the text together from the outside in: screen name, stack, navigation bar, the views, and
// last the alert or sheet lying over them. It returns early when there is no screen, so the code
// after that can use `visible` unchecked.
std::string UIDriver::renderScreen() const {
    std::ostringstream out;
    auto& app = UIApplication::sharedApplication();
    auto visible = screenUnderAlerts();
    if (!visible) return "(no screen: the application has no key window with a root screen)\n";
    out << "== Screen: " << controllerLabel(visible) << "\n";
    auto stack = screenStack();
    out << "stack:";
    for (auto& s : stack) out << "\n  " << s;
    out << "\n";
    // The bar is described from the visible screen's own navigation item. Its title is looked for
    // in the item, then in the controller, then in a label used as title view; if all fail, an
    // empty quoted title is printed.
    if (auto nav = visible->navigationController(); nav && !nav->isNavigationBarHidden()) {
        auto item = visible->navigationItem();
        auto title = item->title().empty() ? visible->title() : item->title();
        // A title given as a label in the title view.
        if (title.empty())
            if (auto label = std::dynamic_pointer_cast<UILabel>(item->titleView())) title = label->text();
        out << "nav bar: " << quotedText(title);
        // Each button is named by the first of these that is not empty: title, picture name,
        // accessibility label, and "custom" as the last resort. Null entries are skipped. Two
        // buttons may read " [Save] [Edit (disabled)]".
        auto items = [&](const std::vector<std::shared_ptr<UIBarButtonItem>>& list) {
            std::string s;
            for (auto& b : list) {
                if (!b) continue;
                std::string label = !b->title().empty() ? b->title()
                                    : !imageName(b->image()).empty() ? imageName(b->image())
                                    : !b->accessibilityLabel().empty() ? b->accessibilityLabel()
                                                                       : std::string("custom");
                s += " [" + label + (b->isEnabled() ? "" : " (disabled)") + "]";
            }
            return s;
        };
        // Left items of the screen's own take the place of the back button. Otherwise "[Back]" is
        // printed when a screen lies beneath this one and the item does not hide the button.
        if (!item->leftBarButtonItems().empty()) out << " left:" << items(item->leftBarButtonItems());
        else if (nav->viewControllers().size() > 1 && !item->hidesBackButton()) out << " left: [Back]";
        if (!item->rightBarButtonItems().empty()) out << " right:" << items(item->rightBarButtonItems());
        out << "\n";
    }
    auto top = app.topMostViewController();
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // What the user sees: the presented screen, else the visible screen (and
    // the left menu when open); popups are inside their host's view.
    std::shared_ptr<UIViewController> base = top;
    while (base && isAlert(base)) base = base->presentingViewController();
    // Equal to the root means that nothing but alerts is presented over it. The visible screen's
    // view is then printed instead of the root's, which leaves out the containers' own views; what
    // lies outside the visible view has to be added separately below.
    if (base == root) {
        if (auto menu = findContainer(); menu && menu->menuState() == SideMenuStateLeftMenuOpen &&
                                         menu->leftMenuViewController()) {
            out << "-- left menu --\n";
            renderView(menu->leftMenuViewController()->view(), 0, out);
            out << "-- centre --\n";
        }
        // Used to tell whether a popup belongs to this root. A popup inside the visible screen's
        // view is passed over in the loop below, since renderView has already printed it there.
        auto host = root ? root->view() : nullptr;
        renderView(visible->view(), 0, out);
        for (auto& v : viewsOverNavigation(visible)) renderView(v, 0, out);
        // Popups live in the root's view, beside the visible screen.
        for (auto& p : PopupPresenter::shownPopups())
            if (host && p->isViewLoaded() && p->view()->isDescendantOfView(host) &&
                !p->view()->isDescendantOfView(visible->view()))
                renderView(p->view(), 0, out);
    } else if (base) {
        // A presented screen is printed from its own view, so if it is a container, its whole view
        // tree is walked.
        renderView(base->view(), 0, out);
    }
    if (auto alert = topAlert()) {
        // The cast gives null when the top-most controller is not a UIAlertController; the alert
        // is then told from topAlert()'s data alone.
        auto sheet = std::dynamic_pointer_cast<UIAlertController>(app.topMostViewController());
        auto content = sheet ? sheet->contentViewController() : nullptr;
        // Content whose view is not loaded counts as absent, so printing asks view() just of
        // content that already has one.
        if (content && !content->isViewLoaded()) content = nullptr;
        if (alert->actionSheet) {
            // A sheet: its title (or, without one, the screen shown inside
            // it), then its rows: the screen inside, then one per button.
            out << "== Action sheet:";
            if (!alert->title.empty() || !alert->message.empty() || !content)
                out << " " << quotedText(alert->title) << (alert->message.empty() ? "" : " " + quotedText(alert->message));
            else
                out << " " << controllerLabel(content);
            out << "\n";
            // Passing true for `namedAbove` leaves out the bracketed header of the content's
            // controller, so its views follow the sheet's line directly.
            if (content) renderView(content->view(), 1, out, true);
            for (auto& b : alert->buttons) out << "  [" << b << "]\n";
        } else {
            // Title and message are both quoted even when empty, so their places on the line stay
            // fixed; buttons and then text fields follow on the same line.
            out << "== Alert: " << quotedText(alert->title) << " " << quotedText(alert->message);
            for (auto& b : alert->buttons) out << " [" << b << "]";
            for (auto& t : alert->textFields) out << " field " << quotedText(t);
            out << "\n";
            // Unlike in a sheet, the content keeps its bracketed header here, because the alert's
            // line does not name it.
            if (content) renderView(content->view(), 1, out);
        }
    }
    return out.str();
}
