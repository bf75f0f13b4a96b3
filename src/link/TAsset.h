#pragma once

#include <QString>

// A vehicle asset (truck, trailer...) from the asset list; jobs carry copies.
class TAsset {
public:
    int id = 0;
    QString code;       // at most 20 characters
    QString name;       // at most 60
    QString acat;       // asset category such as "TRUCK" or "TRAILER", at most 10
    int count = 0;
    int colour = 0;     // 0x00BBGGRR
    int fontcolour = 0;

    // Copies the asset itself; count is the holder's own.
    void Assign(const TAsset &source)
    {
        const int keep = count;
        *this = source;
        count = keep;
    }
};
