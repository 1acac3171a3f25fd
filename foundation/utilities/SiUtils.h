// Shared utilities of the screens: AES of protected user settings, user
// defaults, text checks and Vietnamese day names.
//
// One class of static functions, in sections. Sections for screen, network
// and image utilities are added by the layers that own those facilities.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/UIColor.h"

class UIImage;

class SiUtils {
public:
    // ---- AES -------------------------------------------------------------
    // AES-256-GCM under the key text (made 32 bytes by SHA-256), a fresh
    // random IV for every value; the layout of the data is Crypto's sealed
    // value (foundation/Crypto.h). Nothing when encryption fails.
    static std::optional<std::vector<uint8_t>> encryptAESString(const std::string& text, const std::string& key);
    // The data decrypted under the key as UTF-8 text; nothing when the data
    // is not a value sealed under this key (wrong key, altered, truncated).
    static std::optional<std::string> decryptAESData(const std::vector<uint8_t>& data, const std::string& key);

    // ---- User defaults ---------------------------------------------------
    // The value stored under the key, JSON null when there is none.
    static nlohmann::json getUserDefaults(const std::string& key);
    // Writes every key and value of the dictionary into the user defaults
    // and synchronises them; false when the dictionary is not an object or
    // the user defaults cannot be written.
    static bool saveUserDefaults(const nlohmann::json& dictionary);

    // ---- Text checks -----------------------------------------------------
    // "" for the text "<null>", the text itself otherwise (an absent text
    // stays absent; "(null)" is kept).
    static std::optional<std::string> CheckNULLString(const std::optional<std::string>& text);
    // YES when the text, trimmed of blanks and tabs at both ends (line breaks
    // are not trimmed), is empty; NO for an absent text.
    static bool checkWhiteSpace(const std::optional<std::string>& text);

    // ---- Dates -----------------------------------------------------------
    // For a date written "yyyy-MM-dd": "Hôm nay" when it is today in the
    // device's time zone, otherwise the Vietnamese name of its weekday
    // ("Thứ hai" … "Thứ bảy", "Chủ nhật"), whatever the device's language;
    // nothing for a text that is not such a date.
    static std::optional<std::string> getNameDayFromDate(const std::string& dateText);
    // The same with "today" taken as GMT's date (the POP diary's cards).
    static std::optional<std::string> getNameDayFromDateTodayInGMT(const std::string& dateText);

    // ---- Network (SiUtilsNetwork.cpp) --------------------------------------
    // YES unless the reachability monitor reports the internet connection as
    // not reachable; shows nothing.
    static bool checkNetworkAvailable();

    // ---- Screen and images (SiUtilsImages.cpp) -----------------------------
    // The main screen's size with 20 points added to its height, (width,
    // height + 20), while the status bar is upright; with the status bar in a
    // landscape orientation the two swapped, (height + 20, width), where
    // width and height are those of the screen as it lies (so the first value
    // is then the shorter side plus 20). Never fails.
    static CGSize getScreenFrameSize();
    // The image redrawn proportionally so that it is `height` points high;
    // nothing for no image or a height that is not positive.
    static std::shared_ptr<UIImage> imageWithImageHeight(const std::shared_ptr<UIImage>& image, double height);
    // The image scaled by the larger of the two factors so that it fills the
    // target size, the overflow cut off evenly on both sides; logs "could not
    // scale image" and gives nothing when it cannot be drawn. Its pixels are
    // drawn each time it is drawn (and only as many as the drawing needs),
    // never kept beside the image it is made from.
    static std::shared_ptr<UIImage> imageByScalingAndCroppingForSize(const std::shared_ptr<UIImage>& image,
                                                                     CGSize targetSize);
    // The image redrawn as a template tinted with the colour.
    static std::shared_ptr<UIImage> setBackgroundImageByColor(const UIColor& color,
                                                              const std::shared_ptr<UIImage>& Image);
    // The position pin: 30 points wide, an orange 30-point disc, under its
    // centre an orange stem 4 points wide and `height` long and, with
    // viewCycle, a 20 × 8 orange oval centred on the stem's foot.
    static std::shared_ptr<UIImage> iconMarkerPinWithHeight(double height, bool viewCycle);
    // A map marker icon at scale 2: on a clear canvas (title width + 20) ×
    // (3 × title height), the marker's title centred in a label filling the
    // top half (background colour, corner radius 6, 3-point border in the
    // state colour); below it the pointer "ic_downPole" (50 points high) as
    // a template in the state colour in a 15 × 45 frame, and over the
    // pointer's foot the image in 15 × 15.
    static std::shared_ptr<UIImage> imageWithView(const std::string& markerTitle, const std::shared_ptr<UIImage>& image,
                                                  const UIColor& backgroundColor, const UIColor& stateColor);
    // A slider thumb: a 35-point white circle with a light grey 1-point
    // border showing the value as "%0.0f" (system font 13, grey shadow).
    static std::shared_ptr<UIImage> imageSliderWithValue(double value);
};
