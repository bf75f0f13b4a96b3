#pragma once

#include <QDateTime>

class TZELJob;

// The firms' job-modify forms. Each entry opens its form modally on a fresh
// copy of the job and returns true when it closed with OK; a job that does
// not load returns false without a message. The time-setting entries take
// the integer job day (or yyyymmdd) and leave start and finish as passed.

bool RunModifyBroxJob(int book, int bday);
bool RunModifyBroxJob(const TZELJob &job);
bool BroxSetJobTime(int book, int bday, QDateTime &start, QDateTime &finish, bool completeJob);

bool RunModifyDWEJob(int book, int bday);
bool RunModifyDWEJob(const TZELJob &job);
bool DWESetJobTime(int book, int bday, QDateTime &start, QDateTime &finish, bool completeJob);

bool RunModifyOGUJob(int book, int bday);
bool RunModifyOGUJob(const TZELJob &job);
bool OGUSetJobTime(int book, int bday, QDateTime &start, QDateTime &finish, bool completeJob);

bool SollenSetJobTime(int book, int bday, QDateTime &start, QDateTime &finish, bool completeJob);
