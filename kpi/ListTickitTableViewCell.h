// A row of the ticket and rating lists, also the rating screen's header: a
// card with the ticket code, job, owner's e-mail, dates and the status in
// its colour, and a delete button on the owner's unrated tickets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "kpi/KpiRecords.h"
#include "platform/ui/UIKit.h"

// Hears the delete taps of a cell. It gets the number the host gave through setIndex, not a ticket
// id, so the host must map it back to a record itself.
class ListTickitTableViewCellDelegate {
public:
    virtual ~ListTickitTableViewCellDelegate() = default;
    virtual void deleteData(int64_t index) = 0;
};

class ListTickitTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "ListTickitTableViewCell";
    // Must match the gaps and card height laid out in the constructor; a change to one needs the
    // other.
    static constexpr CGFloat kHeight = 220;

    ListTickitTableViewCell();
    std::string className() const override { return kNibName; }

    // The colour of a status code; nothing for a code without one.
    static std::optional<UIColor> colorOfStatus(const std::string& status);
    // The same for each row: neither long texts nor the smaller top gap of the detail form change
    // it.
    static CGFloat calculateHeightCell() { return kHeight; }

    // Can be called repeatedly on one cell. isDetail shrinks the gap above the card from 20 to 5.
    // The index is not touched, so it has to be set separately.
    void setDataWithObject(const std::shared_ptr<ListTickitModel>& row, bool isDetail);
    void deleteButton_touchupinSide();

    std::shared_ptr<UIView> viewContainer() const { return viewContainer_; }
    std::shared_ptr<UIView> viewContent() const { return viewContent_; }
    std::shared_ptr<UILabel> idTickitLabel() const { return idTickitLabel_; }
    std::shared_ptr<UILabel> jobNameLabel() const { return jobNameLabel_; }
    std::shared_ptr<UILabel> emailValueLabel() const { return emailValueLabel_; }
    std::shared_ptr<UILabel> fromDateLabel() const { return fromDateLabel_; }
    std::shared_ptr<UILabel> toDateLabel() const { return toDateLabel_; }
    std::shared_ptr<UILabel> statusTickitLabel() const { return statusTickitLabel_; }
    std::shared_ptr<UIButton> deleteButton() const { return deleteButton_; }
    std::shared_ptr<NSLayoutConstraint> topViewContentConstraint() const { return topViewContentConstraint_; }
    std::shared_ptr<NSLayoutConstraint> bottomViewContentConstraint() const { return bottomViewContentConstraint_; }
    std::shared_ptr<ListTickitModel> object() const { return object_; }
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    // Weak to avoid a cycle: the list controller holds its table, the table holds its cells, and
    // an owning pointer back would keep all three alive.
    void setDelegete(std::weak_ptr<ListTickitTableViewCellDelegate> delegate) { delegete_ = std::move(delegate); }

private:
    std::shared_ptr<UIView> viewContainer_;
    std::shared_ptr<UIView> viewContent_;
    std::shared_ptr<UILabel> idTickitLabel_;
    std::shared_ptr<UILabel> jobNameLabel_;
    std::shared_ptr<UILabel> emailValueLabel_;
    std::shared_ptr<UILabel> fromDateLabel_;
    std::shared_ptr<UILabel> toDateLabel_;
    std::shared_ptr<UILabel> statusTickitLabel_;
    std::shared_ptr<UIButton> deleteButton_;
    std::shared_ptr<NSLayoutConstraint> topViewContentConstraint_;
    std::shared_ptr<NSLayoutConstraint> bottomViewContentConstraint_;
    // Shared with the caller, not copied. The labels show the values read in setDataWithObject, so
    // a later change to the record appears only after another call.
    std::shared_ptr<ListTickitModel> object_;
    int64_t index_ = 0;
    std::weak_ptr<ListTickitTableViewCellDelegate> delegete_;
};
