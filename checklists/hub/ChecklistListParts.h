// Pieces the checklist lists share (the hub "Bảo trì Pop" and the container
// list): the row of a kept checklist, the map of a row, the sign-in prompt
// of a lost session, the height of the search results.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/core/NSError.h"
#include "platform/location/Location.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

namespace ChecklistListParts {
// The tab bar under the navigation bar.
constexpr CGFloat kTabTop = 64;
constexpr CGFloat kTabHeight = 43;
// The views of a checklist list, by their outlet names.
struct ListOutlets {
    std::shared_ptr<UIView> root, viewOrange, line1, line2;
    std::shared_ptr<UIButton> btDeActive, btActive, btWaitUpload;
    std::shared_ptr<NSLayoutConstraint> width_bt_Active, height_tb_search;
    std::shared_ptr<CustomUISearchbar> searchBar;
    std::shared_ptr<UITableView> tableView, tb_search;
};
// The list's layout on the screen's bounds: three tab buttons ("Chưa thực
// hiện", "Đã thực hiện", "Chờ Upload") calling `tabPressed` with 1 to 3,
// the bar under the current tab, the separators, the search bar (outlet
// `searchBarOutlet`), the list and the hidden search results below it.
ListOutlets buildListLayout(const std::string& searchBarOutlet, std::function<void(int32_t tab)> tabPressed);
// What a tab button does on a list screen: its own handler per tab
// (btDeActive_touchUpInside, btActive_touchUpInside, btWaitUpload_touchUpInside).
template <class Screen>
std::function<void(int32_t tab)> tabHandlers(std::weak_ptr<Screen> weak) {
    return [weak](int32_t tab) {
        auto screen = weak.lock();
        if (!screen) return;
        if (tab == 1) screen->btDeActive_touchUpInside();
        if (tab == 2) screen->btActive_touchUpInside();
        if (tab == 3) screen->btWaitUpload_touchUpInside();
    };
}
// The tabs at load: each button a third of the screen wide (less the
// separator), the bar under the first.
void sizeTabs(const std::shared_ptr<NSLayoutConstraint>& width_bt_Active, const std::shared_ptr<UIView>& viewOrange);
// The list's loading indicator, hidden until a page loads: centred at the
// list's top.
std::shared_ptr<UIActivityIndicatorView> addListIndicator(const ListOutlets& outlets, const std::string& outlet);
// Colours the chosen tab's button (255, 186, 92) and the others (70, 159, 198).
void paintTabs(const ListOutlets& outlets, int32_t tab);
// The refresh control of the list: "Pulling to refresh events..." in white,
// the list always bouncing; `pulled` runs on a pull.
void installPullToRefresh(const std::shared_ptr<UITableView>& table, std::function<void()> pulled);
// A pull being handled: the title "Refreshing data..." in blue, refreshing
// ended at once.
void showRefreshing(const std::shared_ptr<UITableView>& table);
// The list's own location manager, started: the delegate, no distance
// filter, accuracy one hundred metres.
std::shared_ptr<CLLocationManager> startListLocation(const std::shared_ptr<CLLocationManagerDelegate>& delegate);
// How a list shows a row: its icon, the text between the title and the
// name, and the status colour and image of a status in a tab.
struct RowLook {
    std::string icon;
    std::string nameSeparator;
    std::function<std::pair<UIColor, std::string>(int32_t tab, const std::string& status)> status;
};
// Fills the row cell ("MainPOPTableViewCell") of a row of the tab; the map
// button, hidden in tab 3, carries the position and calls `mapPressed`.
void fillRowCell(const std::shared_ptr<UITableViewCell>& cell, const std::shared_ptr<CheckListRecord>& row,
                 int32_t tab, const NSIndexPath& indexPath, const RowLook& look,
                 std::function<void(const std::shared_ptr<CustomButton>& button)> mapPressed);
// The plain cell ("SimpleTableItem") of a search result: its maintenance code.
std::shared_ptr<UITableViewCell> searchResultCell(const std::shared_ptr<UITableView>& table,
                                                  const std::vector<std::shared_ptr<CheckListRecord>>& results,
                                                  const NSIndexPath& indexPath);
// Logs a position update ("OldLocation %f %f", "NewLocation %f %f").
void logFix(const CLLocation& fix, const std::optional<CLLocation>& old);

// The waiting-for-upload row of a kept checklist: checklistID, typePop,
// objectTitle (ch_namePop), objectName (ch_popName), maintainCode, timeLine,
// checkListType.
std::shared_ptr<CheckListRecord> keptRow(const DataBuilding& kept);
// Pushes the map search screen ("MainStoryboard" / "SearchViewController")
// in its checklist-object mode (8) and shows the row's object there once its
// view has loaded; logs and opens nothing when the map screen is missing.
void showRowOnMap(const std::shared_ptr<UINavigationController>& navigation,
                  const std::shared_ptr<CheckListRecord>& row, const std::string& owner);
// The alert of a lost session on the screen: "Đăng nhập" presents the
// sign-in screen, "Cancel" only closes.
void showAlertBoxLostSession(const std::shared_ptr<UIViewController>& screen, const std::string& title,
                             const std::string& message);
// The alert (title, message) of a checklist document that could not be
// opened: a readable "0" without the document is the service's missing
// answer ("Thông Báo" / its text); a transport failure, an HTTP error or an
// unreadable answer is the list's own failure alert ("Có lỗi xảy ra" /
// "Vui lòng kiểm tra kết nối mạng và thử lại").
std::pair<std::string, std::string> detailFailureAlert(const NSError& error);
// Sizes the results table below the search bar for `rows` rows of 44
// design points, within the room the screen leaves.
void sizeSearchTable(const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSLayoutConstraint>& height,
                     size_t rows);
}  // namespace ChecklistListParts
