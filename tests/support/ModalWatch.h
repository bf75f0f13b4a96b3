#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts once on the first modal form of class Form to come up while the
// watch lives: how a test answers a form that runs its own event loop.
template <class Form>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(Form &)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *f = dynamic_cast<Form *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_act(*f);
            }
        });
        m_timer.start();
    }
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;

private:
    std::function<void(Form &)> m_act;
    QTimer m_timer;
};
