/*
 * Turns a POP star rating from JSON into the proxy's state and back into document text. read fills
 * the header values, the step-6 object and the group lists of steps 1 to 5. createJSON walks those
 * same lists, so changes made to the criteria in between reach the output. In memory each step is
 * a list of titled groups holding criteria, though step 4 is flat in the JSON and step 5 depends
 * on each group's position. Nothing is kept here between calls: the proxy holds it all, and
 * createJSON also stores the new sum there.
 */
#include "star_rating/StarRatingDocument.h"

#include <cstdio>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/utilities/AppLog.h"
#include "star_rating/StarPopRateProxy.h"

namespace {

using ordered = nlohmann::ordered_json;

const nlohmann::json& stepData(const nlohmann::json& steps, const char* step) {
    // Static because the function returns a reference: a missing step, or one without "data",
    // yields this null, which readGroups and parseList turn into an empty list.
    static const nlohmann::json none;
    if (!steps.is_object()) return none;
    auto it = steps.find(step);
    if (it == steps.end() || !it->is_object()) return none;
    auto data = it->find("data");
    return data == it->end() ? none : *data;
}

std::shared_ptr<ParentAttributeRateModel> makeGroup(const nlohmann::json& title,
                                                   std::vector<std::shared_ptr<ChildrenAttributeRateModel>> children,
                                                   bool rowFlag) {
    auto group = std::make_shared<ParentAttributeRateModel>();
    // The title is kept twice: the raw JSON value, which groupObject writes back with its type
    // intact, and a text form. A number 5 becomes "5" as text; null, a boolean or an object
    // becomes "".
    group->setTitleValue(title);
    group->setTitle(title.is_string() ? title.get<std::string>() : title.is_number() ? title.dump() : "");
    // Both flag lists hold one entry per criterion, so they must be sized before children is moved
    // away below.
    group->setArrayForBoolStatus(std::vector<bool>(children.size(), rowFlag));
    group->setArrayForBoolFullTitle(std::vector<bool>(children.size(), false));
    group->setChildren(std::move(children));
    return group;
}

template <class Parser>
std::vector<std::shared_ptr<ChildrenAttributeRateModel>> parseList(const nlohmann::json& list, Parser parser) {
    std::vector<std::shared_ptr<ChildrenAttributeRateModel>> children;
    if (list.is_array())
        for (const auto& object : list) children.push_back(parser(object));
    return children;
}

StarGroupList readGroups(const nlohmann::json& data, bool stepFive) {
    StarGroupList groups;
    if (!data.is_array()) return groups;
    for (size_t index = 0; index < data.size(); ++index) {
        const auto& object = data[index];
        // The contains test has to come first, since operator[] on a const object needs the key to
        // exist. An element that is no object still yields a group, with a null title and no
        // criteria, so later groups keep their index.
        nlohmann::json title = object.is_object() && object.contains("SubTitle") ? object["SubTitle"] : nlohmann::json();
        nlohmann::json items = object.is_object() && object.contains("data1") ? object["data1"] : nlohmann::json();
        std::vector<std::shared_ptr<ChildrenAttributeRateModel>> children;
        if (!stepFive)
            children = parseList(items, StarRateParsers::parseAttributeRate);
        else if (index == StarRatingDocument::kFreeTextGroup)
            children = parseList(items, StarRateParsers::parseAttributeRateOther);
        else
            children = parseList(items, StarRateParsers::parseAttributeRateNoImage);
        groups.push_back(makeGroup(title, std::move(children), stepFive));
    }
    return groups;
}

// Needs a slot with a link or a photo: without a link the photo is read at once, which is why
// scoredCriterion drops null slots first.
ordered imageEntry(const StarPhotoSlot& slot) {
    if (slot.link) return ordered{{"link", slot.link->link()}, {"label", slot.link->title()}};
    return ordered{{"link", ""}, {"label", slot.photo->label()}};
}

ordered scoredCriterion(const ChildrenAttributeRateModel& criterion, bool withImages) {
    ordered object{{"id", criterion._id()},
                   {"title", criterion.title()},
                   {"comment", criterion.comment()},
                   {"score_low", criterion.score_low()},
                   {"score_high", criterion.score_high()},
                   {"Phuckhao", criterion.rerating()},
                   {"score", criterion.score()},
                   {"status", criterion.status()}};
    if (withImages) {
        // Starting from an explicit array makes a criterion without pictures write [] instead of
        // null.
        ordered images = ordered::array();
        for (const auto& slot : criterion.images())
            if (!slot.isNull()) images.push_back(imageEntry(slot));
        object["images"] = std::move(images);
    }
    return object;
}

ordered groupObject(const ParentAttributeRateModel& group, ordered items) {
    return ordered{{"SubTitle", ordered::parse(group.titleValue().dump())}, {"data1", std::move(items)}};
}

}  // namespace

void StarRatingDocument::read(StarPopRateProxy& proxy, const nlohmann::json& rating) {
    // Anything but an object leaves the proxy as it was; past this point header values, step 6 and
    // all five lists are replaced or cleared.
    if (!rating.is_object()) return;
    for (const auto& key : StarPopRateProxy::headerKeys()) {
        if (rating.contains(key))
            proxy.setHeaderValue(key, rating[key]);
        else
            proxy.forgetHeaderValue(key);
    }
    const nlohmann::json empty;
    const auto& steps = rating.contains("data") ? rating["data"] : empty;
    if (steps.is_object() && steps.contains("step6") && steps["step6"].is_object())
        proxy.setDictStep6(steps["step6"]);
    else
        proxy.setDictStep6(std::nullopt);
    proxy.resultArrDataStep1() = readGroups(stepData(steps, "step1"), false);
    proxy.resultArrDataStep2() = readGroups(stepData(steps, "step2"), false);
    proxy.resultArrDataStep3() = readGroups(stepData(steps, "step3"), false);
    // The step-4 criteria come without groups, so they are wrapped in a single group with an empty
    // title; createJSON flattens them again.
    proxy.resultArrDataStep4() = {
        makeGroup("", parseList(stepData(steps, "step4"), StarRateParsers::parseAttributeRate), false)};
    proxy.resultArrDataStep5() = readGroups(stepData(steps, "step5"), true);
}

nlohmann::ordered_json StarRatingDocument::createStepDict(const StarGroupList& groups, const std::string& title) {
    ordered data = ordered::array();
    for (const auto& group : groups) {
        ordered items = ordered::array();
        for (const auto& criterion : group->children()) items.push_back(scoredCriterion(*criterion, true));
        data.push_back(groupObject(*group, std::move(items)));
    }
    return ordered{{"title", title}, {"data", std::move(data)}};
}

double StarRatingDocument::sumScore(const StarPopRateProxy& proxy) {
    double total = 0;
    for (int step = 1; step <= 5; ++step) total += proxy.scoreStep(step);
    return total;
}

std::string StarRatingDocument::wholeNumber(double value) {
    char text[64];
    // Rounds to a whole number without a decimal point: 12.6 gives "13". Exact halves go to the
    // even neighbour under the default rounding mode, so 2.5 gives "2".
    std::snprintf(text, sizeof text, "%.f", value);
    return text;
}

std::string StarRatingDocument::createJSON(StarPopRateProxy& proxy) {
    ordered step4 = ordered::array();
    for (const auto& group : proxy.resultArrDataStep4())
        for (const auto& criterion : group->children()) step4.push_back(scoredCriterion(*criterion, true));
    ordered step5 = ordered::array();
    const auto& groups5 = proxy.resultArrDataStep5();
    for (size_t index = 0; index < groups5.size(); ++index) {
        ordered items = ordered::array();
        for (const auto& criterion : groups5[index]->children()) {
            // The free-text group carries no scores or status, just these three fields; the other
            // step-5 groups are scored but written without images.
            if (index == kFreeTextGroup)
                items.push_back(ordered{
                    {"id", criterion->_id()}, {"title", criterion->title()}, {"comment", criterion->comment()}});
            else
                items.push_back(scoredCriterion(*criterion, false));
        }
        step5.push_back(groupObject(*groups5[index], std::move(items)));
    }
    // Keys come out in the order they are inserted, as ordered_json does not sort them. Step 6 is
    // written with fixed values, whatever read stored for it, and its "createDate" is the text
    // "null", not a JSON null.
    ordered steps{{"step1", createStepDict(proxy.resultArrDataStep1(), kStep1Title)},
                  {"step2", createStepDict(proxy.resultArrDataStep2(), kStep2Title)},
                  {"step3", createStepDict(proxy.resultArrDataStep3(), kStep3Title)},
                  {"step4", ordered{{"title", kStep4Title}, {"data", std::move(step4)}}},
                  {"step5", ordered{{"title", kStep5Title}, {"data", std::move(step5)}}},
                  {"step6", ordered{{"title", kStep6Title}, {"comment", ""}, {"confirmed", "0"}, {"createDate", "null"}}}};
    ordered rating = ordered::object();
    for (const auto& key : StarPopRateProxy::headerKeys()) {
        // The total that was read is not copied; it is recomputed below from the step scores and
        // written after the other header values.
        if (key == "totalScore") continue;
        if (proxy.hasHeaderValue(key)) rating[key] = ordered::parse(proxy.headerValue(key).dump());
    }
    proxy.setSumScrore(sumScore(proxy));
    rating["totalScore"] = wholeNumber(proxy.sumScrore());
    rating["data"] = std::move(steps);
    // With the replace handler, invalid UTF-8 in a text becomes the replacement character here,
    // where the default handler would throw.
    std::string text = ordered{{"data", std::move(rating)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    AppLog::log("StarPOP document: " + text);
    return text;
}
