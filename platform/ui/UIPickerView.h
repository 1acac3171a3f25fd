// Picker views of the simulated UI toolkit: wheels of rows, one per
// component, from a data source and a delegate.
//
// The picker asks its data source for the number of components and of rows
// when reloaded (reloadAllComponents, reloadComponent) or first needed, and
// its delegate for a row's title and a component's row height. Each
// component has one selected row: the row under the picker's middle band
// (-1 while the component has no rows). selectRow from code moves the
// selection and calls nothing; a user's choice of a row
// (simulateSelectRow, the driver) moves it and calls didSelectRow. A tap on
// the picker itself chooses nothing: the selected row lies under the middle
// band already, so screens that want a tap there to count put their own tap
// recogniser on the picker.
//
// Delegate and data-source methods are named after the distinguishing part
// of the platform's message, as for tables: pickerView:numberOfRowsInComponent:
// is numberOfRowsInComponent(pickerView, component).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual NSInteger numberOfComponentsInPickerView(const std::shared_ptr<UIPickerView>& pickerView) = 0;
    virtual NSInteger numberOfRowsInComponent(const std::shared_ptr<UIPickerView>& pickerView,
                                              NSInteger component) = 0;
};

// Every method is optional.
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    // Nothing shows the row without a title.
    virtual std::optional<std::string> titleForRow(const std::shared_ptr<UIPickerView>&, NSInteger /*row*/,
                                                   NSInteger /*component*/) {
        return std::nullopt;
    }
    // A negative answer means the picker's own row height.
    virtual CGFloat rowHeightForComponent(const std::shared_ptr<UIPickerView>&, NSInteger /*component*/) {
        return -1;
    }
    virtual CGFloat widthForComponent(const std::shared_ptr<UIPickerView>&, NSInteger /*component*/) { return -1; }
    virtual void didSelectRow(const std::shared_ptr<UIPickerView>&, NSInteger /*row*/, NSInteger /*component*/) {}
};

class UIPickerView : public UIView {
public:
    // The platform's row height when the delegate names none.
    static constexpr CGFloat kDefaultRowHeight = 32;

    using UIView::UIView;

    std::shared_ptr<UIPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& d) {
        dataSource_ = d;
        countsValid_ = false;
    }
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& d) { delegate_ = d; }
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool s) { showsSelectionIndicator_ = s; }

    // Data: asked again from the data source; each component keeps its
    // selected row when it still exists, else the nearest one.
    void reloadAllComponents();
    void reloadComponent(NSInteger component);
    NSInteger numberOfComponents();
    NSInteger numberOfRowsInComponent(NSInteger component);
    // Width and height of a component's rows (the delegate's, else the
    // picker's width shared among the components and kDefaultRowHeight).
    CGSize rowSizeForComponent(NSInteger component);
    // The delegate's title of a row, "" without one.
    std::string titleForRow(NSInteger row, NSInteger component);

    // Selection.
    NSInteger selectedRowInComponent(NSInteger component);
    // From code: no delegate call. A row that does not exist is ignored.
    void selectRow(NSInteger row, NSInteger component, bool animated);
    // A user's choice of a row (the wheel turned to it): selects it and
    // calls didSelectRow. False, with the reason, when the row does not
    // exist or the picker cannot be touched.
    bool simulateSelectRow(NSInteger row, NSInteger component, std::string* why = nullptr);
    // Number of reloads (tests).
    int reloadCount() const { return reloadCount_; }

    std::string className() const override { return "UIPickerView"; }

private:
    std::shared_ptr<UIPickerView> self();
    void ensureCounts();
    void readComponent(NSInteger component);
    std::weak_ptr<UIPickerViewDataSource> dataSource_;
    std::weak_ptr<UIPickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = false;
    bool countsValid_ = false;
    std::vector<NSInteger> rowCounts_;
    std::vector<NSInteger> selected_;
    int reloadCount_ = 0;
};
