// Every send of the pole form and the project-point form (a save with or
// without photographs going first, a delete) as one submission while its
// answer is slow: the overlay, the shut side menu, a held push banner, no
// second send, then the outcome from the top-most screen and the map told
// only once it was answered.
#include <functional>

#include "platform/core/NSError.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/plotting/ProjectPointTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

class PlottingSubmissionTest : public ProjectPointFormTest {
protected:
    // A recorded point with one stored photograph, shown in its form.
    std::shared_ptr<PointForm> pushRecordedPoint() {
        serveStoredPhotographs();
        auto r = point();
        r->setSproobj_objectID("7001");
        r->setSproobj_projectID("P1");
        r->setSproobj_projectName("Dự án Cầu Giấy");
        r->setSproobj_tdName("TD 8port");
        r->setSproobj_branchId("4");
        r->setSproobj_districtId("12");
        r->setSproobj_address("Số 1 Trần Duy Hưng");
        r->setSproobj_latlng("21.0112,105.8003");
        r->sproobj_url()->assign({"demo-a"});
        auto form = pushPoint(PointForm::kUpdate);
        testenv::pumpUntil([&] { return form->photoStrip()->arrImages()[0] != nullptr; });
        settle();
        return form;
    }

    // The confirming question of a pole save or delete is answered.
    void confirm() {
        UIDriver::settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    }

    // Before the next row: what the held banner opened goes with the
    // container, and what the row sent and told is forgotten.
    void forgetRow() {
        window->setRootViewController(navigation);
        navigation->popToRootViewControllerAnimated(false);
        settle();
        map->calls.clear();
        pointMap->calls.clear();
        backend.clearRequests();
        tokens = 0;
    }
};

}  // namespace

TEST_F(PlottingSubmissionTest, EachPoleAndPointSendIsOneSubmissionWithOrWithoutPhotographs) {
    const std::string http500 = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    std::shared_ptr<Form> pole;
    std::shared_ptr<PointForm> spot;
    struct Row {
        const char* name;
        std::function<void()> open;  // the answers, then the form as the person leaves it before the tap
        std::string held;
        std::function<void()> send, sendAgain;
        std::string outcome;
        std::function<void()> after;
    };
    const std::vector<Row> rows = {
        {"new pole with a photograph",
         [&] {
             backend.on("POST", "/files/upload", stored("k1"));
             backend.on("POST", op("PowerPole_Add_V2"), answer("0", "Thêm trụ thành công"));
             pole = readyNewPole({0});
             ASSERT_TRUE(pole);
         },
         op("PowerPole_Add_V2"),
         [&] {
             pole->btnUploadPoleInfo_touchUpInside();
             confirm();
         },
         [&] { pole->btnUploadPoleInfo_touchUpInside(); }, "Thêm trụ thành công",
         [&] {
             EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u);
             EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"}) << "told once the answer was read";
             EXPECT_EQ(navigation->topViewController(), below);
         }},
        // An acceptance without a message still says what happened.
        {"new pole accepted without a message",
         [&] {
             backend.on("POST", "/files/upload", stored("k1"));
             backend.on("POST", op("PowerPole_Add_V2"), answer("0", ""));
             pole = readyNewPole({0});
             ASSERT_TRUE(pole);
         },
         op("PowerPole_Add_V2"),
         [&] {
             pole->btnUploadPoleInfo_touchUpInside();
             confirm();
         },
         [&] { pole->btnUploadPoleInfo_touchUpInside(); }, "Thực hiện thành công.",
         [&] {
             EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"});
             EXPECT_EQ(navigation->topViewController(), below);
         }},
        {"new pole whose photograph fails",
         [&] {
             backend.on("POST", "/files/upload", FakeResponse::withStatus(500));
             pole = readyNewPole({0});
             ASSERT_TRUE(pole);
         },
         "/files/upload",
         [&] {
             pole->btnUploadPoleInfo_touchUpInside();
             confirm();
         },
         [&] { pole->btnUploadPoleInfo_touchUpInside(); }, http500,
         [&] {
             EXPECT_TRUE(backend.requestsTo("POST", op("PowerPole_Add_V2")).empty());
             EXPECT_TRUE(map->calls.empty());
             EXPECT_EQ(navigation->topViewController(), pole);
             EXPECT_EQ(pole->txtPoleName()->text(), "Trụ 12");
             EXPECT_TRUE(pole->photoStrip()->hasPhoto());
         }},
        {"changed pole without a new photograph, refused",
         [&] {
             backend.on("POST", op("PowerPole_Update_V2"), answer("5", "Trụ không tồn tại"));
             keepPoleFromHistory();
             pole = pushFilled();
             ASSERT_TRUE(pole);
             ASSERT_TRUE(driver.typeText("txtPoleName", "Trụ 9"));
         },
         op("PowerPole_Update_V2"),
         [&] {
             pole->btnUploadPoleInfo_touchUpInside();
             confirm();
         },
         [&] { pole->btnUploadPoleInfo_touchUpInside(); }, "Trụ không tồn tại",
         [&] {
             EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
             EXPECT_TRUE(map->calls.empty());
             EXPECT_EQ(navigation->topViewController(), pole);
             EXPECT_EQ(pole->txtPoleName()->text(), "Trụ 9");
         }},
        {"pole delete",
         [&] {
             backend.on("POST", op("PowerPole_Delete_V2"), answer("0", "Xoá trụ thành công"));
             keepPoleFromHistory();
             pole = pushFilled();
             ASSERT_TRUE(pole);
         },
         op("PowerPole_Delete_V2"),
         [&] {
             pole->btnCancel_touchUpInside();
             confirm();
         },
         [&] { pole->btnCancel_touchUpInside(); }, "Xoá trụ thành công",
         [&] {
             EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"});
             EXPECT_EQ(navigation->topViewController(), below);
         }},
        {"new point with photographs",
         [&] {
             backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("k3")});
             backend.on("POST", op("Project_ImportTD"), answer("0", "Thêm tập điểm thành công"));
             spot = readyPoint({0, 2});
         },
         op("Project_ImportTD"), [&] { ASSERT_TRUE(driver.tap("addBtn")); }, [&] { spot->getProObjectAdd(); },
         "Thêm tập điểm thành công",
         [&] {
             EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u);
             EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P1|"}) << "told once the answer was read";
             EXPECT_EQ(navigation->topViewController(), below);
         }},
        {"new point accepted without a message",
         [&] {
             backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1")});
             backend.on("POST", op("Project_ImportTD"), answer("0", ""));
             spot = readyPoint({0});
         },
         op("Project_ImportTD"), [&] { ASSERT_TRUE(driver.tap("addBtn")); }, [&] { spot->getProObjectAdd(); },
         "Thực hiện thành công.",
         [&] {
             EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P1|"});
             EXPECT_EQ(navigation->topViewController(), below);
         }},
        {"recorded point without a new photograph, failing",
         [&] {
             backend.on("POST", op("Project_UpdateTD"), FakeResponse::withStatus(500));
             spot = pushRecordedPoint();
         },
         op("Project_UpdateTD"), [&] { ASSERT_TRUE(driver.tap("addBtn")); }, [&] { spot->getProObjectAdd(); },
         http500,
         [&] {
             EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
             EXPECT_TRUE(pointMap->calls.empty());
             EXPECT_EQ(navigation->topViewController(), spot) << "the entries stay for another try";
             EXPECT_EQ(spot->addressTxt()->text(), "Số 1 Trần Duy Hưng");
             EXPECT_TRUE(spot->navigationItem()->leftBarButtonItem()->isEnabled());
         }},
        {"recorded point delete",
         [&] {
             backend.on("POST", op("Project_DeleteTD"), answer("0", "Xoá thành công"));
             spot = pushRecordedPoint();
         },
         op("Project_DeleteTD"),
         [&] {
             ASSERT_TRUE(driver.tap("cancelBtn"));
             confirm();
         },
         [&] { spot->getCancelProObjectAdd(); }, "Xoá thành công",
         [&] {
             EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P1|Dự án Cầu Giấy"});
             EXPECT_EQ(navigation->topViewController(), below);
         }},
    };

    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.open();
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        testenv::SubmissionRow row;
        row.name = r.name;
        row.heldPath = r.held;
        row.send = r.send;
        row.sendAgain = r.sendAgain;
        row.outcome = r.outcome;
        row.afterOutcome = [&] {
            r.after();
            EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        forgetRow();
    }
}

// The session given up ("Huỷ" on the probe's prompt) while a pole or a point
// is being saved, the form keeping its send's handle as it does: the sign-in
// screen takes typing and signs in at once; the send's own answer shows once
// the sign-in screen has gone, or, answered "session lost", ends the send
// with nothing shown and the entries kept for another try.
TEST_F(PlottingSubmissionTest, ASaveOfASessionGivenUpLetsTheSignInScreenInAndShowsItsOutcomeAfter) {
    std::shared_ptr<Form> pole;
    std::shared_ptr<PointForm> spot;
    struct Row {
        const char* name;
        bool point;  // the project point, else the pole
        FakeResponse answer;
        std::string outcome;  // "" for "session lost"
    };
    const std::vector<Row> rows = {
        {"new pole accepted", false, answer("0", "Thêm trụ thành công"), "Thêm trụ thành công"},
        {"new pole answered session lost", false, answer("3", "Mất session"), ""},
        {"new point accepted", true, answer("0", "Thêm tập điểm thành công"), "Thêm tập điểm thành công"},
        {"new point answered session lost", true, answer("3", "Mất session"), ""},
    };
    for (const auto& r : rows) {
        for (bool signInFirst : {false, true}) {
            backend.on("POST", "/files/upload", stored("k1"));
            const std::string path = op(r.point ? "Project_ImportTD" : "PowerPole_Add_V2");
            backend.on("POST", path, r.answer);
            if (r.point) {
                spot = readyPoint({0});
            } else {
                pole = readyNewPole({0});
                ASSERT_TRUE(pole);
            }
            auto container = testenv::putInSideMenu(*window, navigation);
            settle();
            testenv::SubmissionRow row;
            row.name = r.name;
            row.heldPath = path;
            row.outcome = r.outcome;
            row.send = [&] {
                if (r.point) {
                    ASSERT_TRUE(driver.tap("addBtn"));
                } else {
                    pole->btnUploadPoleInfo_touchUpInside();
                    confirm();
                }
            };
            row.afterOutcome = [&] {
                EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "the photograph went once";
                if (!r.outcome.empty()) return;
                // Nothing was saved: the entries stay for another try.
                if (r.point) {
                    EXPECT_EQ(navigation->topViewController(), spot);
                    EXPECT_TRUE(pointMap->calls.empty());
                } else {
                    EXPECT_EQ(navigation->topViewController(), pole);
                    EXPECT_EQ(pole->txtPoleName()->text(), "Trụ 12");
                    EXPECT_TRUE(map->calls.empty());
                }
            };
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
            forgetRow();
        }
    }
}

// A new project point with two photographs, saved; the person gives the
// session up ("Huỷ" on the probe's prompt) while its first photograph is
// out, and someone signs in on the sign-in screen. The same person: the save
// goes on in the new session and the map is told once. Another person: a
// point's form keeps nothing for later, so the save goes with the screens of
// the person before: nothing more goes, nothing of it shows, the map is told
// nothing.
TEST_F(PlottingSubmissionTest, APointSaveOutWhenAnotherPersonSignsInStopsAndShowsNothingOfIt) {
    for (bool samePerson : {true, false}) {
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("k3")});
        backend.on("POST", op("Project_ImportTD"), answer("0", "Thêm tập điểm thành công"));
        ASSERT_TRUE(readyPoint({0, 2}));
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        backend.clearRequests();
        testenv::SubmissionRow row;
        row.name = "new point with photographs";
        row.heldPath = "/files/upload";
        row.outcome = "Thêm tập điểm thành công";
        row.send = [&] { ASSERT_TRUE(driver.tap("addBtn")); };
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u) << "each photograph went once";
            EXPECT_EQ(backend.requestsTo("POST", op("Project_ImportTD")).size(), 1u) << "the point went once";
            EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P1|"}) << "told once the answer was read";
        };
        auto kept = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "only the photograph out went";
            EXPECT_TRUE(backend.requestsTo("POST", op("Project_ImportTD")).empty()) << "the point never went";
            EXPECT_TRUE(pointMap->calls.empty()) << "the map is told nothing";
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        forgetRow();
    }
}
