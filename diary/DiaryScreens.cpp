/*
 * Ties nib names to lambdas that each make a new object, so that ScreenFactory can build the
 * diary's screens and its card from a name alone. The registration has to come before a diary
 * screen is asked for by name, as DiaryViewController::initWithNibName does.
 */
#include "diary/DiaryScreens.h"

#include "diary/DiaryContentViewController1.h"
#include "diary/DiaryContentViewController2.h"
#include "diary/DiaryTableViewCell.h"
#include "diary/DiaryViewController.h"
#include "diary/MainDiaryViewController.h"
#include "platform/ui/ScreenFactory.h"

void registerDiaryScreens() {
    ScreenFactory::registerNib(MainDiaryViewController::kNibName,
                               [] { return std::make_shared<MainDiaryViewController>(); });
    ScreenFactory::registerNib(DiaryViewController::kNibName, [] { return std::make_shared<DiaryViewController>(); });
    ScreenFactory::registerNib(DiaryContentViewController1::kNibName,
                               [] { return std::make_shared<DiaryContentViewController1>(); });
    ScreenFactory::registerNib(DiaryContentViewController2::kNibName,
                               [] { return std::make_shared<DiaryContentViewController2>(); });
    ScreenFactory::registerNib(DoneViewController::kNibName, [] { return std::make_shared<DoneViewController>(); });
    // The card is a view and not a screen, so it goes through registerViewNib.
    ScreenFactory::registerViewNib(DiaryTableViewCell::kNibName, [] { return std::make_shared<DiaryTableViewCell>(); });
}
