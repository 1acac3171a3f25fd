// The map vendor's web services: geocoding, reverse geocoding, autocomplete.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/requests/BaseProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/requests/TVLHttpClient.h"
#include "tests/foundation/RequestLayerTestSupport.h"

namespace {

// Runs the shared TVLHttpClient against answers scripted on `backend`, checking both the query
// that goes out and what the callback gets. The geocode and autocomplete helpers start a request,
// turn the main loop until the callback has run, let the network settle and hand back a ListCalls.
// The counts are read after that settling, so a second callback arriving meanwhile would show as
// 2. A route or setting has to be in place before the helper runs, since the helper sends at once.
struct ListCalls {
    int calls = 0;
    std::optional<NSError> error;
    std::vector<std::string> list;
};

const char* kGeocode = "/maps/api/geocode/json";
const char* kAutocomplete = "/maps/api/place/autocomplete/json";

}  // namespace

class TVLHttpClientTest : public RequestLayerTest {
protected:
    void SetUp() override {
        RequestLayerTest::SetUp();
        // The two keys differ so that a request carrying the wrong one is noticed: geocoding is
        // checked for geo-key-123, autocomplete for auto-key-456.
        Settings::set(SettingKey::geocodingApiKey, "geo-key-123");
        Settings::set(SettingKey::autocompleteApiKey, "auto-key-456");
    }

    std::shared_ptr<ListCalls> geocode(const std::string& text) {
        // The callback shares ownership of the record, so an answer that comes after the wait has
        // given up still writes to live memory. In that case calls is 0 on return and the caller's
        // check for 1 fails.
        auto out = std::make_shared<ListCalls>();
        TVLHttpClient::sharedHTTPClient()->getGeoCodeAdress(
            text, [out](const std::optional<NSError>& error, const std::vector<std::string>& list) {
                out->calls++;
                out->error = error;
                out->list = list;
            });
        testenv::pumpUntil([&] { return out->calls > 0; });
        settleNetwork();
        return out;
    }

    std::shared_ptr<ListCalls> autocomplete(const std::string& text) {
        auto out = std::make_shared<ListCalls>();
        TVLHttpClient::sharedHTTPClient()->getAutocompleteAdress(
            text, [out](const std::optional<NSError>& error, const std::vector<std::string>& list) {
                out->calls++;
                out->error = error;
                out->list = list;
            });
        testenv::pumpUntil([&] { return out->calls > 0; });
        settleNetwork();
        return out;
    }
};

TEST_F(TVLHttpClientTest, GeocodingGivesAddressAndPositionOfTheFirstResult) {
    // The second result is there to be ignored: its address and position must not reach the list.
    backend.on("GET", kGeocode, FakeResponse::json(R"({"status": "OK", "results": [
        {"formatted_address": "1 Tràng Tiền, Hoàn Kiếm, Hà Nội",
         "geometry": {"location": {"lat": 21.0245, "lng": 105.8571}}},
        {"formatted_address": "other", "geometry": {"location": {"lat": 1, "lng": 2}}}]})"));
    auto out = geocode("1 Tràng Tiền & Hà Nội");
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(out->error);
    // The list is flat, in the order address, latitude, longitude, and the JSON numbers arrive as
    // text: 21.0245 becomes "21.0245".
    EXPECT_EQ(out->list, (std::vector<std::string>{"1 Tràng Tiền, Hoàn Kiếm, Hà Nội", "21.0245", "105.8571"}));
    auto sent = backend.lastRequest();
    // An unescaped & would cut the address short and start another parameter. Getting the whole
    // text back, with two parameters in total, shows it was encoded.
    EXPECT_EQ(sent.param("address"), "1 Tràng Tiền & Hà Nội");
    EXPECT_EQ(sent.param("key"), "geo-key-123");
    EXPECT_EQ(sent.params.size(), 2u);
    EXPECT_FALSE(log->contains("geo-key-123"));
}

TEST_F(TVLHttpClientTest, EveryAnswerEndsInOneCompletion) {
    struct Case {
        std::string name;
        FakeResponse answer;
        std::string errorDomain;  // "" for no error
        long errorCode;
    };
    // An empty results array counts as success with an empty list, while a body without the
    // results key is an error although its HTTP status is 200.
    std::vector<Case> cases = {
        {"empty results", FakeResponse::json(R"({"status": "ZERO_RESULTS", "results": []})"), "", 0},
        {"no results key", FakeResponse::json(R"({"status": "REQUEST_DENIED"})"), NoAnswerErrorDomain,
         NoAnswerErrorCode},
        {"not JSON", FakeResponse::text("busy"), NoAnswerErrorDomain, NoAnswerErrorCode},
        {"status 500", FakeResponse::withStatus(500), HTTPErrorDomain, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", kGeocode, c.answer);
        auto out = geocode("x");
        EXPECT_EQ(out->calls, 1);
        EXPECT_TRUE(out->list.empty());
        EXPECT_EQ(out->error.has_value(), !c.errorDomain.empty());
        if (out->error) {
            EXPECT_EQ(out->error->domain, c.errorDomain);
            EXPECT_EQ(out->error->code, c.errorCode);
        }
    }
    // With no server on the port the connection itself fails, so the error comes from
    // NSURLErrorDomain instead of HTTPErrorDomain. The new address must take effect although the
    // shared client has already sent requests.
    Settings::set(SettingKey::mapWebBaseUrl, "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()));
    auto failed = geocode("x");
    EXPECT_EQ(failed->calls, 1);
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->domain, NSURLErrorDomain);
}

TEST_F(TVLHttpClientTest, AutocompleteListsThePredictions) {
    backend.on("GET", kAutocomplete, FakeResponse::json(R"({"predictions": [
        {"description": "Bưu điện Hà Nội"}, {"description": "Bưu điện Hà Đông"}], "status": "OK"})"));
    auto out = autocomplete("Bưu điện");
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(out->error);
    EXPECT_EQ(out->list, (std::vector<std::string>{"Bưu điện Hà Nội", "Bưu điện Hà Đông"}));
    auto sent = backend.lastRequest();
    EXPECT_EQ(sent.param("input"), "Bưu điện");
    EXPECT_EQ(sent.param("types"), "establishment");
    EXPECT_EQ(sent.param("language"), "vi");
    EXPECT_EQ(sent.param("key"), "auto-key-456");

    // An empty predictions array is a success without entries; the next answer lacks the key
    // altogether and must give an error.
    backend.on("GET", kAutocomplete, FakeResponse::json(R"({"predictions": [], "status": "ZERO_RESULTS"})"));
    auto none = autocomplete("zzz");
    EXPECT_EQ(none->calls, 1);
    EXPECT_FALSE(none->error);
    EXPECT_TRUE(none->list.empty());

    backend.on("GET", kAutocomplete, FakeResponse::json(R"({"status": "INVALID_REQUEST"})"));
    auto missing = autocomplete("zzz");
    EXPECT_EQ(missing->calls, 1);
    ASSERT_TRUE(missing->error);
    EXPECT_EQ(missing->error->domain, NoAnswerErrorDomain);
}

TEST_F(TVLHttpClientTest, ReverseGeocodingDropsTheBrackets) {
    backend.on("GET", kGeocode, FakeResponse::json(R"({"results": [{"formatted_address": "Số 1, Hàng Bài"}]})"));
    int calls = 0;
    std::optional<NSError> error;
    std::shared_ptr<MapAddressModel> model;
    // Resets the count alone, as the callback overwrites error and model on each answer. It writes
    // to the test's locals by reference, so it has to run before the test body ends.
    auto reverse = [&](const std::string& position) {
        calls = 0;
        TVLHttpClient::sharedHTTPClient()->getAddressFromLocation(
            position, [&](const std::optional<NSError>& e, std::shared_ptr<MapAddressModel> m) {
                ++calls;
                error = e;
                model = std::move(m);
            });
        testenv::pumpUntil([&] { return calls > 0; });
        settleNetwork();
    };
    reverse("(21.0245, 105.8571)");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->address(), "Số 1, Hàng Bài");
    // The outer brackets go but the space after the comma stays: "(21.0245, 105.8571)" is sent as
    // "21.0245, 105.8571".
    EXPECT_EQ(backend.lastRequest().param("latlng"), "21.0245, 105.8571");
    EXPECT_EQ(backend.lastRequest().param("key"), "geo-key-123");

    // No match gives neither an error nor a model, so a caller has to test both.
    backend.on("GET", kGeocode, FakeResponse::json(R"({"results": []})"));
    reverse("(0, 0)");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    EXPECT_FALSE(model);

    backend.on("GET", kGeocode, FakeResponse::withStatus(403));
    reverse("(0, 0)");
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 403);
    EXPECT_FALSE(model);
}
