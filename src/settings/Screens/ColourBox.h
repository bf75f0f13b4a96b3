#pragma once

#include <QComboBox>

// A colour chooser over the console's colour values (0x00BBGGRR): "None",
// the standard and extended colours by name, and any other colour as a
// custom entry. "Custom..." asks for a colour of one's own.
class ColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourBox(QWidget *parent = nullptr);

    // The chosen colour; ColourNone for "None" or no choice.
    int colour() const;
    void setColour(int colour);
    // As the despatcher choosing it: set and told.
    void choose(int colour);
    // No entry chosen at all (reads as "None").
    void clearChoice();

signals:
    void colourChosen(int colour);

private:
    void onActivated(int index);
    int entryOf(int colour);

    int m_last = 0;
};
