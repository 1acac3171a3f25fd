// The cable search panel as the map screens meet it: the messages it sends
// its owner (`SearchCableDelegate`) and what an owner asks of it
// (`SearchCablePanel`, which the panel of the nib "SearchCableViewController"
// implements).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CableLineRecord;
class CustomUISearchbar;

class SearchCableDelegate {
public:
    virtual ~SearchCableDelegate() = default;
    // The cable found by name.
    virtual void searchCableResult(const std::shared_ptr<CableLineRecord>& record) = 0;
    // The cables within the radius of the position text "(lat, lng)".
    virtual void searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>& list,
                                            const std::string& latlng, const std::string& radius) = 0;
};

class SearchCablePanel {
public:
    virtual ~SearchCablePanel() = default;
    // The owner hearing the panel's results (not owned).
    virtual void setDelegate(const std::shared_ptr<SearchCableDelegate>& delegate) = 0;
    // The search field.
    virtual std::shared_ptr<CustomUISearchbar> txt_SearcCablehBar() const = 0;
    // Runs the search of the field's text.
    virtual void doneKeyboard() = 0;
};
