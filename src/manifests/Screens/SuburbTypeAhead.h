#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class TFSuburbSearch;
class TSuburb;

// The suburb type-ahead of the manifest dialogs' suburb fields: entering
// the field opens the suburb pop-up under it, typing moves its highlight
// (which becomes the field's suburb), Down hands the pop-up the field's keys,
// Escape closes it, picking a row fills the field, and leaving takes the
// highlighted suburb when the text typed leads to it; a field left with a
// text that names no suburb chosen is emptied, saying why.
class SuburbTypeAhead : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The company whose suburbs are offered.
        std::function<int()> company;
        // Digits (or "+" and digits) search by postcode.
        bool postcodeModes = false;
        // Leaving the field empty forgets its suburb.
        bool clearWhenEmpty = true;
    };

    SuburbTypeAhead(QLineEdit *edit, Options options, QObject *parent = nullptr);
    ~SuburbTypeAhead() override;

    const TSuburb *selected = nullptr;
    // False while the dialog itself writes into the field.
    bool processExits = true;

    // Forgets the suburb and the text.
    void clear();
    // Shows a suburb already chosen.
    void setSuburb(const TSuburb *suburb);
    // What the despatcher is told when the text left in the field names no suburb.
    static QString NotASuburbText(const QString &typed);
    // Closes the pop-up (taking its highlight when it is showing and the
    // text typed leads to it).
    void close(bool takeHighlight);
    bool popupOpen() const { return m_popup != nullptr; }
    // Moves an open pop-up with its dialog.
    void follow();
    // Called when the field is left with a suburb chosen (not when the focus
    // went to cancel).
    std::function<void()> left;
    // The dialog's cancel button: leaving for it changes nothing.
    QWidget *cancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void typed();
    // Whether the text typed begins the suburb's name (its postcode, for a
    // postcode search).
    bool typedLeadsTo(const TSuburb &suburb) const;

    QLineEdit *m_edit;
    Options m_options;
    TFSuburbSearch *m_popup = nullptr;
};
