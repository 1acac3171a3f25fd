// The last step I9 and the run's document: sending (token, photographs in
// order, each filed under its step, one post), a refused post that keeps the
// run for a second send, keeping the run for later, and the two forms of the
// document of a filled run.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "checklists/pop_room/POPRoomStep9ViewController.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "platform/core/Foundation.h"
#include "platform/core/NSError.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/checklists/pop_room/PopRoomTestSupport.h"
#include "tests/support/FullAlbum.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

class PopRoomFinalStepTest : public PopRoomTest {
protected:
    std::shared_ptr<POPRoomStep9ViewController> open() { return openStepAs<POPRoomStep9ViewController>(9); }
    std::vector<RecordedRequest> chunks() const { return backend.requestsTo("POST", "/files/upload"); }
    std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", op("UpdateCheckListData")); }
    static json steps(const RecordedRequest& post) {
        return json::parse(json::parse(post.body).at("checkListData").get<std::string>());
    }
    // Every link the document files, over its nine steps.
    static std::vector<std::string> linksOf(const RecordedRequest& sent) {
        std::vector<std::string> links;
        auto document = steps(sent);
        for (int step = 1; step <= 9; ++step)
            for (const auto& entry : document.at("step" + std::to_string(step)).at("hinhAnh"))
                links.push_back(entry.at("link").get<std::string>());
        return links;
    }
    // Taps the button and waits for `requests` more requests.
    void tapAndWait(const std::string& button, size_t requests) {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap(button));
        backend.waitForRequests(before + requests);
        settle();
    }
};

TEST_F(PopRoomFinalStepTest, ARefusedPostKeepsTheRunAndTheSecondSendPostsWithoutResendingPhotos) {
    auto first = poptest::photo(3, "taiSanPOP1", 30);
    auto second = poptest::photo(3, "taiSanPOP2", 20);
    holder()->rst3Record()->urlImage() = {first, second};
    holder()->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k3a"), hubtest::stored("k3b"), hubtest::stored("k9")});
    backend.on("POST", op("UpdateCheckListData"),
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("5", "Checklist đang bị khoá")),
                                         FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công"))});
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->btnUploadLater()->isHidden());
    auto last = poptest::photo(9, "", 10);
    screen->grid()->fill(1, last);
    driver.replaceText("txt_note", "Thay bóng đèn");

    tapAndWait("btnUpload", 5);
    ASSERT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 1u);
    ASSERT_EQ(chunks().size(), 3u);
    EXPECT_EQ(chunks()[0].header("file-name"), first->name());
    EXPECT_EQ(chunks()[1].header("file-name"), second->name());
    EXPECT_EQ(chunks()[2].header("file-name"), last->name());
    EXPECT_EQ(chunks()[0].header("Authorization"), "Bearer tok-1");
    ASSERT_EQ(posts().size(), 1u);
    auto body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CL1");
    EXPECT_EQ(body.at("forceUpdate"), "0");
    auto document = steps(posts()[0]);
    EXPECT_EQ(document.at("step3").at("hinhAnh"),
              json::parse(R"([{"link":"k3a","label":"taiSanPOP1"},{"link":"k3b","label":"taiSanPOP2"}])"));
    EXPECT_EQ(document.at("step9").at("hinhAnh"), json::parse(R"([{"link":"k9","label":"other2"}])"));
    EXPECT_EQ(document.at("step9").at("ghiChu"), "Thay bóng đèn");
    EXPECT_EQ(holder()->rst3Record()->url().size(), 2u);
    EXPECT_EQ(holder()->rst9Record()->url().size(), 1u);

    auto refused = driver.topAlert();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Thông Báo");
    EXPECT_EQ(refused->message, "Checklist đang bị khoá");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(navigation->topViewController(), screen) << "the run stays on its last step";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_TRUE(navigation->topViewController()->navigationItem()->leftBarButtonItem()->isEnabled())
        << "the step can be left again";
    EXPECT_EQ(holder()->rst8Record()->accu().size(), 3u);

    tapAndWait("btnUpload", 2);
    EXPECT_EQ(chunks().size(), 3u) << "stored photographs are not sent again";
    ASSERT_EQ(posts().size(), 2u);
    auto again = steps(posts()[1]);
    EXPECT_EQ(again.at("step3").at("hinhAnh").size(), 2u);
    EXPECT_EQ(again.at("step9").at("hinhAnh").size(), 1u) << "filed once";
    auto accepted = driver.topAlert();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->message, "Cập nhật thành công");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    for (int step = 1; step <= 9; ++step) {
        EXPECT_TRUE(holder()->record(step)->url().empty()) << step;
        EXPECT_TRUE(holder()->record(step)->urlImage().empty()) << step;
    }
    EXPECT_TRUE(holder()->rst8Record()->accu().empty());
}

TEST_F(PopRoomFinalStepTest, ASlowSendIsOneSubmissionAndTheRunIsLeftOnlyOnceTheSuccessWasAnswered) {
    holder()->rst3Record()->urlImage() = {poptest::photo(3, "taiSanPOP1", 30)};
    holder()->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k3a"), hubtest::stored("k9")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công")));
    auto screen = open();
    ASSERT_TRUE(screen);
    screen->grid()->fill(1, poptest::photo(9, "", 10));
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "POP room final step";
    row.heldPath = op("UpdateCheckListData");
    row.send = [&] { ASSERT_TRUE(driver.tap("btnUpload")); };
    row.sendAgain = [&] { screen->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside); };
    row.outcome = "Cập nhật thành công";
    row.afterOutcome = [&] {
        EXPECT_EQ(navigation->topViewController(), root) << "back to the hub after the answer";
        EXPECT_EQ(posts().size(), 1u);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// What goes is the step as it was at the confirming tap: the note typed and
// the photograph in its slot then, whatever the screen holds when the
// storage token comes back (a form reset, another photograph).
TEST_F(PopRoomFinalStepTest, ASendCarriesTheStepAsItWasAtTheConfirmingTap) {
    backend.on("POST", "/files/upload", hubtest::stored("k9"));
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công")));
    auto screen = open();
    ASSERT_TRUE(screen);
    auto atTap = poptest::photo(9, "", 10);
    screen->grid()->fill(1, atTap);
    driver.replaceText("txt_note", "Thay bóng đèn");

    auto token = backend.hold("/files/api/partner/getToken");
    ASSERT_TRUE(driver.tap("btnUpload"));
    ASSERT_TRUE(token.waitForArrival());
    testenv::drain();
    screen->txt_note()->setText("");
    screen->grid()->fill(1, poptest::photo(9, "", 12));
    token.release();
    ASSERT_TRUE(backend.waitForRequests(3));
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();

    ASSERT_EQ(chunks().size(), 1u);
    EXPECT_EQ(chunks()[0].header("file-name"), atTap->name());
    ASSERT_EQ(posts().size(), 1u);
    auto document = steps(posts()[0]);
    EXPECT_EQ(document.at("step9").at("ghiChu"), "Thay bóng đèn");
    EXPECT_EQ(document.at("step9").at("hinhAnh"), json::parse(R"([{"link":"k9","label":"other2"}])"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Cập nhật thành công");
}

// A run walked to the end, its steps photographed slot by slot (35
// photographs in all, as the console walk takes them), sent while the
// person gives the session up ("Huỷ" on the probe's prompt), the step
// keeping its send's submitter as it does: the sign-in screen takes typing
// and signs in at once; the photographs go on beneath it, each once, then
// the document once; the outcome shows once the sign-in screen has gone.
// Answered "session lost", the send ends with nothing shown and the run
// stays on its last step, each photograph filed as stored: the next send
// posts the document alone.
TEST_F(PopRoomFinalStepTest, AFullRunSentWhileItsSessionIsGivenUpGoesOnBeneathTheSignInScreen) {
    const std::string post = op("UpdateCheckListData");
    struct Case {
        const char* name;
        std::string held;
        FakeResponse answer;
        std::string outcome;  // "" for "session lost"
        bool leaves;          // back to the hub once the outcome was answered
    };
    const std::vector<Case> cases = {
        {"accepted, the first photograph out", "/files/upload", testenv::envelopeAnswer("0", "Cập nhật thành công"),
         "Cập nhật thành công", true},
        {"refused, the document out", post, testenv::envelopeAnswer("5", "Checklist đang bị khoá"),
         "Checklist đang bị khoá", false},
        {"answered session lost", post, testenv::envelopeAnswer("3", "Hết phiên làm việc"), "", false},
    };
    constexpr size_t kPhotographs = 35;
    std::vector<FakeResponse> keys;
    std::set<std::string> storedKeys;
    for (size_t i = 1; i <= kPhotographs; ++i) {
        keys.push_back(hubtest::stored("k" + std::to_string(i)));
        storedKeys.insert("k" + std::to_string(i));
    }
    for (const auto& c : cases) {
        for (bool signInFirst : {false, true}) {
            SCOPED_TRACE(c.name);
            prepareWizardRun();
            backend.on("POST", "/files/upload", keys);
            backend.on("POST", post, c.answer);
            // Steps 1 to 8 photographed slot by slot, the last step's two
            // slots on its screen: the order they go in.
            std::vector<std::shared_ptr<PhotoUpload>> walked;
            for (int step = 1; step <= 8; ++step) {
                for (const auto& slot : POPRoomSteps::definition(step).slots) {
                    if (walked.size() == kPhotographs - 2) break;
                    walked.push_back(poptest::photo(step, slot.label, 64));
                    holder()->record(step)->urlImage().push_back(walked.back());
                }
            }
            holder()->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
            auto screen = open();
            ASSERT_TRUE(screen);
            for (size_t slot = 0; slot < 2; ++slot) {
                walked.push_back(poptest::photo(9, "", 64));
                screen->grid()->fill(slot, walked.back());
            }
            ASSERT_EQ(walked.size(), kPhotographs);
            driver.replaceText("txt_note", "Thay bóng đèn");
            auto container = testenv::putInSideMenu(*window, navigation);
            settle();
            backend.clearRequests();

            testenv::SubmissionRow row;
            row.name = std::string("POP room run of 35 photographs, ") + c.name;
            row.heldPath = c.held;
            row.outcome = c.outcome;
            row.send = [&] { ASSERT_TRUE(driver.tap("btnUpload")); };
            row.afterOutcome = [&] {
                SCOPED_TRACE("what went and what is left");
                EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 1u) << "one token";
                ASSERT_EQ(chunks().size(), kPhotographs) << "each photograph went once";
                for (size_t i = 0; i < kPhotographs; ++i)
                    EXPECT_EQ(chunks()[i].header("file-name"), walked[i]->name()) << "in step order, photograph " << i;
                ASSERT_EQ(posts().size(), 1u) << "the document went once";
                auto links = linksOf(posts()[0]);
                EXPECT_EQ(links.size(), kPhotographs);
                EXPECT_EQ(std::set<std::string>(links.begin(), links.end()), storedKeys) << "every key filed once";
                EXPECT_EQ(steps(posts()[0]).at("step9").at("ghiChu"), "Thay bóng đèn");
                EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty()) << "no sign-in again";
                if (c.leaves) {
                    EXPECT_EQ(navigation->topViewController(), root) << "back to the hub once it was answered";
                    return;
                }
                // Nothing entered is lost: the run waits on its last step
                // for another send, its photographs stored.
                ASSERT_EQ(navigation->topViewController(), screen) << "the run stays on its last step";
                EXPECT_EQ(screen->txt_note()->text(), "Thay bóng đèn");
                EXPECT_EQ(holder()->rst8Record()->accu().size(), 3u);
                size_t filed = 0;
                for (int step = 1; step <= 9; ++step) {
                    EXPECT_TRUE(holder()->record(step)->urlImage().empty()) << "step " << step << " sent all";
                    filed += holder()->record(step)->url().size();
                }
                EXPECT_EQ(filed, kPhotographs) << "each photograph filed as stored";
                backend.on("POST", post, testenv::envelopeAnswer("0", "Cập nhật thành công"));
                ASSERT_TRUE(driver.tap("btnUpload"));
                ASSERT_NO_FATAL_FAILURE(testenv::expectAlertOnTopAlone(driver, "Cập nhật thành công", " again"));
                EXPECT_EQ(chunks().size(), kPhotographs) << "no photograph goes twice";
                ASSERT_EQ(posts().size(), 2u);
                auto again = linksOf(posts()[1]);
                EXPECT_EQ(std::set<std::string>(again.begin(), again.end()), storedKeys);
                EXPECT_EQ(steps(posts()[1]).at("step9").at("ghiChu"), "Thay bóng đèn");
                ASSERT_TRUE(driver.pressAlertButton("OK"));
                settle();
                EXPECT_EQ(navigation->topViewController(), root);
            };
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
            window->setRootViewController(navigation);
            settle();
        }
    }
}

// A run with a photograph stored by an earlier try and photographs left,
// sent; the person gives the session up ("Huỷ" on the probe's prompt) while
// one request of the send is out, and someone signs in on the sign-in
// screen. The same person: the send goes on in the new session, every
// photograph once, then the document. Another person: the send stops
// before its next request and nothing of it shows; the request out is
// answered, and only then is the run kept for later ("Upload sau"), as
// that answer left it: a photograph the service stored is kept as its link
// (a later upload of the kept run sends none twice), a document the
// service accepted leaves nothing kept (it never goes twice), a document
// refused or unanswered leaves the run kept with every photograph linked.
TEST_F(PopRoomFinalStepTest, ASendOutWhenAnotherPersonSignsInStopsAndItsRunIsKeptForLater) {
    const std::string post = op("UpdateCheckListData");
    const FakeResponse accepted = testenv::envelopeAnswer("0", "Cập nhật thành công");
    struct Case {
        const char* name;
        bool samePerson;
        std::string held;  // the request out at the sign-in
        FakeResponse document;
        bool keptRun;
    };
    const std::vector<Case> cases = {
        {"the same person, a photograph out", true, "/files/upload", accepted, false},
        {"another person, a photograph out and stored", false, "/files/upload", accepted, true},
        {"another person, the document out and accepted", false, post, accepted, false},
        {"another person, the document out and refused", false, post, testenv::envelopeAnswer("5", "Không lưu được"),
         true},
        {"another person, the document out and unanswered", false, post, FakeResponse::dropped(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepareWizardRun();
        backend.on("POST", "/files/upload",
                   std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2"), hubtest::stored("k3")});
        backend.on("POST", post, c.document);
        backend.onGetPrefix(op("GetCheckListByUser2/"), hubtest::rows({}));
        holder()->rst3Record()->url().push_back(ImageResult::parseDataWithImgLink("k-before", "taiSanPOP1"));
        const auto& slots = POPRoomSteps::definition(4).slots;
        holder()->rst4Record()->urlImage() = {poptest::photo(4, slots.at(0).label, 40),
                                              poptest::photo(4, slots.at(1).label, 40)};
        auto screen = open();
        screen->grid()->fill(0, poptest::photo(9, "", 40));
        driver.replaceText("txt_note", "Thay bóng đèn");
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        backend.clearRequests();
        const std::set<std::string> everyKey = {"k-before", "k1", "k2", "k3"};
        const bool photographOut = c.held == "/files/upload";

        testenv::SubmissionRow row;
        row.name = c.name;
        row.heldPath = c.held;
        row.outcome = "Cập nhật thành công";
        row.send = [&] { ASSERT_TRUE(driver.tap("btnUpload")); };
        row.afterOutcome = [&] {
            EXPECT_EQ(chunks().size(), 3u) << "each photograph left went once";
            ASSERT_EQ(posts().size(), 1u) << "the document went once";
            EXPECT_EQ(navigation->topViewController(), root) << "back to the hub";
            auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(kept);
            EXPECT_TRUE(kept->empty()) << "a run that went is not kept";
        };
        auto kept = [&] {
            SCOPED_TRACE("what the stopped send carried");
            EXPECT_EQ(chunks().size(), photographOut ? 1u : 3u) << "no photograph goes after the sign-in";
            EXPECT_EQ(posts().size(), photographOut ? 0u : 1u) << "the document goes at most once";
            auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(rows);
            if (!c.keptRun) {
                EXPECT_TRUE(rows->empty()) << "a run the service accepted is not kept";
                return;
            }
            ASSERT_EQ(rows->size(), 1u) << "the run is kept for later";
            EXPECT_EQ(rows->front().checklistID(), "CL1");
            EXPECT_EQ(rows->front().typeChecklist(), "Pop");
            auto local = json::parse(rows->front().dataJson());
            ASSERT_EQ(local.at("step3").at("hinhAnh").size(), 1u);
            EXPECT_EQ(local.at("step3").at("hinhAnh")[0].value("link", ""), "k-before")
                << "the photograph stored before is kept as its link";
            const auto& step4 = local.at("step4").at("hinhAnh");
            ASSERT_EQ(step4.size(), 2u);
            EXPECT_EQ(step4[0].value("link", ""), "k1") << "the photograph the service stored is kept as its link";
            EXPECT_EQ(step4[1].contains("image"), photographOut) << "a photograph never sent is kept whole";
            EXPECT_EQ(local.at("step9").at("ghiChu"), "Thay bóng đèn");

            SCOPED_TRACE("the kept run uploaded later");
            backend.on("POST", post, accepted);
            const size_t photographsBefore = chunks().size();
            openHub();
            ASSERT_TRUE(driver.tap("btWaitUpload"));
            ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
            ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
            ASSERT_TRUE(testenv::pumpUntil([&] {
                auto alert = driver.topAlert();
                return alert && alert->message == "Cập nhật thành công";
            })) << "the kept run is accepted";
            settle();
            auto names = std::vector<std::string>{};
            for (const auto& chunk : chunks()) names.push_back(chunk.header("file-name"));
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
                << "no photograph goes twice";
            EXPECT_EQ(chunks().size(), photographOut ? photographsBefore + 2 : photographsBefore);
            ASSERT_FALSE(posts().empty());
            auto links = linksOf(posts().back());
            EXPECT_EQ(std::set<std::string>(links.begin(), links.end()), everyKey) << "every key filed once";
            EXPECT_EQ(links.size(), everyKey.size());
            ASSERT_TRUE(driver.pressAlertButton("OK"));
            settle();
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, c.samePerson, kept);
        if (HasFailure()) return;
        window->setRootViewController(navigation);
        settle();
    }
}

// The run's document through the shared document sender, as every answer
// can come: one outcome at a time, the re-sign-in prompt of a lost session
// included, and the submission lasts until the last is answered.
class PopRoomDocumentAnswerTest : public PopRoomFinalStepTest,
                                  public ::testing::WithParamInterface<testenv::SendAnswer> {};

TEST_P(PopRoomDocumentAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    backend.on("POST", op("UpdateCheckListData"), c.answer);
    backend.on("POST", op("Login"), testenv::signInAccepted());
    open();
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectOutcomesInTurn({backend, driver, *container}, op("UpdateCheckListData"),
                                  [&] { ASSERT_TRUE(driver.tap("btnUpload")); }, c.outcomes);
}

std::vector<testenv::SendAnswer> documentAnswers() {
    const std::string http500 = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    return {
        {"success", testenv::envelopeAnswer("0", "Cập nhật thành công"), {{"Cập nhật thành công", "OK"}}},
        {"refusal", testenv::envelopeAnswer("5", "Không lưu được"), {{"Không lưu được", "OK"}}},
        {"empty message", testenv::envelopeAnswer("5", ""), {{"Dịch vụ từ chối yêu cầu (mã 5).", "OK"}}},
        {"HTTP 500", FakeResponse::withStatus(500), {{http500, "OK"}}},
        {"dropped connection", FakeResponse::dropped(), {{"The network connection was lost.", "OK"}}},
        // "Thử Lại" signs in again (accepted): nothing more is shown.
        {"session lost", testenv::envelopeAnswer("3", "Hết phiên làm việc"), {{"Hết phiên làm việc", "Thử Lại"}}},
        {"page without the envelope", testenv::pageWithoutEnvelope(),
         {{"Mất session, vui lòng đăng nhập lại!", "Thử Lại"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, PopRoomDocumentAnswerTest, ::testing::ValuesIn(documentAnswers()),
                         testenv::sendAnswerName);

// The run's document answered without a message (or with the service's
// "(null)"): the outcome still says what happened; a success leaves the step
// for the hub once answered, a refusal keeps the run on its step.
class PopRoomUnsaidAnswerTest : public PopRoomFinalStepTest,
                                public ::testing::WithParamInterface<testenv::UnsaidAnswerCase> {};

TEST_P(PopRoomUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    holder()->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
    backend.on("POST", "/files/upload", hubtest::stored("k9"));
    backend.on("POST", op("UpdateCheckListData"), testenv::envelopeAnswer(c.code, c.message));
    auto screen = open();
    ASSERT_TRUE(screen);
    screen->grid()->fill(1, poptest::photo(9, "", 10));
    ASSERT_TRUE(driver.tap("btnUpload"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    ASSERT_EQ(posts().size(), 1u);
    testenv::expectAlertSaying(driver, "Thông Báo", c.shown, {"OK"});
    EXPECT_EQ(navigation->topViewController(), screen) << "the step is left only once the outcome was answered";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(navigation->topViewController(), c.accepted ? root : screen);
    EXPECT_EQ(holder()->rst8Record()->accu().empty(), c.accepted) << "only a success empties the run";
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, PopRoomUnsaidAnswerTest, ::testing::ValuesIn(testenv::unsaidAnswers()),
                         testenv::unsaidAnswerName);

// The file storage's token answered without a message: a refusal reads as
// the service's refusal with its code; an accepted answer that carries no
// token is no answer the send can go on with. Nothing else goes, and the
// step stays with its run.
struct TokenAnswerCase {
    const char* name;
    std::string code, message;
    bool withToken;
    std::string shown;
    friend void PrintTo(const TokenAnswerCase& c, std::ostream* out) { *out << c.name; }
};

class PopRoomTokenAnswerTest : public PopRoomFinalStepTest, public ::testing::WithParamInterface<TokenAnswerCase> {};

TEST_P(PopRoomTokenAnswerTest, ReadsAsWhatHappenedAndSendsNothingMore) {
    const auto& c = GetParam();
    holder()->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(c.withToken ? FakeBackend::envelopeResults(c.code, c.message, json{{"Token", "tok-1"}}.dump())
                                              : FakeBackend::envelope(c.code, c.message)));
    auto screen = open();
    ASSERT_TRUE(screen);
    screen->grid()->fill(1, poptest::photo(9, "", 10));
    ASSERT_TRUE(driver.tap("btnUpload"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, c.shown);
    EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty()) << "no photograph goes";
    EXPECT_TRUE(posts().empty()) << "no document goes";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(holder()->rst8Record()->accu().empty()) << "the run is kept";
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, PopRoomTokenAnswerTest,
    ::testing::Values(TokenAnswerCase{"refusal without a message", "5", "", true, "Dịch vụ từ chối yêu cầu (mã 5)."},
                      TokenAnswerCase{"refusal whose message is null", "5", "(null)", true,
                                      "Dịch vụ từ chối yêu cầu (mã 5)."},
                      TokenAnswerCase{"refusal with its message", "5", "Hết hạn", true, "Hết hạn"},
                      TokenAnswerCase{"accepted without a token", "0", "", false, Submission::kNotAnEnvelope}),
    [](const ::testing::TestParamInfo<TokenAnswerCase>& info) { return testenv::caseName(info.param.name); });

TEST_F(PopRoomFinalStepTest, ARunKeptForLaterIsAPopRowWithTheHoldersHeader) {
    holder()->rst2Record()->setText("rst2_nd", "27");
    auto screen = open();
    ASSERT_TRUE(screen);
    screen->grid()->fill(0, poptest::photo(9, "", 12));
    ASSERT_TRUE(driver.tap("btnUploadLater"));
    testenv::pumpUntil([&] { return navigation->topViewController() == root; });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, POPRoomStep9ViewController::kKeptMessage);
    auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const auto& row = rows->front();
    EXPECT_EQ(row.checklistID(), "CL1");
    EXPECT_EQ(row.typeChecklist(), "Pop");
    EXPECT_EQ(row.typePop(), "1");
    EXPECT_EQ(row.objectTitle(), "POP A");
    EXPECT_EQ(row.objectName(), "POP-A");
    EXPECT_EQ(row.maintainCode(), "BT-CL1");
    EXPECT_EQ(row.cabtype(), "");
    auto local = json::parse(row.dataJson());
    EXPECT_EQ(local.at("step2").at("nhietDoPop"), "27");
    ASSERT_EQ(local.at("step9").at("hinhAnh").size(), 1u);
    EXPECT_EQ(local.at("step9").at("hinhAnh")[0].at("label"), "other1");
    EXPECT_FALSE(local.contains("checkListId"));
    EXPECT_TRUE(backend.requests().empty()) << "keeping sends nothing";
}

// A kept run files each photograph as the JPEG its upload sends, and keeping
// it decodes no photograph for good.
TEST_F(PopRoomFinalStepTest, AKeptRunFilesEachPhotographsOwnJpegAndHoldsNoPixelsAfterwards) {
    // Photographs as the camera path makes them: the album's JPEG bytes, the
    // picture kept compressed beside them.
    auto cameraPhoto = [](int step, const std::string& label, int shade) {
        std::vector<uint8_t> rgba(96 * 64 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * shade / 7) % 256);
        auto bytes = UIImageJPEGRepresentation(UIImage::imageWithRGBA(96, 64, rgba), 0.9);
        auto photo = poptest::photo(step, label);
        photo->setImage(UIImage::imageKeptCompressed(bytes));
        photo->setSize(bytes.size());
        photo->setDataImage(std::move(bytes));
        return photo;
    };
    auto first = cameraPhoto(3, "taiSanPOP1", 3);
    auto second = cameraPhoto(3, "taiSanPOP2", 5);
    holder()->rst3Record()->urlImage() = {first, second};
    auto screen = open();
    ASSERT_TRUE(screen);
    auto last = cameraPhoto(9, "", 11);
    screen->grid()->fill(0, last);
    settle();
    const std::vector<std::shared_ptr<PhotoUpload>> photos = {first, second, last};
    for (const auto& photo : photos) ASSERT_EQ(photo->image()->pixelBytesKept(), 0u) << "shown, not held decoded";

    ASSERT_TRUE(driver.tap("btnUploadLater"));
    testenv::pumpUntil([&] { return navigation->topViewController() == root; });
    settle();
    auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    auto local = json::parse(rows->front().dataJson());
    std::vector<json> entries;
    for (const char* step : {"step3", "step9"})
        for (const auto& entry : local.at(step).at("hinhAnh")) entries.push_back(entry);
    ASSERT_EQ(entries.size(), photos.size());
    for (size_t i = 0; i < photos.size(); ++i) {
        SCOPED_TRACE(photos[i]->name());
        EXPECT_EQ(entries[i].at("name"), photos[i]->name());
        auto stored = Crypto::base64Decode(entries[i].at("image").get<std::string>());
        ASSERT_TRUE(stored);
        EXPECT_TRUE(*stored == photos[i]->dataImage()) << "the bytes the upload sends, not a new encoding";
        EXPECT_EQ(photos[i]->image()->pixelBytesKept(), 0u) << "keeping decoded the picture for good";
    }
}

TEST_F(PopRoomFinalStepTest, AKeepTheStoreRefusesSaysSoAndTheRunStaysOnItsLastStep) {
    // A folder where the store's file should be: the store cannot open it.
    std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                        CoreDataHandler::kStoreFileName / "taken");
    CoreDataHandler::resetForTesting();
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tap("btnUploadLater"));
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, std::string(AlertTexts::kStoreUnreadable));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->hud());
}

// A phone that fills up on the last step: the album cannot take the
// photograph just taken, and the store then has room for the run or runs
// out part way through writing it. The photograph stays in its slot and
// goes with the kept run, or the keep says the phone is full; what was kept
// before stays as it was.
TEST_F(PopRoomFinalStepTest, AKeepOnAPhoneThatFillsUpKeepsThePhotographTakenOrSaysThePhoneIsFull) {
    struct Case {
        const char* name;
        long long storeRoom;  // negative: room enough
        std::string message;
        size_t keptRows;
    };
    const std::string earlier = R"({"step1":{"title":"I1"}})";
    for (const Case& c : {Case{"room for the run in the store", -1, POPRoomStep9ViewController::kKeptMessage, 2},
                          Case{"the store fills part way through the run", 16 * 1024, AlertTexts::kStoreFull, 1}}) {
        SCOPED_TRACE(c.name);
        testenv::StoreDisk disk;
        CoreDataHandler::resetForTesting();
        auto store = CoreDataHandler::getInstance();
        auto before = store->getListPopWaitUpload();
        ASSERT_TRUE(before);
        for (const auto& row : *before) store->deletePop(row);
        ASSERT_TRUE(store->insertPop("CL5", "Pop", "1", earlier, "POP B", "POP-B", "BT-CL5", "", "", ""));
        auto screen = open();
        ASSERT_TRUE(screen);
        testenv::FullAlbum album;
        ASSERT_TRUE(driver.touchItem("collectionView", 0, false));
        ASSERT_TRUE(driver.pressAlertButton("Take photo"));
        settle();
        testing::internal::CaptureStderr();
        std::vector<uint8_t> rgba(256 * 256 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 37 / 5) % 256);
        ASSERT_NO_FATAL_FAILURE(testenv::takeIntoItsSlot(
            *screen->grid(), 0, UIImageJPEGRepresentation(UIImage::imageWithRGBA(256, 256, rgba), 0.9)));
        if (c.storeRoom >= 0) disk.setRoom(c.storeRoom);
        ASSERT_TRUE(driver.tap("btnUploadLater"));
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        testing::internal::GetCapturedStderr();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        driver.pressAlertButton("OK");
        settle();
        disk.set(testenv::StoreDisk::State::fine);
        // The next launch, with room again.
        CoreDataHandler::resetForTesting();
        auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->size(), c.keptRows);
        EXPECT_EQ(kept->front().checklistID(), "CL5");
        EXPECT_EQ(kept->front().dataJson(), earlier) << "what was kept before is intact";
        if (c.keptRows == 2) {
            auto local = json::parse(kept->back().dataJson());
            ASSERT_EQ(local.at("step9").at("hinhAnh").size(), 1u) << "the photograph taken goes with the run";
            EXPECT_FALSE(local.at("step9").at("hinhAnh")[0].at("image").get<std::string>().empty());
        } else {
            EXPECT_EQ(navigation->topViewController(), screen) << "the run stays on its last step";
            EXPECT_TRUE(screen->grid()->isFilled(0));
        }
    }
    EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty()) << "keeping sends nothing";
}

TEST_F(PopRoomFinalStepTest, ARunTheServiceAlreadyHoldsCannotBeKept) {
    ShareData::instance()->setIsPopActive(true);
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->btnUploadLater()->isHidden());
    EXPECT_EQ(screen->title(), "Bước bảo trì I9");
}

TEST_F(PopRoomFinalStepTest, TheDocumentOfAFilledRunHasNineTitledStepsAndTheReadings) {
    auto run = holder();
    run->rst1Record()->setText("rst1_cp", "1");
    run->rst5Record()->setText("rst5_nguon_dadc", "53.5");
    run->rst8Record()->accu() = {"12.5", "12.6", "12.4"};
    run->rst4Record()->url().push_back(ImageResult::parseDataWithImgLink("k4", "quatFilter"));
    run->rst7Record()->urlImage().push_back(poptest::photo(7, "cbAc", 16));
    auto screen = open();
    ASSERT_TRUE(screen);
    auto upload = json::parse(screen->createJSON());
    ASSERT_TRUE(upload.at("checkListData").is_string());
    auto document = json::parse(upload.at("checkListData").get<std::string>());
    const char* titles[] = {"Kiểm tra bên ngoài",
                            "Kiểm tra tổng quan bên trong",
                            "Kiểm tra tài sản POP",
                            "Kiểm tra vệ sinh máy lạnh, quạt, filter",
                            "Kiểm tra, vệ sinh rack, nguồn, thiết bị",
                            "Kiểm tra thang cáp, lỗ cáp nhập đài",
                            "Kiểm tra hệ thống điện, tiếp đất",
                            "Đo kiểm, vệ sinh accu",
                            "Các công việc khác (nếu có)"};
    ASSERT_EQ(document.size(), 9u);
    for (int step = 1; step <= 9; ++step)
        EXPECT_EQ(document.at("step" + std::to_string(step)).at("title"), titles[step - 1]);
    EXPECT_EQ(document.at("step1").at("cuaPhong"), "1");
    EXPECT_EQ(document.at("step1").at("khoaPhong"), "");
    EXPECT_EQ(document.at("step5").at("nguonDienApDC"), "53.5");
    EXPECT_EQ(document.at("step8").at("thongSoDoKiemAccu1"), "12.5");
    EXPECT_EQ(document.at("step8").at("thongSoDoKiemAccu3"), "12.4");
    EXPECT_FALSE(document.at("step8").contains("thongSoDoKiemAccu4"));
    EXPECT_EQ(document.at("step4").at("hinhAnh"), json::parse(R"([{"link":"k4","label":"quatFilter"}])"));
    EXPECT_EQ(document.at("step7").at("hinhAnh"), json::array()) << "new photographs are sent first";
    std::string text = upload.at("checkListData").get<std::string>();
    std::string step8 = text.substr(text.find("\"step8\""));
    EXPECT_LT(step8.find("\"hinhAnh\""), step8.find("\"thongSoDoKiemAccu1\""));

    auto local = json::parse(screen->createJSONSaveLocal());
    EXPECT_FALSE(local.contains("checkListId"));
    EXPECT_FALSE(local.contains("forceUpdate"));
    ASSERT_EQ(local.at("step7").at("hinhAnh").size(), 1u);
    EXPECT_TRUE(local.at("step7").at("hinhAnh")[0].contains("image"));
    EXPECT_EQ(local.at("step4").at("hinhAnh"), json::parse(R"([{"link":"k4","label":"quatFilter"}])"))
        << "a photograph a send had stored keeps its link";
    EXPECT_EQ(local.at("step1").at("hinhAnh"), json::array());

    screen->initArrUrl();
    ASSERT_EQ(screen->uploadImageQueuePop()->uploadQueue().size(), 1u);
    screen->uploadImageQueuePop()->cancelUpload();
}

}  // namespace
