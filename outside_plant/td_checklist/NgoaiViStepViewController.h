// The TD-point steps 1 to 11: one forward-only screen made from a table per
// step (switches and their record fields, the note, the next screen, titles
// by mode, a scrolling form that makes room for the keyboard on steps 2
// and 8). The named step classes are thin subclasses.
//
//   getData   once, when the view loads: every switch starts on and is
//             turned off unless its field is exactly "1"; the note shows the
//             record's note;
//   next      ignored while canPressed is NO; both bar buttons off; 0.3 s
//             later the next screen is made once (and kept), pushed unless
//             one of its class is already on top, and the step saved
//             (switches "1"/"0", the note as typed); the buttons on again.
//             Step 11's next screen depends on the mode: "KSNV" and
//             "TaoCaKhaoSat" the inspection end step, "BTNV" the maintenance
//             end step, another mode nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"

class StepRecord;

struct NgoaiViStepSwitch {
    std::string outlet;  // "ttChk"
    std::string field;   // "nvst1_tt"
    std::string caption;
};

struct NgoaiViStepDefinition {
    int step = 1;
    std::vector<NgoaiViStepSwitch> switches;
    // The note's record field; "" for a step without a note.
    std::string noteField;
    // The next screen's nib for a mode; "" for none.
    std::function<std::string(const std::string& mode)> nextNib;
    // The form scrolls and makes room for the keyboard.
    bool keyboardInsets = false;

    // The step tables.
    static const NgoaiViStepDefinition& of(int step);
};

class NgoaiViStepViewController : public BaseNgoaiViViewController, public UITextFieldDelegate {
public:
    NgoaiViStepViewController(const std::string& nibName, const NgoaiViStepDefinition& definition);
    ~NgoaiViStepViewController() override;
    std::string screenName() const override { return nibName_; }

    const NgoaiViStepDefinition& definition() const { return definition_; }
    std::shared_ptr<StepRecord> record() const;
    std::shared_ptr<UISwitch> switchNamed(const std::string& outlet) const;
    std::shared_ptr<UITextField> gcTxt() const { return gcTxt_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    // The next screen kept for the mode's nib, if made.
    std::shared_ptr<UIViewController> nextScreen(const std::string& nib) const;

    void loadView() override;
    void viewDidLoad() override;

    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void getData();
    void saveData();
    void nextButtonPressed();
    void dismissKeyboard() override;
    void registerForKeyboardNotifications();
    void keyboardWasShown(const NSNotification& notification);
    void keyboardWillBeHidden(const NSNotification& notification);

private:
    std::weak_ptr<NgoaiViStepViewController> weakStep() { return sharedAs<NgoaiViStepViewController>(); }
    void goForward();

    std::string nibName_;
    const NgoaiViStepDefinition& definition_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UITextField> gcTxt_;
    std::vector<std::shared_ptr<UISwitch>> switches_;
    std::vector<std::pair<std::string, std::shared_ptr<UIViewController>>> nextScreens_;
};

#define FIELDAPP_NGOAIVI_STEP(Class, n)                                                             \
    class Class : public NgoaiViStepViewController {                                                \
    public:                                                                                         \
        Class() : NgoaiViStepViewController(#Class, NgoaiViStepDefinition::of(n)) {}                \
        static constexpr const char* kNibName = #Class;

// The screens, each keeping its next screen under the next class's name.
FIELDAPP_NGOAIVI_STEP(NgoaiViStep1ViewController, 1)
    std::shared_ptr<UIViewController> ngoaiViStep2ViewController() const { return nextScreen("NgoaiViStep2ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep2ViewController, 2)
    std::shared_ptr<UIViewController> ngoaiViStep3ViewController() const { return nextScreen("NgoaiViStep3ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep3ViewController, 3)
    std::shared_ptr<UIViewController> ngoaiViStep4ViewController() const { return nextScreen("NgoaiViStep4ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep4ViewController, 4)
    std::shared_ptr<UIViewController> ngoaiViStep5ViewController() const { return nextScreen("NgoaiViStep5ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep5ViewController, 5)
    std::shared_ptr<UIViewController> ngoaiViStep6ViewController() const { return nextScreen("NgoaiViStep6ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep6ViewController, 6)
    std::shared_ptr<UIViewController> ngoaiViStep7ViewController() const { return nextScreen("NgoaiViStep7ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep7ViewController, 7)
    std::shared_ptr<UIViewController> ngoaiViStep8ViewController() const { return nextScreen("NgoaiViStep8ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep8ViewController, 8)
    std::shared_ptr<UIViewController> ngoaiViStep9ViewController() const { return nextScreen("NgoaiViStep9ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep9ViewController, 9)
    std::shared_ptr<UIViewController> ngoaiViStep10ViewController() const { return nextScreen("NgoaiViStep10ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep10ViewController, 10)
    std::shared_ptr<UIViewController> ngoaiViStep11ViewController() const { return nextScreen("NgoaiViStep11ViewController"); }
};
FIELDAPP_NGOAIVI_STEP(NgoaiViStep11ViewController, 11)
    std::shared_ptr<UIViewController> ngoaiViStep12ViewController() const { return nextScreen("NgoaiViStep12ViewController"); }
    std::shared_ptr<UIViewController> ksnvStep12ViewController() const { return nextScreen("KSNVStep12ViewController"); }
};

#undef FIELDAPP_NGOAIVI_STEP

// Registers the step screens by nib name.
void registerNgoaiViStepScreens();
