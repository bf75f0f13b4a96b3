/*
 * Focus, key and window events drive the life of one pop-up. Focus coming in creates it, edits
 * re-run its search, and focus going out settles the text and drops it. A null m_popup is the idle
 * state, which the handlers test before acting. processExits is lowered around writes into the
 * box.
 */
#include "drivers/Screens/AssetLookup.h"

#include "drivers/Screens/TFAssetSearch.h"
#include "link/Preferences.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

AssetLookup::AssetLookup(QLineEdit *edit, bool trailer) : QObject(edit), m_edit(edit), m_trailer(trailer)
{
    edit->installEventFilter(this);
    // The window is looked up here, so the box must already sit in its final window for moves and
    // closes to be noticed.
    if (QWidget *w = edit->window(); w && w != edit)
        w->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this] { TextChanged(); });
}

AssetLookup::~AssetLookup()
{
    delete m_popup.data();
}

AssetLookup *AssetLookup::Attach(QLineEdit *edit, bool trailer)
{
    return edit ? new AssetLookup(edit, trailer) : nullptr;
}

bool AssetLookup::active() const
{
    return m_trailer || !PrefNoValidRego;
}

void AssetLookup::Enter()
{
    if (m_popup || !active())
        return;
    m_popup = new TFAssetSearch(m_edit->window());
    const bool holdsText = !m_edit->text().isEmpty();
    if (holdsText)
        m_popup->RunSearch(m_edit);
    m_popup->InitSearch(m_trailer, true, [this](QLineEdit *, const TAsset &asset) {
        processExits = false;
        m_edit->setText(asset.code);
        processExits = true;
        m_edit->activateWindow();
        m_edit->setFocus();
    });
    if (holdsText)
        TextChanged();
}

void AssetLookup::TextChanged()
{
    if (processExits && m_popup && active())
        m_popup->RunSearch(m_edit);
}

bool AssetLookup::DownKey()
{
    if (!m_popup || !m_popup->isVisible())
        return false;
    m_popup->activateWindow();
    m_popup->grid()->setFocus();
    return true;
}

void AssetLookup::Leave()
{
    if (!m_popup || !active())
        return;
    processExits = false;
    // With a row selected, blank text stays blank and other text becomes that row's code: "AB"
    // with AB12 selected turns into "AB12".
    if (m_popup->selectedRow() < 0 || m_popup->assets().isEmpty())
        m_edit->clear();
    else if (!m_edit->text().trimmed().isEmpty())
        m_edit->setText(m_popup->selectedAsset()->code);
    processExits = true;
    Release();
}

void AssetLookup::Release()
{
    if (!m_popup)
        return;
    m_popup->HideSearch();
    // Deletion waits for the event loop because Release runs inside event handlers; clearing
    // m_popup at once lets the next Enter make a new pop-up.
    m_popup->deleteLater();
    m_popup = nullptr;
}

bool AssetLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Enter();
            break;
        case QEvent::FocusOut: {
            // Going over to the pop-up, or to another window, is not leaving the box.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                Leave();
            break;
        }
        case QEvent::KeyPress:
            // Returning true keeps the key from the line edit; without a visible pop-up it goes on
            // as usual.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && DownKey())
                return true;
            break;
        default: break;
        }
    } else if (watched == m_edit->window()) {
        if (event->type() == QEvent::Move && m_popup)
            m_popup->Move(false);
        else if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            Release();
    }
    return QObject::eventFilter(watched, event);
}
