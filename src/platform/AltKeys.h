#pragma once

class QEvent;
class QObject;

// Alt with a letter is a button's or a menu's (its mnemonic), never typing:
// one that no button or menu of the window takes types nothing into the box
// that holds the keyboard ("OK" has no Alt+O, and Alt+O leaves a time box as
// it was). AltGr's characters, which come without Alt, are typed as ever.
namespace platform {

// A key on its way to a box that it would type into, taken: true when it is
// Alt with a letter. A rule of the application's chain of keys (KeyChain.h).
bool AltKeyTypesNothing(QObject *watched, QEvent *event);

}
