#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include <pugixml.hpp>

class TZELJob;

// The first driver's default share of a split job by the site's default
// split, in the order the Preferences window lists it: "Manual Split",
// "Even Split (50/50)", "Local -> Remote (30/70)", "Remote -> Local (70/30)",
// "Local -> Remote (20/80)", "Remote -> Local (80/20)". Manual gives an even
// share; nothing for a value outside the list.
std::optional<int> DefaultFirstDriverShare(int defaultSplit);

// The pickup driver's percentage the simple split opens with: 0 for a
// manual split, else the share above; nothing for a value outside the list.
std::optional<int> SimpleSplitDefaultPercentage(int defaultSplit);

// The simple split's percentage items ("Manual Split", "Even Split (50/50)",
// "Local -> Remote (20/80)", "Remote -> Local (80/20)") and their pickup
// shares; -1 when no item shows that share.
int SimpleSplitItemOfPercentage(int percentage);
int SimpleSplitPercentageOfItem(int item);

// Fyrel's bike riders are paid a fixed amount, not a share.
bool IsFyrelBikeRider(int drno);

// One driver's part of one service line: a percentage ('%') or a money
// amount ('$') of the line, and a fixed amount added (positive) or deducted
// (negative). Kind ' ' is an empty entry.
struct SplitShare {
    float amount = 0;
    QChar kind = QLatin1Char(' ');
    float fixed = 0;

    static SplitShare percent(float amount, float fixed = 0) { return {amount, QLatin1Char('%'), fixed}; }
    bool operator==(const SplitShare &o) const = default;
};

// What a despatcher typed into a share edit: "50", "$12.5", "10-2", "+5".
SplitShare ParseSplitShare(const QString &text);
// The share as the edits show it: "50%", "$12.50", "10%-2.00".
QString PrintSplitShare(const SplitShare &share);
// The share as the server keeps it: the same text with a point and no
// grouping in every region ("$1234.50", "10%-2.00").
QString WireSplitShare(const SplitShare &share);
// A service row's total over the drivers' entries: the whole percentages
// added, money amounts left out, the fixed parts added: "80%+2.00".
QString SplitRowTotal(const std::vector<SplitShare> &row);

// The split of one job's driver pay between up to 50 drivers, per stop and
// service line, as the advanced split edits it. Driver columns and share
// entries keep the same index, so a deleted column takes its shares with it.
class JobSplit {
public:
    static constexpr int Slots = 51;
    static constexpr int MaxColumns = 50;
    static constexpr int Rows = 6; // service rows of a stop

    struct Stop {
        QString suburb;
        QString address;
        QDateTime done;
        QStringList codes; // service codes, at most Rows
        int services = 0;  // service lines of the stop (may exceed Rows)
        std::array<std::array<SplitShare, Slots>, Rows> shares{};
    };

    // The job's stops with their service codes, every entry empty.
    static JobSplit fromJob(const TZELJob &job);

    // Applies a `loadadvancedsplit` reply element; true when any leg applied.
    bool applyStored(const pugi::xml_node &advancedsplit);
    // No stored split: the main driver in slot 0 (when free) at 100 %.
    void setDefaults(int mainDriver);
    // The caller's driver in the first free slot with its default shares;
    // the slot, or -1 when every slot is taken.
    int addDriver(int drno, int defaultSplit);

    // Slot 0 up to the first free slot, at most MaxColumns.
    int storedColumns() const;
    int driver(int column) const { return m_drivers[column]; }
    void setDriver(int column, int drno);
    // Removes a column: later columns and their shares move one left.
    void removeColumn(int column);

    const std::vector<Stop> &stops() const { return m_stops; }
    SplitShare share(int stop, int row, int column) const { return m_stops[stop].shares[row][column]; }
    void setShare(int stop, int row, int column, const SplitShare &s) { m_stops[stop].shares[row][column] = s; }

    // The largest over-100 % percentage sum of a service (the last one found),
    // over `columns` columns leaving out `skip`; nothing when none pays more.
    std::optional<float> overPaid(int columns, int skip = -1) const;
    // The save's legs under the `advancedsplit` element: the columns' drivers
    // left to right, `skip` left out.
    void writeLegs(pugi::xml_node advancedsplit, int columns, int skip = -1) const;

private:
    void defaultShares(std::array<SplitShare, Slots> &row, int slot, int drno, const QString &code, bool paysFirst,
                       int defaultSplit) const;

    std::array<int, Slots> m_drivers{};
    std::vector<Stop> m_stops;
};
