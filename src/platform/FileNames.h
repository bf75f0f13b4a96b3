#pragma once

#include <QString>

// Names of files the console makes for the despatcher: split into a stem and
// an extension the way a desktop shows them, numbered beside a file of the
// same name, and kept within what a folder takes.
namespace platform::FileNames {

// The most a name may take, in bytes as the file system stores it.
inline constexpr int MaxNameBytes = 255;

// "a.tar.gz" is "a" and ".tar.gz"; "Manifest 12.5.xlsx" is "Manifest 12.5"
// and ".xlsx". A name with no extension ("notes", ".profile", "a.b c") is
// all stem.
struct Parts {
    QString stem;
    QString extension;
};
Parts SplitName(const QString &name);

// text cut back, by whole characters as a reader sees them, until it and
// restBytes more take no more than MaxNameBytes.
QString Shortened(const QString &text, int restBytes);

// The name shortened, by whole characters off the end of its stem, until it
// takes no more than MaxNameBytes; its extension stays.
QString Fitted(const QString &name);

// The n-th name to try for name beside files that have it: the name itself,
// then "a (2).tar.gz", "a (3).tar.gz"..., each fitted.
QString Numbered(const QString &name, int n);

// Why name can be no file's name in a folder, in words; empty when it can
// be one (fitted first where it may be too long).
QString Refusal(const QString &name);

}
