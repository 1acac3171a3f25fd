// Step 8 of the container wizard: the batteries and the DC fans. Beside the
// table's switches:
//
//   options   battery kind ("chungLoaiAccu"), condition ("tinhTrangAccu"),
//             terminals ("cocAccu") and connecting cables ("dayNoiAccu"),
//             checked first in that order. A picker's answer becomes the
//             selection and the label " A, B"; an answer of nothing leaves
//             label and selection. The condition and terminals rows are 50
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

class ContainerStep8ViewController : public WizardStepViewController,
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
    std::shared_ptr<UILabel> chooseChungLoaiAccuLbl() const { return kind_.label; }
    std::shared_ptr<UILabel> chooseTinhTrangAccuLbl() const { return condition_.label; }
    std::shared_ptr<UILabel> chooseCocAccuLbl() const { return terminals_.label; }
    std::shared_ptr<UILabel> chooseDayNoiAccuLbl() const { return cables_.label; }
    std::shared_ptr<NSLayoutConstraint> heightTinhTrangAccuView() const { return condition_.height; }
    std::shared_ptr<NSLayoutConstraint> heightCocAccuView() const { return terminals_.height; }
    std::shared_ptr<NSLayoutConstraint> heightDayNoiAccuView() const { return cables_.height; }
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& arraySelectedChungLoaiAccuOptions() const {
        return kind_.selected;
    }
    const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& arraySelectedTinhTrangAccuOptions() const {
        return condition_.selected;
    }

    void viewDidLoad() override;
    void getDataAccuList();
    void setHeightAccuCollectionView();

    // ---- Pickers ---------------------------------------------------------------------
    void openOptionChungLoaiAccuView();
    void openOptionTinhTrangAccuView();
    void openOptionCocAccuView();
    void openOptionDayNoiAccuView();
    void ClosePopupOptionChungLoaiAccu(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    void ClosePopupOptionTinhTrangAccu(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    void ClosePopupOptionCocAccu(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    void ClosePopupOptionDayNoiAccu(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);

    // ---- Readings ----------------------------------------------------------------------
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;
    void saveAccu();
    void getAccu();
    // The option checks, then (editing ended) the readings' checks.
    std::optional<std::string> optionFailure() const;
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
    void answer(ContainerOptionRow& row, const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen);
    void openPicker(ContainerOptionRow& row);
    // The batteries shown, their readings carried over by name.
    void showBatteries(std::vector<std::shared_ptr<KeyValueModel>> batteries);

    ContainerOptionRow kind_{"chungLoaiAccu", "cst8_claccu", "Chủng loại Accu"};
    ContainerOptionRow condition_{"tinhTrangAccu", "cst8_ttaccu", "Tình trạng accu", 50};
    ContainerOptionRow terminals_{"cocAccu", "cst8_caccu", "Cọc accu", 50};
    ContainerOptionRow cables_{"dayNoiAccu", "cst8_dnaccu", "Dây nối accu", 60};
    std::vector<std::shared_ptr<KeyValueModel>> arrAccu_;
    std::vector<std::string> arrAccuValues_;
    std::shared_ptr<UICollectionView> accuCollectionView_;
    std::shared_ptr<NSLayoutConstraint> heightAccuCollectionView_;
    std::shared_ptr<UITextField> soLuongAccuTxt_;
};
