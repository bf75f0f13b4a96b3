/*
 * Checks that Assign on assets and manifest jobs copies the shared fields but leaves those
 * belonging to the holder, the asset's count and the job's tolvanCode.
 */
#include "link/Records.h"
#include "link/TAsset.h"
#include "link/TDrivMods.h"
#include "link/tman.h"

#include <gtest/gtest.h>

TEST(Records, AssignKeepsTheHoldersOwnFields)
{
    TAsset source;
    source.id = 7;
    source.code = QStringLiteral("TR1");
    source.name = QStringLiteral("Trailer one");
    source.acat = QStringLiteral("TRAILER");
    source.count = 4;
    source.colour = 0x0000FF;
    source.fontcolour = 0xFFFFFF;
    TAsset copy;
    // Set to something other than the source's 4 before assigning, so a copied count would be
    // noticed.
    copy.count = 2;
    copy.Assign(source);
    EXPECT_EQ(copy.id, 7);
    EXPECT_EQ(copy.code, source.code);
    EXPECT_EQ(copy.name, source.name);
    EXPECT_EQ(copy.acat, source.acat);
    EXPECT_EQ(copy.colour, source.colour);
    EXPECT_EQ(copy.fontcolour, source.fontcolour);
    EXPECT_EQ(copy.count, 2);

    tmanjob job;
    job.book = 123;
    job.bday = 1210107;
    job.time_p = QDateTime(QDate(2021, 1, 7), QTime(14, 30));
    job.tolvanCode = QStringLiteral("TV9");
    tmanjob other;
    // Both jobs carry a code, which tells a kept value from an overwritten one.
    other.tolvanCode = QStringLiteral("KEEP");
    other.Assign(job);
    EXPECT_EQ(other.book, 123);
    EXPECT_EQ(other.bday, 1210107);
    EXPECT_EQ(other.time_p, job.time_p);
    EXPECT_EQ(other.tolvanCode, QStringLiteral("KEEP"));
}
