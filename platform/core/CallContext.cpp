/*
 * Keeps one weak value per thread and takes it to other threads by wrapping work in a Scope, which
 * swaps the value in and puts the earlier one back.
 */
#include "platform/core/CallContext.h"

namespace {

thread_local CallContext::Value tlsValue;
// How many Scopes the running code is inside.
thread_local int tlsDepth = 0;

// An expired value is not empty: it still has an owner to compare, so bind goes on carrying it.
bool empty(const CallContext::Value& value) {
    return !value.owner_before(CallContext::Value{}) && !CallContext::Value{}.owner_before(value);
}

}  // namespace

CallContext::Value CallContext::current() { return tlsValue; }

void CallContext::set(Value value) { tlsValue = std::move(value); }

bool CallContext::isSet() { return !tlsValue.expired(); }

std::function<void()> CallContext::bind(std::function<void()> work) {
    if (empty(tlsValue)) return work;
    return [value = tlsValue, work = std::move(work)] {
        Scope scope(value);
        if (work) work();
    };
}

CallContext::Scope::Scope(Value value) : saved_(std::move(tlsValue)) {
    tlsValue = std::move(value);
    ++tlsDepth;
}

CallContext::Scope::~Scope() {
    --tlsDepth;
    tlsValue = std::move(saved_);
}

void CallContext::forgetOutsideScopes() {
    if (tlsDepth == 0) tlsValue.reset();
}
