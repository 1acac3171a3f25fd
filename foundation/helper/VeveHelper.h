// The central helper of the application: one class of static functions in
// sections. This file holds the storage sections (stored credentials,
// archived objects, JSON and property tables, counts of kept data); the
// layers that own alerts, the progress overlay, permissions, sessions and
// photographs add their own sections below, with their implementations in
// their own VeveHelper*.cpp files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/store/KeyedArchiver.h"
#include "platform/core/UIColor.h"

class CLLocation;
class CLLocationManager;
class ImageInfoModel;
class PHAsset;
class PhotoUpload;
class ProgressHUD;
class PropertyListObject;
class UILabel;
class UIImage;
class UIImagePickerControllerDelegate;
class UIProgressView;
class UISearchBar;
class UITextField;
class UITextView;
class UITableView;
class UIView;
class UIViewController;
class UserDefaultInfoModel;
struct CLLocationCoordinate2D;
struct UIImagePickerMediaInfo;

class VeveHelper {
public:
    // ==== Stored credentials (VeveHelperStorage.cpp) ======================
    // User name and password are kept in the user defaults "u_a" and "u_p",
    // each sealed with AES-256-GCM under the credential key setting (a fresh
    // IV per value; layout in foundation/Crypto.h), and the per-device
    // identifier in "u_deviceIMEI". Nothing of them is ever logged.

    // The stored login: user name (trimmed of blanks) and password decrypted,
    // device identifier as stored; nothing when no sign-in is stored. A value
    // that no longer decrypts (the key changed) reads as "".
    static std::shared_ptr<UserDefaultInfoModel> getUserDefaultInfo();
    // Stores the user name and the password encrypted, and the per-device
    // identifier, then synchronises the user defaults. False (and nothing
    // changed) when the credential key setting is empty or encryption fails,
    // or when the user defaults cannot be written.
    static bool saveUserDefaultInfo(const std::string& username, const std::string& password);
    // As above with the device identifier given (the two-argument form passes
    // the platform's per-installation identifier).
    static bool saveUserDefaultInfo(const std::string& username, const std::string& password,
                                    const std::string& deviceIMEI);

    // ==== Archived objects (VeveHelperStorage.cpp) ========================
    // Archives the object (see foundation/KeyedArchiver.h) under the key in
    // the user defaults and flushes them; a null object stores an archive of
    // nothing, which loads back as nothing. False when the user defaults
    // cannot be written.
    static bool saveCustomObject(const NSCoding* object, const std::string& Key);
    static bool saveCustomObject(const std::shared_ptr<const NSCoding>& object, const std::string& Key) {
        return saveCustomObject(object.get(), Key);
    }
    static bool saveCustomObject(std::nullptr_t, const std::string& Key) {
        return saveCustomObject(static_cast<const NSCoding*>(nullptr), Key);
    }
    // The object unarchived from the data under the key (by the decoder
    // registered for its class), or nothing when the key holds nothing, an
    // archive of nothing, or data that is no archive of a known class.
    static std::shared_ptr<NSCoding> loadCustomObjectWithKey(const std::string& key);
    // The same for a known class T (T::kArchiveClassName, T::initWithCoder);
    // nothing as well when the archive holds another class.
    template <class T>
    static std::shared_ptr<T> loadCustomObjectWithKey(const std::string& key) {
        auto archive = archiveForKey(key);
        if (!archive || archive->isNull || archive->className != T::kArchiveClassName) return nullptr;
        return T::initWithCoder(archive->coder);
    }
    // The archive stored under the key, as read by NSKeyedArchiver.
    static std::optional<NSKeyedArchiver::Archive> archiveForKey(const std::string& key);

    // ==== JSON and property tables (VeveHelperStorage.cpp) ================
    // Removes every "\r\n" from the text and parses it as JSON (a bare value
    // is accepted); nothing for an absent text, text that does not parse or
    // JSON nested deeper than BoundedJSON::kMaxDepth.
    static std::optional<nlohmann::json> parseObjectWithString(const std::optional<std::string>& text);
    // A dictionary with one entry per property the object's own class
    // declares (foundation/PropertyList.h), keyed by the property's name: an
    // absent value becomes ""; a list becomes a list of its elements, records
    // as dictionaries by this same rule; texts and numbers stay; yes/no
    // values are booleans; data becomes its Base64 text; dates and other
    // objects are left out. Never fails.
    static nlohmann::json dictionaryWithPropertiesOfObject(const PropertyListObject& object);

    // ==== Counts of data kept on the device (VeveHelperStorage.cpp) =======
    // The number of points kept for an outside-plant task: over the `NgoaiVi`
    // rows of the category whose checkListID and typeChecklist equal the
    // given ones, the total number of entries of the JSON lists held in their
    // dataPointObject (a text that is not a JSON list counts 0). Nothing when
    // the offline store cannot be read.
    static std::optional<int64_t> getdataFromLocalWithdata(const std::string& category, const std::string& checkListId,
                                                           const std::string& typeChecklist);

    // ==== Alerts (VeveHelperAlerts.cpp) ===================================
    // An alert-style alert with the title and message, a default-style button
    // with the yes title running the yes action and, only when a no title is
    // given (neither absent nor ""), a destructive-style button with the no
    // title running the no action; a button without action only closes the
    // alert. Actions run on the main thread when the user taps. Presented
    // animated on the given controller; without one on the top-most screen
    // of the key window (the last screen presented over the root), and not
    // at all when that screen is itself an alert. Answers whether the alert
    // was presented.
    static bool showAlertVCtrlYesNo(const std::shared_ptr<UIViewController>& vc, const std::string& title,
                                    const std::string& message, const std::string& yesTitle,
                                    std::function<void()> yesAction = nullptr,
                                    const std::optional<std::string>& noTitle = std::nullopt,
                                    std::function<void()> noAction = nullptr);
    // An alert the answer of a request raises by itself (the shared answer
    // check's): when the running code belongs to a submission (the answer of
    // a request its send started) it is part of that submission's outcome
    // (Submission::presentAnswerAlert), else as showAlertVCtrlYesNo on the
    // top-most screen, ending no send that runs meanwhile. Answers whether
    // it was presented.
    static bool showAnswerAlert(const std::string& title, const std::string& message, const std::string& button,
                                std::function<void()> action = nullptr);
    // As showAlertVCtrlYesNo, with the first occurrence of textSelect in the
    // message drawn in colorSelect and the bold 20-point system font.
    static bool showAlertVCtrlYesNoWithAttribute(const std::shared_ptr<UIViewController>& vc,
                                                 const std::string& title, const std::string& message,
                                                 const std::string& textSelect, const UIColor& colorSelect,
                                                 const std::string& yesTitle, std::function<void()> yesAction = nullptr,
                                                 const std::optional<std::string>& noTitle = std::nullopt,
                                                 std::function<void()> noAction = nullptr);
    // YES when the network is reachable (SiUtils::checkNetworkAvailable);
    // otherwise the alert "Thông Báo" / "Có lỗi xảy ra.\nVui lòng kiểm tra
    // kết nối mạng và thử lại!" with the button "Đồng ý" (it only closes) on
    // the top-most screen, and NO. Asked by a send on its way, the alert is
    // its outcome (showAnswerAlert).
    static bool checkNetworkAvailableRootVCtrl();
    // Styles a section header: a header-footer view gets a light grey
    // content background (231/255 grey, opaque) and a black text label; any
    // other view is left alone.
    static void sectionView(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<UIView>& view,
                            long section);

    // ==== Progress overlay and progress bar (VeveHelperOverlay.cpp) =======
    // Instance operations: each helper instance holds at most one overlay.
    // Shows a progress overlay without text over the view, unless this
    // instance already holds one.
    void showLoadingWith(const std::shared_ptr<UIView>& view);
    // Hides every progress overlay of the view, whichever instance showed
    // it, and forgets the one this instance holds.
    void stopLoadingWith(const std::shared_ptr<UIView>& view);
    // Puts the text on the general pasteboard and shows on the view the text
    // overlay "Copy mã kích hoạt thành công" for 1.5 seconds.
    static void copyShowTextProgess(const std::shared_ptr<UIView>& view, const std::string& textCopy);
    // Adds to the screen's view a thin progress bar (6 points high, corner
    // radius 3, 50 points from each side, 106 points above the bottom) and
    // returns it.
    static std::shared_ptr<UIProgressView> createProcessView(const std::shared_ptr<UIViewController>& vc);
    // The fraction done of a progress: totalUpload / total; 0 while the
    // total is not above 0 (nothing to count yet).
    static float percenProcess(float total, float totalUpload);

private:
    std::shared_ptr<ProgressHUD> hud_;  // the overlay this instance shows

public:

    // ==== Permissions (VeveHelperPermissions.cpp) =========================
    // Each alert has the one button "Đi tới cài đặt", which opens the
    // application's page in the system settings, and is shown on the
    // top-most screen unless that is an alert.
    // Location access denied: the alert "Dịch vụ định vị đã tắt!" / "Vui lòng
    // bật dịch vụ định vị trong cài đặt để tiếp tục sử dụng dịch vụ !".
    static void checkGPSTavelin();
    // The same alert on the given screen (none: the top-most screen) and NO
    // when location access is denied; otherwise nothing shown and YES.
    static bool checkPermitionLocation(const std::shared_ptr<UIViewController>& vc = nullptr);
    // Camera access denied: "Dịch vụ Camera đã tắt !" / "Vui lòng bật dịch vụ
    // Camera trong cài đặt để tiếp tục sử dụng dịch vụ !". With access it
    // does nothing (the screen the user works in stays).
    static void checkCameraSeesion();
    // Photo-library access denied: "Dịch vụ Library đã tắt !" / "Vui lòng
    // bật dịch vụ Library trong cài đặt để tiếp tục sử dụng dịch vụ !". With
    // access it does nothing.
    static void checkLibraryCamera();

    // ==== Session expiry and re-login (VeveHelperSession.cpp) =============
    // The session prompt: the alert "Thông Báo" with the message and the
    // buttons "Huỷ" (stores "" as user name and password, then presents the
    // sign-in screen "LoginViewController" of "MainStoryboard" full-screen
    // from the key window's root screen) and "Thử Lại" (reLogin with the root
    // screen and the stored user name and password). Shown on the top-most
    // screen unless that is already an alert, so prompts never stack. Asked
    // for a send's answer it is that send's outcome (Submission): it waits
    // its turn, and "Thử Lại" signs in again as part of the send, under the
    // send's overlay.
    static void checkSessionReLogin(const std::string& message);
    // Signs in again: a progress overlay on the screen, then UserProxy::doLogin
    // with the per-device identifier; the overlay goes away whatever the
    // outcome. Code "0": the record becomes ShareData's current user, the
    // credentials are stored again and the failure count goes back to 0.
    // Anything else (another code, an HTTP error, a transport failure) counts
    // one failure of the session's count (SignInSession): at 3 the alert "Thông Báo" /
    // "Đăng nhập thất bại ! \nVui lòng đăng nhập lại" with "Đồng ý", whose
    // button sets the count to 0, clears the stored credentials and presents
    // the sign-in screen; below 3 the session prompt again with "Tự động đăng
    // nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!".
    static void reLogin(const std::shared_ptr<UIViewController>& vc, const std::string& username,
                        const std::string& password);

    // ==== Device and version (VeveHelperDevice.cpp) =======================
    // The bundle's short version string.
    static std::string getVesion();
    // "Device Name:%@- Model:%@ - System:%@ %@" (name, model, system name,
    // system version).
    static std::string getDeviceInfo();
    // The system version read as a number ("11.4" gives 11.4, "13.2.1" 13.2).
    static double curentOSVesion();
    // YES from system version 13.0 on.
    static bool isCheckVerSionIOS13();

    // ==== Queue hops (VeveHelperDevice.cpp) ===============================
    // Runs the block asynchronously on the main queue.
    static void dispatchMain(std::function<void()> block);
    // Runs the first block asynchronously on the default-priority global
    // queue and, once it has finished, the second asynchronously on the main
    // queue.
    static void dispatchGlobal(std::function<void()> block, std::function<void()> BackgroundThrea);

    // ==== Styling and layout (VeveHelperStyling.cpp) ======================
    // The view's layer: clipping off, the corner radius, a shadow of the
    // colour with offset 0, radius 1.5 and opacity 0.9; with shadowPath the
    // rectangle of the view's bounds as the shadow's path.
    static void shadowWithView(const std::shared_ptr<UIView>& view, const UIColor& withColor, bool shadowPath,
                               CGFloat cornerRadius);
    // Adds to the view's layer, under the key "animateTransform.rotation", an
    // auto-reversing rotation of 0.5 s from +degrees to -degrees (in
    // radians) repeated repeatCount times.
    static void animateTransform(const std::shared_ptr<UIView>& view, double degrees, float repeatCount);
    // From system version 13: the bar's tint black and the placeholder on its
    // search field. Earlier, on the main queue: the bar's text field gets a
    // grey background (169/255 at alpha 0.2), black text and the placeholder
    // in dark grey.
    static void changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar, const std::string& placeholder);
    // A 1-point light-blue border (red 0.8, green 235/255, blue 1) and corner
    // radius 6; the text view also gets a white background.
    static void formatBorderTextField(const std::shared_ptr<UITextField>& textField);
    static void formatBorderTextView(const std::shared_ptr<UITextView>& textView);
    // A white header as wide as the table and contentHeight - 1 high, a
    // 0.5-point line in the table's separator colour inset 15 points at its
    // foot, and the title centred in the colour, font "Regular" 17.
    static std::shared_ptr<UIView> initHeaderViewWithTitle(const std::string& title,
                                                           const std::shared_ptr<UITableView>& table,
                                                           CGFloat contentHeight, const UIColor& textColor);
    // A navigation-bar title label: clear background, two centred lines,
    // bold system font 16, as wide as the text and three times its height.
    static std::shared_ptr<UILabel> lableTitleNavi(const std::string& text);
    // Characters of a title per line: the first value of
    // SiUtils::getScreenFrameSize as a whole number, divided by 10.
    static int getNumChar();
    // Lines of a title: its length in UTF-16 units divided by getNumChar,
    // plus one when there is a remainder (0 for an empty title).
    static int getNumRowOfTitle(const std::string& text);

    // ==== Photographs and positions (VeveHelperPhotos.cpp) ================
    using PhotoUploadCompletion = std::function<void(const std::shared_ptr<PhotoUpload>& photo)>;

    // An action sheet "Please choose a source type" (no message) on the
    // screen with "Take photo" (on the main queue: showImagePickerCamera with
    // the screen as presenter and delegate, editing allowed), "Choose photo"
    // (on the main queue: the multi-photo picker with the screen as delegate,
    // one photo, photos only, DidiDarodu) and "Cancel" (closes the sheet).
    static void showAlertActionCamera(const std::shared_ptr<UIViewController>& vc);
    // The platform's picker on the camera with the delegate and editing
    // allowed or not, presented on the presenter (none: the top-most screen)
    // once camera access is granted: at once when allowed; when not yet
    // decided the user is asked first and a refusal shows the camera alert
    // (checkCameraSeesion); when denied the camera alert and no camera.
    static void showImagePickerCamera(const std::shared_ptr<UIViewController>& presenter,
                                      const std::shared_ptr<UIImagePickerControllerDelegate>& delegate,
                                      bool allowEditing);
    // The camera's full-size picture scaled to 512 x 512 with the lines text,
    // location and the EXIF capture date drawn in white bold 16-point text
    // with a dark grey shadow (CusUIImage::drawFront) from x = 512 - the wider
    // of the text and location lines - 5 (never left of 5) and y = 450. A
    // picture without a capture date gets the two lines only. Nothing when
    // the result holds no picture.
    static std::shared_ptr<UIImage> resizedImageWithText(const std::string& text, const std::string& location,
                                                         const UIImagePickerMediaInfo& didFinishPickingMediaWithInfo);
    // "IOS_<toolName>_<data>_<dateYYMMDD>_<milliseconds>", nothing changed.
    static std::string fullnameImageWithToolName(const std::string& toolName, const std::string& data,
                                                 const std::string& dateYYMMDD, const std::string& milliseconds);
    // Now as whole milliseconds since 1970 ("%0.f").
    static std::string getMileSecondsDateNowToString();
    // Now as whole seconds since 1970 ("%0.f"), whatever the name says.
    static std::string getmilisecondedDateToString();
    // The photograph just written to the album (its local identifier, as the
    // album write reports it), read synchronously, handed to the completion
    // once as a new PhotoUpload: name fullnameImageWithToolName(toolName,
    // data, today "yyyyMMdd", getMileSecondsDateNowToString) with every blank
    // made "@", the bytes and their count, the image made from them, url and
    // path the asset's file URL, label imglabel or "". Nothing is called when
    // the library does not hold that photograph.
    static void showImageChosen(const std::string& data, const std::string& toolName,
                                const std::optional<std::string>& imglabel, PhotoUploadCompletion completionResult,
                                const std::string& localIdentifier);
    // A photograph taken that the album could not keep (a full phone), from
    // its own picture: handed to the completion as showImageChosen hands one,
    // its bytes the JPEG of the picture as the album keeps it, with no url or
    // path. Nothing is called when the picture gives no JPEG.
    static void showImageTaken(const std::shared_ptr<UIImage>& picture, const std::string& data,
                               const std::string& toolName, const std::optional<std::string>& imglabel,
                               PhotoUploadCompletion completionResult);
    // For each asset, once, on the main queue: a new PhotoUpload of its final
    // 300 x 300 aspect-fill picture (not stamped), the JPEG of it at quality
    // 0.7 and its size, url and path the asset's file URL, named as by
    // showImageChosen with parentId as the data part, label imglabel or "".
    static void showImageLibraryFromAsset(const std::vector<PHAsset>& assets, const std::string& parentId,
                                          const std::string& toolName, const std::optional<std::string>& imglabel,
                                          PhotoUploadCompletion completionResult);
    // The picture "error.jpeg" scaled to the height; nothing when missing.
    static std::shared_ptr<UIImage> imgError(double height);
    // Without a network the network alert (checkNetworkAvailableRootVCtrl)
    // and no call back. Otherwise the file-storage service's link of the
    // entry's key (with the stored file-storage token): code "0" with a
    // third "|"-separated field writes that field (the download address)
    // into imgLinkDownload and calls completion(YES); anything else, and an
    // entry without a key, completion(NO).
    static void getFileImgByKey(const std::shared_ptr<ImageInfoModel>& entry, std::function<void(bool)> completion);
    // The source's last position as "(%0.7f, %0.7f)" (latitude, longitude);
    // "" before its first fix.
    static std::string deviceLocation(const std::shared_ptr<CLLocationManager>& locationManager);
    // The source's last position as "(%f, %f)" (latitude, longitude), as a
    // photograph's stamp shows it; "(0.000000, 0.000000)" before its first fix.
    static std::string stampLocation(const std::shared_ptr<CLLocationManager>& locationManager);
    // The source's last position; nothing before its first fix.
    static std::optional<CLLocationCoordinate2D> positionWithLocation(
        const std::shared_ptr<CLLocationManager>& locationManager);
    // "(lat, lng)" read back: "(", ")" and blanks removed, two decimal
    // numbers separated by ","; nothing for any other text or a position
    // off the globe.
    static std::optional<CLLocationCoordinate2D> positionWith(const std::string& position);
    // YES when the two fixes lie at most `distance` metres apart (great
    // circle, CLLocation::distanceFromLocation).
    static bool checkDistanceLocationFrom(const CLLocation& from, const CLLocation& location, double distance);
};
