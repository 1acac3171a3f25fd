#include <gtest/gtest.h>

#include "platform/core/Foundation.h"

TEST(UserDefaults, ValuesPersistAcrossReload) {
    auto& d = NSUserDefaults::standardUserDefaults();
    d.setString("u_deviceIMEI", "ABC-123");
    d.setBool("CTD", true);
    d.setInteger("radius_value", 250);
    d.setDouble("ratio", 0.5);
    d.setData("userDefauld", {1, 2, 255});
    d.setJson("list", R"(["a",{"b":1}])");
    ASSERT_TRUE(d.synchronize());
    d.reload();
    EXPECT_EQ(d.stringForKey("u_deviceIMEI").value_or(""), "ABC-123");
    EXPECT_TRUE(d.boolForKey("CTD"));
    EXPECT_EQ(d.integerForKey("radius_value"), 250);
    EXPECT_DOUBLE_EQ(d.doubleForKey("ratio"), 0.5);
    EXPECT_EQ(d.dataForKey("userDefauld").value(), (std::vector<uint8_t>{1, 2, 255}));
    EXPECT_EQ(d.jsonForKey("list").value_or(""), R"(["a",{"b":1}])");
    EXPECT_FALSE(d.stringForKey("missing").has_value());
    EXPECT_FALSE(d.boolForKey("missing"));
    d.removeObjectForKey("CTD");
    EXPECT_FALSE(d.hasKey("CTD"));
}

TEST(NotificationCenter, PostReachesObserversOfTheNameUntilRemoved) {
    auto& c = NSNotificationCenter::defaultCenter();
    int count = 0;
    std::string info;
    int owner;
    c.addObserverForName("Have a new notify", [&](const NSNotification& n) {
        ++count;
        if (n.userInfo.count("k")) info = n.userInfo.at("k");
    }, &owner);
    c.addObserverForName("Other", [&](const NSNotification&) { count += 100; });
    c.postNotificationName("Have a new notify", {}, {{"k", "v"}});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(info, "v");
    c.removeObserverOwner(&owner);
    c.postNotificationName("Have a new notify");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(c.postedNames().size(), 2u);
}
