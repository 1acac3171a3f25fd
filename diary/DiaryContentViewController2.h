// The second step of writing or changing a diary entry: was material added
// to or removed from the POP, and was anything changed inside it, each a
// switch with a text. The next button checks the answers and sends the
// entry; the done screen follows once the service has stored it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "diary/BaseDiaryViewController.h"
#include "diary/DiaryRecords.h"

class DiaryContentViewController2 : public BaseDiaryViewController {
public:
    static constexpr const char* kNibName = "DiaryContentViewController2";
    static constexpr const char* kEmptyContent = "Vui lòng không để trống nội dung";

    using DataHandler = std::function<void(const std::shared_ptr<DiaryRecord>&)>;

    DiaryContentViewController2() : BaseDiaryViewController(kNibName) {}
    // The screen of the nib for the POP and the entry to send.
    static std::shared_ptr<DiaryContentViewController2> initWithNibName(const std::string& nibName,
                                                                         const std::string& popName,
                                                                         std::shared_ptr<DiaryRecord> diary);

    void loadView() override;
    void viewDidLoad() override;

    void initView();
    void getData();
    void changeSwitch(const std::shared_ptr<UISwitch>& sender);
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void nextButtonPressed();
    void saveData();
    std::string createJSON() const;
    void dismissKeyboard();

    const std::string& namePOP() const { return namePOP_; }
    const std::shared_ptr<DiaryRecord>& diary() const { return diary_; }
    const std::shared_ptr<DiaryData>& data() const { return data_; }
    // Replaces the entry and its content by the record given.
    const DataHandler& getDataHandler() const { return getDataHandler_; }
    std::shared_ptr<UISwitch> chkTangGiam() const { return chkTangGiam_; }
    std::shared_ptr<UITextView> txtTangGiam() const { return txtTangGiam_; }
    std::shared_ptr<UISwitch> chkThayDoi() const { return chkThayDoi_; }
    std::shared_ptr<UITextView> txtThayDoi() const { return txtThayDoi_; }
    std::shared_ptr<UILabel> lbl4() const { return lbl4_; }
    std::shared_ptr<UILabel> lbl5() const { return lbl5_; }

private:
    std::string namePOP_;
    std::shared_ptr<DiaryRecord> diary_;
    std::shared_ptr<DiaryData> data_;
    DataHandler getDataHandler_;
    std::shared_ptr<UISwitch> chkTangGiam_, chkThayDoi_;
    std::shared_ptr<UITextView> txtTangGiam_, txtThayDoi_;
    std::shared_ptr<UILabel> lbl4_, lbl5_;
};

// The end of an entry: the POP's name in the title, a word that the entry
// is stored, and the button back to the POP's entry list.
class DoneViewController : public BaseDiaryViewController {
public:
    static constexpr const char* kNibName = "DoneViewController";
    static constexpr const char* kDoneText = "Đã lưu nhật ký POP";
    static constexpr const char* kFinish = "Về danh sách nhật ký";

    DoneViewController() : BaseDiaryViewController(kNibName) {}
    static std::shared_ptr<DoneViewController> initWithNibName(const std::string& nibName, const std::string& popName);

    void loadView() override;
    void viewDidLoad() override;
    void initView();
    // Back to the second screen of the stack, the POP's entry list.
    void finish();

    const std::string& namePOP() const { return namePOP_; }

private:
    std::string namePOP_;
    std::shared_ptr<UIButton> btnFinish_;
};
