// The pole form's photographs: the image page's three slots, the upload token
// and the stored photographs.
#include "plotting/ElectricPoleInformationViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/UploadImageQueuePole.h"

namespace {
constexpr const char* kCheckNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại!";
}  // namespace

// ==== Photographs =================================================================

void ElectricPoleInformationViewController::makePhotoStrip(CGFloat width) {
    // The form owns the strip and the strip keeps these callbacks. Capturing the form strongly
    // would make the two hold each other, so each callback locks a weak pointer and has an answer
    // for a form that is gone.
    auto weak = weakSelf();
    PhotoSlotStrip::Config config;
    // Labels and titles go in the same order, "image1" with "Hình 1". The label of an uploaded
    // photograph is also sent as the title in the document's "images" text, so renaming one
    // changes what is sent.
    config.labels = {"image1", "image2", "image3"};
    config.titles = {"Hình 1", "Hình 2", "Hình 3"};
    config.slotRule = PhotoSlotStrip::SlotRule::byLabel;
    config.toolName = "Epole";
    config.stampText = "EPInfo";
    // The branch is read when the callback runs, not when the strip is made, so a branch chosen
    // later is the one used.
    config.namePart = [weak] {
        auto self = weak.lock();
        return self ? self->branchId() : std::string();
    };
    config.libraryName = [weak] {
        auto self = weak.lock();
        // The time stamp goes down to milliseconds, so two photographs named within the same
        // second still get different names.
        return "TaveliniOS_ChamTruDien_" + (self ? self->branchId() : std::string()) + "_IMG" +
               DatetimeConvert::getCurrentDateStringWithFormater("yyyyMMddHHmmssSSS") + ".JPG";
    };
    config.location = [weak] {
        auto self = weak.lock();
        return self ? self->deviceLocation() : std::string();
    };
    config.resolveLink = PhotoSlotStrip::fileStorageResolver();
    config.showPhoto = [weak](const std::shared_ptr<UIImage>& image) {
        auto self = weak.lock();
        if (!self) return;
        auto viewer = ShowBigPhotoViewController::initWithNibName("ShowBigPhotoView", nullptr, image);
        viewer->view()->setFrame(self->view()->bounds());
        // The viewer keeps its dismiss handler, so the handler must not hold the viewer strongly;
        // the viewer would then keep itself alive.
        std::weak_ptr<ShowBigPhotoViewController> weakViewer = viewer;
        viewer->setDismissHandlers([weak, weakViewer] {
            auto form = weak.lock();
            auto shown = weakViewer.lock();
            if (form && shown) form->dismissPopupViewController(shown, PopupViewAnimationFade);
        });
        self->presentPopupViewController(viewer, PopupViewAnimationFade);
    };
    // The configuration is moved into the strip and must not be read after this line.
    strip_ = std::make_shared<PhotoSlotStrip>(std::move(config), weakSelf());
    auto collection = strip_->collectionView("collectionViewPoleImage", CGRectMake(0, 10, width, 250));
    vImage_->addSubview(collection);
}

// ==== Token and stored photographs ==================================================

void ElectricPoleInformationViewController::getTokenUploadImage() {
    auto weak = weakSelf();
    PhotoSlotStrip::requestToken(kCheckNetworkMessage, [weak] {
        auto self = weak.lock();
        // An existing pole's data is requested from the token's callback, not alongside the token
        // request. For a new pole the callback does nothing.
        if (self && self->flagAction_ == kUpdate) self->getData();
    });
}

void ElectricPoleInformationViewController::getFileByKey(const std::shared_ptr<ImageResult>& photo,
                                                         std::function<void(bool)> completion) {
    PhotoSlotStrip::getFileByKey(photo, std::move(completion));
}
