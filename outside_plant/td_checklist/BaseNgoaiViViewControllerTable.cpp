// The table of a server-defined checklist step: rows, heights and the
// photo checks of BaseNgoaiViViewController.
#include <algorithm>

#include "foundation/helper/VeveHelper.h"
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"

namespace {

using CriteriaList = std::vector<std::shared_ptr<PeripheralMaintenanceModel>>;

// Bounds-checked lookup for the table methods below. A negative row, a row past the end and a null
// entry in the list all come back as null, so callers need one test. With three criteria, row 2
// gives the last one and row 3 gives null.
std::shared_ptr<PeripheralMaintenanceModel> criterionAt(const CriteriaList& list, const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size()) return nullptr;
    return list[static_cast<size_t>(indexPath.row)];
}

// An entry counts as empty when it holds a non-null ImageInfoModel whose link is empty. A new
// photograph (PhotoUpload) does not, so a picture just taken passes checkImg before it has been
// sent.
bool isEmptySlot(const CriterionPhoto& entry) {
    auto slot = std::get_if<std::shared_ptr<ImageInfoModel>>(&entry);
    return slot && *slot && (*slot)->link().empty();
}

}  // namespace

NSInteger BaseNgoaiViViewController::baseNumberOfSectionsInTableView(const std::shared_ptr<UITableView>&) { return 1; }

std::string BaseNgoaiViViewController::baseTableViewTitleForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                                            NSInteger) {
    return "";
}

CGFloat BaseNgoaiViViewController::baseTableViewHeightForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                                         NSInteger) {
    return 0;
}

NSInteger BaseNgoaiViViewController::baseTableViewNumberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger,
                                                                        const CriteriaList& listData) {
    // Null criteria keep their row, so a row number is always the index into listData.
    return static_cast<NSInteger>(listData.size());
}

std::shared_ptr<UITableViewCell> BaseNgoaiViViewController::criterionImagesCell(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath, const CriteriaList& listData,
    const std::shared_ptr<PeripheralMaintenanceModel>& item, bool showLabels) {
    auto cell = std::dynamic_pointer_cast<AttributeNgoaiViImagesCell>(
        table->dequeueReusableCellWithIdentifier(AttributeNgoaiViImagesCell::kNibName));
    // Reached when nothing could be dequeued or the cell was of another class, as the cast gives
    // null for both. No nib is loaded on this path, so awakeFromNib is called by hand.
    if (!cell) {
        cell = std::make_shared<AttributeNgoaiViImagesCell>();
        cell->setReuseIdentifier("");
        cell->awakeFromNib();
    }
    cell->setDeviceLocation(deviceLocation());
    cell->setToolName(fullTypeName());
    if (showLabels) cell->setShowLbImg(true);
    cell->bindingData(sharedAs<UIViewController>(), listData, item, indexPath);
    return cell;
}

// Types "1" and "2" are photo criteria and take the images cell; other types, and a null
// criterion, take the attribute cell. baseTableViewHeightForRowAtIndexPath branches on the same
// type values, so a change here must be matched there.
std::shared_ptr<UITableViewCell> BaseNgoaiViViewController::baseTableViewCellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath, const CriteriaList& listData) {
    auto item = criterionAt(listData, indexPath);
    auto screen = sharedAs<UIViewController>();
    if (item && (item->type() == "1" || item->type() == "2"))
        return criterionImagesCell(table, indexPath, listData, item, false);
    auto cell = std::dynamic_pointer_cast<AttributeNgoaiViCell>(
        table->dequeueReusableCellWithIdentifier(AttributeNgoaiViCell::kNibName, indexPath));
    if (!cell) {
        cell = std::make_shared<AttributeNgoaiViCell>();
        cell->setReuseIdentifier("");
        cell->awakeFromNib();
    }
    cell->setDeviceLocation(deviceLocation());
    cell->setToolName(fullTypeName());
    cell->bindingData(screen, item, indexPath);
    return cell;
}

CGFloat BaseNgoaiViViewController::baseTableViewHeightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                        const NSIndexPath& indexPath,
                                                                        const CriteriaList& listData) {
    auto item = criterionAt(listData, indexPath);
    if (!item) return 0;
    int rows = getNumRowOfTitle(item->title());
    // A type "1" row with imgShow set is as tall as its title: two title rows give 62 when
    // fullTitle is set, otherwise 44. Without imgShow, three title rows give 21 * 3 + 140 = 203,
    // but only when the full title is wanted and is longer than getNumChar(); otherwise 167.
    if (item->type() == "1") {
        if (item->imgShow()) return item->fullTitle() ? 31.0 * rows : 44;
        // Length is taken in UTF-16 units, because a byte count would make accented Vietnamese
        // titles look longer than they are.
        bool longer = static_cast<int>(UTF16::length(item->title())) > getNumChar();
        return item->fullTitle() && longer ? 21.0 * rows + 140 : 167;
    }
    if (item->type() == "2") return 207;
    if (item->type() == "3") return 75;
    return AttributeNgoaiViCell::heightCell(listData, indexPath);
}

std::shared_ptr<UITableView> BaseNgoaiViViewController::registerCell(const std::shared_ptr<UITableView>& table,
                                                                     const std::string& name) {
    if (table) table->registerNib(name, name);
    return table;
}

// Completion runs only when no criterion with status "0" has an empty slot; otherwise the alert is
// shown and completion is dropped. Criteria with another status may keep empty slots.
void BaseNgoaiViViewController::checkImg(const CriteriaList& list, std::function<void()> completion) {
    auto missing = std::count_if(list.begin(), list.end(), [](const auto& item) {
        return item && item->status() == "0" &&
               std::any_of(item->images().begin(), item->images().end(), isEmptySlot);
    });
    if (missing > 0) {
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, kMissingCriterionPhoto, kAgree);
        return;
    }
    if (completion) completion();
}

// Counts criteria, not photographs: status "0" with at least one image entry, whether that entry
// is filled or empty.
int64_t BaseNgoaiViViewController::checkImgByStep(const CriteriaList& list) {
    return std::count_if(list.begin(), list.end(),
                         [](const auto& item) { return item && item->status() == "0" && !item->images().empty(); });
}

// Counts empty slots over all criteria whatever their status. Two criteria with two and one empty
// slots give 3.
int64_t BaseNgoaiViViewController::checkImgByEndStep(const CriteriaList& list) {
    int64_t count = 0;
    for (const auto& item : list)
        if (item) count += std::count_if(item->images().begin(), item->images().end(), isEmptySlot);
    return count;
}
