/*
 * Runs an HTTP server on a free local port whose two handlers play a printer, while its owner
 * steers it through the setters. Both sides share one Impl under its mutex: a setter changes a
 * field and a later request reads it. A print is accepted under the lock, waits without it, then
 * locks again to record its job. start() binds, then listens in a thread of its own; stop(), which
 * the destructor also calls, ends that thread.
 */
#include "platform/printing/LabelPrinterSimulator.h"
#include "platform/core/PrivateFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/core/Dispatch.h"

struct LabelPrinterSimulator::Impl {
    std::string sink;
    std::string model;
    // Guards the scripted fields, underWay, the jobs and the hook. The sink folder stays as
    // constructed, so sinkFolder() can return a reference without locking.
    mutable std::mutex mutex;
    bool ready = true;
    bool statusReadable = true;
    int nextResult = 0;
    double secondsPerCopy = 0;
    int underWay = 0;
    // Atomic because the waiting print handler reads it without the mutex.
    std::atomic<bool> stopping{false};
    int battery = 4;
    int maxBattery = 4;
    long ac = 0;
    std::vector<Job> jobs;
    LogHook hook;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

LabelPrinterSimulator::LabelPrinterSimulator(std::string sinkFolder, std::string modelName)
    : impl_(std::make_shared<Impl>()) {
    impl_->sink = std::move(sinkFolder);
    impl_->model = std::move(modelName);
}

LabelPrinterSimulator::~LabelPrinterSimulator() { stop(); }

bool LabelPrinterSimulator::start(std::string* why) {
    PrivateFiles::ensureFolder(impl_->sink);
    // The handlers belong to the server, which belongs to `impl`: they hold
    // it by address (holding it by shared_ptr would keep it alive for ever).
    Impl* impl = impl_.get();
    impl->server.Get("/status", [impl](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(impl->mutex);
        if (!impl->ready) {
            res.status = 503;
            return;
        }
        nlohmann::json body = {{"model", impl->model}, {"statusReadable", impl->statusReadable}};
        // An unreadable status still answers 200; only the battery fields are left out of the
        // body.
        if (impl->statusReadable) {
            body["battery"] = impl->battery;
            body["maxBattery"] = impl->maxBattery;
            body["ac"] = impl->ac;
        }
        res.set_content(body.dump(), "application/json");
    });
    impl->server.Post("/print", [impl](const httplib::Request& req, httplib::Response& res) {
        int copies = req.has_param("copies") ? std::atoi(req.get_param_value("copies").c_str()) : 1;
        LogHook hook;
        std::string line;
        int code;
        double outAt;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            if (!impl->ready) {
                res.status = 503;
                return;
            }
            // The scripted code is used up on acceptance, not when the copies are out: of two
            // overlapping prints the first gets it and the second gets 0. A 503 above leaves it
            // for a later print.
            code = impl->nextResult;
            impl->nextResult = 0;
            // Zero or negative counts take the time of one copy: at 0.5 seconds each, 3 copies
            // take 1.5 and 0 copies take 0.5.
            outAt = Clock::now() + impl->secondsPerCopy * std::max(copies, 1);
            ++impl->underWay;
        }
        // The copies come out as the device's clock goes (tests move it).
        while (Clock::now() < outAt && !impl->stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            // A wait cut short by stop() also lands here and is recorded as usual. The count drops
            // under the same lock that adds the job, so whoever sees printsUnderWay() fall finds
            // the job in jobs().
            std::lock_guard<std::mutex> lock(impl->mutex);
            --impl->underWay;
            Job job;
            job.copies = copies;
            job.result = code;
            if (code == 0) {
                // Refused jobs count too: after one kept and one refused, the next file is
                // label-3.pdf.
                job.file = impl->sink + "/label-" + std::to_string(impl->jobs.size() + 1) + ".pdf";
                PrivateFiles::writeAtomically(job.file, req.body);
                line = "label printer kept " + std::filesystem::path(job.file).filename().string() + " (" +
                       std::to_string(copies) + (copies == 1 ? " copy)" : " copies)");
            } else {
                line = "label printer refused a label: " + std::to_string(code);
            }
            impl->jobs.push_back(job);
            hook = impl->hook;
        }
        // Called on a copy after unlocking, since a hook that calls jobs() or a setter would
        // otherwise deadlock on the mutex.
        if (hook) hook(line);
        res.set_content(nlohmann::json{{"code", code}}.dump(), "application/json");
    });
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) {
        if (why) *why = "no free port on 127.0.0.1";
        return false;
    }
    // Listening blocks until the server stops, hence the thread.
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::yield();
    return true;
}

void LabelPrinterSimulator::stop() {
    // Nothing to join when start() was not called or failed, or when the destructor follows an
    // explicit stop().
    if (!impl_->thread.joinable()) return;
    // A print still coming out gives up: its handler must end for the
    // server to stop.
    impl_->stopping = true;
    impl_->server.stop();
    impl_->thread.join();
}

std::string LabelPrinterSimulator::address() const { return "127.0.0.1:" + std::to_string(impl_->port); }

const std::string& LabelPrinterSimulator::sinkFolder() const { return impl_->sink; }

void LabelPrinterSimulator::setModelName(const std::string& name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->model = name;
}

void LabelPrinterSimulator::setReady(bool ready) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ready = ready;
}

void LabelPrinterSimulator::setNextResult(int code) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->nextResult = code;
}

void LabelPrinterSimulator::setBattery(int level, int maxLevel, long ac) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->battery = level;
    impl_->maxBattery = maxLevel;
    impl_->ac = ac;
}

void LabelPrinterSimulator::setStatusReadable(bool readable) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->statusReadable = readable;
}

// Prints already accepted keep the finish time worked out on acceptance.
void LabelPrinterSimulator::setSecondsPerCopy(double seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->secondsPerCopy = seconds;
}

int LabelPrinterSimulator::printsUnderWay() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->underWay;
}

std::vector<LabelPrinterSimulator::Job> LabelPrinterSimulator::jobs() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->jobs;
}

void LabelPrinterSimulator::setLogHook(LogHook hook) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->hook = std::move(hook);
}
