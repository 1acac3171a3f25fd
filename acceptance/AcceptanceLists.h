// The two list mechanisms every acceptance list screen owns.
//
// TypeAheadGuard: a query per typed text, at most one in flight. Text typed
// while one runs only replaces the pending text; when the running query
// ends, the latest pending text is queried (A, AB, ABC typed during A's
// query send A, then ABC). A failure clears both marks.
//
// AcceptancePagedList: the pages of one plan's records. Page 1 replaces
// the list; a further page is asked only when the last record shown says
// there is one, and only one page request is in flight. An answer for an
// older load (another plan, or a page 1 asked since) is dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TypeAheadGuard : public std::enable_shared_from_this<TypeAheadGuard> {
public:
    using Arguments = std::vector<std::string>;
    // Runs one query; exactly one of the two must be called when it ends.
    using Query = std::function<void(const Arguments& arguments, std::function<void()> done,
                                     std::function<void()> failed)>;

    explicit TypeAheadGuard(Query query) : query_(std::move(query)) {}

    void submit(const Arguments& arguments) {
        if (inFlight_) {
            pending_ = arguments;
            return;
        }
        run(arguments);
    }
    bool inFlight() const { return inFlight_; }
    const std::optional<Arguments>& pending() const { return pending_; }

private:
    void run(const Arguments& arguments) {
        inFlight_ = true;
        std::weak_ptr<TypeAheadGuard> weak = weak_from_this();
        query_(
            arguments,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                if (self->pending_) {
                    Arguments next = *self->pending_;
                    self->pending_.reset();
                    self->run(next);
                    return;
                }
                self->inFlight_ = false;
            },
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->inFlight_ = false;
                self->pending_.reset();
            });
    }

    Query query_;
    bool inFlight_ = false;
    std::optional<Arguments> pending_;
};

template <class T>
class AcceptancePagedList : public std::enable_shared_from_this<AcceptancePagedList<T>> {
public:
    using List = std::vector<std::shared_ptr<T>>;
    // Asks one page; `answered` gets the records (nothing for a refusal),
    // `failed` is called on a transport failure. One of them, once.
    using Fetch = std::function<void(const std::string& plan, const std::string& page,
                                     std::function<void(const std::optional<List>& records)> answered,
                                     std::function<void()> failed)>;
    using HasNext = std::function<bool(const T& record)>;

    AcceptancePagedList(Fetch fetch, HasNext hasNext, std::function<void()> changed)
        : fetch_(std::move(fetch)), hasNext_(std::move(hasNext)), changed_(std::move(changed)) {}

    // Page 1 of the plan: the list is emptied at once.
    void reload(const std::string& plan) {
        plan_ = plan;
        items_.clear();
        page_ = 1;
        ++generation_;
        if (plan.empty()) {
            inFlight_ = false;
            return;
        }
        request("1");
    }
    // The next page, when the record shown last announces one.
    bool loadNext(const std::shared_ptr<T>& lastShown) {
        if (inFlight_ || plan_.empty() || !lastShown || !hasNext_(*lastShown)) return false;
        if (page_ == 0) page_ = 1;
        ++page_;
        request(std::to_string(page_));
        return true;
    }

    const List& items() const { return items_; }
    const std::string& plan() const { return plan_; }
    int page() const { return page_; }
    bool inFlight() const { return inFlight_; }

private:
    void request(const std::string& page) {
        inFlight_ = true;
        unsigned generation = generation_;
        std::weak_ptr<AcceptancePagedList> weak = this->weak_from_this();
        fetch_(
            plan_, page,
            [weak, generation](const std::optional<List>& records) {
                auto self = weak.lock();
                if (!self || generation != self->generation_) return;
                self->inFlight_ = false;
                if (records) self->items_.insert(self->items_.end(), records->begin(), records->end());
                if (self->changed_) self->changed_();
            },
            [weak, generation, page] {
                auto self = weak.lock();
                if (!self || generation != self->generation_) return;
                self->inFlight_ = false;
                // The page failed: the next stop asks it again.
                if (page != "1" && self->page_ > 1) --self->page_;
            });
    }

    Fetch fetch_;
    HasNext hasNext_;
    std::function<void()> changed_;
    List items_;
    std::string plan_;
    int page_ = 0;
    unsigned generation_ = 0;
    bool inFlight_ = false;
};
