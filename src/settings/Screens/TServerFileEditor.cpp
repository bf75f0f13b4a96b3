/*
 * Gives server file editors a common course: Open must run first, reading through the subclass and
 * recording failures that SaveAndClose passes on when saving.
 */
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
    // A refusal names the first file that could not be read.
    if (!SaveReadServerFile(m_loaded, m_loaded ? FileName() : m_unread.value(0, FileName()),
                            [this](QString *error) { return WriteFile(error); }))
        return;
    // Comes before accept, so the caller finds the saved data already taken over when exec
    // returns.
    AfterSave();
    accept();
}
