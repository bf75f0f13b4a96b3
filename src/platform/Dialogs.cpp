#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

DialogAnswer ScriptedResponder::answer(const DialogRecord &shown)
{
    m_shown.push_back(shown);
    const bool asks = shown.kind == DialogKind::Question || shown.kind == DialogKind::YesNoCancel;
    if (!asks)
        return DialogAnswer::Ok;
    if (!m_answers.empty()) {
        const DialogAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return DialogAnswer::Yes;
}

QString ScriptedResponder::text(const DialogRecord &shown)
{
    m_shown.push_back(shown);
    if (m_texts.empty())
        return QString();
    QString t = m_texts.front();
    m_texts.pop_front();
    return t;
}

void ScriptedResponder::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_texts.clear();
}

QStringList ScriptedResponder::shownTexts() const
{
    QStringList out;
    for (const auto &r : m_shown)
        out << r.text;
    return out;
}

bool ScriptedResponder::wasShown(const QString &text) const
{
    for (const auto &r : m_shown)
        if (r.text == text)
            return true;
    return false;
}

namespace Dialogs {
namespace {

DialogResponder *g_responder = nullptr;
QPointer<QWidget> g_parent;

QWidget *parent()
{
    return g_parent ? g_parent.data() : QApplication::activeWindow();
}

QMessageBox::StandardButton box(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox mb(icon, title(), text, buttons, parent());
    return static_cast<QMessageBox::StandardButton>(mb.exec());
}

DialogAnswer fromButton(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return DialogAnswer::Yes;
    case QMessageBox::No: return DialogAnswer::No;
    case QMessageBox::Cancel: return DialogAnswer::Cancel;
    default: return DialogAnswer::Ok;
    }
}

DialogAnswer show(DialogKind kind, const QString &text)
{
    if (g_responder)
        return g_responder->answer({kind, title(), text});
    switch (kind) {
    case DialogKind::Error: return fromButton(box(QMessageBox::Critical, text, QMessageBox::Ok));
    case DialogKind::Warning: return fromButton(box(QMessageBox::Warning, text, QMessageBox::Ok));
    case DialogKind::Question: return fromButton(box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No));
    case DialogKind::YesNoCancel:
        return fromButton(box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    default: return fromButton(box(QMessageBox::Information, text, QMessageBox::Ok));
    }
}

}

void setResponder(DialogResponder *responder) { g_responder = responder; }
DialogResponder *responder() { return g_responder; }
void setParentWindow(QWidget *p) { g_parent = p; }

QString title()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Despatch") : name;
}

void error(const QString &text) { show(DialogKind::Error, text); }
void information(const QString &text) { show(DialogKind::Information, text); }
void warning(const QString &text) { show(DialogKind::Warning, text); }
bool question(const QString &text) { return show(DialogKind::Question, text) == DialogAnswer::Yes; }
DialogAnswer yesNoCancel(const QString &text) { return show(DialogKind::YesNoCancel, text); }

QString openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (g_responder)
        return g_responder->text({DialogKind::OpenFile, caption, dir});
    return QFileDialog::getOpenFileName(parent(), caption, dir, filter);
}

QString saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (g_responder)
        return g_responder->text({DialogKind::SaveFile, caption, dir});
    return QFileDialog::getSaveFileName(parent(), caption, dir, filter);
}

QString inputText(const QString &caption, const QString &prompt, const QString &initial, bool *ok)
{
    if (g_responder) {
        const QString t = g_responder->text({DialogKind::Input, caption, prompt});
        if (ok)
            *ok = !t.isEmpty();
        return t;
    }
    return QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, initial, ok);
}

bool printSetup(QPrinter &printer, const QString &caption)
{
    if (g_responder) {
        const QString file = g_responder->text({DialogKind::Print, caption, QString()});
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    QPrintDialog dialog(&printer, parent());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

}
}
