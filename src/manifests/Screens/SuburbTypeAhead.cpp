#include "manifests/Screens/SuburbTypeAhead.h"

#include "jobactions/PickerRules.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobs/Suburbs.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

QString SuburbTypeAhead::NotASuburbText(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a suburb in the list, so no suburb is chosen: pick one from the list.").arg(typed);
}

SuburbTypeAhead::SuburbTypeAhead(QLineEdit *edit, Options options, QObject *parent)
    : QObject(parent), m_edit(edit), m_options(std::move(options))
{
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { typed(); });
}

SuburbTypeAhead::~SuburbTypeAhead()
{
    close(false);
}

void SuburbTypeAhead::clear()
{
    close(false);
    selected = nullptr;
    processExits = false;
    m_edit->clear();
    processExits = true;
}

void SuburbTypeAhead::setSuburb(const TSuburb *suburb)
{
    selected = suburb;
    processExits = false;
    m_edit->setText(suburb ? suburb->name : QString());
    processExits = true;
}

void SuburbTypeAhead::open()
{
    if (m_popup)
        return;
    m_popup = new TFSuburbSearch(m_edit->window());
    const int company = m_options.company ? std::max(m_options.company(), 0) : 0;
    m_popup->InitSearch(company, true, [this](QLineEdit *, const TSuburb &sub) {
        setSuburb(&sub);
        close(false);
        m_edit->setFocus();
    });
    m_popup->RunSearch(m_edit);
}

void SuburbTypeAhead::typed()
{
    if (!processExits)
        return;
    if (!m_popup)
        open();
    if (m_options.postcodeModes) {
        if (IsPostcodeSearchText(m_edit->text()))
            m_popup->SetPostcodeSearch();
        else
            m_popup->SetNameSearch();
    }
    m_popup->RunSearch(m_edit);
    if (const TSuburb *s = m_popup->selectedSuburb())
        selected = s;
}

bool SuburbTypeAhead::typedLeadsTo(const TSuburb &suburb) const
{
    const QString typed = ReadSuburbSearchText(m_edit->text()).match.trimmed();
    if (typed.isEmpty())
        return false;
    if (m_options.postcodeModes && IsPostcodeSearchText(m_edit->text()))
        return QString::number(suburb.postcode).startsWith(typed);
    return suburb.name.startsWith(typed, Qt::CaseInsensitive);
}

void SuburbTypeAhead::close(bool takeHighlight)
{
    if (!m_popup)
        return;
    // The list's row is taken only where the typing led to it: a row it
    // merely stopped on (nothing begins with the text) is no choice.
    if (takeHighlight && m_popup->isVisible())
        if (const TSuburb *s = m_popup->selectedSuburb(); s && typedLeadsTo(*s))
            setSuburb(s);
    m_popup->HideSearch();
    m_popup->deleteLater();
    m_popup = nullptr;
}

void SuburbTypeAhead::follow()
{
    if (m_popup)
        m_popup->Move(true);
}

bool SuburbTypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape with the pop-up showing is the pop-up's own.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            if (!m_popup || !m_popup->TakeKeys())
                typed();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (processExits && !m_popup)
            open();
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The dialog losing the activation does not leave the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (cancel && QApplication::focusWidget() == cancel) {
            close(false);
            break;
        }
        if (m_edit->text().trimmed().isEmpty()) {
            if (m_options.clearWhenEmpty)
                selected = nullptr;
            close(false);
        } else {
            close(true);
            // The field's suburb is the one it shows: a text that names no
            // suburb chosen (the list closed by Escape over a half-typed
            // name) chooses none, rather than the row the list last held,
            // and the despatcher is told why the field empties.
            const QString typed = m_edit->text().trimmed();
            if (!selected || selected->name.compare(typed, Qt::CaseInsensitive) != 0) {
                clear();
                platform::Dialogs::error(NotASuburbText(typed));
            } else if (left) {
                left();
            }
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
