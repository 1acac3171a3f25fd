// What the search panels share in the process: the cable-type code of the
// last search and an object record. One object, kept in the application's
// registry (ShareData), made on first use.
#pragma once

#include <memory>
#include <mutex>
#include <string>

class ObjectRecord;

class ShareDataSearch {
public:
    static std::shared_ptr<ShareDataSearch> instance();

    std::shared_ptr<ObjectRecord> currentObjectRecord() const;
    void setCurrentObjectRecord(std::shared_ptr<ObjectRecord> record);
    std::string savecabletype() const;
    void setSavecabletype(const std::string& type);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ObjectRecord> currentObjectRecord_;
    std::string savecabletype_;
};
