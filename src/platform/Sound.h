#pragma once

#include <QString>

#include <functional>

// WAV alerts.
namespace platform::Sound {

// Plays the file once, without waiting; false (silence) when the file does
// not exist or its name is empty.
bool play(const QString &file);

// Where the picker of an alert sound starts: at the sound chosen before,
// else in the system's sounds folder.
QString pickerStart(const QString &current);

// Tests put a recorder here; empty: the real player.
void setPlayer(std::function<void(const QString &file)> player);

}
