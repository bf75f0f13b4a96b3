#pragma once

#include <QString>

class TListJob;

// What the despatcher asked for; empty texts and zero numbers are not asked.
struct JobSearchCriteria {
    int jobno = 0;
    int pickupSuburb = 0;   // suburb code, 0 none
    int deliverySuburb = 0; // suburb code, 0 none
    QString client;         // as typed
    QString custJobNo;
    QString reference;
    QString rate;

    // No criterion at all: the search finds nothing rather than everything.
    bool empty() const;
};

// The job number typed: anything but a whole number above 0 is none (0).
int ParseSearchJobNo(const QString &text);

// Whether the job meets every criterion given; customerName compares the
// client text with the start of the customer name rather than the code.
bool JobSearchMatches(const TListJob &job, const JobSearchCriteria &c, bool customerName);

// The result grid's columns.
enum JobSearchColumn {
    jsJobNo, jsDate, jsRequired, jsCustJobNo, jsCustomer, jsRef1, jsRef2, jsFrom, jsTo, jsDriver,
    jsAllocated, jsPickedUp, jsCompleted, jsColumnCount
};
QString JobSearchHeader(int column);
// The cell's text; the driver column shows the driver's despatch number.
QString JobSearchCell(const TListJob &job, int column, bool customerName);
// Strict ascending order of a header click.
bool JobSearchLess(const TListJob &a, const TListJob &b, int column);
