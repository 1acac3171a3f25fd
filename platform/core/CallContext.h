// What the running code works for, carried along to the work it starts.
//
// One value per thread: the code that runs sets it (set), and a Scope gives
// it to a stretch of code and puts the earlier one back at its end. Work
// handed to a queue (DispatchQueue::async, asyncAfter) takes the value the
// code that handed it had, and runs with it; the main run loop runs every
// other item with none, so nothing one item set leaks into the next. The
// request transport does the same for a request's answer: its callbacks run
// with the value the code that started it had. Nothing else carries it: a
// timer (NSTimer), an observer of a notification or of a value, and a thread
// of its own run with none. The input path runs each gesture's handler in a
// Scope of its own (InputGate::deliver): what a handler sets ends with it.
//
// The value is held weakly: carrying it keeps nothing alive. The one who
// sets it knows what it is; anyone else only passes it on.
#pragma once

#include <functional>
#include <memory>

class CallContext {
public:
    using Value = std::weak_ptr<const void>;

    // The value of the running code (empty when none).
    static Value current();
    // Gives the running code this value, until the end of the innermost
    // Scope around it (a gesture's handler, a run-loop item, an answer);
    // with no Scope around it (code the tests or the console run
    // directly), until the main run loop runs its next item.
    static void set(Value value);
    // Whether the running code has a value that is still alive.
    static bool isSet();

    // `work` run with the value the caller has now (itself when it has none).
    static std::function<void()> bind(std::function<void()> work);

    class Scope {
    public:
        explicit Scope(Value value);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Value saved_;
    };

    // The main run loop, before each item it runs outside any Scope: what
    // code run directly set is forgotten.
    static void forgetOutsideScopes();
};
