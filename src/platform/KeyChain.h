#pragma once

#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// Every key of the console passes one chain of rules, in one order, written
// down once (KeyChain.cpp), whatever was installed when:
//
//   1. the window's own key preview: a window that sees every key of its own
//      before the control that holds its keyboard (the main window's key
//      routing to its panels, a floating panel's, Driver Details');
//   2. the grid's cells: a key opens a cell only where the despatcher sees
//      the keyboard (CellKeys.h);
//   3. Alt with a letter no button takes types nothing (AltKeys.h);
//   4. Enter does what the form's row of the table of forms says
//      (EnterKey.h);
//   5. the finishing button: pressed however it is, the box with the
//      keyboard left first (DefaultButton.h).
//
// A rule that takes an event ends the chain for it.
namespace platform {

// What a window does with a key of its own before the control that holds its
// keyboard sees it: true when the key is taken, and goes no further. The
// window's key presses and releases come here as they reach the window,
// whatever native window the window system has made for it meanwhile.
using KeyPreview = std::function<bool(QKeyEvent *key)>;
// Gives window a key preview, in place of any it had; an empty one ends it.
// It ends with the window.
void PreviewKeys(QWidget *window, KeyPreview preview);

// The chain; installed once by the application object.
QObject *MakeKeyChain(QObject *parent);

}
