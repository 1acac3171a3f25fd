/*
 * Grows and shrinks a list of battery rows inside a wizard step and moves typed readings between
 * those rows and the record. The base load must run layoutExtraControls first, because the other
 * methods take row 1 from the front of arrViewAccu_. A restore or a tap sets the shared row
 * counter and then calls addAccu, which builds the row, queues its placement and makes the page
 * taller; removal undoes this. The counter also limits how many rows are checked and saved, so it
 * has to keep step with arrViewAccu_.
 */
#include "checklists/pop_room/POPRoomStep8ViewController.h"

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "platform/core/Dispatch.h"

namespace {

// One counter for every battery screen of the process.
int gAccuRowCount = 1;

constexpr CGFloat kFirstRowLabelTop = 5;
constexpr CGFloat kFirstRowFieldTop = 3;
constexpr CGFloat kFirstRowsHeight = 80;

// Each field bears its battery's caption as its placeholder: the fields of
// added rows have no outlet, and this is how they are told apart.
void namedForBattery(const AccuRecord& row) {
    row.txt1->setPlaceholder(row.label1->text());
    row.txt2->setPlaceholder(row.label2->text());
}

}  // namespace

POPRoomStep8ViewController::POPRoomStep8ViewController()
    : WizardStepViewController(POPRoomSteps::nibName(8), POPRoomSteps::definition(8)) {}

int POPRoomStep8ViewController::accuRowCount() { return gAccuRowCount; }

CGFloat POPRoomStep8ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                        CGFloat width) {
    accuView_ = std::make_shared<UIView>(CGRectMake(0, y, width, kFirstRowsHeight));
    accuView_->setOutletName("accuView");
    heightViewAccu_ = std::make_shared<NSLayoutConstraint>(kFirstRowsHeight);
    heightViewAccu_->setOutletName("heightViewAccu");
    accuView_->addConstraint(heightViewAccu_);
    content->addSubview(accuView_);

    auto first = AccuRecord::make(1, kFirstRowLabelTop, kFirstRowFieldTop);
    first.label1->setOutletName("lblAccu1");
    first.label2->setOutletName("lblAccu2");
    first.txt1->setOutletName("txt_ts_accu1");
    first.txt2->setOutletName("txt_ts_accu2");
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{first.label1, first.txt1, first.label2, first.txt2})
        accuView_->addSubview(view);
    adoptDecimalField(first.txt1);
    adoptDecimalField(first.txt2);
    namedForBattery(first);
    // Assigning, not appending, makes row 1 the front entry, which placement, restore and the
    // keyboard setup rely on.
    arrViewAccu_ = {first};

    // The buttons stay below the last row.
    auto makeButton = [&](const std::string& outlet, const std::string& title, CGFloat x) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        // The buttons start at 40 in an area 80 high. resizeAccuView moves them by the same amount
        // as the bottom edge, so this gap holds for any number of rows.
        button->setFrame(CGRectMake(x, kFirstRowsHeight - 40, 100, 34));
        button->setTitle(title);
        button->setOutletName(outlet);
        button->setAccessibilityLabel(title);
        // The button keeps this action and the screen keeps the button, so strong pointers here
        // would form a cycle and neither would be freed.
        std::weak_ptr<POPRoomStep8ViewController> weak = sharedAs<POPRoomStep8ViewController>();
        std::weak_ptr<UIButton> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                if (auto self = weak.lock()) self->TouchUpInside(weakButton.lock());
            },
            UIControlEventTouchUpInside);
        accuView_->addSubview(button);
        return button;
    };
    btnAddAccu_ = makeButton("btnAddAccu", "Thêm accu", 20);
    btnRemoveAccu_ = makeButton("btnRemoveAccu", "Bớt accu", 140);
    return y + kFirstRowsHeight + 10;
}

void POPRoomStep8ViewController::viewDidLoad() {
    // The counter outlives a screen, so an earlier screen's value is cleared before the base class
    // loads this one. accuIndex_ is the last caption number in use: 2, as row 1 bears captions 1
    // and 2.
    gAccuRowCount = 1;
    accuIndex_ = 2;
    WizardStepViewController::viewDidLoad();
    // Has to follow the base call, since arrViewAccu_ is empty until the layout has run.
    setKeyboardTypeNumber();
}

void POPRoomStep8ViewController::setKeyboardTypeNumber() {
    for (const auto& field : {arrViewAccu_.front().txt1, arrViewAccu_.front().txt2})
        field->setKeyboardType(UIKeyboardTypeDecimalPad);
}

void POPRoomStep8ViewController::TouchUpInside(const std::shared_ptr<UIButton>& sender) {
    if (sender == btnAddAccu_) {
        gAccuRowCount += 1;
        addAccu(gAccuRowCount);
        return;
    }
    if (sender != btnRemoveAccu_) return;
    int shown = gAccuRowCount;
    gAccuRowCount = shown - 1;
    // Row 1 cannot be removed: with one row shown the counter would fall to 0, so it is put back
    // to 1 and no view is touched.
    if (shown < 2) {
        gAccuRowCount = 1;
        accuIndex_ = 2;
        txtFirst_.reset();
        lblFirst_.reset();
        return;
    }
    removeAccu();
    accuIndex_ -= 2;
    if (arrViewAccu_.size() == 1) {
        accuIndex_ = 2;
        txtFirst_.reset();
        lblFirst_.reset();
    }
}

void POPRoomStep8ViewController::addAccu(int count) {
    // With accuIndex_ at 2 the second row starts at caption 3 and leaves accuIndex_ at 4, so the
    // third starts at 5. Removing a row takes 2 off again, and its captions are reused.
    auto row = AccuRecord::make(accuIndex_ + 1, kFirstRowLabelTop, kFirstRowFieldTop);
    accuIndex_ += 2;
    for (const auto& view : row.views()) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        accuView_->addSubview(view);
    }
    adoptDecimalField(row.txt1);
    adoptDecimalField(row.txt2);
    namedForBattery(row);
    if (!lblFirst_) {
        lblFirst_ = row.label1;
        txtFirst_ = row.txt1;
    }
    std::weak_ptr<POPRoomStep8ViewController> weak = sharedAs<POPRoomStep8ViewController>();
    // Placement runs in a later turn of the main queue. The count is captured by value, so several
    // rows added in one go, as in a restore, each keep their own position; if the screen is gone
    // by then, nothing happens.
    DispatchQueue::main()->async([weak, row, count] {
        if (auto self = weak.lock()) self->addConstrain(row, count);
    });
    arrViewAccu_.push_back(row);
    row.takeReadings(arrTempAccu_);
    resizeAccuView(kRowHeight);
}

void POPRoomStep8ViewController::addConstrain(const AccuRecord& row, int count) {
    // Row 2 lies 35 below row 1 and row 3 lies 70 below, giving label tops of 40 and 75. Only y
    // changes; both labels follow label1 and both fields follow txt1.
    CGFloat offset = count * kRowHeight - kRowHeight;
    const auto& first = arrViewAccu_.front();
    auto place = [offset](const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& anchor) {
        CGRect frame = view->frame();
        frame.origin.y = anchor->frame().origin.y + offset;
        view->setFrame(frame);
    };
    place(row.label1, first.label1);
    place(row.txt1, first.txt1);
    place(row.label2, first.label1);
    place(row.txt2, first.txt1);
}

void POPRoomStep8ViewController::removeAccu() {
    if (arrViewAccu_.empty()) return;
    const auto& last = arrViewAccu_.back();
    // The views go first, because last refers into the vector and is invalid after pop_back.
    for (const auto& view : last.views()) view->removeFromSuperview();
    if (arrViewAccu_.size() > 1) arrViewAccu_.pop_back();
    resizeAccuView(-kRowHeight);
}

void POPRoomStep8ViewController::resizeAccuView(CGFloat delta) {
    heightViewAccu_->setConstant(heightViewAccu_->constant() + delta);
    if (auto extra = constraintNamed("heighView")) extra->setConstant(extra->constant() + delta);
    CGRect area = accuView_->frame();
    // The old bottom edge, taken before the area changes, decides what moves. With the area at 200
    // and 80 high the edge is 280, so a view at 290 goes to 325; on removal the edge is 315 and
    // the same view returns to 290.
    CGFloat below = area.origin.y + area.size.height;
    area.size.height += delta;
    accuView_->setFrame(area);
    for (const auto& button : {btnAddAccu_, btnRemoveAccu_}) {
        CGRect frame = button->frame();
        frame.origin.y += delta;
        button->setFrame(frame);
    }
    for (const auto& view : contentView()->subviews()) {
        if (view == accuView_ || view->frame().origin.y < below) continue;
        CGRect frame = view->frame();
        frame.origin.y += delta;
        view->setFrame(frame);
    }
    CGRect content = contentView()->frame();
    content.size.height += delta;
    contentView()->setFrame(content);
    CGSize size = scrollView()->contentSize();
    scrollView()->setContentSize(CGSizeMake(size.width, size.height + delta));
}

void POPRoomStep8ViewController::restoreExtra() {
    const auto& readings = record()->accu();
    arrTempAccu_.assign(readings.begin(), readings.end());
    arrViewAccu_.front().takeReadings(arrTempAccu_);
    // Every reading gets a field: an odd last one opens a row of its own.
    int rows = static_cast<int>((readings.size() + 1) / 2);
    for (int row = 2; row <= rows; ++row) {
        gAccuRowCount = row;
        addAccu(row);
    }
    // An empty list still leaves row 1 on screen, so the count never ends below 1.
    gAccuRowCount = std::max(1, rows);
}

void POPRoomStep8ViewController::saveAccu() {
    // Replaces the whole list. As empty fields are left out, a reading's place is not stored: one
    // typed in the first field of each of two rows comes back as a single full row.
    record()->accu() = AccuRecord::readings(arrViewAccu_, static_cast<size_t>(gAccuRowCount));
}

bool POPRoomStep8ViewController::allReadingsTyped() const {
    // Bounded by both the vector and the counter, so no index runs past the rows that exist.
    for (size_t i = 0; i < arrViewAccu_.size() && i < static_cast<size_t>(gAccuRowCount); ++i)
        if (arrViewAccu_[i].txt1->text().empty() || arrViewAccu_[i].txt2->text().empty()) return false;
    return true;
}

void POPRoomStep8ViewController::keepKeyboardAnchor(const std::shared_ptr<UITextField>& field) {
    // The note is measured from the photo grid's origin and its own height; any other field uses
    // the note's origin and the add button's height.
    if (field == txt_note()) {
        setKeyboardAnchor(collectionView()->frame().origin, txt_note()->frame().size.height);
        return;
    }
    setKeyboardAnchor(txt_note()->frame().origin, btnAddAccu_->frame().size.height);
}
