#include "platform/Registry.h"

#include <gtest/gtest.h>

using platform::Registry;
using platform::RegistryScope;

TEST(Registry, TypedValuesRoundTripThroughTheFile)
{
    Registry key(RegistryScope::Machine, QStringLiteral("\\Software\\Brelvin"));
    EXPECT_FALSE(key.keyExists());
    key.writeString(QStringLiteral("Server"), QStringLiteral("10.0.0.1"));
    key.writeInteger(QStringLiteral("Port"), 8990);
    key.writeBool(QStringLiteral("Flag"), true);
    key.writeBinary(QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3));
    ASSERT_TRUE(key.flush());
    Registry::reload();

    Registry again(RegistryScope::Machine, QStringLiteral("Software\\Brelvin\\"));
    EXPECT_TRUE(again.keyExists());
    EXPECT_EQ(again.readString(QStringLiteral("Server")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(again.readInteger(QStringLiteral("Port"), 1), 8990);
    EXPECT_TRUE(again.readBool(QStringLiteral("Flag")));
    EXPECT_EQ(again.readBinary(QStringLiteral("Blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(again.readInteger(QStringLiteral("Missing"), 42), 42);
    EXPECT_EQ(again.readInteger(QStringLiteral("Server"), 7), 7) << "text that is no number takes the default";
}

TEST(Registry, SubKeysAndScopesAreSeparate)
{
    Registry user(RegistryScope::User, QStringLiteral("\\Software\\BrelvinSystems\\Despatch"));
    user.subKey(QStringLiteral("unalloc")).writeInteger(QStringLiteral("width"), 300);
    user.subKey(QStringLiteral("alloc")).writeInteger(QStringLiteral("width"), 200);
    EXPECT_EQ(user.subKeys(), (QStringList{QStringLiteral("alloc"), QStringLiteral("unalloc")}));
    Registry machine(RegistryScope::Machine, QStringLiteral("\\Software\\BrelvinSystems\\Despatch"));
    EXPECT_FALSE(machine.keyExists());
    user.subKey(QStringLiteral("alloc")).deleteKey();
    EXPECT_EQ(user.subKeys(), QStringList{QStringLiteral("unalloc")});
}
