// The driver on lists: the rows of tables and pickers and the items of
// collections, found, touched and read.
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
using DriverViews::refusal;
using DriverViews::describeView;
using DriverViews::notReachedUnderAlert;
using DriverViews::readRow;

namespace {
// Turns requests on table rows, picker rows and collection items into simulated touches, and reads
// the rows as text. Views are gathered from searchRoots() through collect; a row is then found
// either by position or by the text it shows. Gestures on tables and pickers pass refusal before
// they are simulated, a success is handed to finish, and a failure comes back as a result that
// carries its reason. Text searches cover rows off screen too, reading each cell through readRow
// so that long tables do not pile up cells.
bool cellShows(const std::shared_ptr<UIView>& cell, const std::string& text) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    for (auto& v : views) {
        // The text must equal that of a single view: a cell with the labels "Anna" and "Smith"
        // does not match "Anna Smith", although cellText shows both.
        if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && l->text() == text) return true;
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && b->currentTitle() == text) return true;
        if (auto f = std::dynamic_pointer_cast<UITextField>(v); f && f->text() == text) return true;
        if (auto tv = std::dynamic_pointer_cast<UITextView>(v); tv && tv->text() == text) return true;
    }
    return false;
}
}  // namespace

namespace {
// Every row of a table, section by section, on screen or not.
std::vector<NSIndexPath> everyRow(const std::shared_ptr<UITableView>& table) {
    std::vector<NSIndexPath> out;
    // Sections run first and rows inside them, so the list goes from top to bottom.
    // selectRowWithText takes the front match and relies on this order.
    for (NSInteger s = 0; s < table->numberOfSections(); ++s)
        for (NSInteger r = 0; r < table->numberOfRowsInSection(s); ++r) out.push_back({s, r});
    return out;
}

// A finger brings a row inside the table's bounds before touching it.
void scrollIntoView(const std::shared_ptr<UITableView>& table, const NSIndexPath& ip) {
    // A row out of range leaves the table where it is, and the caller goes on to
    // simulateSelectRow, which can give the reason. The section is tested first, so
    // numberOfRowsInSection is not asked about a section that does not exist.
    if (ip.section < 0 || ip.section >= table->numberOfSections() || ip.row < 0 ||
        ip.row >= table->numberOfRowsInSection(ip.section))
        return;
    table->scrollToRowAtIndexPath(ip, UITableViewScrollPositionNone, false);
}

// The order is that of the roots, then of collect; callers that were given no table name take the
// front one.
std::vector<std::shared_ptr<UITableView>> tablesIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UITableView>> out;
    for (auto& v : views)
        if (auto t = std::dynamic_pointer_cast<UITableView>(v)) out.push_back(t);
    return out;
}
}  // namespace

namespace {
// The pickers the user sees, in screen order.
std::vector<std::shared_ptr<UIPickerView>> visiblePickersIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UIPickerView>> out;
    for (auto& v : views)
        if (auto p = std::dynamic_pointer_cast<UIPickerView>(v); p && !p->isEffectivelyHidden()) out.push_back(p);
    return out;
}
}  // namespace

DriverResult UIDriver::choosePickerRow(const std::shared_ptr<UIPickerView>& picker, NSInteger component,
                                       NSInteger row) {
    if (auto refused = refusal(picker)) return *refused;
    std::string why;
    // The picker takes the row first and the component second, the reverse of this method's
    // parameters. Both are NSInteger, so a mix-up would still compile.
    if (!picker->simulateSelectRow(row, component, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::selectRow(const std::string& tableName, NSInteger section, NSInteger row) {
    std::shared_ptr<UITableView> table;
    // Without a table on the screen, the row is a visible picker's: the
    // section names its component.
    if (tableName.empty() && tablesIn(searchRoots()).empty())
        if (auto pickers = visiblePickersIn(searchRoots()); !pickers.empty())
            return choosePickerRow(pickers.front(), section, row);
    if (auto found = touchableTable(tableName, table); !found) return found;
    // Scrolling waits until touchableTable has asked refusal, so a refused touch does not move the
    // table.
    scrollIntoView(table, {section, row});
    std::string why;
    if (!table->simulateSelectRow({section, row}, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

namespace {
// The looser twin of cellShows: it looks at the same four kinds of view, but accepts the text
// anywhere inside one of them. rowsShowing uses it in its second pass.
bool cellContains(const std::shared_ptr<UIView>& cell, const std::string& text) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    auto has = [&text](const std::string& shown) { return shown.find(text) != std::string::npos; };
    for (auto& v : views) {
        if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && has(l->text())) return true;
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && has(b->currentTitle())) return true;
        if (auto f = std::dynamic_pointer_cast<UITextField>(v); f && has(f->text())) return true;
        if (auto tv = std::dynamic_pointer_cast<UITextView>(v); tv && has(tv->text())) return true;
    }
    return false;
}

// A row that shows a text: of a table, or of a picker's wheel.
struct RowShowing {
    // One of table and picker is set and the other is null; selectRowWithText tells the two kinds
    // of row apart by testing picker.
    std::shared_ptr<UITableView> table;
    std::shared_ptr<UIPickerView> picker;
    NSIndexPath row;  // for a picker: (component, row)
    // The cell's joined texts for a table row, or the title for a picker row; severalRows quotes
    // it to tell the matches apart.
    std::string shown;
};

// The rows whose label reads the whole text, else those whose label
// contains it; table rows before picker rows.
std::vector<RowShowing> rowsShowing(const std::vector<std::shared_ptr<UITableView>>& tables,
                                    const std::vector<std::shared_ptr<UIPickerView>>& pickers,
                                    const std::string& text, bool* wholeText) {
    // The looser pass runs only when no row anywhere matched exactly. With rows "Tea" and "Green
    // Tea", the text "Tea" returns the first alone, while "Te" returns both and leaves *wholeText
    // false, which callers treat as ambiguous.
    for (bool whole : {true, false}) {
        *wholeText = whole;
        std::vector<RowShowing> found;
        // Every row, on screen or not: a finger scrolls to the one it wants.
        for (auto& table : tables)
            for (auto& ip : everyRow(table)) {
                // Only the text leaves the lambda, because readRow may put the cell away as soon
                // as it returns. A null cell counts as no match.
                auto shown = readRow(table, ip, [&](const std::shared_ptr<UITableViewCell>& cell) {
                    return cell && (whole ? cellShows(cell, text) : cellContains(cell, text))
                               ? std::optional<std::string>(cellText(cell))
                               : std::nullopt;
                });
                if (shown) found.push_back({table, nullptr, ip, *shown});
            }
        for (auto& picker : pickers)
            for (NSInteger c = 0; c < picker->numberOfComponents(); ++c)
                for (NSInteger r = 0; r < picker->numberOfRowsInComponent(c); ++r) {
                    // The title is asked for by row and then component, but stored below as
                    // {component, row}, the order in which selectRowWithText passes it on.
                    std::string title = picker->titleForRow(r, c);
                    if (whole ? title == text : title.find(text) != std::string::npos)
                        found.push_back({nullptr, picker, {c, r}, title});
                }
        if (!found.empty()) return found;
    }
    return {};
}

// Several rows contain the text: which ones, so the person can say more.
DriverResult severalRows(const std::vector<RowShowing>& rows, const std::string& text) {
    std::string why = std::to_string(rows.size()) + " rows show " + quotedText(text) + ":";
    // The count in front covers all matches, the list only the first ten: twelve matches read "12
    // rows show", then ten entries and an ellipsis.
    constexpr size_t kListed = 10;
    for (size_t i = 0; i < rows.size() && i < kListed; ++i)
        why += " [" + std::to_string(rows[i].row.section) + "." + std::to_string(rows[i].row.row) + "] " +
               quotedText(rows[i].shown) + (i + 1 < rows.size() ? ";" : "");
    if (rows.size() > kListed) why += " …";
    return DriverResult::failure(why + " (give a row's whole text or more of it)");
}
}  // namespace

DriverResult UIDriver::selectRowWithText(const std::string& text, const std::string& tableName) {
    std::vector<std::shared_ptr<UITableView>> tables;
    // Without a name all tables on screen and the visible pickers are searched; with one, that
    // table alone, and pickers stay out.
    if (tableName.empty()) tables = tablesIn(searchRoots());
    else if (auto t = findAs<UITableView>(tableName)) tables.push_back(t);
    else return notFound(tableName);
    std::vector<std::shared_ptr<UIPickerView>> pickers;
    if (tableName.empty()) pickers = visiblePickersIn(searchRoots());
    bool whole = false;
    auto rows = rowsShowing(tables, pickers, text, &whole);
    if (rows.empty()) return notReachedUnderAlert(*this, "no table or picker row shows " + quotedText(text));
    // A whole label chooses its first row; a part of one must be in one row.
    if (!whole && rows.size() > 1) return severalRows(rows, text);
    // This refers into rows, so rows must stay unchanged until the selection is over.
    const auto& chosen = rows.front();
    // choosePickerRow asks refusal itself; the check below is for table rows.
    if (chosen.picker) return choosePickerRow(chosen.picker, chosen.row.section, chosen.row.row);
    if (auto refused = refusal(chosen.table)) return *refused;
    scrollIntoView(chosen.table, chosen.row);
    std::string why;
    if (!chosen.table->simulateSelectRow(chosen.row, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

// Matches as selectRowWithText does but leaves pickers out, and only finds the row: it neither
// scrolls nor asks refusal. The two output arguments are written on success alone.
DriverResult UIDriver::tableRowShowing(const std::string& text, std::shared_ptr<UITableView>& table,
                                       NSIndexPath& row) const {
    bool whole = false;
    auto rows = rowsShowing(tablesIn(searchRoots()), {}, text, &whole);
    if (rows.empty()) return notReachedUnderAlert(*this, "no table row shows " + quotedText(text));
    if (!whole && rows.size() > 1) return severalRows(rows, text);
    table = rows.front().table;
    row = rows.front().row;
    return DriverResult::success();
}

DriverResult UIDriver::swipeDeleteRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row) {
    if (auto refused = refusal(table)) return *refused;
    // The message is filled in beforehand, so it stands if simulateCommitDelete fails without
    // writing a reason of its own.
    std::string why = describeView(table) + " has no row " + std::to_string(row.section) + "." + std::to_string(row.row);
    if (!table->simulateCommitDelete(row, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::selectItem(const std::string& collectionName, NSInteger section, NSInteger item) {
    auto collection = findAs<UICollectionView>(collectionName);
    if (!collection) return notFound(collectionName);
    if (auto refused = refusal(collection)) return *refused;
    std::string why;
    if (!collection->simulateSelectItem({section, item}, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

namespace {
std::vector<std::shared_ptr<UICollectionView>> collectionsIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UICollectionView>> out;
    for (auto& v : views)
        if (auto c = std::dynamic_pointer_cast<UICollectionView>(v); c && !c->isHidden()) out.push_back(c);
    return out;
}
}  // namespace

DriverResult UIDriver::touchItem(const std::string& collectionName, NSInteger item, bool pressDelete) {
    std::shared_ptr<UICollectionView> collection;
    if (collectionName.empty()) {
        auto collections = collectionsIn(searchRoots());
        if (collections.empty()) return notReachedUnderAlert(*this, "no collection on screen");
        collection = collections.front();
    } else {
        collection = findAs<UICollectionView>(collectionName);
        if (!collection) return notFound(collectionName);
    }
    // A plain touch goes to selectItem, which looks the collection up by name and asks refusal;
    // items are counted within section 0.
    if (!pressDelete) return selectItem(collection->outletName().empty() ? collectionName : collection->outletName(), 0, item);
    // Tested before the cell is requested, so a bad index becomes a message: of three items, 0 to
    // 2 pass and 3 fails.
    if (item < 0 || item >= collection->numberOfItemsInSection(0))
        return DriverResult::failure("the collection has no item " + std::to_string(item));
    auto cell = collection->cellForItemAtIndexPath({0, item});
    std::vector<std::shared_ptr<UIView>> views;
    if (cell) collect(cell, views);
    for (auto& v : views) {
        // The button is known by its outlet name alone, so cells must keep that name for
        // pressDelete to find it.
        if (v->outletName() != "btnDelete") continue;
        if (v->isHidden()) return DriverResult::failure("item " + std::to_string(item) + " has nothing to delete");
        return tapView(v);
    }
    return DriverResult::failure("item " + std::to_string(item) + " has no delete button");
}

// The common first step of selectRow, pullToRefresh and scrollToEnd. The table argument is already
// set when refusal turns the gesture down, so callers must go by the result and not by the
// pointer.
DriverResult UIDriver::touchableTable(const std::string& tableName, std::shared_ptr<UITableView>& table) const {
    if (tableName.empty()) {
        auto tables = tablesIn(searchRoots());
        if (tables.empty()) return notReachedUnderAlert(*this, "no table on screen");
        table = tables.front();
    } else {
        table = findAs<UITableView>(tableName);
        if (!table) return notFound(tableName);
    }
    if (auto refused = refusal(table)) return *refused;
    return DriverResult::success();
}

DriverResult UIDriver::pullToRefresh(const std::string& tableName) {
    std::shared_ptr<UITableView> table;
    if (auto found = touchableTable(tableName, table); !found) return found;
    auto refresh = table->refreshControl();
    if (!refresh) return DriverResult::failure(describeView(table) + " cannot be pulled to refresh");
    refresh->simulatePull();
    return finish(DriverResult::success());
}

DriverResult UIDriver::scrollToEnd(const std::string& tableName) {
    std::shared_ptr<UITableView> table;
    if (auto found = touchableTable(tableName, table); !found) return found;
    // The offset that brings the end of the content to the table's lower edge: content 1000 high
    // in a table 600 high gives 400. Content 300 high would give -300 and is held at 0.
    CGFloat end = std::max<CGFloat>(0, table->contentSize().height - table->frame().size.height);
    table->simulateDrag(CGPointMake(0, end));
    return finish(DriverResult::success());
}

// Reading is no gesture, so refusal is not asked. An unknown name or a screen without tables gives
// an empty list, just as a table without rows does.
std::vector<std::string> UIDriver::tableRowTexts(const std::string& tableName) const {
    std::vector<std::string> out;
    std::shared_ptr<UITableView> table;
    if (tableName.empty()) {
        auto tables = tablesIn(searchRoots());
        if (!tables.empty()) table = tables.front();
    } else {
        table = findAs<UITableView>(tableName);
    }
    if (!table) return out;
    // A row without a cell still adds an empty string, so positions in the result keep matching
    // positions in everyRow.
    for (auto& ip : everyRow(table))
        out.push_back(readRow(table, ip, [](const std::shared_ptr<UITableViewCell>& cell) {
            return cell ? cellText(cell) : std::string();
        }));
    return out;
}
