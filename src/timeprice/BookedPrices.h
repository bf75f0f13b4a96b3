#pragma once

#include "jobs/JobKey.h"
#include "jobs/ShownPrice.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class TListJob;

// A job's price as the server keeps it in its booking (the charge, its GST,
// the levy and the levy's GST), for a window that shows a job of the lists:
// those carry no GST, and a GST worked out from their totals can miss the
// booking's by a cent. Asked of the server once for each price the list
// gives the job, without waiting; the answer is kept.
class BookedPrices {
public:
    enum class State { Asking, Given, Unanswered };
    struct Reading {
        State state = State::Asking;
        PriceParts parts; // the booking's, when given
    };

    BookedPrices();

    // The booking's parts of the job at the price the list gives it now, or
    // that they are being asked for (arrived runs once they come, or once
    // it is known none will), or that the server gave none.
    Reading of(const TListJob &job, std::function<void()> arrived);

private:
    struct Entry {
        Currency charge, nettCharge; // the list price it was asked at
        Reading reading;
    };
    // Shared with the answers on their way, which outlive no window.
    std::shared_ptr<QHash<JobKey, Entry>> m_entries;
};
