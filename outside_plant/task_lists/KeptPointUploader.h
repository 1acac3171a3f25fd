// Sends the points of a cable or manhole task kept on the device, one after
// another: the task lists' tab 3 and the task map's point menu use it.
//
// For each point: when it holds photographs, a file-storage token (the
// token received is stored; a refused one leaves the empty token, so the
// photographs then fail with the screen's retry alerts) and the screen's
// photo pass (BaseNgoaiViViewController::uploadImgAndData); each photograph
// stored is filed beside the point's row at once (KeptPhotoLinks), the
// stored checklist left as it is, so a later attempt, even after the program
// was ended mid-upload, sends only what is not stored. Then the data: a point made on the
// device (id "0") is created ("KSNV_AddCheckInListData"), any other updated
// ("<mode>_UpdateCheckInListData"). Each accepted point leaves the store at
// once (its row and its entry in the task's point list; when the store
// cannot write that, the point is never read again and the last outcome
// says its copy stays on the phone), so a retry sends only the rest and
// never creates a point twice.
//
// A refused point ends the chain: the overlay goes; the maintenance mode
// says nothing, the inspection modes "Thông Báo" / "Vui lòng kiểm tra kết
// nối mạng và thử lại". A transport failure shows its own alert. After the
// last point the overlay goes, the task row is deleted (`finished`) and
// "Thông Báo" / "Cập nhật thông tin thành công!" is shown (or the service's
// own message, see setAnswerWithServerMessage).
//
// The send is a submission (Submission): it goes on with the one its screen
// started, or starts one (refused, sending nothing, while another runs);
// it ends once the last outcome was answered, or at once when none is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/store/CoreDataHandler.h"

class BaseNgoaiViViewController;
class NgoaiViRequest;

class KeptPointUploader : public std::enable_shared_from_this<KeptPointUploader> {
public:
    static constexpr const char* kAllSent = "Cập nhật thông tin thành công!";
    static constexpr const char* kPointRefused = "Vui lòng kiểm tra kết nối mạng và thử lại";

    struct Point {
        DataObjectNgoaiVi row;
        std::shared_ptr<NgoaiViRequest> request;
    };

    // The kept points of a task in that mode, oldest first, as requests:
    // checkListId, checkInListId = the point's id, latlng, and its stored
    // checklist with the unsent photographs to send again.
    static std::vector<Point> keptPoints(const std::string& checkListId, const std::string& mode);
    // Whether every point's stored checklist is whole enough to send
    // (KeptOutsidePlantWork::sendableChecklist); a point read without one is
    // not.
    static bool whole(const std::vector<Point>& points);

    // `category` is the task's ("cap" or "hambe"), `mode` the list's.
    KeptPointUploader(std::weak_ptr<BaseNgoaiViViewController> screen, std::string category, std::string mode);

    // Sends the points; `finished` runs once after the last one was
    // accepted, before the success alert (it removes the task). A send while
    // one runs is ignored.
    void send(std::vector<Point> points, std::function<void()> finished);
    bool isRunning() const { return running_; }
    // A refused point only takes the overlay down, whatever the mode (the
    // task map's menu).
    void setQuietRefusal(bool quiet) { quietRefusal_ = quiet; }
    // The ending names the service's own answer: after the last point,
    // "Thông Báo" with the message the service gave it and the single
    // button "Đồng ý" (the task map's menu, which sends one point).
    void setAnswerWithServerMessage(bool server) { serverMessage_ = server; }
    // Runs after each point's outcome (accepted and left the store, or
    // refused), before the next point or the ending: a screen showing how
    // many points wait rebuilds that now.
    void setAfterEachPoint(std::function<void()> each) { afterEachPoint_ = std::move(each); }

private:
    void next();
    // A point made on the device: its photographs, then its creation.
    void uploadPointDataLocalWithCap(const Point& point, std::function<void(bool)> done);
    // The creation of a point without photographs to send.
    void insertNewPointWith1(const Point& point, std::function<void(bool)> done);
    // A point the service knows: its photographs, then its data.
    void upLoadDataWithObjectCapAndHamBe(const Point& point, std::function<void(bool)> done);
    // Asks a file-storage token and sends the point's new photographs; `then`
    // runs once they are stored, `done(false)` ends the point otherwise.
    void sendPhotosThen(const Point& point, std::function<void(bool)> done, std::function<void()> then);
    void uploadToServerWith(const Point& point, std::function<void(bool)> done);
    void stopped();

    std::weak_ptr<BaseNgoaiViViewController> screen_;
    std::string category_;
    std::string mode_;
    std::vector<Point> pending_;
    std::function<void()> finished_;
    bool running_ = false;
    bool quietRefusal_ = false;
    bool serverMessage_ = false;
    std::function<void()> afterEachPoint_;
    // The message of the last accepted point.
    std::string acceptedMessage_;
    // Whether an accepted point could not be deleted from the phone (the
    // last outcome says so).
    CoreDataHandler::AcceptedCopy copies_ = CoreDataHandler::AcceptedCopy::cleared;
};
