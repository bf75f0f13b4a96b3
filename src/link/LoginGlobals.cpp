/*
 * Gives the values a login leaves behind their storage and starting state, and puts them back to
 * that state. The tables have a fixed size and are indexed by id, so an id that was not read is an
 * empty string in its slot. A starting value changed here must be changed in ResetLoginGlobals
 * too, as with the 2000 of the first job number.
 */
#include "link/LoginGlobals.h"

#include "link/ReferenceData.h"

QString __global_zelusername;
QString __global_zelfullname;
QString __global_user_profile;
QString __global_mainheading;
std::array<QString, CompanySlots> __global_companies;
std::array<QString, CompanySlots> __global_companyCodes;
std::array<QString, ServiceAreaSlots> __global_servareas;
int __global_problemjobs = 0;
bool __global_multisplit = false;
bool __global_noreturnjobs = false;
bool __global_includefuellevy = false;
QString __global_excludeservices;
QString __global_onlycountcompany;
QString __global_datatermlabel;
int __global_first_jobno = 2000;
QList<int> __global_countcompanies;
int __global_countcompany_count = 0;

int GetCompanyNumberFromCode(const QString &code)
{
    // The count is kept apart from the array, so it is capped: 20 would still stop after id 15.
    const int count = qMin(__global_companycount, CompanySlots);
    for (int i = 0; i < count; ++i)
        if (__global_companyCodes[i].compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void ResetLoginGlobals()
{
    __global_zelusername.clear();
    __global_zelfullname.clear();
    __global_user_profile.clear();
    __global_mainheading.clear();
    for (QString &s : __global_companies)
        s.clear();
    for (QString &s : __global_companyCodes)
        s.clear();
    for (QString &s : __global_servareas)
        s.clear();
    __global_problemjobs = 0;
    __global_multisplit = false;
    __global_noreturnjobs = false;
    __global_includefuellevy = false;
    __global_excludeservices.clear();
    __global_onlycountcompany.clear();
    __global_datatermlabel.clear();
    __global_first_jobno = 2000;
    __global_countcompanies.clear();
    __global_countcompany_count = 0;
}
