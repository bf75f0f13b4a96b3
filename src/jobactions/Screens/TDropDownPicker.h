#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTableWidget;

// The borderless, stay-on-top drop-down under an edit that the rate and
// suburb pickers share: a two-column grid, Enter or a double click accepts,
// Esc hides, opaque while it has the keys and translucent otherwise.
//
// It never takes the keyboard focus, not even from a window manager that
// gives every new window the focus: the despatcher goes on typing in the
// edit it serves. Down (through TakeKeys) hands it the edit's keys instead:
// Up, Down and the page keys then move its selection and Enter accepts;
// typing goes on into the edit. Esc hides it whenever it shows, so the key
// never reaches the form. Where a picker asks for it, Enter in the edit takes
// the highlighted row too, when that row is what the edit's text names.
class TDropDownPicker : public QWidget {
    Q_OBJECT
public:
    explicit TDropDownPicker(QSize clientSize, QWidget *parent = nullptr);

    QTableWidget *StringGrid = nullptr;
    QLineEdit *MyControl = nullptr;

    void HideSearch();
    // Places the popup under its edit; only when forced or visible.
    void Move(bool force);
    int selectedRow() const;
    void selectRow(int row);
    void setCell(int row, int column, const QString &text);
    // Down in the edit: the picker takes the edit's keys until it hides or
    // the despatcher types on. False when it is not showing.
    bool TakeKeys();
    bool hasKeys() const { return m_hasKeys; }

    virtual void AcceptSelection() = 0;

    // Enter in the edit takes the highlighted row when it matches the text.
    void setEnterTakesMatch(bool on) { m_enterTakesMatch = on; }

protected:
    // Whether the highlighted row is what text names (the text begins it).
    virtual bool highlightMatches(const QString &text) const
    {
        Q_UNUSED(text);
        return false;
    }
    // Shows the popup under edit, which keeps the focus.
    void showUnder(QLineEdit *edit);
    virtual void setColumnWidths() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The keys of the edit served, while the popup shows; true when taken.
    bool editKey(QKeyEvent *key);
    void setHasKeys(bool on);
    void serve(QLineEdit *edit);

    // The edit as an object: it is watched through its own destruction.
    QPointer<QObject> m_served;
    bool m_hasKeys = false;
    bool m_enterTakesMatch = false;
};
