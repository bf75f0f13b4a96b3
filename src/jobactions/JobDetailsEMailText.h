#pragma once

#include <QString>

class TZELJob;

// The subject and body of the manual e-mail about a job, lines ending "\r\n".
namespace JobDetailsEMailText {

QString Subject(const TZELJob &job);
QString Body(const TZELJob &job);

}
