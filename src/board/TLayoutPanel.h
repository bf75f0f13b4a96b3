#pragma once

#include "board/TAlignPanel.h"

#include <QString>

// A filled panel of the layout file: a container laid out by edge alignment,
// with a caption drawn in its middle and an optional background colour.
class TLayoutPanel : public TAlignPanel {
    Q_OBJECT
public:
    explicit TLayoutPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

// A colour value of the layout file (0x00BBGGRR, red in the low byte) as the
// widget's background. Values outside 0..0xFFFFFF (system colours of the
// original platform) leave the widget's own background.
void ApplyLayoutColour(QWidget *widget, int colour);
