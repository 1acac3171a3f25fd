// Step 8 of the container wizard: the batteries and the DC fans. Beside the
// table's switches:
//
//   options   battery kind ("chungLoaiAccu"), condition ("tinhTrangAccu"),
//             terminals ("cocAccu") and connecting cables ("dayNoiAccu"),
//             checked first in that order, on the container step screen.
//             A picker's answer becomes the selection and the label; an
//             answer of nothing leaves label and selection. The condition and terminals rows are 50
//             high, the cables row 60, for a label of more than 40
//             characters, else 40 (40 after an answer of nothing), after an
//             answer and on restore; the kind's row keeps its height.
//   batteries the checklist's battery list (GetAccuList with the checklist's
//             name) in a grid (accuCollectionView, 150 high with batteries,
//             0 without), one reading per battery, its count in
//             soLuongAccuTxt. Readings restored from the record follow their
//             battery by name when the list arrives; a battery without one
//             starts empty. At "next" the reading being typed is taken, then
//             each is checked: empty "Vui lòng nhập giá trị cho Accu!", not
//             one decimal number "Vui lòng nhập giá trị hợp lệ cho Accu!".
//             Saved as one (name, reading) per battery in cst8_accu.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/container/ContainerOptionPickers.h"

class ContainerStep8ViewController : public ContainerStepViewController,
                                     public OptionChungLoaiAccuDelegate,
                                     public OptionTinhTrangAccuDelegate,
                                     public OptionCocAccuDelegate,
                                     public OptionDayNoiAccuDelegate,
                                     public UICollectionViewDataSource,
                                     public UICollectionViewDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep8ViewController";
    static constexpr const char* kAccuCellNib = "AccuCollectionViewCell";
    static constexpr const char* kAccuCellIdentifier = "AccuCollectionViewCellIdentifier";
    static constexpr CGFloat kAccuGridHeight = 150;

    ContainerStep8ViewController();

    std::shared_ptr<UIViewController> containerStep9ViewController() const { return nextScreen(); }
    const std::vector<std::shared_ptr<KeyValueModel>>& arrAccu() const { return arrAccu_; }
    const std::vector<std::string>& arrAccuValues() const { return arrAccuValues_; }
    std::shared_ptr<UICollectionView> accuCollectionView() const { return accuCollectionView_; }
    std::shared_ptr<NSLayoutConstraint> heightAccuCollectionView() const { return heightAccuCollectionView_; }
    std::shared_ptr<UITextField> soLuongAccuTxt() const { return soLuongAccuTxt_; }
    std::shared_ptr<UILabel> chooseChungLoaiAccuLbl() const { return optionLabel(0); }
    std::shared_ptr<UILabel> chooseTinhTrangAccuLbl() const { return optionLabel(1); }
    std::shared_ptr<UILabel> chooseCocAccuLbl() const { return optionLabel(2); }
    std::shared_ptr<UILabel> chooseDayNoiAccuLbl() const { return optionLabel(3); }
    std::shared_ptr<NSLayoutConstraint> heightTinhTrangAccuView() const { return optionHeight(1); }
    std::shared_ptr<NSLayoutConstraint> heightCocAccuView() const { return optionHeight(2); }
    std::shared_ptr<NSLayoutConstraint> heightDayNoiAccuView() const { return optionHeight(3); }
    const std::optional<OptionList>& arraySelectedChungLoaiAccuOptions() const { return selectedOptions(0); }
    const std::optional<OptionList>& arraySelectedTinhTrangAccuOptions() const { return selectedOptions(1); }

    void viewDidLoad() override;
    void getDataAccuList();
    void setHeightAccuCollectionView();

    // ---- Pickers ---------------------------------------------------------------------
    CONTAINER_OPTION_FIELD(0, openOptionChungLoaiAccuView, chooseChungLoaiAccuBtn_touchUpInside,
                           ClosePopupOptionChungLoaiAccu)
    CONTAINER_OPTION_FIELD(1, openOptionTinhTrangAccuView, chooseTinhTrangAccuBtn_touchUpInside,
                           ClosePopupOptionTinhTrangAccu)
    CONTAINER_OPTION_FIELD(2, openOptionCocAccuView, chooseCocAccuBtn_touchUpInside, ClosePopupOptionCocAccu)
    CONTAINER_OPTION_FIELD(3, openOptionDayNoiAccuView, chooseDayNoiAccuBtn_touchUpInside, ClosePopupOptionDayNoiAccu)

    // ---- Readings ----------------------------------------------------------------------
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;
    void saveAccu();
    void getAccu();
    // The readings' checks (after editing ended).
    std::optional<std::string> readingFailure() const;

    // ---- Battery grid --------------------------------------------------------------------
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                     NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                 const NSIndexPath& indexPath) override;
    CGFloat minimumLineSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                NSInteger section) override;
    CGFloat minimumInteritemSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                     NSInteger section) override;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override;

private:
    // The batteries shown, their readings carried over by name.
    void showBatteries(std::vector<std::shared_ptr<KeyValueModel>> batteries);

    std::vector<std::shared_ptr<KeyValueModel>> arrAccu_;
    std::vector<std::string> arrAccuValues_;
    std::shared_ptr<UICollectionView> accuCollectionView_;
    std::shared_ptr<NSLayoutConstraint> heightAccuCollectionView_;
    std::shared_ptr<UITextField> soLuongAccuTxt_;
};
