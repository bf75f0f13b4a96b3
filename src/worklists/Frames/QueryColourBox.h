#pragma once

#include <QComboBox>

// A colour box of the Queries panel's options: the usual named colours as
// swatches, "None" where a colour may be left out, and a colour from the
// stored settings that is not among them shown by its swatch.
class QueryColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit QueryColourBox(bool offersNone, QWidget *parent = nullptr);

    // 0x00BBGGRR; ColourNone for "None".
    int value() const;
    void setValue(int colour);

signals:
    void colourChanged(int colour);

private:
    void addColour(const QString &name, int colour);
};
