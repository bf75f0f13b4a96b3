/*
 * Defines two global strings and answers every host lookup with 127.0.0.1.
 */
#include "board/LoginStandIn.h"
QString __global_zelusername;
QString __global_mainheading;
bool GetIPFromHost(QString &, QString &ipAddr, QString &) { ipAddr = QStringLiteral("127.0.0.1"); return true; }
