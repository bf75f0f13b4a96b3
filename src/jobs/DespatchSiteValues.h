#pragma once

#include <QString>

#include <functional>

// The login values the despatch commands send, in one place: the
// despatcher's login name and the company codes read at login.
namespace despatchsite {

QString loginName();
// __global_companycount: the highest company id + 1.
int companyCount();
// The code of company id 0..15, trimmed; empty for any other id.
QString companyCode(int company);

// Overrides of the values above; an empty one reads the process-wide value.
// The company codes have no process-wide home yet and read empty until set.
struct Sources {
    std::function<QString(int company)> companyCode;
};
Sources &sources();

}
