#pragma once

#include "drivers/Screens/TFAssetSearch.h"

#include <QObject>
#include <QPointer>

class QLineEdit;

// The asset look-up of one registration box: entering the box makes a
// pop-up over the trailers (a trailer box) or the other assets, typing moves
// its selection, Down moves into it, choosing writes the asset's code into
// the box, and leaving the box puts the selected code in (or empties the box
// when nothing can be chosen) and lets the pop-up go. The vehicle box takes
// any text, without a pop-up, when the site sets PrefNoValidRego. The pop-up
// follows the box's window when it moves and goes when the window closes.
class AssetLookup : public QObject {
    Q_OBJECT
public:
    AssetLookup(QLineEdit *edit, bool trailer);
    ~AssetLookup() override;

    // Attaches a look-up to the box; it lives as long as the box.
    static AssetLookup *Attach(QLineEdit *edit, bool trailer);

    TFAssetSearch *popup() const { return m_popup; }
    // Whether the box looks assets up at all now.
    bool active() const;

    void Enter();
    void TextChanged();
    // Down in the box: true when the pop-up took the keyboard.
    bool DownKey();
    void Leave();
    void Release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    bool m_trailer;
    // Off while the look-up writes into the box itself.
    bool processExits = true;
    QPointer<TFAssetSearch> m_popup;
};
