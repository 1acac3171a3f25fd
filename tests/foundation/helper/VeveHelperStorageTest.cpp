/*
 * Tests how VeveHelper keeps credentials and archived records in the user defaults, and how it
 * turns text into JSON and declared properties into a JSON object. The storage tests save through
 * the helper and load through it again, then many look past it at the raw defaults entry or the
 * file on disk to see what was really written. Others plant damaged entries directly and expect
 * the loaders to report nothing. The user defaults and the Settings table are shared state that
 * the tests change without putting back, and the first test relies on starting with nothing
 * stored.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/store/PropertyList.h"
#include "foundation/registries/Settings.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/core/Foundation.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Synchronizes first so that pending writes are on disk before the file is read. A file that
// cannot be opened gives an empty string, so a test that expects a text to be absent also needs
// one that it expects to find.
std::string userDefaultsFileText() {
    NSUserDefaults::standardUserDefaults().synchronize();
    std::ifstream in(std::filesystem::path(DevicePaths::preferencesDirectory()) / "user-defaults.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(StoredCredentialsTest, RoundTripEncryptedUnderTheCredentialKey) {
    EXPECT_EQ(VeveHelper::getUserDefaultInfo(), nullptr);  // nothing stored yet

    // The capture spans both the save and the load, so the log check further down covers sealing
    // as well as unsealing.
    testing::internal::CaptureStderr();
    // The user name carries blanks on both sides and is expected back trimmed. The password has
    // letters outside ASCII, so its UTF-8 bytes must survive sealing and unsealing unchanged.
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("  nguyenvana ", "Mật-khẩu#42", "DEVICE-1"));
    auto info = VeveHelper::getUserDefaultInfo();
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->username(), "nguyenvana");
    EXPECT_EQ(info->password(), "Mật-khẩu#42");
    EXPECT_EQ(info->deviceIMEI(), "DEVICE-1");
    EXPECT_EQ(log.find("Mật-khẩu#42"), std::string::npos);

    // What lies in the user defaults is sealed data, not the texts.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // This is a copy of the stored bytes, kept for the comparison after the second save at the end
    // of the test.
    auto sealed = defaults.dataForKey("u_p");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(SiUtils::decryptAESData(*sealed, Settings::get(SettingKey::credentialKey)),
              std::optional<std::string>("Mật-khẩu#42"));
    // The device identifier is stored as a plain string, not sealed, which is why it can still be
    // read after the credential key changes.
    EXPECT_EQ(defaults.stringForKey("u_deviceIMEI"), std::optional<std::string>("DEVICE-1"));
    std::string file = userDefaultsFileText();
    EXPECT_EQ(file.find("Mật-khẩu#42"), std::string::npos);
    EXPECT_EQ(file.find("nguyenvana"), std::string::npos);
    // Finding the identifier proves that the file was read at all. Without it, the two absence
    // checks above would also pass on an empty text.
    EXPECT_NE(file.find("DEVICE-1"), std::string::npos);

    // A fresh IV for every value: storing the same password again changes the bytes.
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("nguyenvana", "Mật-khẩu#42", "DEVICE-1"));
    EXPECT_NE(defaults.dataForKey("u_p"), sealed);
}

TEST(StoredCredentialsTest, TheDeviceIdentifierIsThePlatformsPerInstallationIdentifier) {
    // With the third argument left out, the helper fills in the device identifier itself.
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("user", "secret"));
    auto info = VeveHelper::getUserDefaultInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->deviceIMEI(), UIDevice::currentDevice().identifierForVendor());
    // Two empty strings would satisfy the comparison above, so the identifier must also hold some
    // text.
    EXPECT_FALSE(info->deviceIMEI().empty());
}

// A key change does not make the whole record unreadable. The load still returns an object, the
// two sealed fields come back empty because they cannot be opened, and the plain device identifier
// is kept.
TEST(StoredCredentialsTest, ValuesSealedUnderAnotherKeyReadAsEmpty) {
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("user", "secret", "D"));
    Settings::set(SettingKey::credentialKey, "a different key");
    auto info = VeveHelper::getUserDefaultInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->username(), "");
    EXPECT_EQ(info->password(), "");
    EXPECT_EQ(info->deviceIMEI(), "D");
}

// Signing out overwrites the credentials and does not remove them. The load then gives an object
// with empty fields, not a null pointer, so code that asks whether somebody is signed in has to
// look at the texts and not just at the pointer.
TEST(StoredCredentialsTest, SignOutStoresEmptyCredentials) {
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("user", "secret", "D"));
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("", "", "D"));
    auto info = VeveHelper::getUserDefaultInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->username(), "");
    EXPECT_EQ(info->password(), "");
}

// Without a key nothing can be sealed, so the save must report failure and write nothing, not fall
// back to plain text.
TEST(StoredCredentialsTest, AnEmptyCredentialKeyRefusesToStore) {
    Settings::set(SettingKey::credentialKey, "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(VeveHelper::saveUserDefaultInfo("user", "secret", "D"));
    std::string log = testing::internal::GetCapturedStderr();
    // The refusal may be logged, but the log must not contain the password.
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_EQ(VeveHelper::getUserDefaultInfo(), nullptr);
    // Looks at the raw entry too, because a null load alone would not rule out a half-written set
    // of values.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().hasKey("u_a"));
}

// saveCustomObject on the model takes no key and files the record under "userDefauld". That
// spelling is the stored key, so changing it would lose the records already saved. The password is
// set in memory but is left out of the archive.
TEST(ArchivedObjectsTest, LoginRecordRoundTripWithoutThePassword) {
    UserDefaultInfoModel model;
    model.setUsername("user");
    model.setPassword("must not be archived");
    model.setDeviceIMEI("D-1");
    model.setToken("push-token");
    ASSERT_TRUE(model.saveCustomObject());

    // This overload returns a general pointer and picks the class from the name in the archive, so
    // the caller has to cast the result.
    auto loaded = VeveHelper::loadCustomObjectWithKey("userDefauld");
    auto typed = std::dynamic_pointer_cast<UserDefaultInfoModel>(loaded);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->username(), "user");
    EXPECT_EQ(typed->deviceIMEI(), "D-1");
    EXPECT_EQ(typed->token(), "push-token");
    EXPECT_EQ(typed->password(), "");
    EXPECT_EQ(userDefaultsFileText().find("must not be archived"), std::string::npos);

    // The template overload is told the class and returns a typed pointer, with no cast needed.
    auto direct = VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld");
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->token(), "push-token");
}

// A record of another layer, archived the same way.
class FilterRecord : public NSCoding {
public:
    // The same name goes into the archive and into the registration further down. The two must
    // agree, or the untyped load cannot find the decoder.
    static constexpr const char* kArchiveClassName = "FilterRecord";
    std::string fromDate;
    int64_t statusId = 0;
    std::string archiveClassName() const override { return kArchiveClassName; }
    // The number is archived as decimal text, so 3 is written as "3" and has to be parsed again on
    // the way back.
    void encodeWithCoder(NSCoder& coder) const override {
        coder.encodeObject(fromDate, "fromDate");
        coder.encodeObject(std::to_string(statusId), "statusId");
    }
    // Missing entries fall back to an empty date and to "0", which gives status 0. An entry that
    // is present must be numeric text, because std::stoll throws on anything else.
    static std::shared_ptr<FilterRecord> initWithCoder(const NSCoder& coder) {
        auto record = std::make_shared<FilterRecord>();
        record->fromDate = coder.decodeObjectForKey("fromDate").value_or("");
        record->statusId = std::stoll(coder.decodeObjectForKey("statusId").value_or("0"));
        return record;
    }
};

TEST(ArchivedObjectsTest, ArchivesOfNothingAndOfOtherClasses) {
    FilterRecord filter;
    filter.fromDate = "01-03-2024";
    filter.statusId = 3;
    ASSERT_TRUE(VeveHelper::saveCustomObject(&filter, "KPI_CASE_FILTER"));
    // The typed load works before the class is registered, since the template argument already
    // names the class to build.
    auto loaded = VeveHelper::loadCustomObjectWithKey<FilterRecord>("KPI_CASE_FILTER");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fromDate, "01-03-2024");
    EXPECT_EQ(loaded->statusId, 3);
    // Not of the asked class, or of a class nobody registered.
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("KPI_CASE_FILTER"), nullptr);
    // The untyped load has only the archived class name to go by, so it returns null until a
    // decoder is registered for that name. The same stored bytes load right after the registration
    // below.
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("KPI_CASE_FILTER"), nullptr);
    NSKeyedArchiver::registerClass(FilterRecord::kArchiveClassName,
                                   [](const NSCoder& coder) { return FilterRecord::initWithCoder(coder); });
    EXPECT_NE(std::dynamic_pointer_cast<FilterRecord>(VeveHelper::loadCustomObjectWithKey("KPI_CASE_FILTER")), nullptr);

    // Forgetting the filter stores an archive of nothing, which loads as nothing.
    ASSERT_TRUE(VeveHelper::saveCustomObject(nullptr, "KPI_CASE_FILTER"));
    // The key stays in place after the filter is forgotten, so hasKey cannot tell whether a filter
    // is set. Only a load can.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().hasKey("KPI_CASE_FILTER"));
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey<FilterRecord>("KPI_CASE_FILTER"), nullptr);
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("KPI_CASE_FILTER"), nullptr);

    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("missing"), nullptr);
    // Two more kinds of bad entry: bytes that are no archive, and a string where data is expected.
    // Both must read as nothing.
    NSUserDefaults::standardUserDefaults().setData("garbage", {1, 2, 3});
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("garbage"), nullptr);
    NSUserDefaults::standardUserDefaults().setString("text", "not data");
    EXPECT_EQ(VeveHelper::loadCustomObjectWithKey<FilterRecord>("text"), nullptr);
}

TEST(ArchivedObjectsTest, ADamagedArchiveReadsAsNoArchive) {
    // The brackets balance, so this is well-formed JSON, and the only thing wrong with it is its
    // depth of 100000 levels.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each text spoils one part of an archive: the marker has the wrong type, "$null" is not a
    // boolean, the class is not a string, the object is not a map, or a value is nested too deep.
    // In the fourth text a usable class and object follow, yet "$null": 1 is still enough to
    // refuse it.
    const std::string archives[] = {
        R"({"$archiver": 7, "$class": "UserDefaultInfoModel", "$object": {"username": "u"}})",
        R"({"$archiver": ["NSKeyedArchiver"], "$null": true})",
        R"({"$archiver": "NSKeyedArchiver", "$null": "yes"})",
        R"({"$archiver": "NSKeyedArchiver", "$null": 1, "$class": "UserDefaultInfoModel", "$object": {}})",
        R"({"$archiver": "NSKeyedArchiver", "$class": 5, "$object": {"username": "u"}})",
        R"({"$archiver": "NSKeyedArchiver", "$class": "UserDefaultInfoModel", "$object": [1]})",
        R"({"$archiver": "NSKeyedArchiver", "$class": "UserDefaultInfoModel", "$object": {"username": )" + deep + "}}",
    };
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& text : archives) {
        // The trace is cut to 100 characters because the last text is more than 200000 characters
        // long.
        SCOPED_TRACE(text.substr(0, 100));
        defaults.setData("userDefauld", std::vector<uint8_t>(text.begin(), text.end()));
        // The damage must already be noticed when the archive is read, before either loader tries
        // to build an object from it.
        EXPECT_FALSE(VeveHelper::archiveForKey("userDefauld"));
        EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("userDefauld"), nullptr);
        EXPECT_EQ(VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld"), nullptr);
    }
    // Data whose bytes are no bytes, as a damaged file holds them.
    for (const char* bytes : {R"(["a", 1])", "[300]", "[-1]", "[1.5]"}) {
        SCOPED_TRACE(bytes);
        // Writes the stored form directly, because setData takes uint8_t values and could not hold
        // "a", 300, -1 or 1.5. An entry counts as data only if every element is a whole number
        // from 0 to 255.
        defaults.setValue("userDefauld", json{{"$data", json::parse(bytes)}});
        EXPECT_FALSE(defaults.dataForKey("userDefauld"));
        EXPECT_EQ(VeveHelper::loadCustomObjectWithKey("userDefauld"), nullptr);
    }
}

TEST(JsonHelpersTest, ParseObjectWithStringTable) {
    // An absent text stands for a missing input, and an absent expectation means that parsing
    // fails. This differs from an expected json(), which is the successful result for the text
    // "null".
    struct Case {
        std::optional<std::string> text;
        std::optional<json> expected;
    };
    // Line breaks are removed before parsing, even inside strings: "x\r\ny" becomes "xy". JSON
    // does not allow raw control characters in a string, so that text would otherwise be refused.
    // Bare values such as 12 or true are accepted as well as objects and arrays.
    const Case cases[] = {
        {std::string(R"({"a":1})"), json{{"a", 1}}},
        {std::string("{\"a\":\r\n1,\r\n\"b\":\"x\"}"), json{{"a", 1}, {"b", "x"}}},
        {std::string("[1,\r\n2]"), json::array({1, 2})},
        {std::string(R"("bare text")"), json("bare text")},
        {std::string("12"), json(12)},
        {std::string("true"), json(true)},
        {std::string("null"), json()},
        {std::string("{\"a\":\"x\r\ny\"}"), json{{"a", "xy"}}},
        {std::string("not json"), std::nullopt},
        {std::string("{\"a\":"), std::nullopt},
        {std::string(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = VeveHelper::parseObjectWithString(c.text);
        // Compares success first, so that a parsed null is not mistaken for a failure. It also
        // guards the dereferences below, since an absent text is expected to give no result.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text.value_or("<absent>");
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected) << *c.text;
        }
    }
}

// A record with one property of every kind the writer knows.
class Criterion : public PropertyListObject {
public:
    std::string title = "Cột";
    // Left unset on purpose: an absent text is written as "" under its key, not dropped.
    std::optional<std::string> note;
    int64_t count = 3;
    double ratio = 0.5;
    bool done = true;
    // These three bytes are written as Base64, where "abc" becomes "YWJj" without padding.
    std::vector<uint8_t> bytes{'a', 'b', 'c'};
    std::vector<std::shared_ptr<ImageInfoModel>> images;
    std::shared_ptr<ImageInfoModel> cover;
    std::vector<PropertyValue> mixed;
    // The keys given here become the JSON keys and need not match the member names: title is
    // written as "SubTitle" and done as "pointStatus".
    std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const override {
        return {
            {"SubTitle", PropertyValue::text(title)},
            {"data1", PropertyValue::text(note)},
            {"count", PropertyValue::integer(count)},
            {"ratio", PropertyValue::real(ratio)},
            {"pointStatus", PropertyValue::boolean(done)},
            {"raw", PropertyValue::data(bytes)},
            {"images", PropertyValue::listOf(images)},
            {"cover", PropertyValue::object(cover)},
            {"mixed", PropertyValue::list(mixed)},
            {"createdAt", PropertyValue::other()},
        };
    }
};

TEST(JsonHelpersTest, DictionaryOfDeclaredProperties) {
    Criterion criterion;
    auto uploaded = std::make_shared<ImageInfoModel>();
    uploaded->setName("a.jpg");
    uploaded->setLabel("image1");
    uploaded->setLink("file-key-1");
    auto pending = std::make_shared<ImageInfoModel>();
    pending->setName("b.jpg");
    pending->setDescription(ImageInfoModel::kNotUploadedDescription);
    pending->setImgLinkDownload("Ynl0ZXM=");
    criterion.images = {uploaded, pending};
    // The cover is the same object as the first image. It is written as an element of "images",
    // but a single object property is left out, so "cover" does not appear in the expected result.
    criterion.cover = uploaded;
    // Four values go in and three come out. The default PropertyValue becomes "", while the one
    // made by other() is dropped without leaving a gap, which gives ["t", "", 7].
    criterion.mixed = {PropertyValue::text("t"), PropertyValue(), PropertyValue::other(), PropertyValue::integer(7)};

    // "createdAt" is missing here for the same reason as the dropped list element: other() marks a
    // value that the writer skips.
    json expected = json::parse(R"({
        "SubTitle": "Cột", "data1": "", "count": 3, "ratio": 0.5, "pointStatus": true, "raw": "YWJj",
        "images": [
            {"name": "a.jpg", "label": "image1", "link": "file-key-1", "imgLinkDownload": "", "description": ""},
            {"name": "b.jpg", "label": "", "link": "", "imgLinkDownload": "Ynl0ZXM=", "description": "PhotoUpload"}
        ],
        "mixed": ["t", "", 7]
    })");
    json written = VeveHelper::dictionaryWithPropertiesOfObject(criterion);
    EXPECT_EQ(written, expected);
    // Pins the JSON type of the flag, which has to be true and not 1.
    EXPECT_TRUE(written["pointStatus"].is_boolean());
}

}  // namespace
