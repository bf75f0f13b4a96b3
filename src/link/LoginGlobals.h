#pragma once

#include <QList>
#include <QString>

#include <array>

// What the login leaves behind for the rest of the console: who is logged
// in, the site's companies and service areas, and the server configuration
// values read after login. (__global_companycount lives with the reference
// data, __global_usa with the layout options, __global_servs with the
// connection settings.)

extern QString __global_zelusername;  // the login name, sent as optr
extern QString __global_zelfullname;
extern QString __global_user_profile; // PROFILE of the verify reply
extern QString __global_mainheading;  // the chosen server entry's name, or empty

inline constexpr int CompanySlots = 16;      // company ids 0..15
inline constexpr int ServiceAreaSlots = 101; // service-area ids 0..100

extern std::array<QString, CompanySlots> __global_companies;
extern std::array<QString, CompanySlots> __global_companyCodes;
extern std::array<QString, ServiceAreaSlots> __global_servareas;
extern int __global_problemjobs; // highest service-area id read: the problem-jobs area

extern bool __global_multisplit;
extern bool __global_noreturnjobs;
extern bool __global_includefuellevy;
extern QString __global_excludeservices;
extern QString __global_onlycountcompany;
extern QString __global_datatermlabel;
extern int __global_first_jobno; // lowest job number, at least 2000

extern QList<int> __global_countcompanies; // company ids whose jobs are counted
extern int __global_countcompany_count;

// The id of the first company 0..__global_companycount-1 whose code equals
// code (any case); 0 when none.
int GetCompanyNumberFromCode(const QString &code);

// Back to nothing logged in; tests call it.
void ResetLoginGlobals();
