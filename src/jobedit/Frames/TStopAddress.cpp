/*
 * Builds one stop's box from plain Qt controls and passes the user's clicks on as signals that
 * carry the box itself, so one slot can serve several boxes. The constructor lays everything out
 * once; SetAddress then fills caption, lines, pickup flag and number through the smaller setters.
 * Clicks on the group box arrive through the event filter, while the buttons and the check box use
 * their own clicked signals.
 */
#include "jobedit/Frames/TStopAddress.h"

#include "jobs/TStop.h"
#include "link/TextTools.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

TStopAddress::TStopAddress(int l, QWidget *sb, int legno, bool withPickup)
{
    Q_UNUSED(legno);
    gb = new QGroupBox(sb);
    // The last address edit ends at 27 + 24 * 4 + 21 = 144. The check box below it runs from 145
    // to 164, which is why a box with a pickup needs the greater height.
    gb->setGeometry(l, 2, Width, withPickup ? 166 : 153);
    gb->setStyleSheet(QStringLiteral("QGroupBox { background: #d3e2fe; border: 1px solid #7f9db9; margin-top: 18px;"
                                     " font: 11pt 'Tahoma'; }"
                                     "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: black; }"));
    gb->installEventFilter(this);
    gb->setCursor(Qt::PointingHandCursor);
    gb->setToolTip(QStringLiteral("Click to set the suburb"));

    lbl = new QLabel(gb);
    lbl->setGeometry(175, 2, 37, 13);
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl->setStyleSheet(QStringLiteral("font: 8pt 'Tahoma'; background: transparent;"));

    auto button = [this](int x, const QString &text, const QString &hint) {
        auto *b = new QToolButton(gb);
        b->setGeometry(x, 0, 20, 18);
        b->setText(text);
        b->setToolTip(hint);
        // Without focus of their own, the buttons leave the cursor in the edit being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    fa = button(235, QStringLiteral("F"), QStringLiteral("Frequent Address Search"));
    ca = button(215, QStringLiteral("C"), QStringLiteral("Fill In Customers Address"));
    connect(fa, &QToolButton::clicked, this, [this] { emit frequentAddressClicked(this); });
    connect(ca, &QToolButton::clicked, this, [this] { emit customerAddressClicked(this); });

    for (int i = 0; i < Lines; ++i) {
        auto *e = new QLineEdit(gb);
        e->setGeometry(8, 27 + 24 * i, 241, 21);
        // Qt cuts longer text at this limit, so lines() returns no line over 30 characters.
        e->setMaxLength(30);
        e->setFrame(false);
        e->setStyleSheet(QStringLiteral("font-size: 8pt; border-bottom: 1px solid #7f9db9; background: white;"));
        edit[std::size_t(i)] = e;
    }
    if (withPickup) {
        pickup = new QCheckBox(QStringLiteral("Pickup at this stop"), gb);
        pickup->setGeometry(116, 145, 136, 19);
        pickup->setStyleSheet(QStringLiteral("font: 8pt 'Tahoma'; background: transparent;"));
        // clicked, unlike toggled, stays silent when SetAddress calls setChecked, so loading a
        // stop is not reported as a change by the user.
        connect(pickup, &QCheckBox::clicked, this, [this](bool on) { emit pickupClicked(this, on); });
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    gb->show();
}

TStopAddress::~TStopAddress()
{
    // gb is a child of sb and not of this object, so it is deleted here, and its label, buttons
    // and edits go with it. This object must go before sb does.
    delete gb;
}

void TStopAddress::SetAddress(const TStop &stp, const QString &caption, int legno, int legs)
{
    SetCaption(caption);
    QStringList lines;
    for (int i = 0; i < Lines; ++i)
        lines << GetAddressFieldNo(stp.SAddress, i);
    SetLines(lines);
    if (pickup)
        pickup->setChecked(stp.isPickup);
    SetNumber(legno, legs);
}

void TStopAddress::SetCaption(const QString &caption)
{
    gb->setTitle(caption);
}

void TStopAddress::SetNumber(int legno, int legs)
{
    lbl->setText(QStringLiteral("%1/%2").arg(legno).arg(legs));
}

void TStopAddress::SetLines(const QStringList &lines)
{
    // value() gives an empty string past the end, so a short list clears the remaining edits.
    for (int i = 0; i < Lines; ++i)
        edit[std::size_t(i)]->setText(lines.value(i));
}

QStringList TStopAddress::lines() const
{
    // Blank lines are kept, so entry i always belongs to edit i.
    QStringList out;
    for (QLineEdit *e : edit)
        out << e->text();
    return out;
}

void TStopAddress::setLeft(int x)
{
    gb->move(x, gb->y());
}

int TStopAddress::left() const
{
    return gb->x();
}

bool TStopAddress::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the group box itself counts, and it is consumed here; all
    // other events go on to normal handling.
    if (watched == gb && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit suburbClicked(this);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
