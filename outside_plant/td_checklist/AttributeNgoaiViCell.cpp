/*
 * Draws and edits the criteria of an outside-plant checklist: a row with a text note, a row with
 * photographs and an optional switch, and the single photo slot inside that row's strip. A binding
 * hands the shared criterion model from row to slot, and edits are written straight back into that
 * model, after which the row or slot is reloaded to show them. Whether editing is allowed is read
 * once, when a cell wakes. Camera, download and alert callbacks hold their cell weakly, because a
 * cell can be gone before the answer comes.
 */
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"

#include <algorithm>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/ImageDownloader.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/controls/PhotoViewers.h"
#include "foundation/utilities/NSString.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIApplication.h"

namespace {

// Whether the open checklist may be changed: always in an ad-hoc survey.
bool attributeCellsEditable() {
    // The ad-hoc survey is tested first, so the isEdit flag of the shared holder has no say in
    // that mode.
    if (NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey) return true;
    return ShareData::instance()->ngoaiViProxy()->isEdit();
}

// Lengths are counted in UTF-16 units and not in bytes, so Vietnamese text is not cut short: "ế"
// is three bytes in UTF-8 but counts as one here. The title threshold and the note limit both rely
// on this count.
size_t utf16Length(const std::string& text) { return UTF16::length(text); }

// The picture full screen over the top-most screen; a tap closes it.
void showCriterionPhotoFullScreen(const std::shared_ptr<UIImage>& image) {
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (!host || !image) return;
    auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, image);
    // The viewer keeps this handler, so a strong pointer inside it would make the viewer own
    // itself and never be released.
    std::weak_ptr<UIViewController> weakViewer = viewer;
    viewer->setDismissHandler([weakViewer] {
        if (auto shown = weakViewer.lock()) PopupPresenter::dismiss(shown, 1);
    });
    PopupPresenter::present(host, viewer, 1);
}

// True for empty text and for the spelled-out nulls, whatever their case: "NULL" and "(Null)"
// match. The whole text must match, so " null" with a leading blank does not.
bool isNullText(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.empty() || lower == "null" || lower == "(null)" || lower == "<null>";
}

// Strips only the space character at both ends; tabs and line breaks stay. For "  a b " first is 2
// and last is 4, so three characters, "a b", remain. Text of blanks alone gives "".
std::string trimmedBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// An empty slot carrying the entry's label.
std::shared_ptr<ImageInfoModel> emptiedSlot(const CriterionPhoto& entry) {
    // A new object is built instead of clearing the old entry, so whoever still holds the old
    // photograph keeps it unchanged. The entry may be of either kind, and a null pointer inside it
    // leaves the label unset.
    auto slot = std::make_shared<ImageInfoModel>();
    if (auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&entry); stored && *stored)
        slot->setLabel((*stored)->label());
    else if (auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&entry); fresh && *fresh)
        slot->setLabel((*fresh)->label());
    // The empty link is what makes bindingImg treat the slot as having no photograph.
    slot->setLink("");
    slot->setImgLinkDownload("");
    return slot;
}

}  // namespace

// ==== Text row ===================================================================

AttributeNgoaiViCell::AttributeNgoaiViCell()
    : UITableViewCell(UITableViewCellStyleDefault, kNibName),
      lb_title_(std::make_shared<UILabel>(CGRectMake(15, 5, 345, 31))),
      txtNote_(std::make_shared<UITextField>(CGRectMake(15, 38, 345, 30))),
      height_lb_title_(std::make_shared<NSLayoutConstraint>(31)),
      saparatorView_(std::make_shared<UIView>(CGRectMake(15, 74, 345, 0.5))) {
    lb_title_->setOutletName("lb_title");
    txtNote_->setOutletName("txtNote");
    saparatorView_->setOutletName("saparatorView");
    contentView()->addSubview(lb_title_);
    contentView()->addSubview(txtNote_);
    contentView()->addSubview(saparatorView_);
}

// The right to edit is fixed here for the life of the cell; later bindings only read isEdit_. The
// photo row inherits this.
void AttributeNgoaiViCell::awakeFromNib() {
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    isEdit_ = attributeCellsEditable();
}

void AttributeNgoaiViCell::initControl() { txtNote_->setHidden(true); }

// Fills the row for a criterion of type "3" only. With another type or no data it returns early,
// with the note field hidden and the title as it was.
void AttributeNgoaiViCell::bindingData(const std::shared_ptr<UIViewController>&,
                                       const std::shared_ptr<PeripheralMaintenanceModel>& data,
                                       const NSIndexPath& indexPath) {
    // A reused row may still show its former note field, so it is hidden before the type is known.
    initControl();
    data_ = data;
    if (!isEdit_) txtNote_->setEnabled(false);
    if (!data || data->type() != "3") return;
    lb_title_->setText(data->title());
    addGusTitle(lb_title_, data, indexPath);
    // Must follow the setText above, since the height is worked out from the text the label holds
    // at that moment.
    setNumLineLable(lb_title_, height_lb_title_, data);
    txtNote_->setHidden(false);
    txtNote_->setText(data->note());
    txtNote_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(std::static_pointer_cast<AttributeNgoaiViCell>(shared_from_this())));
    txtNote_->setReturnKeyType(UIReturnKeyDone);
    saparatorView_->setHidden(true);
    // A criterion can lock its own note with disable "1", even when the checklist as a whole may
    // be edited.
    txtNote_->setUserInteractionEnabled(data->disable() != "1");
    // A stored "null" would otherwise be shown as if someone had typed it. Only the field is
    // emptied here; the model keeps its value until editing of the field ends.
    if (isNullText(txtNote_->text())) {
        txtNote_->setPlaceholder(" Nhập " + data->title());
        txtNote_->setText("");
    }
}

// Sets the line count and the height constraint together, so the two must be changed together. A
// title opens up only when the criterion is marked fullTitle and is longer than getNumChar;
// otherwise it stays on one line at height 31. Three rows, for instance, give 21 * 3 = 63. The
// photo row uses this for its own label.
void AttributeNgoaiViCell::setNumLineLable(const std::shared_ptr<UILabel>& label,
                                           const std::shared_ptr<NSLayoutConstraint>& heightConstant,
                                           const std::shared_ptr<PeripheralMaintenanceModel>& data) {
    int numChar = VeveHelper::getNumChar();
    if (data && data->fullTitle() && utf16Length(label->text()) > static_cast<size_t>(numChar)) {
        int rows = VeveHelper::getNumRowOfTitle(label->text());
        label->setNumberOfLines(rows);
        heightConstant->setConstant(21 * rows);
    } else {
        label->setNumberOfLines(1);
        heightConstant->setConstant(31);
    }
}

void AttributeNgoaiViCell::addGusTitle(const std::shared_ptr<UILabel>& label,
                                       const std::shared_ptr<PeripheralMaintenanceModel>& data,
                                       const NSIndexPath& indexPath) {
    // One recognizer: the latest binding's.
    if (titleGesture_) label->removeGestureRecognizer(titleGesture_);
    // The label keeps the recognizer and the cell keeps the label, so a strong pointer to the cell
    // here would close an ownership cycle.
    std::weak_ptr<AttributeNgoaiViCell> weak = std::static_pointer_cast<AttributeNgoaiViCell>(shared_from_this());
    auto gesture = std::make_shared<CusGesture>([weak](const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        auto self = weak.lock();
        auto tapped = std::dynamic_pointer_cast<CusGesture>(recognizer);
        if (self && tapped) self->expandFullTitle(tapped);
    });
    // The recognizer carries the criterion and index path of this binding, and expandFullTitle
    // reads them back from it and not from the cell's fields.
    gesture->setModel(data);
    gesture->setSender(indexPath);
    gesture->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(std::static_pointer_cast<AttributeNgoaiViCell>(shared_from_this())));
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(gesture);
    titleGesture_ = gesture;
}

std::shared_ptr<UITableView> AttributeNgoaiViCell::owningTable() const { return relatedTable(); }

// Toggles the title between one line and full length. The flag is flipped on the model, and the
// reload then binds the row again, which lets setNumLineLable choose the new height. The length
// test is the same as there, so a title that already fits does not cause a reload.
void AttributeNgoaiViCell::expandFullTitle(const std::shared_ptr<CusGesture>& gesture) {
    // The pointer form of any_cast answers null when the held type differs, so a recognizer
    // without a model or index path ends at the check below instead of throwing.
    auto held = std::any_cast<std::shared_ptr<PeripheralMaintenanceModel>>(&gesture->model());
    auto at = std::any_cast<NSIndexPath>(&gesture->sender());
    if (!held || !at) return;
    auto criterion = *held;
    NSIndexPath indexPath = *at;
    if (!criterion || utf16Length(criterion->title()) <= static_cast<size_t>(VeveHelper::getNumChar())) return;
    criterion->setFullTitle(!criterion->fullTitle());
    if (auto table = owningTable()) table->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
}

CGFloat AttributeNgoaiViCell::heightCell(const CriterionList&, const NSIndexPath&) { return 0; }

// Ending the edit here is what leads to textFieldDidEndEditing, where the note is stored; this
// method saves nothing itself.
bool AttributeNgoaiViCell::textFieldShouldReturn(const std::shared_ptr<UITextField>& field) {
    if (field != txtNote_ || field->returnKeyType() != UIReturnKeyDone) return false;
    endEditing(true);
    return true;
}

// Stores the trimmed note in the model. At most 255 UTF-16 units are accepted: 255 is stored, 256
// is refused. A refused note leaves the model's earlier one in place and the typed text in the
// field.
void AttributeNgoaiViCell::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field != txtNote_ || !data_) return;
    std::string note = trimmedBlanks(field->text());
    if (utf16Length(note) < 256) {
        data_->setNote(note);
        return;
    }
    // The alert can outlive the row, so its button returns the cursor to the field only if that
    // field still exists.
    std::weak_ptr<UITextField> weakField = field;
    VeveHelper::showAlertVCtrlYesNo(nullptr, BasePOPViewController::kAlertTitle, kTooLongMessage, "Đồng ý",
                                    [weakField] {
                                        if (auto again = weakField.lock()) again->becomeFirstResponder();
                                    });
}

// ==== Photo row ===================================================================

AttributeNgoaiViImagesCell::AttributeNgoaiViImagesCell()
    : lblTitle_child_(std::make_shared<UILabel>(CGRectMake(15, 5, 280, 31))),
      height_lb_title_child_(std::make_shared<NSLayoutConstraint>(31)),
      swStratus_child_(std::make_shared<CusSwitch>()),
      saparatorView_child_(std::make_shared<UIView>(CGRectMake(15, 166, 345, 0.5))) {
    // The base constructor has already given the cell the text row's name, so the photo row must
    // set its own or it would be reused as a text row.
    setReuseIdentifier(kNibName);
    lblTitle_child_->setOutletName("lblTitle_child");
    swStratus_child_->setOutletName("swStratus_child");
    swStratus_child_->setFrame(CGRectMake(305, 5, 51, 31));
    saparatorView_child_->setOutletName("saparatorView_child");
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    clvImg_ = std::make_shared<UICollectionView>(CGRectMake(0, 40, 375, 120), layout);
    clvImg_->setOutletName("clvImg");
    contentView()->addSubview(lblTitle_child_);
    contentView()->addSubview(swStratus_child_);
    contentView()->addSubview(clvImg_);
    contentView()->addSubview(saparatorView_child_);
}

// Makes this row the data source and delegate of its own strip. It runs again with every binding
// of a photo row, so it has to stay repeatable.
void AttributeNgoaiViImagesCell::initColectionView() {
    clvImg_->registerNib(CollectionImgCell::kNibName, CollectionImgCell::kNibName);
    auto self = std::static_pointer_cast<AttributeNgoaiViImagesCell>(shared_from_this());
    clvImg_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    clvImg_->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
}

// Handles two kinds of criterion. Type "1" has a switch and shows its photographs only while the
// status is "0"; type "2" has no switch and always shows them. Other types return before anything
// visible is filled in.
void AttributeNgoaiViImagesCell::bindingData(const std::shared_ptr<UIViewController>&, const CriterionList& lstParent,
                                             const std::shared_ptr<PeripheralMaintenanceModel>& data,
                                             const NSIndexPath& indexPath) {
    if (!isEdit_) swStratus_child_->setEnabled(false);
    data_ = data;
    lstParent_ = lstParent;
    row_ = indexPath.row;
    if (!data) return;
    bool statusRow = data->type() == "1";
    if (!statusRow && data->type() != "2") return;
    initColectionView();
    // VoiceOver names the switch by its criterion.
    swStratus_child_->setAccessibilityLabel(data->title());
    lblTitle_child_->setText(data->title());
    setNumLineLable(lblTitle_child_, height_lb_title_child_, data);
    addGusTitle(lblTitle_child_, data, indexPath);
    swStratus_child_->setHidden(!statusRow);
    saparatorView_child_->setHidden(!statusRow);
    if (statusRow) {
        std::weak_ptr<AttributeNgoaiViImagesCell> weak = std::static_pointer_cast<AttributeNgoaiViImagesCell>(shared_from_this());
        std::weak_ptr<CusSwitch> weakSwitch = swStratus_child_;
        // Rows are reused, so without this each binding would add one more handler and a single
        // flip of the switch would be handled several times.
        swStratus_child_->removeAllTargets();
        swStratus_child_->addTarget(
            [weak, weakSwitch] {
                auto self = weak.lock();
                auto sender = weakSwitch.lock();
                if (self && sender) self->switch_status_valueChanged(sender);
            },
            UIControlEventValueChanged);
        swStratus_child_->setSender(indexPath);
        // The value-changed handler takes its criterion from the switch, so the model must be
        // renewed here with every binding.
        swStratus_child_->setModel(data);
        swStratus_child_->setOn(data->status() == "1", true);
    }
    // For type "1" the switch and the strip test different values. With an empty status the switch
    // is off, as it is not "1", and the strip is hidden too, as it is not "0".
    bool shown = !statusRow || data->status() == "0";
    // Only the opacity changes; the strip keeps its place and size in the row.
    UIView::animateWithDuration(statusRow ? 0.5 : 0.1, [this, shown] { clvImg_->setAlpha(shown ? 1 : 0); });
    clvImg_->reloadData();
}

// Puts the criterion back into the row's list and reloads the row so that it is bound again. A row
// number outside the list skips the write but not the reload. The table path is always section 0,
// so these rows must live in the first section.
void AttributeNgoaiViImagesCell::replaceInParent(const std::shared_ptr<PeripheralMaintenanceModel>& criterion) {
    data_ = criterion;
    if (row_ >= 0 && static_cast<size_t>(row_) < lstParent_.size()) lstParent_[static_cast<size_t>(row_)] = criterion;
    if (auto table = owningTable())
        table->reloadRowsAtIndexPaths({NSIndexPath::indexPathForRow(row_, 0)}, UITableViewRowAnimationNone);
}

// Writes the switch into the criterion and then redraws. Turning it on sets status "1" and empties
// the photo slots; turning it off sets "0" and leaves the images alone. The model must be complete
// before replaceInParent, because the reload reads it.
void AttributeNgoaiViImagesCell::switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) {
    auto held = std::any_cast<std::shared_ptr<PeripheralMaintenanceModel>>(&sender->model());
    if (!held || !*held) return;
    auto criterion = *held;
    bool on = sender->isOn();
    criterion->setStatus(on ? "1" : "0");
    criterion->setImgShow(on);
    if (on) {
        // In order: the criterion's photographs are dropped, its slots kept.
        std::vector<CriterionPhoto> emptied;
        for (const auto& entry : criterion->images()) emptied.emplace_back(emptiedSlot(entry));
        criterion->setImages(std::move(emptied));
    }
    replaceInParent(criterion);
}

// Does for the photo row what the text row does, but works on the list's entry for this row when
// there is one. That entry can be another object than the one tapped, so both the flipped flag and
// the images are copied over from the tapped criterion; otherwise the photographs could be lost on
// the reload.
void AttributeNgoaiViImagesCell::expandFullTitle(const std::shared_ptr<CusGesture>& gesture) {
    auto held = std::any_cast<std::shared_ptr<PeripheralMaintenanceModel>>(&gesture->model());
    auto tapped = held ? *held : nullptr;
    if (!tapped || utf16Length(tapped->title()) <= static_cast<size_t>(VeveHelper::getNumChar())) return;
    auto criterion = row_ >= 0 && static_cast<size_t>(row_) < lstParent_.size() ? lstParent_[static_cast<size_t>(row_)]
                                                                                 : tapped;
    criterion->setFullTitle(!tapped->fullTitle());
    criterion->setImages(tapped->images());
    replaceInParent(criterion);
}

NSInteger AttributeNgoaiViImagesCell::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return data_ ? static_cast<NSInteger>(data_->images().size()) : 0;
}

std::shared_ptr<UICollectionViewCell> AttributeNgoaiViImagesCell::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto slot = std::dynamic_pointer_cast<CollectionImgCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(CollectionImgCell::kNibName, indexPath));
    // An item beyond the current images, such as one asked for after the list shrank, gives an
    // unbound slot instead of reading past the end.
    if (!slot || !data_ || static_cast<size_t>(indexPath.item()) >= data_->images().size()) return slot;
    // These values go in before bindingData, which already uses the label setting for the caption
    // height.
    slot->setDeviceLocation(deviceLocation_);
    slot->setToolName(toolName_);
    slot->setShowLbImg(showLbImg_);
    slot->bindingData(data_, data_->images()[static_cast<size_t>(indexPath.item())], indexPath);
    return slot;
}

std::optional<CGSize> AttributeNgoaiViImagesCell::sizeForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath&) {
    size_t count = data_ ? data_->images().size() : 0;
    // The divisor is held between 1 and 3, so an empty criterion does not divide by zero and a
    // fourth photograph scrolls instead of narrowing the rest. In a strip 375 wide, two
    // photographs get (375 - 30) / 2 = 172.5 each, and five get (375 - 45) / 3 = 110.
    CGFloat n = static_cast<CGFloat>(std::max<size_t>(1, std::min<size_t>(count, 3)));
    CGFloat width = (collectionView->frame().size.width - 15 * n) / n;
    return CGSizeMake(width, data_ && data_->type() == "2" ? 160 : 120);
}

std::optional<UIEdgeInsets> AttributeNgoaiViImagesCell::insetForSectionAtIndex(const std::shared_ptr<UICollectionView>&,
                                                                             NSInteger) {
    return UIEdgeInsets{0, 10, 0, 10};
}

// ==== Photo slot =====================================================================

CollectionImgCell::CollectionImgCell()
    : lblTitle_(std::make_shared<UILabel>(CGRectMake(0, 99, 110, 21))),
      lbltitle_height_(std::make_shared<NSLayoutConstraint>(0)),
      viewContainImage_(std::make_shared<UIView>(CGRectMake(0, 0, 110, 99))),
      imageRate_(std::make_shared<UIImageView>(CGRectMake(0, 0, 110, 99))),
      imageCamera_(std::make_shared<UIImageView>(CGRectMake(40, 35, 30, 30))),
      btn_delete_(std::make_shared<CustomButton>()),
      errorImage_(VeveHelper::imgError(100)) {
    setReuseIdentifier(kNibName);
    lblTitle_->setOutletName("lblTitle");
    imageRate_->setOutletName("imageRate");
    imageCamera_->setOutletName("imageCamera");
    imageCamera_->setImage(UIImage::imageNamed("ic_camera"));
    btn_delete_->setOutletName("btn_delete");
    btn_delete_->setFrame(CGRectMake(80, 0, 30, 30));
    viewContainImage_->addSubview(imageRate_);
    viewContainImage_->addSubview(imageCamera_);
    viewContainImage_->addSubview(btn_delete_);
    contentView()->addSubview(viewContainImage_);
    contentView()->addSubview(lblTitle_);
    // Starts the slot as an empty one: camera icon visible, delete button hidden.
    configImg(nullptr);
}

void CollectionImgCell::awakeFromNib() { isEdit_ = attributeCellsEditable(); }

// The text printed on a new photograph, also the base of objectName. An ad-hoc survey uses the
// checklist name; otherwise it is the TD name, or the maintenance code when that name is empty or
// only blanks.
std::string CollectionImgCell::stampText() {
    auto holder = ShareData::instance()->ngoaiViProxy();
    if (NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey) return holder->checkListName();
    return trimmedBlanks(holder->tdName()).empty() ? holder->maintainCode() : holder->tdName();
}

// The stamp text without slashes, so "A/12" becomes "A@12". The text printed on the picture keeps
// its slash.
std::string CollectionImgCell::objectName() {
    std::string name = stampText();
    std::replace(name.begin(), name.end(), '/', '@');
    return name;
}

// Keeps picture, delete button and camera icon in step, so a picture should be set through here.
// The failure placeholder counts as a picture too: it hides the camera icon and, in an editable
// checklist, brings up the delete button.
void CollectionImgCell::configImg(const std::shared_ptr<UIImage>& image) {
    imageRate_->setImage(image);
    btn_delete_->setHidden(!image || !isEdit_);
    imageCamera_->setHidden(image != nullptr);
}

void CollectionImgCell::bindingData(const std::shared_ptr<PeripheralMaintenanceModel>& parentData,
                                    const CriterionPhoto& data, const NSIndexPath& indexPath) {
    parentData_ = parentData;
    data_ = data;
    index_ = indexPath;
    std::string label;
    if (auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&data); stored && *stored) label = (*stored)->label();
    if (auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&data); fresh && *fresh) label = (*fresh)->label();
    lblTitle_->setText(label);
    // VoiceOver names the slot by its label.
    viewContainImage_->setAccessibilityLabel(label);
    lbltitle_height_->setConstant(showLbImg_ ? 21 : 0);
    // The former picture must go before bindingImg, which starts a download from a known address
    // only while the image view is empty.
    imageRate_->setImage(nullptr);
    bindingImg();
    btn_delete_->setIndex(indexPath);
    btn_delete_->removeAllTargets();
    std::weak_ptr<CollectionImgCell> weak = weakSlot();
    btn_delete_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->deleteImage();
        },
        UIControlEventTouchUpInside);
    // The tap is added once and kept through reuse. That works because showCamera reads the slot's
    // current data_ and index_ when the tap comes, so nothing from the first binding is fixed in
    // it.
    if (viewContainImage_->gestureRecognizers().empty()) {
        auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
            if (auto self = weak.lock()) self->showCamera();
        });
        viewContainImage_->setUserInteractionEnabled(true);
        viewContainImage_->addGestureRecognizer(tap);
    }
    // When bindingImg starts a download it returns without calling configImg, so the button could
    // still be visible from an earlier use of the slot.
    if (!isEdit_) btn_delete_->setHidden(true);
}

// Downloads a picture and shows it on the main queue, where the views have to be touched. On
// failure the slot either gets the placeholder or stays as it is, as the caller chooses.
void CollectionImgCell::loadInto(const std::shared_ptr<ImageInfoModel>&, const std::string& address,
                                 bool placeholderOnFailure) {
    std::weak_ptr<CollectionImgCell> weak = weakSlot();
    ImageDownloader::sharedDownloader().downloadImageWithURL(
        address, [weak, placeholderOnFailure](const std::shared_ptr<UIImage>& image, const std::optional<NSError>&,
                                              ImageCacheType, const std::string&) {
            DispatchQueue::main()->async([weak, image, placeholderOnFailure] {
                auto self = weak.lock();
                if (!self) return;
                if (image)
                    self->configImg(image);
                else if (placeholderOnFailure)
                    self->configImg(self->errorImage_);
            });
        });
}

// Picks the source of the picture in a fixed order: a photograph just taken, then nothing for an
// empty link, then a download address already known, then a link that is itself a web address, and
// last a lookup of the link as a key.
void CollectionImgCell::bindingImg() {
    if (auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&data_); fresh && *fresh) {
        // A fresh photograph may hold only its encoded bytes, in which case the picture is decoded
        // from them.
        configImg((*fresh)->image() ? (*fresh)->image() : UIImage::imageWithData((*fresh)->dataImage()));
        return;
    }
    auto entry = std::get<std::shared_ptr<ImageInfoModel>>(data_);
    if (!entry || entry->link().empty()) {
        configImg(nullptr);
        return;
    }
    if (!entry->imgLinkDownload().empty()) {
        // The download address is kept without its scheme, so the scheme is put in front here. A
        // link that is itself an address is used as it stands.
        if (!imageRate_->image()) loadInto(entry, "http://" + entry->imgLinkDownload(), true);
        return;
    }
    AppLog::log("Criterion photo: " + entry->link());
    if (NSString::isValidURLHost(entry->link())) {
        loadInto(entry, entry->link(), true);
        return;
    }
    std::weak_ptr<CollectionImgCell> weak = weakSlot();
    VeveHelper::getFileImgByKey(entry, [weak, entry](bool found) {
        auto self = weak.lock();
        if (!self) return;
        if (!found) {
            self->configImg(self->errorImage_);
            return;
        }
        // The address was empty when the lookup began, so it is read from the entry only now that
        // the answer has arrived.
        self->loadInto(entry, "http://" + entry->imgLinkDownload(), true);
    });
}

// One tap, several outcomes: a visible picture opens full screen, a stored link with no download
// address yet is looked up again, and a slot with neither opens the camera if the checklist may be
// edited.
void CollectionImgCell::showCamera() {
    // Remembers which slot was tapped, so that replaceEntry puts the photograph there even if
    // index_ changes while the camera is open.
    currentImageIndex_ = index_;
    if (auto shown = imageRate_->image()) {
        showCriterionPhotoFullScreen(shown);
        return;
    }
    if (auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&data_); fresh && *fresh) {
        configImg((*fresh)->image());
        showCriterionPhotoFullScreen((*fresh)->image());
        return;
    }
    auto entry = std::get<std::shared_ptr<ImageInfoModel>>(data_);
    if (entry && !entry->link().empty() && entry->imgLinkDownload().empty()) {
        std::weak_ptr<CollectionImgCell> weak = weakSlot();
        VeveHelper::getFileImgByKey(entry, [weak, entry](bool found) {
            // A repeated lookup that fails leaves the slot as it was, without the placeholder, so
            // another tap can try again.
            if (auto self = weak.lock(); self && found) self->loadInto(entry, "http://" + entry->imgLinkDownload(), false);
        });
        return;
    }
    if (!isEdit_) return;
    VeveHelper::showImagePickerCamera(nullptr,
                                      std::static_pointer_cast<UIImagePickerControllerDelegate>(weakSlot().lock()), true);
}

void CollectionImgCell::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                              const UIImagePickerMediaInfo& info) {
    // Pictures from any source but the camera are ignored.
    if (!picker || picker->sourceType() != UIImagePickerControllerSourceTypeCamera) return;
    // The stamp is drawn before saving, so the copy in the photo library carries the text as well.
    auto stamped = VeveHelper::resizedImageWithText(stampText(), deviceLocation_, info);
    std::weak_ptr<CollectionImgCell> weak = weakSlot();
    PHPhotoLibrary::sharedPhotoLibrary().performChanges(
        [] {}, [weak, picker, stamped](bool success, const std::optional<NSError>& error) {
            if (!success) {
                AppLog::log("write error : " + (error ? error->localizedDescription() : std::string()));
                return;
            }
            UIImageWriteToSavedPhotosAlbum(stamped, [weak](const std::optional<NSError>& saveError,
                                                           const std::string& localIdentifier) {
                if (saveError) AppLog::log("ERROR SAVING:" + saveError->localizedDescription());
                if (auto self = weak.lock()) self->displayImages(localIdentifier);
            });
            // The library may answer on a background queue, and screens must be dismissed on the
            // main one. The picker closes without waiting for the album to finish writing.
            DispatchQueue::main()->async([picker] { picker->dismissViewControllerAnimated(true); });
        });
}

void CollectionImgCell::imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) {
    if (picker) picker->dismissViewControllerAnimated(true);
}

// Takes the picture saved under this identifier into the slot. The old entry's label is read first
// and handed on, because replaceEntry overwrites that entry.
void CollectionImgCell::displayImages(const std::string& localIdentifier) {
    std::string label;
    if (auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&data_); stored && *stored) label = (*stored)->label();
    // The tool name and the id of the open checklist joined by "_": "cam" and "57" give "cam_57".
    // With no stored id the result ends in the underscore.
    std::string tool = toolName_ + "_" +
                       NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
    std::weak_ptr<CollectionImgCell> weak = weakSlot();
    VeveHelper::showImageChosen(
        objectName(), tool, label,
        [weak](const std::shared_ptr<PhotoUpload>& photo) {
            auto self = weak.lock();
            if (!self || !photo) return;
            self->configImg(photo->image());
            self->replaceEntry(photo);
            // Cleared only after replaceEntry, which still needs the remembered index.
            self->currentImageIndex_.reset();
        },
        localIdentifier);
}

// Swaps one entry of the criterion's images and reloads that one item. The criterion is the same
// object the photo row holds, so the row sees the change, and the number of slots stays the same.
// An index outside the images changes only this slot's own data_.
void CollectionImgCell::replaceEntry(const CriterionPhoto& entry) {
    data_ = entry;
    NSIndexPath at = currentImageIndex_.value_or(index_);
    if (parentData_ && at.item() >= 0 && static_cast<size_t>(at.item()) < parentData_->images().size()) {
        auto images = parentData_->images();
        images[static_cast<size_t>(at.item())] = entry;
        parentData_->setImages(std::move(images));
    }
    if (auto strip = relatedCollection()) strip->reloadItemsAtIndexPaths({at});
}

// Empties the slot without removing it, so the criterion keeps its count and its label. The index
// comes from the button, where bindingData put it, and must be set before replaceEntry and cleared
// after.
void CollectionImgCell::deleteImage() {
    currentImageIndex_ = btn_delete_->index();
    configImg(nullptr);
    replaceEntry(emptiedSlot(data_));
    currentImageIndex_.reset();
}

void registerAttributeNgoaiViCells() {
    // The table and the strip wake their cells when they make them.
    ScreenFactory::registerViewNib(AttributeNgoaiViCell::kNibName,
                                   [] { return std::make_shared<AttributeNgoaiViCell>(); });
    ScreenFactory::registerViewNib(AttributeNgoaiViImagesCell::kNibName,
                                   [] { return std::make_shared<AttributeNgoaiViImagesCell>(); });
    // The strip asks for its slots by this same name in initColectionView, so the two must stay
    // equal.
    ScreenFactory::registerViewNib(CollectionImgCell::kNibName, [] { return std::make_shared<CollectionImgCell>(); });
}
