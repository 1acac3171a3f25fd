/*
 * Answers questions about a picker's components, rows, sizes, titles and selection from its data
 * source and delegate. Counts are cached: queries go through ensureCounts, which asks the data
 * source only while the cache is invalid, and reloads read again. rowCounts_ and selected_ hold
 * one entry per component. Code selects a row silently, while a simulated user's choice also
 * reaches the delegate.
 */
#include "platform/ui/UIPickerView.h"

#include <algorithm>

#include "platform/ui/InputGate.h"

// The picker must be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<UIPickerView> UIPickerView::self() {
    return std::static_pointer_cast<UIPickerView>(shared_from_this());
}

// The component must be in range; callers see to that. A selection of 7 with 5 rows left becomes
// 4, with no rows -1, and once rows return it becomes 0.
void UIPickerView::readComponent(NSInteger component) {
    auto source = dataSource();
    NSInteger rows = source ? std::max<NSInteger>(0, source->numberOfRowsInComponent(self(), component)) : 0;
    auto index = static_cast<size_t>(component);
    rowCounts_[index] = rows;
    NSInteger& selected = selected_[index];
    if (rows == 0) selected = -1;
    else selected = std::clamp<NSInteger>(selected, 0, rows - 1);
}

void UIPickerView::ensureCounts() {
    if (countsValid_) return;
    // Set before the data source is asked, so a query it makes to the picker does not start
    // counting again.
    countsValid_ = true;
    auto source = dataSource();
    NSInteger components = source ? std::max<NSInteger>(0, source->numberOfComponentsInPickerView(self())) : 0;
    rowCounts_.assign(static_cast<size_t>(components), 0);
    // Unlike assign above, resize keeps the selections of components that remain; added ones start
    // at row 0.
    selected_.resize(static_cast<size_t>(components), 0);
    for (NSInteger c = 0; c < components; ++c) readComponent(c);
}

void UIPickerView::reloadAllComponents() {
    ++reloadCount_;
    countsValid_ = false;
    ensureCounts();
}

void UIPickerView::reloadComponent(NSInteger component) {
    ++reloadCount_;
    ensureCounts();
    if (component >= 0 && component < static_cast<NSInteger>(rowCounts_.size())) readComponent(component);
}

NSInteger UIPickerView::numberOfComponents() {
    ensureCounts();
    return static_cast<NSInteger>(rowCounts_.size());
}

NSInteger UIPickerView::numberOfRowsInComponent(NSInteger component) {
    ensureCounts();
    if (component < 0 || component >= static_cast<NSInteger>(rowCounts_.size())) return 0;
    return rowCounts_[static_cast<size_t>(component)];
}

CGSize UIPickerView::rowSizeForComponent(NSInteger component) {
    // At least 1, to avoid dividing by zero. A width of 300 with 3 components gives 100 each.
    NSInteger components = std::max<NSInteger>(1, numberOfComponents());
    CGFloat width = frame().size.width / static_cast<CGFloat>(components);
    CGFloat height = kDefaultRowHeight;
    if (auto d = delegate()) {
        // A negative answer keeps the default; zero is taken as given.
        if (CGFloat w = d->widthForComponent(self(), component); w >= 0) width = w;
        if (CGFloat h = d->rowHeightForComponent(self(), component); h >= 0) height = h;
    }
    return CGSizeMake(width, height);
}

std::string UIPickerView::titleForRow(NSInteger row, NSInteger component) {
    // An unknown component has 0 rows, so this test rejects it too.
    if (row < 0 || row >= numberOfRowsInComponent(component)) return "";
    auto d = delegate();
    if (!d) return "";
    return d->titleForRow(self(), row, component).value_or("");
}

NSInteger UIPickerView::selectedRowInComponent(NSInteger component) {
    ensureCounts();
    if (component < 0 || component >= static_cast<NSInteger>(selected_.size())) return -1;
    return selected_[static_cast<size_t>(component)];
}

void UIPickerView::selectRow(NSInteger row, NSInteger component, bool) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    selected_[static_cast<size_t>(component)] = row;
}

bool UIPickerView::simulateSelectRow(NSInteger row, NSInteger component, std::string* why) {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (isEffectivelyHidden()) return fail("the picker is hidden");
    // Interaction switched off on any view above also blocks the picker, so the walk goes up to
    // the root.
    for (auto v = shared_from_this(); v; v = v->superview())
        if (!v->isUserInteractionEnabled()) return fail("the picker does not accept touches");
    if (component < 0 || component >= numberOfComponents())
        return fail("the picker has no component " + std::to_string(component));
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return fail("the picker has no row " + std::to_string(row) + " in component " + std::to_string(component));
    // Stored first, so the delegate already finds the new row selected.
    selected_[static_cast<size_t>(component)] = row;
    // Keeps the picker alive if the delegate drops the last other reference to it.
    auto keep = self();
    if (auto d = delegate()) InputGate::deliver([&] { d->didSelectRow(keep, row, component); });
    return true;
}
