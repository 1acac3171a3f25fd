// Plain record properties: a getter of the property's name and a setter
// named set<Name>, over a private field.
//
//   RECORD_PROPERTY(std::string, imgLink, setImgLink)
//
// expands to `const std::string& imgLink() const`, `void setImgLink(std::string)`
// and the field `imgLink_`. The macro leaves the access at `public`.
#pragma once

#include <utility>

#define RECORD_PROPERTY(Type, name, setter)               \
public:                                                    \
    const Type& name() const { return name##_; }           \
    void setter(Type value) { name##_ = std::move(value); } \
                                                           \
private:                                                   \
    Type name##_{};                                        \
                                                           \
public:
