#pragma once

#include <QDialog>
#include <QStringList>

// The small editors of the site's server files: they read their files when
// they open, keep the edits in the window and write the file whole on OK.
// A file that could not be read is never written: the editor says so when
// it opens and refuses to save, so that what the server holds is not
// replaced by the little the editor could show.
class TServerFileEditor : public QDialog {
    Q_OBJECT
public:
    // Reads the files; false when one could not be read.
    bool Open();
    bool loaded() const { return m_loaded; }
    // OK: refused when a file was not read; otherwise written whole, the
    // console's copy read again, and the window closed. A write the server
    // refuses is reported and the window stays open.
    void SaveAndClose();

protected:
    explicit TServerFileEditor(QWidget *parent = nullptr);

    // Reads what the editor shows; the files that could not be read go to unread.
    virtual void ReadFiles(QStringList &unread) = 0;
    // Writes the edited file; false, with the reason, when the server did not take it.
    virtual bool WriteFile(QString *error) = 0;
    // The file written (for the messages).
    virtual QString FileName() const = 0;
    // After a save: the console reads its copy again.
    virtual void AfterSave() {}

private:
    bool m_loaded = false;
    QStringList m_unread;
};
