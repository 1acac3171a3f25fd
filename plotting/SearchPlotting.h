// Pole and project-point plotting on the map search screen: the state the
// screen keeps for modes 7, 9, 10 and 11, the small pieces the modes share
// (the near-by load step, the pole marker drawer, the bottom buttons) and
// the registration that gives the map these modes.
//
// The screen's operations themselves are members of SearchViewController
// (declared with the map, defined here: SearchViewPoles.cpp,
// SearchViewPoleSheet.cpp, SearchViewPoints.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/records/MapRecords.h"
#include "map/SearchViewController.h"
#include "objects/ProjectRecords.h"
#include "platform/core/UIColor.h"
#include "plotting/ChamTapDiemModel.h"
#include "plotting/ElectricPoleInfoRecord.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/HistoryOptionCTDViewController.h"
#include "plotting/InfoProjectObjectViewController.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/MenuOptionViewController.h"
#include "plotting/SearchProjectObjectViewController.h"

// The forms' and filters' delegate: forwards to the screen.
class SearchPlottingDelegates : public ElectricPoleInformationDelegate,
                                public HistoryCTDDelegate,
                                public InfoViewTDDelegate,
                                public SearchProjectObjectDelegate {
public:
    explicit SearchPlottingDelegates(std::weak_ptr<SearchViewController> screen) : screen_(std::move(screen)) {}
    void updateSuccess() override;
    void addPoleOverStreet() override;
    void selectPoleAhead(bool keep) override;
    void removePoleOverStreet(NSInteger index) override;
    void updateUIPoleOverStreet(const ElectricPoleInfoRecord::TextList& list, bool isShow) override;
    void showButtonOption() override;
    void showAlertActionSheetViewControlerWithType(const std::string& type) override;
    void confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& project) override;
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry, const std::string& actionType) override;
    void updateSuccessWithObject(const std::string& projectId, const std::string& projectName) override;

private:
    std::weak_ptr<SearchViewController> screen_;
};

// The colours a pole or point marker was drawn with (kept in the marker's
// user data, so what the label shows can be read back).
struct PlottingMarkerColours {
    UIColor label;
    UIColor accent;
};

struct SearchPlotting {
    // ---- Poles: place and address -------------------------------------------
    CLLocationCoordinate2D positionStart{0, 0};
    std::shared_ptr<MapAddressModel> addressModel;
    // ---- Poles on the map -------------------------------------------------------
    std::vector<std::shared_ptr<ElectricPoleInfoRecord>> arrListElectricPoleLoadNear;
    std::shared_ptr<ElectricPoleInfoRecord> poleObject;
    std::vector<std::shared_ptr<ElectricPoleInfoRecord>> arrListElectricPoleByBranchId;
    std::string branchIdSelected;
    // ---- Relations of the pole in the sheet ---------------------------------------
    std::string namePoleAhead;
    ElectricPoleInfoRecord::TextList arrPoleOverStreet = newMutableList<std::string>();
    std::string namePoleDetail;
    std::string nameSelected;
    // Nothing until a choice has been offered (not even the empty text).
    std::optional<std::string> stringtitleSelected;
    std::string stringTitleAheadPole;
    // ---- Flags --------------------------------------------------------------------
    bool isCheckPoleAhead = false, isSelectedPoleAhead = false;
    bool isCheckPoleOverStreet = false, isSelectedPoleOverStreet = false;
    bool isCheckPoleDetail = false;
    bool isCheckHistoryPole = false, ischeck = false, isChecKtam = false, isChangedPole = false;
    bool isCheckUpdate = false, isCheckChangedIconLocation = false;
    bool isSelecte = false, isMoveTab = false;
    // ---- Details and moves ----------------------------------------------------------
    std::shared_ptr<ElectricPoleInfoRecord> epoleCur;
    std::vector<std::shared_ptr<ElectricPoleInfoRecord>> arrElectricPoleDetail;
    std::optional<std::string> latlogBegin1, latlogBegin2;
    std::shared_ptr<GMSMarker> mackerBegin3;
    std::string latlogEnd;
    std::shared_ptr<ElectricPoleInfoRecord> objPole;
    // ---- The sheet ---------------------------------------------------------------------
    std::shared_ptr<ElectricPoleInformationViewController> electricPoleInformationVC;
    std::shared_ptr<InfoProjectObjectViewController> infoProjectObjectVC;
    std::shared_ptr<UIView> timeLineView;
    std::shared_ptr<UILabel> timelineLable;
    std::shared_ptr<UIImageView> arrowImageTimeLine;
    std::shared_ptr<UIView> contenTimeLineView;
    CGFloat positionMaxYTimeLine = 0;
    std::shared_ptr<UIButton> uploadButton, deleteButton;
    CGFloat yBeginTouch = 0, yEndTouch = 0;
    bool isSlidingView = false;
    // Half turns of the sheet's arrow so far.
    int arrowTurns = 0;
    // ---- Project points ------------------------------------------------------------------
    std::shared_ptr<UIButton> menuShowOptionObject;
    std::shared_ptr<MenuOptionViewController> menuOptionViewController;
    std::shared_ptr<HistoryOptionCTDViewController> historyOptionCTDView;
    std::shared_ptr<InfoViewViewController> infoViewControler;
    std::shared_ptr<UIAlertController> pickerSheet;
    std::shared_ptr<SearchProjectObjectViewController> searchProjectObjectView;
    std::vector<std::shared_ptr<ObjectCTDModel>> arrListObjectTapDiemLoadNear;
    std::shared_ptr<ObjectCTDModel> objectCTD;
    std::vector<std::shared_ptr<ObjectCTDModel>> arrListObjectByProjectId;
    std::shared_ptr<ProjectObjectRecord> proObjCur;

    std::shared_ptr<SearchPlottingDelegates> delegates;
};

namespace SearchPlottingParts {
// Bottom button tags.
constexpr long kConfirmPoleTag = 10;
constexpr long kUpdatePositionTag = 100;
constexpr long kOptionTag = 1111;
constexpr long kConfirmPointTag = -123;
constexpr long kRadiusMenuTag = 10000000;
constexpr int kSelectedLocationZIndex = -1122;
constexpr int kPointZIndex = 1000;

// The bar button at the bottom centre of the pole and point modes.
std::shared_ptr<UIButton> bottomBarButton(const std::string& title, long tag);
// Removes every subview of the view with one of the tags.
void removeTagged(const std::shared_ptr<UIView>& view, const std::vector<long>& tags);

// The near-by load step of poles and points: false, with the network alert,
// without network; otherwise the overlay is up and "Loading" is YES until
// endNearByLoad (every answer, failure and cancel ends it).
bool beginNearByLoad(SearchViewController& screen);
void endNearByLoad(SearchViewController& screen);

// "latitude,longitude" possibly in parentheses and with blanks.
std::optional<CLLocationCoordinate2D> positionOf(const std::string& latlng);
std::string bracketedPosition(CLLocationCoordinate2D at, bool blank);

// The pole image and its height by pole type ("" for none).
std::pair<std::string, double> poleImageOfType(const std::string& poleType);
std::pair<std::string, double> poleImageOfZIndex(int zIndex);

// Gives the marker the labelled icon in the colours, with the image.
void paintLabelledMarker(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker,
                         const std::string& image, double imageHeight, const UIColor& label, const UIColor& accent);

void setFlag(const char* key, bool value);

// The pole form leaves the screen and is forgotten (a new sheet makes a new
// one).
void dropPoleForm(SearchPlotting& p);
}  // namespace SearchPlottingParts

// Gives the map search screen modes 7, 9, 10 and 11, the "electricpole" and
// "proobj" marker kinds, the pole choice and the pole client's load stops.
void registerPlottingModes();
