#pragma once

#include <QLabel>

// A line of text in what room its bar has left: the line is cut with an
// ellipsis where it is longer, the whole of it in the label's tip, and it
// never widens its bar beyond its least text, which always shows whole (a
// driver line's driver and count, where he is cut). text() is the whole line.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setLeastText(const QString &text);
    const QString &leastText() const { return m_least; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *e) override;

private:
    QString m_least;
};
