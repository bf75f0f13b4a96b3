#include "link/Version.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Despatch"));
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::version::text));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Despatch"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
