#pragma once

#include <QString>

#include <functional>

// WAV alerts.
namespace platform::Sound {

// Plays the file once, without waiting; false (silence) when the file does
// not exist or its name is empty.
bool play(const QString &file);

// Tests put a recorder here; empty: the real player.
void setPlayer(std::function<void(const QString &file)> player);

}
