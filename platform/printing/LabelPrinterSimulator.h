// Fake label printers for the tests and `fieldapp --demo`: each a small HTTP
// server on 127.0.0.1 that speaks the printer protocol of the SDK stand-in.
//
//   GET  /status  200 {"model", "battery", "maxBattery", "ac"} while ready;
//                 503 when not ready.
//   POST /print?copies=N  the PDF file as the body: the printer keeps it in
//                 its sink folder as label-<n>.pdf, logs the file and the
//                 copies, and answers {"code": <next result>} once the copies
//                 are out (N times the time of one copy, on the device's
//                 clock; none unless set).
//
// The model name, readiness, the next result code, the time of a copy and
// the battery are scriptable from the test or the console.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LabelPrinterSimulator {
public:
    struct Job {
        std::string file;  // path in the sink folder
        int copies = 0;
        int result = 0;
    };
    using LogHook = std::function<void(const std::string& line)>;

    // `sinkFolder` is created when missing.
    explicit LabelPrinterSimulator(std::string sinkFolder, std::string modelName = "Brother PT-E550W");
    ~LabelPrinterSimulator();
    LabelPrinterSimulator(const LabelPrinterSimulator&) = delete;
    LabelPrinterSimulator& operator=(const LabelPrinterSimulator&) = delete;

    bool start(std::string* why = nullptr);
    void stop();
    // "127.0.0.1:<port>" once started.
    std::string address() const;
    const std::string& sinkFolder() const;

    void setModelName(const std::string& name);
    void setReady(bool ready);
    // The code the next print answers (then 0 again).
    void setNextResult(int code);
    void setBattery(int level, int maxLevel, long ac);
    // Answers of /status fail (the status cannot be read) while set.
    void setStatusReadable(bool readable);
    // How long one copy takes to print and cut, in seconds of the device's
    // clock (a print answers once its last copy is out).
    void setSecondsPerCopy(double seconds);
    // Prints taken whose copies are still coming out.
    int printsUnderWay() const;

    std::vector<Job> jobs() const;
    // Each kept file and failed print as a line (the console shows them).
    void setLogHook(LogHook hook);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
