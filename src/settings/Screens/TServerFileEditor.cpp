#include "settings/Screens/TServerFileEditor.h"

#include "jobs/ServAreaFiles.h"
#include "platform/Dialogs.h"

TServerFileEditor::TServerFileEditor(QWidget *parent)
    : QDialog(parent)
{
}

bool TServerFileEditor::Open()
{
    m_unread.clear();
    ReadFiles(m_unread);
    m_loaded = m_unread.isEmpty();
    if (!m_loaded) {
        QStringList lines;
        for (const QString &f : std::as_const(m_unread))
            lines << NotLoadedMessage(f);
        platform::Dialogs::warning(lines.join(u'\r'));
    }
    return m_loaded;
}

void TServerFileEditor::SaveAndClose()
{
    if (!m_loaded) {
        platform::Dialogs::error(NotLoadedMessage(m_unread.value(0, FileName())));
        return;
    }
    QString error;
    if (!WriteFile(&error)) {
        platform::Dialogs::error(QStringLiteral("Unable to save %1: %2").arg(FileName(), error));
        return;
    }
    AfterSave();
    accept();
}
