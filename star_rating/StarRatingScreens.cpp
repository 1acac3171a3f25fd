/*
 * Ties the nib names of the POP star rating to small lambdas that make the matching object.
 * Screens are entered with registerNib, table cells with registerViewNib. No screen or cell is
 * built while registering: a lambda runs std::make_shared when it is called, so each call gives a
 * new object with no state from an earlier one. A name must be registered before a screen or cell
 * is asked for by it.
 */
#include "star_rating/StarRatingScreens.h"

#include "platform/ui/ScreenFactory.h"
#include "star_rating/POPStarRateStep5ViewController.h"
#include "star_rating/POPStarRateStep6ViewController.h"
#include "star_rating/POPStarRateStepViewController.h"
#include "star_rating/StarRateCells.h"
#include "star_rating/StarRateListViewController.h"

void registerStarRatingScreens() {
    ScreenFactory::registerNib(ListPopEvaluateViewController::kNibName,
                               [] { return std::make_shared<ListPopEvaluateViewController>(); });
    ScreenFactory::registerNib(ListPopConfirmFromObserverViewController::kNibName,
                               [] { return std::make_shared<ListPopConfirmFromObserverViewController>(); });
    // Steps 1 to 4 are entered under names written out here, where the other entries take the
    // class's kNibName. The compiler cannot check such a text, so it must match letter for letter
    // the name the loader is given.
    ScreenFactory::registerNib("POPStarRateStep1ViewController",
                               [] { return std::make_shared<POPStarRateStep1ViewController>(); });
    ScreenFactory::registerNib("POPStarRateStep2ViewController",
                               [] { return std::make_shared<POPStarRateStep2ViewController>(); });
    ScreenFactory::registerNib("POPStarRateStep3ViewController",
                               [] { return std::make_shared<POPStarRateStep3ViewController>(); });
    ScreenFactory::registerNib("POPStarRateStep4ViewController",
                               [] { return std::make_shared<POPStarRateStep4ViewController>(); });
    ScreenFactory::registerNib(POPStarRateStep5ViewController::kNibName,
                               [] { return std::make_shared<POPStarRateStep5ViewController>(); });
    ScreenFactory::registerNib(POPStarRateStep6ViewController::kNibName,
                               [] { return std::make_shared<POPStarRateStep6ViewController>(); });
    ScreenFactory::registerNib(POPStarRateStep6ConfirmViewController::kNibName,
                               [] { return std::make_shared<POPStarRateStep6ConfirmViewController>(); });
    ScreenFactory::registerViewNib(MainPOPStarRateTableViewCell::kNibName,
                                   [] { return std::make_shared<MainPOPStarRateTableViewCell>(); });
    ScreenFactory::registerViewNib(AttributeRateCell::kNibName, [] { return std::make_shared<AttributeRateCell>(); });
    ScreenFactory::registerViewNib(AttributeRateOtherCell::kNibName,
                                   [] { return std::make_shared<AttributeRateOtherCell>(); });
}
