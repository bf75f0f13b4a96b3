/*
 * Runs a dialog for editing the list of service area names, and offers the name prompt to other
 * callers. Load fills names and the visible list; adding, modifying and deleting change both in
 * memory, and only Save passes names on to be stored. Row i of the list must stand for names[i],
 * because the handlers use the current row as an index into both.
 */
#include "board/Screens/TFServAreaNames.h"

#include "jobs/ServAreaFiles.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks until a name that is not blank is entered or the user cancels. On cancel str keeps its old
// value. Trimming serves only the blank test, so a name entered with spaces around it is returned
// with them.
bool AskName(QString &str, const QString &name)
{
    QString text = str;
    for (;;) {
        bool ok = false;
        // The last entry is offered again, so after the error the user goes on from what was
        // typed.
        text = platform::Dialogs::inputText(QStringLiteral("Zone Name"), name, text, &ok);
        if (!ok)
            return false;
        if (!text.trimmed().isEmpty())
            break;
        platform::Dialogs::error(QStringLiteral("You must enter a name"));
    }
    str = text;
    return true;
}

}

bool GetServAreaName(QString &str, const QString &name)
{
    return AskName(str, name);
}

bool GetZoneName(QString &str, const QString &name)
{
    return AskName(str, name);
}

TFServAreaNames::TFServAreaNames(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Service Area Definition"));
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Service Areas"), this));
    list = new QListWidget(this);
    left->addWidget(list, 1);
    root->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    platform::NameFinishingButton(btnSave);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *add = new QPushButton(QStringLiteral("&Add"), this);
    auto *modify = new QPushButton(QStringLiteral("&Modify"), this);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), this);
    for (QPushButton *b : {btnSave, cancel, add, modify, remove}) {
        // A QPushButton in a dialog is an auto-default button unless told otherwise, and Enter
        // could then press whichever one has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    root->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TFServAreaNames::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFServAreaNames::AddClick);
    connect(modify, &QPushButton::clicked, this, &TFServAreaNames::ModifyClick);
    connect(remove, &QPushButton::clicked, this, &TFServAreaNames::DeleteClick);
}

void TFServAreaNames::Load()
{
    loaded = LoadServAreaNames(names);
    Fill();
}

void TFServAreaNames::Fill()
{
    list->clear();
    for (const TServAreaName &a : std::as_const(names))
        list->addItem(a.name);
}

void TFServAreaNames::AddClick()
{
    QString name;
    if (!GetServAreaName(name, QStringLiteral("Service Area Name to add")))
        return;
    TServAreaName a;
    a.name = name;
    names.append(a);
    Fill();
    // Fill has cleared the list and the selection with it, so the new last row is made current
    // again.
    list->setCurrentRow(int(names.size()) - 1);
}

void TFServAreaNames::ModifyClick()
{
    const int i = list->currentRow();
    // Covers the case of no selection, where currentRow is -1.
    if (i < 0 || i >= names.size())
        return;
    QString name = names[i].name;
    if (!GetServAreaName(name, QStringLiteral("Modify Service Area Name")))
        return;
    names[i].name = name;
    list->item(i)->setText(name);
}

void TFServAreaNames::DeleteClick()
{
    const int i = list->currentRow();
    if (i < 0 || i >= names.size())
        return;
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this Service Area?")))
        return;
    names.removeAt(i);
    // takeItem hands the item over to the caller, so it has to be deleted here. Removing the same
    // index from both keeps the rows and names in step.
    delete list->takeItem(i);
}

void TFServAreaNames::SaveClick()
{
    // An unread file saved from an empty list would wipe the site's areas.
    if (SaveReadServerFile(loaded, QStringLiteral("areanames.xml"),
                           [&](QString *error) { return SaveServAreaNames(names, error); }))
        accept();
}

// Load has to come before exec, or the window would open with an empty list. The result is true
// only after a successful save, not after Cancel.
bool ServAreaNameDefinition()
{
    TFServAreaNames window;
    window.Load();
    return window.exec() == QDialog::Accepted;
}
