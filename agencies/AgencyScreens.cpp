/*
 * Fills the screen factory with the agency screens, pairing each name with a function that builds
 * the object on request. Nothing is built at registration: each call of a lambda returns a new
 * controller or cell, so no state is shared through them.
 */
#include "agencies/AgencyScreens.h"

#include "agencies/AgencyDetailViewController.h"
#include "agencies/AgencyMapViewController.h"
#include "agencies/ChooseInfoAgencyViewController.h"
#include "agencies/ImageAgencySubDetailViewController.h"
#include "agencies/InfoAgencySubDetailViewController.h"
#include "agencies/SearchAgencyViewController.h"
#include "platform/ui/ScreenFactory.h"

// Must run before the first lookup by one of these names. The text is the key and must match
// letter for letter, including the small first letter of infoAgencyViewController.
void registerAgencyScreens() {
    ScreenFactory::registerNib("AgencyMapViewController", [] { return std::make_shared<AgencyMapViewController>(); });
    ScreenFactory::registerNib("SearchAgencyViewController",
                               [] { return std::make_shared<SearchAgencyViewController>(); });
    ScreenFactory::registerViewNib("SearchAgencyCell", [] { return std::make_shared<SearchAgencyCell>(); });
    ScreenFactory::registerNib("ChooseInfoAgencyViewController",
                               [] { return std::make_shared<ChooseInfoAgencyViewController>(); });
    ScreenFactory::registerNib("infoAgencyViewController", [] { return std::make_shared<infoAgencyViewController>(); });
    ScreenFactory::registerNib("AgencyDetailViewController",
                               [] { return std::make_shared<AgencyDetailViewController>(); });
    ScreenFactory::registerNib("InfoAgencySubDetailViewController",
                               [] { return std::make_shared<InfoAgencySubDetailViewController>(); });
    ScreenFactory::registerNib("ImageAgencySubDetailViewController",
                               [] { return std::make_shared<ImageAgencySubDetailViewController>(); });
}
