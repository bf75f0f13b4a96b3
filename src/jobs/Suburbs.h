#pragma once

// The suburbs of each company, loaded once at login: look-up by number,
// name lists for the pickers, and the picker's own working list.

#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <memory>

inline constexpr int maxCompanies = 15;   // companies 0..15
inline constexpr int maxSuburbs = 25000;  // suburb numbers 1..25000

class TSuburb {
public:
    int code = 0;      // suburb number
    int use = 0;       // above 0: the suburb that stands for this one in distance look-ups
    QString name;      // at most 30 characters
    QString abbrev;    // at most 10; the zip code in the US form
    int postcode = 0;  // 0 for none
    int zone = 0;
    int comp = 0;      // site id; 0 for the site's own suburbs
    double slat = 0;
    double slong = 0;

    // From a "suburb" element of the server's suburb list.
    static TSuburb Create(const pugi::xml_node &element);
};

// A name-list entry: the picker's text and its suburb (owned by the
// company's suburb list).
struct TSuburbName {
    QString key;
    const TSuburb *suburb = nullptr;
};

// Creates the 16 suburb and name lists and clears the number tables.
void InitSuburbs();
// Appends the suburb to the company's list and names it in the name list.
// False (and reported) for a company outside 0..15.
bool AddSuburb(int company, std::unique_ptr<TSuburb> sub);
// Enters the suburb in the company's number table; company -1 means 0.
// False (and reported) for a number outside 1..25000 or a company above 15.
bool AddCompanySuburb(int comp, std::unique_ptr<TSuburb> sub);

// Enters every "suburb" child of a suburb-list reply for the company, each
// both in its lists and in its number table; suburbs without a name are
// dropped. Returns how many were added to the lists.
int AddSuburbElements(int company, const pugi::xml_node &list);

// Number look-ups: nil or empty for a number outside 1..25000 or a company
// above 15; a negative company reads company 0.
const TSuburb *GetSuburbByNumber(int comp, int subno);
QString GetSuburbName(int comp, int subno);
QString GetSuburbPostCode(int comp, int subno);
QString GetSuburbAbbrev(int comp, int subno);
QString GetSuburbZipCode(int comp, int subno);

// The company's suburbs in list order, and its sorted name list.
const QList<const TSuburb *> &suburbList(int company);
const QList<TSuburbName> &suburbNames(int company);
// The key a suburb is named by in the name list.
QString SuburbNameKey(const TSuburb &sub);

// Sorts the company's list and mySuburbList: order 1 by postcode (by
// abbreviation in the US form), any other by name, then abbreviation.
void SortSuburbs(int company, int order);
// The picker's list: the company's suburbs, all or only the site's own.
void SetMySuburbList(int comp, bool allsubs);
const QList<const TSuburb *> &mySuburbList();
// From mySuburbList in abbreviation order: the suburb with that zip code, or nil.
const TSuburb *GetSuburbByZipCode(int comp, const QString &zipcode);

// The Australian state of a postcode; empty when none.
QString GetState(int code);
