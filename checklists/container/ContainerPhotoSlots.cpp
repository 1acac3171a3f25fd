/*
 * Builds the strategies that fit the shared photo grid to the container steps: file names, stamps,
 * thumbnail addresses and download headers. The lookup and header callbacks of one strategies()
 * call share a single SlotToken. A lookup first obtains the token, then completes with the
 * address, and the headers carry the token once it is ready. Another strategies() call starts with
 * a fresh token state.
 */
#include "checklists/container/ContainerPhotoSlots.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "checklists/container/ContainerProxy.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/ObjectProxy.h"

namespace {

constexpr const char* kStepTitlePrefix = "Bước bảo trì ";

// The gateway token of one screen opening: asked once, handed to every
// entry waiting for it.
struct SlotToken {
    enum class State { none, asking, ready, failed } state = State::none;
    std::string token;
    std::vector<std::function<void(std::optional<std::string>)>> waiting;
};

// Calls back at once when the token is settled, otherwise queues the caller. The queueing comes
// before the asking check so that the first caller waits in the same list as later ones. A failure
// is kept: later callers get nullopt without a new request.
void withSlotToken(const std::shared_ptr<SlotToken>& shared, std::function<void(std::optional<std::string>)> use) {
    if (shared->state == SlotToken::State::ready) return use(shared->token);
    if (shared->state == SlotToken::State::failed) return use(std::nullopt);
    shared->waiting.push_back(std::move(use));
    if (shared->state == SlotToken::State::asking) return;
    // Set before the request goes out, so a reply that arrives during the call is not overwritten
    // by asking.
    shared->state = SlotToken::State::asking;
    auto finish = [shared](std::optional<std::string> token) {
        shared->state = token ? SlotToken::State::ready : SlotToken::State::failed;
        if (token) shared->token = *token;
        // The list is moved out before it is run, because a callback may call withSlotToken again.
        // The state is settled by then, so such a call is answered directly and does not touch the
        // list being walked.
        auto waiting = std::move(shared->waiting);
        shared->waiting.clear();
        for (auto& next : waiting) next(token);
    };
    ShareData::instance()->objectProxy()->requestToken(
        [finish](const std::string& token, const std::string&, const std::string&) {
            std::string bare = token;
            bare.erase(std::remove(bare.begin(), bare.end(), '"'), bare.end());
            finish(bare);
        },
        [finish](const NSError&) { finish(std::nullopt); });
}

}  // namespace

namespace ContainerPhotoSlots {

std::string photoName(const std::string& checkListName, const std::string& checkListId, const std::string& stepTitle,
                      std::chrono::system_clock::time_point when) {
    std::string step = stepTitle;
    // The prefix counts only at the very start: "Bước bảo trì 3" gives "3", while another title
    // goes in whole.
    if (step.rfind(kStepTitlePrefix, 0) == 0) step = step.substr(std::string(kStepTitlePrefix).size());
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Only the part below one second is kept, padded to three digits: 1700000000045 ms gives 45,
    // written as "045".
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char moment[32];
    std::strftime(moment, sizeof moment, "%Y%m%d%H%M%S", &local);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s%03d", moment, static_cast<int>(millis));
    return std::string(kNamePrefix) + checkListName + "_" + checkListId + "_" + step + "_IMG" + withMillis + ".JPG";
}

std::string thumbnailAddress(const std::string& link) {
    std::string base = Settings::get(SettingKey::apiGatewayBaseUrl);
    // Makes a base with or without a final slash give the same address. An empty base stays empty.
    if (!base.empty() && base.back() != '/') base += '/';
    return base + kThumbnailPath + PathBuilder::encodeQueryValue(link) + "&_Width=200&_Height=200";
}

PhotoSlotGrid::Strategies strategies(const std::shared_ptr<ContainerProxy>& state,
                                     std::function<std::string()> stepTitle,
                                     std::function<std::string()> location) {
    PhotoSlotGrid::Strategies s;
    auto token = std::make_shared<SlotToken>();
    s.photoName = [state, stepTitle] {
        // The title is asked for at each naming, so a later change of title shows in later names.
        // A missing callback counts as an empty title.
        return photoName(state->checkListName(), state->checkListId(), stepTitle ? stepTitle() : "",
                         std::chrono::system_clock::now());
    };
    s.stampText = [state] { return state->checkListName(); };
    s.stampLocation = std::move(location);
    s.resolvesEveryEntry = true;
    s.lookup = [token](const std::shared_ptr<ImageResult>& photo,
                       std::function<void(std::optional<std::string>)> completion) {
        std::string link = photo ? photo->imgLink() : "";
        withSlotToken(token, [link, completion](std::optional<std::string> granted) {
            if (!granted) return completion(std::nullopt);
            completion(thumbnailAddress(link));
        });
    };
    s.downloadHeaders = [token] {
        std::vector<std::pair<std::string, std::string>> headers;
        // Before the token is ready the list is empty, so the lookup has to complete first.
        if (token->state == SlotToken::State::ready) headers.emplace_back("Authorization", "Bearer " + token->token);
        return headers;
    };
    return s;
}

}  // namespace ContainerPhotoSlots
