#include "platform/Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

// With Wine's Tahoma on the machine (the setup script installs it), the
// screens' Tahoma is that font and not the default sans serif.
TEST(Fonts, TahomaIsTahomaWhenWinesFontIsInstalled)
{
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    ASSERT_TRUE(platform::InstallWindowsFonts());
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"), 8)).family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(platform::InstallWindowsFonts()); // a second call finds it in place
}
