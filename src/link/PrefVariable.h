#pragma once

#include <QString>
#include <QTime>

// One preference variable of any of the table's types: the pointer its
// type picks is set, the others are null.
struct PrefVariable {
    bool *b = nullptr;
    int *i = nullptr;
    QString *s = nullptr;
    double *r = nullptr;
    QTime *t = nullptr;
    constexpr PrefVariable(bool *p) : b(p) {}
    constexpr PrefVariable(int *p) : i(p) {}
    constexpr PrefVariable(QString *p) : s(p) {}
    constexpr PrefVariable(double *p) : r(p) {}
    constexpr PrefVariable(QTime *p) : t(p) {}
};
