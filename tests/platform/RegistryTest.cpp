/*
 * Checks that settings written through one Registry object can be read back through another, by
 * type, scope and key path. Values go in by typed writes, leave by flush and are read again after
 * reload, with the caller's default standing in for a missing or malformed number. Each test uses
 * a key path of its own.
 */
#include "platform/Registry.h"

#include <QLocale>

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
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    key.writeBinary(QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3));
    ASSERT_TRUE(key.flush());
    Registry::reload();

    // A missing leading backslash and an added trailing one must still name the same key.
    Registry again(RegistryScope::Machine, QStringLiteral("Software\\Brelvin\\"));
    EXPECT_TRUE(again.keyExists());
    EXPECT_EQ(again.readString(QStringLiteral("Server")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(again.readInteger(QStringLiteral("Port"), 1), 8990);
    EXPECT_TRUE(again.readBool(QStringLiteral("Flag")));
    EXPECT_EQ(again.readBinary(QStringLiteral("Blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(again.readInteger(QStringLiteral("Missing"), 42), 42);
    EXPECT_EQ(again.readInteger(QStringLiteral("Server"), 7), 7) << "text that is no number takes the default";
}

// The settings file is read by workstations of every region: a real goes in
// with a point, and one an older comma-region workstation wrote reads too.
TEST(Registry, RealsAreWrittenWithAPointAndReadWithEither)
{
    Registry key(RegistryScope::User, QStringLiteral("\\Software\\Reals"));
    // The default locale is process-wide: a write that followed it would store 10,5, and it must
    // be set back afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    key.writeFloat(QStringLiteral("Gst"), 10.5);
    key.writeString(QStringLiteral("Older"), QStringLiteral("10,5"));
    key.writeString(QStringLiteral("Grouped"), QStringLiteral("1,234,5"));
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(key.readString(QStringLiteral("Gst")), QStringLiteral("10.5"));
    EXPECT_EQ(key.readFloat(QStringLiteral("Gst")), 10.5);
    EXPECT_EQ(key.readFloat(QStringLiteral("Older")), 10.5);
    // Two commas cannot both be a decimal point, so the default -1 comes back.
    EXPECT_EQ(key.readFloat(QStringLiteral("Grouped"), -1), -1);
}

TEST(Registry, SubKeysAndScopesAreSeparate)
{
    Registry user(RegistryScope::User, QStringLiteral("\\Software\\BrelvinSystems\\Despatch"));
    user.subKey(QStringLiteral("unalloc")).writeInteger(QStringLiteral("width"), 300);
    user.subKey(QStringLiteral("alloc")).writeInteger(QStringLiteral("width"), 200);
    // Names come back sorted, not in the order written.
    EXPECT_EQ(user.subKeys(), (QStringList{QStringLiteral("alloc"), QStringLiteral("unalloc")}));
    Registry machine(RegistryScope::Machine, QStringLiteral("\\Software\\BrelvinSystems\\Despatch"));
    // The same path in the other scope stays absent.
    EXPECT_FALSE(machine.keyExists());
    user.subKey(QStringLiteral("alloc")).deleteKey();
    EXPECT_EQ(user.subKeys(), QStringList{QStringLiteral("unalloc")});
}
