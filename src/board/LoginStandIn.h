/*
 * Declares two global strings and a lookup answering through ipAddr.
 */
#pragma once
#include <QString>
extern QString __global_zelusername;
extern QString __global_mainheading;
bool GetIPFromHost(QString &hostName, QString &ipAddr, QString &error);
