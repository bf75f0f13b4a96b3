#pragma once

#include <QString>

// The forms that can edit a job's times and prices; the site key picks one.
enum class SetTimeForm { Orvel, VKR, Brox, DWE, Sollen, OGU, WithReturn, Generic };

// site: the site key; companyCode: the code of the job's company (empty when
// it has none); withReturn: the site times jobs with return trips.
SetTimeForm ChooseSetTimeForm(const QString &site, const QString &companyCode, bool withReturn);

#include <QDateTime>

#include <functional>
#include <optional>

class TListJob;
class TZELJob;

// The firm and return-time forms register here when they are built; a form
// that is not registered leaves the job to the generic form. One of listJob
// and job is given. Nothing means "not handled".
using SetTimeVariantEntry = std::function<std::optional<bool>(SetTimeForm form, const TListJob *listJob, const TZELJob *job,
                                                              QDateTime &start, QDateTime &finish, bool complete)>;
SetTimeVariantEntry &setTimeVariantEntry();
